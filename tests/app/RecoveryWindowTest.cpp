// The recovery copy through the window: every step reaches it, a clean close removes it, and a
// run killed with SIGKILL is offered again at the next start: the real program given an
// archive, and a window in a process of its own whose pairs are made by presses, started again
// in a fresh process as the program starts.

#include "FormFixture.h"
#include "ViewEvents.h"
#include "app/QtDialogs.h"
#include "archive/EditableArchive.h"
#include "archive/Recovery.h"
#include "editing/PictureDialog.h"
#include "pictures/FinalPicture.h"
#include "support/ChildRun.h"
#include "support/Pixels.h"
#include "support/Works.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <utility>

namespace lupora::testing {
namespace {

// The copy folders below a recovery base, without their lock files.
QStringList copiesIn(const QString& base) {
    // Gives bare folder names, not paths. Lock files are plain files, so the directory filter
    // drops them, and a base that doesn't exist gives an empty list.
    return QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// What a copy holds right now, once its writer has caught up.
document::Work stateOf(app::MainWindow& form) {
    // Without the flush the folder could still hold an earlier step. The failure check is an
    // EXPECT because an ASSERT can't be used in a function that returns a value.
    form.recoveryCopy()->flush();
    archive::ImportResult read = archive::readRecoveryCopy(form.recoveryCopy()->folder());
    EXPECT_FALSE(read.failure);
    return std::move(read.work);
}

TEST(RecoveryInTheWindow, EveryStepUndoAndRedoReachTheCopyAndACleanCloseRemovesIt) {
    QTemporaryDir folder;
    const QString base = folder.filePath("recovery");
    ShownForm shown;
    shown.form->keepRecoveryCopy(base);
    shown.openPicture(positionCoded(120, 80), 100);
    // Enters the opened picture in the history by hand, so that the copy has a step holding the
    // background before the first press.
    shown.form->history().done(QStringLiteral("test"), {}, shown.form->document().work);
    // Four presses make one pair: centre and outline of the detail, then of the lens. The lens is
    // centred on (80, 40) and its outline press is at x 95, hence the radius 95 - 80 = 15 expected
    // below.
    for (const QPoint p : {QPoint(20, 20), QPoint(25, 20), QPoint(80, 40), QPoint(95, 40)}) {
        pressView(*shown.form, p.x(), p.y());
    }
    shown.form->ui.penWidthField->setValue(4);
    document::Work state = stateOf(*shown.form);
    ASSERT_EQ(state.callouts.size(), 1u);
    EXPECT_EQ(state.callouts[0].lens, (document::Circle{15, {80, 40}}));
    EXPECT_EQ(state.outline.penWidth, 4);
    EXPECT_EQ(firstDifference(state.background, shown.doc.work.background), QString());

    // The first undo takes back the pen width, the second the pair. A single redo then brings the
    // whole pair back, so its four presses count as one step.
    shown.form->undo();
    shown.form->undo();
    EXPECT_TRUE(stateOf(*shown.form).callouts.empty());
    shown.form->redo();
    EXPECT_EQ(stateOf(*shown.form).callouts.size(), 1u);

    shown.dialogs.queueChoice(1);  // Quitter sans exporter
    EXPECT_TRUE(shown.form->close());
    EXPECT_EQ(copiesIn(base), QStringList()) << "a clean close leaves nothing to offer";
}

TEST(RecoveryInTheWindow, NothingIsOfferedWhenTheLastRunEndedNormally) {
    QTemporaryDir folder;
    const QString base = folder.filePath("recovery");
    {
        ShownForm first;
        first.form->keepRecoveryCopy(base);
        first.openPicture(positionCoded(50, 40), 100);
        first.form->history().done(QStringLiteral("test"), {}, first.form->document().work);
        // The work was never exported, so closing asks a question; the queued answer lets the
        // close go through, which is what makes this a normal end.
        first.dialogs.queueChoice(1);
        first.form->close();
    }
    ShownForm second;
    second.form->offerRecovery(base);
    EXPECT_TRUE(second.dialogs.questions.isEmpty());
}

// The real program, with the per-user data folder of a temporary home, imports an archive of
// two pairs and is killed once its recovery copy holds them.
class KilledRun : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // Must be the path the program works out for itself from the XDG_DATA_HOME set in
        // runAndKill(), since the test looks for the copies there.
        base = folder.filePath("data/Lupora/recovery");
        work.replaceBackground(positionCoded(160, 120));
        for (int i = 0; i < 2; ++i) {
            document::Callout pair;
            // Gives a detail of radius 8 at (30, 30) with a lens of radius 20 at (50, 80), then
            // radius 9 at (80, 30) with radius 25 at (110, 80), all within the 160 x 120
            // background.
            pair.detail = {8 + i, {30 + 50 * i, 30}};
            pair.lens = {20 + 5 * i, {50 + 60 * i, 80}};
            work.work.callouts.push_back(pair);
        }
        // One pair has a picture of its own, so the restored final picture matches only if the
        // copy carried that picture too.
        work.work.callouts[1].picture = positionCoded(10, 10);
        const QString scratch = folder.filePath("scratch");
        QDir().mkpath(scratch);
        const platform::ScratchPlace place{scratch, folder.filePath("work.lup")};
        archive::exportEditable(withOutline(work, {kPen, kColour}), place);
        // Composed in this process from the same work and outline as the archive, this is the
        // reference the restored work is compared with after import, recovery copy and kill.
        expected = pictures::composeFinalPicture(withOutline(work, {kPen, kColour}));
    }

    // Starts the program, waits until its copy holds both pairs, and kills it.
    void runAndKill() {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Sends the program's data to the temporary folder, so the run neither sees nor touches
        // the recovery copies of the user running the tests.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath("data"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        // A copy of the program of its own: the program keeps its scratch folder beside its
        // executable, and the one of the build is watched by a test running meanwhile.
        const QString copy = folder.filePath("bin/lupora");
        QDir().mkpath(folder.filePath("bin"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(LUPORA_EXECUTABLE), copy));
        ASSERT_TRUE(QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOwner));
        program.start(copy, {folder.filePath("work.lup")});
        ASSERT_TRUE(program.waitForStarted(30000));
        bool written = false;
        // Polls the disk for up to 60 seconds while the program is still writing. A copy that
        // can't be read yet, or that holds fewer than two pairs, just means another try 50 ms
        // later.
        for (QDeadlineTimer deadline(60000); !deadline.hasExpired() && !written;) {
            for (const QString& copy : copiesIn(base)) {
                const archive::ImportResult read =
                    archive::readRecoveryCopy(QDir(base).filePath(copy));
                written = written || (!read.failure && read.work.callouts.size() == 2);
            }
            QThread::msleep(50);
        }
        // The kill comes before the check of `written`, so the program is stopped even when its
        // copy never appeared. Its output is then read for the failure message.
        program.kill();  // SIGKILL
        program.waitForFinished(30000);
        ASSERT_TRUE(written) << program.readAll().toStdString();
        // CrashExit proves that the signal ended the program. Had it quit by itself, a clean close
        // could have removed the copy and the test would prove nothing.
        ASSERT_EQ(program.exitStatus(), QProcess::CrashExit);
    }

    static constexpr int kPen = 3;
    static constexpr platform::Colour kColour = 0x00336699;
    QTemporaryDir folder;
    QString base;
    document::Document work;
    QImage expected;
};

TEST_F(KilledRun, OuiAtTheNextStartGivesBackTheSameFinalPicture) {
    runAndKill();
    ShownForm next;
    // The new window starts its own copy in the same base before the offer, so two folders are
    // there when the question comes. The last check expects only this window's folder to remain.
    next.form->keepRecoveryCopy(base);
    next.dialogs.queueChoice(0);
    next.form->offerRecovery(base);
    EXPECT_EQ(next.dialogs.questions, QStringList{"Reprendre le travail interrompu ?"});
    EXPECT_EQ(next.dialogs.offered.value(0),
              (QStringList{"Oui", "Non", QStringLiteral("Plus tard")}));
    EXPECT_TRUE(next.dialogs.errors.isEmpty()) << next.dialogs.errors.join('|').toStdString();
    EXPECT_EQ(next.form->ui.penWidthField->value(), kPen);
    // Compares composed pictures pixel by pixel, which covers background, circles, pen, colour and
    // the second pair's own picture in one check.
    EXPECT_EQ(firstDifference(pictures::composeFinalPicture(next.doc.work), expected), QString());
    EXPECT_TRUE(next.form->workUnsaved()) << "restored work is not exported work";
    EXPECT_EQ(copiesIn(base),
              QStringList{QFileInfo(next.form->recoveryCopy()->folder()).fileName()})
        << "the killed run's copy went once restored";
}

TEST_F(KilledRun, NonLeavesAnEmptyWorkAndNoCopy) {
    runAndKill();
    ShownForm next;
    next.dialogs.queueChoice(1);
    // keepRecoveryCopy() isn't called here, so this window adds no folder of its own, and refusing
    // the killed run's copy must leave the base with none.
    next.form->offerRecovery(base);
    EXPECT_TRUE(next.doc.work.background.isNull());
    EXPECT_TRUE(next.doc.work.callouts.empty());
    EXPECT_EQ(copiesIn(base), QStringList());
}

TEST_F(KilledRun, ABoxClosedWithoutAnAnswerKeepsTheCopyForLater) {
    runAndKill();
    {
        ShownForm next;
        next.form->offerRecovery(base);  // nothing queued: the box closed
        EXPECT_TRUE(next.doc.work.callouts.empty());
    }
    // A second window, made after the first is gone, must still be offered the copy and get both
    // pairs from it.
    ShownForm later;
    later.dialogs.queueChoice(0);
    later.form->offerRecovery(base);
    EXPECT_EQ(later.doc.work.callouts.size(), 2u);
}

// A run of the window in processes of its own: the first makes two pairs by presses on a photo
// and is killed with SIGKILL; the next, a fresh process with the same per-user data folder, is
// started as main() starts the program and answers the recovery question in its real box.
// The test binary runs itself again for each, "role|folder" in this variable.
const char* const kRecoveryChildVariable = "LUPORA_RECOVERY_CHILD";

// The recovery place as main() makes it, in the per-user data folder of this process's home.
QString programRecoveryBase() {
    // Qt ends this location with the application's name. The test binary has another name than the
    // program, so it must be set before the location is asked for.
    QCoreApplication::setApplicationName(QStringLiteral("Lupora"));
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/recovery");
}

// A missing value or one that isn't an array gives an empty list, so a key absent from the child's
// report shows up as a failed comparison.
QStringList texts(const QJsonValue& list) {
    QStringList result;
    for (const QJsonValue& text : list.toArray()) {
        result << text.toString();
    }
    return result;
}

void writeJson(const QString& path, const QJsonObject& object) {
    // A failed ASSERT leaves only this function, and the calling test goes on. The parent then
    // notices the file that isn't there.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(object).toJson());
}

TEST(RecoveryChild, MakesTwoPairsByPressesThenWaitsToBeKilled) {
    const auto child = childOrders(kRecoveryChildVariable);
    // In an ordinary run of the test binary there are no child orders, so the test skips itself.
    // It goes on only in a process started with the role "work".
    if (!child || child->role != QLatin1String("work")) {
        GTEST_SKIP() << "started by KilledWindow only";
    }
    const QDir folder(child->argument);
    const QString base = programRecoveryBase();
    document::Document doc;
    ScriptedWindowDialogs dialogs;
    app::MainWindow form(doc, dialogs);
    form.commands().scratchFolderBase = folder.filePath("scratch-killed");
    QDir().mkpath(form.commands().scratchFolderBase);
    form.keepRecoveryCopy(base);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.offerRecovery(base);
    ASSERT_TRUE(dialogs.questions.isEmpty()) << "nothing to offer at the first start";

    // At 100 the view's pixels are the picture's, so the presses below land on the coordinates
    // written there.
    form.ui.zoomSlider->setValue(100);
    form.openGiven(folder.filePath("photo.jpg"));
    // Eight presses make two pairs: a detail of radius 10 at (30, 30) with a lens of radius 25 at
    // (100, 40), and a detail of radius 8 at (50, 110) with a lens of radius 30 at (150, 100). All
    // fit in the 200 x 150 photo.
    for (const QPoint p : {QPoint(30, 30), QPoint(40, 30), QPoint(100, 40), QPoint(125, 40),
                           QPoint(50, 110), QPoint(58, 110), QPoint(150, 100), QPoint(180, 100)}) {
        pressView(form, p.x(), p.y());
    }
    form.ui.penWidthField->setValue(3);
    form.ui.colourList->setColour(0x00FF0000);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    ASSERT_EQ(doc.work.callouts.size(), 2u);
    ASSERT_TRUE(pictures::composeFinalPicture(doc.work).save(folder.filePath("killed.png"), "PNG"));
    // The order matters: ready.json tells the parent to kill this process, so the reference
    // picture must be saved and the recovery copy flushed before it is written.
    form.recoveryCopy()->flush();
    writeJson(folder.filePath("ready.json"), {{"base", base}});
    // The parent kills this process now; waiting longer means it is gone.
    QTest::qWait(120000);
    FAIL() << "not killed";
}

// Clicks, in each box the window opens, the button of the next answer, and notes what the box
// said and offered.
class BoxAnswers {
  public:
    // A message box runs its own event loop and blocks the code that opened it, so the answer has
    // to come from a timer, which keeps firing inside that loop. Every 10 ms it looks for a
    // visible modal QMessageBox and does nothing when there is none or when the answers are used
    // up.
    explicit BoxAnswers(QStringList answers) : answers_(std::move(answers)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || answers_.isEmpty() || !box->isVisible()) {
                return;
            }
            QJsonArray offered;
            QAbstractButton* chosen = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                offered.append(button->text());
                chosen = button->text() == answers_.first() ? button : chosen;
            }
            // Noted before anything is clicked, so a box that lacks the wanted button is reported
            // with its text and buttons too.
            boxes.append(QJsonObject{{"text", box->text()}, {"offered", offered}});
            if (chosen != nullptr) {
                // An answer is used up only when its button is found, and before the click, so
                // that the next box meets the next answer.
                answers_.removeFirst();
                chosen->click();
            } else {
                // Closes a box that doesn't offer the expected answer, so the process isn't left
                // waiting on it. The answer stays queued for the next box.
                box->reject();
            }
        });
        timer_.start();
    }
    QJsonArray boxes;

  private:
    QStringList answers_;
    QTimer timer_;
};

TEST(RecoveryChild, StartsAsTheProgramDoesAndAnswersTheQuestion) {
    const auto child = childOrders(kRecoveryChildVariable);
    // Any role but "work" is taken as the text of the button to click, so the parent passes "Oui"
    // or "Non" as the role itself.
    if (!child || child->role == QLatin1String("work")) {
        GTEST_SKIP() << "started by KilledWindow only";
    }
    const QString answer = child->role;
    const QDir folder(child->argument);
    const QString base = programRecoveryBase();
    // As main() makes the windows, with the real dialogs.
    document::Document doc;
    app::QtDialogs dialogs;
    app::MainWindow form(doc, dialogs);
    form.commands().scratchFolderBase = folder.filePath("scratch-next");
    QDir().mkpath(form.commands().scratchFolderBase);
    form.keepRecoveryCopy(base);
    form.show();
    QApplication::setActiveWindow(&form);
    // The second answer is for the question asked at closing when the restored work hasn't been
    // exported. After "Non" there is no such question and it stays unused.
    BoxAnswers boxes({answer, QStringLiteral("Quitter sans exporter")});
    bool offered = false;
    // Offered from the event loop, once the window is shown. The loop below runs events until
    // offerRecovery() has returned, which is after its box was answered.
    QTimer::singleShot(0, &form, [&] {
        form.offerRecovery(base);
        offered = true;
    });
    for (QDeadlineTimer deadline(60000); !offered && !deadline.hasExpired();) {
        QTest::qWait(10);
    }
    ASSERT_TRUE(offered);
    // A work without a background gives no next.png, and the parent checks that the file is absent
    // after "Non".
    if (!doc.work.background.isNull()) {
        ASSERT_TRUE(
            pictures::composeFinalPicture(doc.work).save(folder.filePath("next.png"), "PNG"));
    }
    // These values are taken while the window is still open; the lists of copies before and after
    // closing are compared by the parent. ownCopy lets it tell this run's folder from the killed
    // run's.
    QJsonObject result{
        {"base", base},
        {"pairs", static_cast<int>(doc.work.callouts.size())},
        {"noPicture", doc.work.background.isNull()},
        {"penWidth", form.ui.penWidthField->value()},
        {"unsaved", form.workUnsaved()},
        {"copiesWhileRunning", QJsonArray::fromStringList(copiesIn(base))},
        {"ownCopy", QFileInfo(form.recoveryCopy()->folder()).fileName()},
    };
    // Closing may open a second box, so the boxes are added to the report after it, and the copies
    // are listed again to see what the close removed.
    result["closed"] = form.close();
    result["copiesAfterClosing"] = QJsonArray::fromStringList(copiesIn(base));
    result["boxes"] = boxes.boxes;
    writeJson(folder.filePath("next.json"), result);
}

class KilledWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // JPEG loses detail, but that doesn't disturb the comparison: both pictures compared later
        // are PNG files composed by the children, and the photo itself is never the reference.
        ASSERT_TRUE(positionCoded(200, 150).save(folder.filePath("photo.jpg"), "JPEG", 95));
    }

    // A child in a home of the test's own, where Qt's per-user folders are.
    void start(QProcess& process, const QString& role, const char* test) {
        // HOME is changed only in the child's environment, and both runs get the same one, so the
        // second finds the recovery folder of the first.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), folder.filePath("home"));
        process.setProcessChannelMode(QProcess::MergedChannels);
        startChild(process, kRecoveryChildVariable, role, folder.path(),
                   QStringLiteral("RecoveryChild.") + QLatin1String(test), environment);
        ASSERT_TRUE(process.waitForStarted(30000));
    }

    QJsonObject readJson(const QString& name) {
        QFile file(folder.filePath(name));
        // If the file can't be opened, the check fails and an empty object is returned, so the
        // values read from it are undefined and the callers' checks fail as well.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // The first run: two pairs made, then SIGKILL once it says its copy is written.
    void runAndKill() {
        QProcess run;
        start(run, QStringLiteral("work"), "MakesTwoPairsByPressesThenWaitsToBeKilled");
        const QString ready = folder.filePath("ready.json");
        // Ends when ready.json appears, after two minutes, or as soon as the child stops.
        // waitForFinished(50) serves as the pause between looks and notices a child that ended
        // early.
        for (QDeadlineTimer deadline(120000); !QFileInfo::exists(ready) && !deadline.hasExpired() &&
                                              run.state() == QProcess::Running;) {
            run.waitForFinished(50);
        }
        ASSERT_TRUE(QFileInfo::exists(ready)) << run.readAll().toStdString();
        run.kill();  // SIGKILL
        ASSERT_TRUE(run.waitForFinished(30000));
        ASSERT_EQ(run.exitStatus(), QProcess::CrashExit) << run.readAll().toStdString();
        base = readJson("ready.json").value("base").toString();
        // Makes sure the child really used the temporary home. A path elsewhere would mean that
        // the runs work in the data folder of the user running the tests.
        ASSERT_TRUE(base.startsWith(folder.path())) << base.toStdString();
        ASSERT_EQ(copiesIn(base).size(), 1) << "the killed run's copy is left";
    }

    // The next start, answering `answer`; what it found.
    QJsonObject startAgain(const QString& answer) {
        QProcess next;
        start(next, answer, "StartsAsTheProgramDoesAndAnswersTheQuestion");
        EXPECT_TRUE(next.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(next.readAll());
        EXPECT_EQ(next.exitCode(), 0) << output.toStdString();
        // An exit code of 0 isn't enough: a skipped test, or a filter that matches none, also ends
        // with 0. The summary line proves that the one test ran and passed.
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        const QJsonObject result = readJson("next.json");
        EXPECT_EQ(result.value("base").toString(), base) << "the same per-user data folder";
        // Boxes are in the order they opened, so the first must be the recovery question. A box
        // from closing, when there is one, comes second.
        const QJsonArray boxes = result.value("boxes").toArray();
        EXPECT_GE(boxes.size(), 1);
        EXPECT_EQ(boxes[0].toObject().value("text").toString(),
                  QStringLiteral("Reprendre le travail interrompu ?"));
        EXPECT_EQ(texts(boxes[0].toObject().value("offered")),
                  (QStringList{"Oui", "Non", QStringLiteral("Plus tard")}));
        return result;
    }

    QTemporaryDir folder;
    QString base;
};

TEST_F(KilledWindow, OuiAtTheNextStartGivesBackTheSameFinalPicture) {
    runAndKill();
    const QJsonObject next = startAgain(QStringLiteral("Oui"));
    EXPECT_EQ(next.value("pairs").toInt(), 2);
    EXPECT_EQ(next.value("penWidth").toInt(), 3);
    const QImage killed(folder.filePath("killed.png"));
    ASSERT_FALSE(killed.isNull());
    // killed.png was composed just before the kill and next.png after the restore, each in its own
    // process, so equal pixels mean that nothing visible was lost between the runs.
    EXPECT_EQ(firstDifference(QImage(folder.filePath("next.png")), killed), QString());
    EXPECT_TRUE(next.value("unsaved").toBool()) << "restored work is not exported work";
    EXPECT_EQ(texts(next.value("copiesWhileRunning")),
              QStringList{next.value("ownCopy").toString()})
        << "the killed run's copy went once restored";
    // One box for the recovery question and one at closing, as the restored work counts as
    // unsaved.
    EXPECT_EQ(next.value("boxes").toArray().size(), 2) << "closing asked to export the work";
    EXPECT_TRUE(next.value("closed").toBool());
    EXPECT_TRUE(next.value("copiesAfterClosing").toArray().isEmpty());
}

TEST_F(KilledWindow, NonLeavesAnEmptyWorkAndNoCopy) {
    runAndKill();
    const QJsonObject next = startAgain(QStringLiteral("Non"));
    EXPECT_EQ(next.value("pairs").toInt(), 0);
    EXPECT_TRUE(next.value("noPicture").toBool());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("next.png")));
    // The refused copy must be gone while the new run is still open, leaving just the folder it
    // keeps for itself.
    EXPECT_EQ(texts(next.value("copiesWhileRunning")),
              QStringList{next.value("ownCopy").toString()})
        << "only the new run's own copy";
    EXPECT_EQ(next.value("boxes").toArray().size(), 1) << "nothing to ask at closing";
    EXPECT_TRUE(next.value("closed").toBool());
    EXPECT_TRUE(next.value("copiesAfterClosing").toArray().isEmpty());
    // Lists files as well as folders, unlike copiesIn(), so a lock file left behind would show
    // here.
    EXPECT_EQ(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList())
        << "no copy and no lock left";
}

}  // namespace
}  // namespace lupora::testing
