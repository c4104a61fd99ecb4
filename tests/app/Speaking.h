#pragma once

#include "app/Language.h"
#include "app/QtFrench.h"

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

namespace lupora::testing {

// Speaks `language`, and delivers the QEvent::LanguageChange that this posts to every window.
inline void switchTo(app::Language language) {
    ASSERT_TRUE(app::speak(language));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// Leaves the process as it found it when it goes: French, with Qt's French texts and the default
// locale only as they were, so that the other tests of a binary see what they saw without it.
class LanguageRestored {
  public:
    LanguageRestored() = default;
    LanguageRestored(const LanguageRestored&) = delete;
    LanguageRestored& operator=(const LanguageRestored&) = delete;
    ~LanguageRestored() {
        switchTo(app::Language::French);
        if (!qtFrenchBefore_) {
            app::stopQtInFrench();
        }
        QLocale::setDefault(localeBefore_);
    }

  private:
    bool qtFrenchBefore_ = app::qtSpeaksFrench();
    QLocale localeBefore_;
};

}  // namespace lupora::testing
