// Export, import and the copy to the user's name stop when asked, and leave nothing of what
// they were making.
#include "archive/ArchiveFixtures.h"
#include "archive/EditableArchive.h"
#include "platform/Cancellation.h"
#include "platform/Files.h"
#include "support/Pixels.h"
#include "support/Works.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace lupora::archive {
namespace {

using testing::sampleDocument;
using testing::treeBelow;

// Runs export, import and file copy under a CancellationScope whose flag is true, and checks that
// each fails as cancelled and leaves no partly made file. The fixture gives every test a temporary
// folder holding a scratch folder, the path of the export's first copy and an "out" folder for
// chosen names. The flag is set either before the work starts or from another thread once it has
// been launched. The last test uses no files: it checks that scopes nest and belong to one thread.
class Cancellation : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        place = {folder.filePath("scratch"), folder.filePath("export.lup")};
        QDir().mkpath(place.folder);
        QDir().mkpath(folder.filePath("out"));
    }

    QTemporaryDir folder;
    platform::ScratchPlace place;
};

TEST_F(Cancellation, AskedBeforehandEachWorkStopsAndLeavesNothingMade) {
    const document::Work work = testing::withOutline(sampleDocument(), {3, platform::clRed});
    // Runs outside any scope, so it completes: the cases below need a whole first copy to compare
    // with and an archive to copy and import.
    exportEditable(work, place);
    ASSERT_TRUE(QFileInfo::exists(place.firstCopy));
    const QString archive = folder.filePath("out/kept.lup");
    platform::copyFileAtomically(place.firstCopy, archive);
    const QString target = folder.filePath("out/copy.lup");

    struct Case {
        const char* name;
        std::function<void()> work;
        std::function<void()> check;
    };
    // The export case reads the first copy's bytes when this array is built, before any case runs,
    // so its check compares with the uncancelled export.
    const Case cases[] = {
        {"export", [&] { exportEditable(work, place); },
         [&, first = testing::readBytes(place.firstCopy)] {
             EXPECT_EQ(testing::readBytes(place.firstCopy), first) << "the last whole one stays";
         }},
        {"copy to the chosen name", [&] { platform::copyFileAtomically(archive, target); },
         [&] {
             EXPECT_EQ(treeBelow(folder.filePath("out")), QStringList{"kept.lup"})
                 << "neither the file nor its temporary";
         }},
        {"import",
         [&] {
             // The import hands its failure back in the result, so it is rethrown for the loop's
             // single catch to collect like the others.
             const ImportResult result = importEditable(archive, place);
             if (result.failure) {
                 std::rethrow_exception(result.failure);
             }
         },
         [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::atomic<bool> asked = true;
        // Stays null when the work throws nothing; isCancelled answers false for null, so work
        // that ignores the flag fails the test.
        std::exception_ptr failure;
        {
            // Closed before the checks, so that they run with no cancellation in force.
            const platform::CancellationScope scope(asked);
            try {
                c.work();
            } catch (...) {
                failure = std::current_exception();
            }
        }
        EXPECT_TRUE(platform::isCancelled(failure));
        c.check();
    }
}

TEST_F(Cancellation, AskedMidWayALargeExportStopsOnEveryThread) {
    document::Document doc;
    doc.replaceBackground(testing::positionCoded(3000, 2000));
    std::atomic<bool> asked = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        const platform::CancellationScope scope(asked);
        try {
            exportEditable(doc.work, place);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    asked = true;
    // The worker writes failure without a lock, so it may be read only after the join.
    worker.join();
    // Asked at once, the export may still have ended first on a fast machine; either way there
    // is no half-made archive.
    if (failure) {
        EXPECT_TRUE(platform::isCancelled(failure));
        // No earlier export ran in this folder, so here a cancelled one must leave no first copy
        // at all.
        EXPECT_FALSE(QFileInfo::exists(place.firstCopy));
    } else {
        EXPECT_TRUE(QFileInfo::exists(place.firstCopy));
    }
}

TEST(CancellationScope, NestsAndIsTheCurrentThreadsOnly) {
    const std::atomic<bool> outer = false;
    const std::atomic<bool> inner = true;
    EXPECT_EQ(platform::currentCancellation(), nullptr);
    {
        const platform::CancellationScope a(outer);
        EXPECT_NO_THROW(platform::throwIfCancelled());
        {
            const platform::CancellationScope b(inner);
            EXPECT_THROW(platform::throwIfCancelled(), platform::Cancelled);
            // Started while both scopes are open, yet the new thread must see neither.
            std::thread([] { EXPECT_EQ(platform::currentCancellation(), nullptr); }).join();
        }
        // Compares addresses: closing the inner scope has to bring back the outer flag itself, not
        // merely some flag that is false.
        EXPECT_EQ(platform::currentCancellation(), &outer);
    }
    EXPECT_EQ(platform::currentCancellation(), nullptr);
    EXPECT_FALSE(platform::isCancelled(std::make_exception_ptr(std::runtime_error("x"))));
    EXPECT_FALSE(platform::isCancelled(nullptr));
}

}  // namespace
}  // namespace lupora::archive
