/*
 * Checks that guarded turns whatever a handler throws into one error message and lets nothing
 * through to its caller.
 */
#include "app/HandlerGuard.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace lupora::app {
namespace {

TEST(HandlerGuard, ErrorLeavingAHandlerIsShownWithItsText) {
    testing::ScriptedDialogs dialogs;
    guarded(dialogs, [] { throw std::runtime_error("Erreur JPEG #53 : données corrompues"); });
    guarded(dialogs, [] { throw std::bad_alloc(); });
    // Not a std::exception, so it carries no text and gets the general message.
    guarded(dialogs, [] { throw 42; });
    // A normal return adds no message.
    guarded(dialogs, [] {});
    EXPECT_EQ(dialogs.errors, (QStringList{QStringLiteral("Erreur JPEG #53 : données corrompues"),
                                           QStringLiteral("Mémoire insuffisante"),
                                           QStringLiteral("Erreur inattendue")}));
}

}  // namespace
}  // namespace lupora::app
