// File work runs away from the window's thread: the window keeps turning, shows a progress box
// when the work lasts, and export and import stop when the box is cancelled.
#include "FormFixture.h"
#include "app/LongWork.h"
#include "archive/ArchiveFixtures.h"
#include "platform/Cancellation.h"
#include "support/Pixels.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace lupora::app {
namespace {

using testing::documentDifference;
using testing::positionCoded;
using testing::ShownForm;
using testing::treeBelow;

// Finds the box by its object name among the children of `parent`, and gives null when no work is
// under way.
QProgressDialog* progressBox(QWidget* parent) {
    return parent->findChild<QProgressDialog*>(QStringLiteral("ProgressBox"));
}

// As the user does: the box's own button, there from the work's start though shown later.
void cancelFrom(QWidget* parent) {
    // Ticks can come before the box exists or after it has gone, and a box may have no button;
    // both cases do nothing.
    if (QProgressDialog* box = progressBox(parent)) {
        if (auto* button = box->findChild<QPushButton*>()) {
            button->click();
        }
    }
}

// Runs `tick` every few milliseconds while the window's event loop turns.
class Ticker {
  public:
    // The timer fires only while this thread's event loop turns, so `ticks` also tells whether the
    // window was kept alive during the work. The connection captures `this`, which is sound
    // because timer_ is a member and ends with the object.
    explicit Ticker(std::function<void()> tick) {
        QObject::connect(&timer_, &QTimer::timeout, [this, tick = std::move(tick)] {
            ++ticks;
            tick();
        });
        timer_.start(5);
    }
    int ticks = 0;

  private:
    QTimer timer_;
};

TEST(LongWork, TheBoxSaysWhatIsDoneAndItsCancelStopsTheWork) {
    QWidget parent;
    parent.show();
    bool seen = false;
    QString label;
    QString button;
    // The work reads this from its own thread, so it is atomic; `seen` and the texts are touched
    // by the window's thread alone.
    std::atomic<bool> boxSeen = false;
    Ticker ticker([&] {
        QProgressDialog* box = progressBox(&parent);
        // Acts on the first tick that finds the box visible and passes over the others, so the
        // button is clicked once.
        if (box == nullptr || !box->isVisible() || seen) {
            return;
        }
        seen = true;
        boxSeen = true;
        label = box->labelText();
        auto* cancel = box->findChild<QPushButton*>();
        // Within a lambda, a failed ASSERT leaves only the lambda, not the test.
        ASSERT_NE(cancel, nullptr);
        button = cancel->text();
        cancel->click();
        // Read again right after the click, so that `label` holds the text before the cancel and
        // the one after it, with a bar between.
        label += QLatin1Char('|') + box->labelText();
    });
    const std::exception_ptr failure =
        runLongWork(&parent, QStringLiteral("Exportation du fichier modifiable..."), true, [&] {
            // Works until the box has been seen, for ten seconds at most.
            for (int i = 0; i < 1000 && !boxSeen; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            // The loop has no exit of its own: only the exception thrown once the cancel is seen
            // ends it, and that is the failure runLongWork gives back.
            for (;;) {
                platform::throwIfCancelled();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    ASSERT_TRUE(seen);
    EXPECT_TRUE(platform::isCancelled(failure));
    EXPECT_EQ(label, QString::fromUtf8("Exportation du fichier modifiable...|Arrêt en cours..."));
    EXPECT_EQ(button, QStringLiteral("Annuler"));
    EXPECT_EQ(progressBox(&parent), nullptr) << "the box goes with the work";
}

TEST(LongWork, AWorkThatCannotBeCancelledHasNoButtonAndGivesItsFailure) {
    QWidget parent;
    parent.show();
    bool buttonless = false;
    std::atomic<bool> boxSeen = false;
    Ticker ticker([&] {
        QProgressDialog* box = progressBox(&parent);
        if (box != nullptr && box->isVisible() && !boxSeen) {
            // Set before `boxSeen`, which lets the work go on to its end.
            buttonless = box->findChild<QPushButton*>() == nullptr;
            boxSeen = true;
        }
    });
    const std::exception_ptr failure =
        runLongWork(&parent, QStringLiteral("Ouverture de l'image..."), false, [&] {
            for (int i = 0; i < 1000 && !boxSeen; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            // Thrown in the work's thread; it must come back to the caller as the returned failure
            // instead of ending the program there.
            throw std::runtime_error("lu de travers");
        });
    EXPECT_TRUE(boxSeen);
    EXPECT_TRUE(buttonless);
    ASSERT_TRUE(failure);
    // An ordinary failure must be told apart from a cancel.
    EXPECT_FALSE(platform::isCancelled(failure));
}

class LongWorkInTheWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // Scratch files go below the test's own folder, which is removed with it. "out" is kept
        // apart so that a test can check that nothing was left there.
        shown.form->commands().scratchFolderBase = folder.filePath("program");
        QDir().mkpath(shown.form->commands().scratchFolderBase);
        QDir().mkpath(folder.filePath("out"));
        // A 24-megapixel work with a pair.
        shown.openPicture(positionCoded(6000, 4000), 10);
        // The sample's pairs are borrowed and cut down to one; 6000 x 4000 pixels make the export
        // last long enough for the timer to tick during it.
        shown.doc.work.callouts = testing::sampleDocument().work.callouts;
        shown.doc.work.callouts.resize(1);
    }

    // Declared before `shown`, so the window is destroyed first and the folder is removed after
    // it.
    QTemporaryDir folder;
    ShownForm shown;
};

TEST_F(LongWorkInTheWindow, ALargeExportKeepsTheWindowTurningWithItsCommandsWaiting) {
    const QString target = folder.filePath("out/grand.lup");
    shown.dialogs.queueFile(target);
    int* paints = shown.countPaints();
    // Starts true and can only turn false, so a single tick that finds a command enabled fails the
    // test.
    bool commandsWaited = true;
    bool zoomFree = true;
    Ticker ticker([&] {
        // `proposed` is empty until the export asks for a file name; later ticks check nothing.
        if (shown.dialogs.proposed.isEmpty()) {
            // The first half runs: the commands wait, the zoom does not, the view repaints.
            commandsWaited = commandsWaited && !shown.form->ui.openButton->isEnabled() &&
                             !shown.form->ui.exportButton->isEnabled() &&
                             !shown.form->ui.actionGroup->isEnabled();
            zoomFree = zoomFree && shown.form->ui.zoomSlider->isEnabled();
            // update() only asks for a repaint, which happens if the event loop turns; the paint
            // count below rests on this.
            shown.form->ui.view->update();
        }
    });
    // A copy taken before the click, to show that exporting changes nothing in the document.
    const document::Document before = shown.doc;
    shown.form->ui.exportButton->click();
    EXPECT_GE(ticker.ticks, 2) << "the event loop turned during the export";
    EXPECT_GE(*paints, 1) << "the view repainted during the export";
    EXPECT_TRUE(commandsWaited);
    EXPECT_TRUE(zoomFree);
    EXPECT_EQ(shown.dialogs.messages, QStringList{QString::fromUtf8("Exporté !")});
    EXPECT_TRUE(QFileInfo(target).size() > 0);
    EXPECT_EQ(documentDifference(shown.doc, before), QString());
    EXPECT_TRUE(shown.form->ui.openButton->isEnabled());
    EXPECT_TRUE(shown.form->ui.exportButton->isEnabled());
    EXPECT_TRUE(shown.form->ui.actionGroup->isEnabled());
    EXPECT_FALSE(shown.form->ui.undoButton->isEnabled()) << "nothing to undo, as before";
}

TEST_F(LongWorkInTheWindow, ACancelledExportLeavesNoFileAndTheWorkAsItWas) {
    const QString target = folder.filePath("out/grand.lup");
    shown.dialogs.queueFile(target);
    // Tries from the first tick without waiting for the box to be visible, so the cancel comes as
    // early as it can.
    Ticker ticker([&] { cancelFrom(shown.form.get()); });
    const document::Document before = shown.doc;
    shown.form->ui.exportButton->click();
    EXPECT_TRUE(shown.dialogs.messages.isEmpty()) << "a cancel says nothing";
    EXPECT_TRUE(shown.dialogs.proposed.isEmpty()) << "stopped before the name was asked";
    // Not even a partly written file may remain.
    EXPECT_EQ(treeBelow(folder.filePath("out")), QStringList());
    EXPECT_EQ(documentDifference(shown.doc, before), QString());
    EXPECT_TRUE(shown.form->workUnsaved());
    EXPECT_TRUE(shown.form->ui.exportButton->isEnabled());
}

TEST_F(LongWorkInTheWindow, ACancelledImportLeavesTheWorkAsItWas) {
    const QString archive = folder.filePath("out/grand.lup");
    // This first export runs with no ticker, so nothing cancels it and there is a whole archive to
    // import.
    shown.dialogs.queueFile(archive);
    shown.form->ui.exportButton->click();
    ASSERT_EQ(shown.dialogs.messages, QStringList{QString::fromUtf8("Exporté !")});

    ShownForm other;
    other.form->commands().scratchFolderBase = folder.filePath("other");
    QDir().mkpath(other.form->commands().scratchFolderBase);
    // The second window holds a different document from the archive's, so an import applied even
    // in part would show as a difference.
    other.doc = testing::sampleDocument();
    const document::Document before = other.doc;
    other.dialogs.queueFile(archive);
    // Made only now, and aimed at the second window, so it cancels the import alone.
    Ticker ticker([&] { cancelFrom(other.form.get()); });
    other.form->ui.importButton->click();
    // A cancel is neither a success to announce nor an error to report, so both lists stay empty.
    EXPECT_TRUE(other.dialogs.messages.isEmpty());
    EXPECT_TRUE(other.dialogs.errors.isEmpty());
    EXPECT_EQ(documentDifference(other.doc, before), QString());
    EXPECT_FALSE(other.form->ui.undoButton->isEnabled()) << "no step was made";
}

}  // namespace
}  // namespace lupora::app
