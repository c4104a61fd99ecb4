// The recovery copy: every state recorded reads back exactly, a crash at any point of a write
// leaves a whole state, copies of runs that ended badly are offered and live ones never, and
// what other programs may have put in the folder is refused in French.

#include "ArchiveFixtures.h"

#include "archive/Recovery.h"
#include "platform/Colour.h"
#include "platform/ErrorTexts.h"

#include "support/ChildRun.h"
#include "support/Pixels.h"
#include "support/ResourceLimits.h"
#include "support/RowName.h"
#include "support/Works.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <set>

namespace lupora::archive {
namespace {

using testing::childOrders;
using testing::failureText;
using testing::filled;
using testing::positionCoded;
using testing::readBytes;
using testing::startChild;
using testing::treeBelow;
using testing::writeBytes;

// The environment variable that tells a copy of this test program it is a child, and what to do.
// The parent sets it through startChild and the child reads it through childOrders.
const char* const kChildVariable = "LUPORA_RECOVERY_CHILD";

// A colour that has no name: it must come back as the same number.
constexpr platform::Colour kUnnamedColour = 0x00123456;

// The photo's metadata as blocks, empty when there are none.
document::PhotoMetadata blocksOf(const std::shared_ptr<const document::PhotoMetadata>& metadata) {
    // Makes a null pointer and a set of empty blocks compare equal: a copy read back may give
    // either for a photo without metadata.
    return metadata ? *metadata : document::PhotoMetadata{};
}

// The first difference between what a copy gave back and the work recorded, or "".
QString stateDifference(const ImportResult& got, const document::Work& work) {
    // Looked at first: the work of a failed import has nothing to compare, and the failure's text
    // says more than a difference would.
    if (got.failure) {
        return QStringLiteral("failed: ") + failureText(got.failure);
    }
    if (!got.faults.empty()) {
        return QStringLiteral("%1 faulty pair lines").arg(got.faults.size());
    }
    const document::Work& state = got.work;
    if (const QString d = testing::firstDifference(state.background, work.background);
        !d.isEmpty()) {
        return QStringLiteral("background ") + d;
    }
    // Must come before the loop, which uses the same index in both lists.
    if (state.callouts.size() != work.callouts.size()) {
        return QStringLiteral("%1 pairs vs %2")
            .arg(state.callouts.size())
            .arg(work.callouts.size());
    }
    for (std::size_t i = 0; i < work.callouts.size(); ++i) {
        const document::Callout& p = state.callouts[i];
        const document::Callout& q = work.callouts[i];
        if (p.detail != q.detail || p.lens != q.lens) {
            return QStringLiteral("circles of pair %1").arg(i);
        }
        if (!testing::sameStyle(p, q)) {
            return QStringLiteral("style of pair %1").arg(i);
        }
        // Names the pair as well as the pixel, since a picture given to the wrong pair is the
        // likely mistake when pairs are added or removed.
        if (const QString d = testing::firstDifference(p.picture, q.picture); !d.isEmpty()) {
            return QStringLiteral("picture of pair %1: ").arg(i) + d;
        }
    }
    if (state.outline.penWidth != work.outline.penWidth) {
        return QStringLiteral("pen width %1 vs %2")
            .arg(state.outline.penWidth)
            .arg(work.outline.penWidth);
    }
    if (state.outline.colour != work.outline.colour) {
        // In base 16, so that a colour reads as it is written in the code: 0x00123456 shows as
        // 123456.
        return QStringLiteral("colour %1 vs %2")
            .arg(state.outline.colour, 0, 16)
            .arg(work.outline.colour, 0, 16);
    }
    // Compares the blocks' content and not the pointers, which differ once the metadata has been
    // through the disk.
    if (!(blocksOf(state.metadata) == blocksOf(work.metadata))) {
        return QStringLiteral("metadata");
    }
    return {};
}

// Every value follows from `i`, so that two pairs swapped or shifted show. pairAt(5) has the
// circles {8, {15, 15}} and {45, {-25, 60}}; negative centres are wanted, as a circle may lie
// outside the picture.
document::Callout pairAt(int i, QImage picture = {}) {
    return {{3 + i, {10 + i, 20 - i}}, {40 + i, {-5 * i, 60}}, std::move(picture)};
}

// The two outlines differ in pen and in colour, so that a state mixing parts of two writes cannot
// pass for either.
const document::Outline kFirstOutline{3, platform::clRed};
const document::Outline kSecondOutline{9, kUnnamedColour};

// The sample work drawn with `outline`.
document::Work sampleWork(const document::Outline& outline) {
    return testing::withOutline(testing::sampleDocument(), outline);
}

// The two works a crashed child records: the second has a new background and a new picture, so
// that its write goes through every step.
document::Work firstCrashWork() {
    // Built anew at each call, with the same result each time: the child records it in its own
    // process and the parent compares with one it builds itself.
    return sampleWork(kFirstOutline);
}

document::Work secondCrashWork() {
    document::Work work;
    // Another size and content than the sample's background, so that it cannot be taken for the
    // one already on disk.
    work.background = filled(50, 30, qRgb(1, 2, 3));
    work.callouts = {pairAt(0, positionCoded(9, 9)), pairAt(1)};
    work.outline = kSecondOutline;
    return work;
}

// The name of the state a copy folder holds, "" when none.
QString currentName(const QString& folder) {
    // Trimmed because the name is followed by a line end in the file, and the callers join it to a
    // path.
    return QString::fromLatin1(readBytes(folder + QStringLiteral("/current"))).trimmed();
}

// Whether the folder holds the current state, its pictures, its blocks of metadata and nothing
// else.
QString unexpectedFiles(const QString& folder, std::size_t pictures,
                        std::size_t metadataBlocks = 0) {
    // Read afresh at each call, since every write that succeeds moves on to another state.
    const QString current = currentName(folder);
    QStringList unexpected;
    std::size_t blobs = 0;
    std::size_t blocks = 0;
    // Sorts each path below the folder into pictures, blocks of metadata, the current state or
    // leftovers. A hidden file under blobs, such as a temporary one, is not counted as a picture
    // and ends up among the leftovers.
    for (const QString& path : treeBelow(folder)) {
        if (path.startsWith(QLatin1String("blobs/")) && path.endsWith(QLatin1String(".bmp")) &&
            !path.contains(QLatin1String("/."))) {
            ++blobs;
        } else if (path.startsWith(QLatin1String("blobs/m")) &&
                   path.endsWith(QLatin1String(".bin"))) {
            // Blocks of metadata are told by their "m" and ".bin", and counted apart from the
            // pictures.
            ++blocks;
        } else if (path != QLatin1String("current") && path != QLatin1String("blobs") &&
                   path != current && !path.startsWith(current + QLatin1Char('/'))) {
            // What is left of an older state lands here. The slash after `current` matters: with
            // g1 current, "g10/fond.bmp" must not pass as part of it.
            unexpected << path;
        }
    }
    // Too few is as wrong as too many: a missing file means that two pictures were taken for one,
    // or that one still in use was deleted.
    if (blobs != pictures) {
        unexpected << QStringLiteral("%1 pictures instead of %2").arg(blobs).arg(pictures);
    }
    if (blocks != metadataBlocks) {
        unexpected << QStringLiteral("%1 blocks of metadata instead of %2")
                          .arg(blocks)
                          .arg(metadataBlocks);
    }
    return unexpected.join(QLatin1Char(' '));
}

// Gives each test a folder of its own. `base` is just a path at first: the tests leave it to
// RecoveryCopy to create, or put something else there beforehand.
class RecoveryTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    QString path(const QString& name) const { return root.filePath(name); }

    QTemporaryDir root;
    // Needs `root`, and so must stay declared after it.
    const QString base = root.filePath(QStringLiteral("recovery"));
};

// ---- What is recorded reads back -----------------------------------------------------------

// One change of the work after another, each read back as it was recorded.
struct ChangeRow {
    const char* name;
    // Applied to the document as the rows before left it, not to a fresh one.
    std::function<void(document::Document&)> change;
    // Counts files, not pairs: one picture used by two pairs counts once, and a pair without its
    // own picture not at all.
    std::size_t pictures;            // pictures on disk afterwards: background and pairs' own
    std::size_t metadataBlocks = 0;  // blocks of the photo's metadata on disk afterwards
};

// The order of the rows is part of the test: each starts from the state of the one before, and the
// counts add up along the way. A row put in or moved changes what the following ones must expect.
const std::vector<ChangeRow> kChanges = {
    {"PairsWithAndWithoutPictures",
     [](document::Document& doc) {
         doc = testing::sampleDocument();
         doc.work.outline = {7, platform::clYellow};
     },
     3},
    {"PairAddedWithAPicture",
     [](document::Document& doc) {
         // One more file than the row before; those already on disk are not written under new
         // names and left double.
         doc.work.callouts.push_back(pairAt(12, positionCoded(33, 33)));
     },
     4},
    {"FirstPairRemovedSoPicturesMoveUp",
     [](document::Document& doc) { doc.work.callouts.erase(doc.work.callouts.begin()); }, 3},
    {"PictureChangedInPlace",
     [](document::Document& doc) {
         // The picture keeps its size and its place in the list and just one pixel differs. The
         // new content needs a file and the old one must go, which leaves the count at 3.
         doc.work.callouts[9].picture.setPixel(2, 3, qRgb(200, 100, 50));
     },
     3},
    {"SamePictureForTwoPairs",
     [](document::Document& doc) { doc.work.callouts[0].picture = doc.work.callouts[9].picture; },
     3},
    {"UnnamedColourAndWidestPen",
     [](document::Document& doc) {
         // The largest pen the work allows, with a colour that no name can stand for. No picture
         // changes, so the files stay the same 3.
         doc.work.outline = {document::kMaxPenWidth, kUnnamedColour};
     },
     3},
    {"BackgroundReplaced",
     [](document::Document& doc) {
         // The count falls to 1, the new background: the pairs that had pictures go with the old
         // one, and the pair added here has none.
         doc.replaceBackground(filled(70, 45, qRgb(9, 8, 7)));
         doc.work.callouts.push_back(pairAt(0));
     },
     1},
    {"BackgroundChangedInPlace",
     [](document::Document& doc) { doc.work.background.setPixel(69, 44, qRgb(1, 1, 1)); }, 1},
    {"PhotoMetadataAdded",
     [](document::Document& doc) {
         // Three blocks that are not empty give three files, beside the one picture.
         doc.work.metadata = std::make_shared<const document::PhotoMetadata>(
             document::PhotoMetadata{"Exif block MM", "<x:xmpmeta/>", QByteArray(300, 'c')});
     },
     1, 3},
    {"PairAddedMetadataKept",
     [](document::Document& doc) { doc.work.callouts.push_back(pairAt(5)); }, 1, 3},
    {"PhotoMetadataWithoutXmp",
     [](document::Document& doc) {
         // The middle block is empty and gets no file, hence 2 blocks instead of 3. Reading back
         // must still give the other two in their right places.
         doc.work.metadata = std::make_shared<const document::PhotoMetadata>(
             document::PhotoMetadata{"Exif block II", {}, "icc"});
     },
     1, 2},
    {"EmptyWork",
     [](document::Document& doc) {
         // Nothing but an outline is left: the files of the background and of the metadata must
         // all be gone.
         doc = document::Document();
         doc.work.outline = {document::kMinPenWidth, platform::clBlack};
     },
     0},
    {"PairsWithoutBackground",
     [](document::Document& doc) {
         // The one file is the first pair's picture. A work may have pairs before it has a
         // background, and they must come back too.
         doc.work.callouts = {pairAt(1, positionCoded(5, 7)), pairAt(2)};
     },
     1},
};

TEST_F(RecoveryTest, EveryChangeReadsBackExactlyAndOnlyTheCurrentStateStays) {
    // One copy for all the rows, so that each write meets the files of the earlier ones, to keep
    // or to clean up.
    RecoveryCopy copy(base);
    document::Document doc;
    for (const ChangeRow& row : kChanges) {
        SCOPED_TRACE(row.name);
        row.change(doc);
        copy.record(doc.work);
        // Waits until the state is on disk. Without it lastFailure and the files could still be
        // those of an earlier state.
        copy.flush();
        EXPECT_FALSE(copy.lastFailure()) << failureText(copy.lastFailure()).toStdString();
        EXPECT_EQ(stateDifference(readRecoveryCopy(copy.folder()), doc.work), QString());
        EXPECT_EQ(unexpectedFiles(copy.folder(), row.pictures, row.metadataBlocks), QString());
    }
}

TEST_F(RecoveryTest, ManyChangesLeaveNoFilesBehind) {
    RecoveryCopy copy(base);
    document::Document doc = testing::sampleDocument();
    doc.work.outline = {4, kUnnamedColour};
    for (int round = 0; round < 40; ++round) {
        if (round % 10 == 0) {
            // A new background at rounds 0, 10, 20 and 30 starts the list of pairs again, so a
            // whole set of pictures falls out of use at once.
            doc.replaceBackground(positionCoded(40 + round, 30));
        }
        // The pictures' sizes and contents repeat every three rounds, yet each is an image of its
        // own and is expected to have its own file.
        doc.work.callouts.push_back(pairAt(round, positionCoded(4 + round % 3, 4)));
        if (round % 3 == 0) {
            doc.work.callouts.erase(doc.work.callouts.begin());
        }
        copy.record(doc.work);
        copy.flush();  // every state written, none skipped
    }
    EXPECT_EQ(stateDifference(readRecoveryCopy(copy.folder()), doc.work), QString());
    // From round 30 on, ten pairs are added and four removed, which leaves 6: with the background,
    // 7 files out of all those written.
    EXPECT_EQ(unexpectedFiles(copy.folder(), 1 + doc.work.callouts.size()), QString());
}

// A picture is written once: the background file is the same file while only pairs change, and
// a new one once the background is replaced.
TEST_F(RecoveryTest, TheBackgroundIsWrittenOncePerNewBackground) {
    RecoveryCopy copy(base);
    document::Document doc = testing::sampleDocument();
    // Tells the file by its inode number and not by its name: the state's "fond.bmp" is a hard
    // link to the picture under blobs, so two states sharing a background show the same inode. The
    // state's name is read at each call, since it changes with every write.
    const auto backgroundFile = [&] {
        struct stat st {};
        const QString file = copy.folder() + QLatin1Char('/') + currentName(copy.folder()) +
                             QStringLiteral("/fond.bmp");
        EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        return st.st_ino;
    };
    copy.record(doc.work);
    copy.flush();
    const ino_t first = backgroundFile();
    doc.work.callouts.push_back(pairAt(3));
    copy.record(doc.work);
    copy.flush();
    EXPECT_EQ(backgroundFile(), first);
    doc.replaceBackground(positionCoded(120, 80));
    copy.record(doc.work);
    copy.flush();
    // The old file cannot have lent its number to the new one: the earlier state is still whole on
    // disk while the new background is being written.
    EXPECT_NE(backgroundFile(), first);
}

// The writer started after this process has run a program, as the window's at the next start
// after a test killed it: states recorded one after the other, each flushed and read back. In
// the thread sanitizer's build the program's start once hid this thread's locking from the
// sanitizer, which then reported every handover to the writer as a race.
TEST_F(RecoveryTest, AWriterStartedAfterAProgramRanHandsOverEachStateUnderItsLock) {
    // Any program would do, as long as it is started and ended before the copy below starts its
    // writer.
    QProcess program;
    program.start(QStringLiteral("true"), {});
    ASSERT_TRUE(program.waitForFinished(30000));
    ASSERT_EQ(program.exitCode(), 0);

    RecoveryCopy copy(base);
    document::Document doc = testing::sampleDocument();
    for (const int penWidth : {2, 3, 4}) {
        doc.work.outline.penWidth = penWidth;
        // The radius changes along with the pen (12, 13, 14), so that both the pair lines and the
        // parameters differ from one state to the next.
        doc.work.callouts[0].detail.radius = 10 + penWidth;
        copy.record(doc.work);
        copy.flush();
        EXPECT_EQ(stateDifference(readRecoveryCopy(copy.folder()), doc.work), QString())
            << "pen " << penWidth;
    }
}

// record() takes the work as it is at the call: what the window does afterwards, even to the
// very pictures, is not in that state.
TEST_F(RecoveryTest, ARecordedStateIsTheWorkAtTheCallNotAfter) {
    RecoveryCopy copy(base);
    document::Document doc = testing::sampleDocument();
    doc.work.outline = {5, kUnnamedColour};
    // Built apart from `doc`, so that the changes below cannot reach it too and hide a mistake.
    const document::Work recorded = sampleWork({5, kUnnamedColour});
    // Deliberately not flushed here: the writer may still be at work, or not have begun, while the
    // work is changed below.
    copy.record(doc.work);
    doc.work.background.fill(qRgb(255, 0, 0));
    doc.work.callouts[0].picture.fill(qRgb(0, 255, 0));
    doc.work.callouts[1].detail.radius = 99;
    doc.work.outline.penWidth = 6;
    copy.flush();
    EXPECT_EQ(stateDifference(readRecoveryCopy(copy.folder()), recorded), QString());
}

TEST_F(RecoveryTest, TheCopyStaysAfterTheObjectAndGoesWithDiscard) {
    QString kept;
    {
        // No flush in this block: the end of the object has to write what is pending.
        RecoveryCopy copy(base);
        copy.record(sampleWork(kFirstOutline));
        // Taken while the object lives; the folder outlasts it.
        kept = copy.folder();
    }
    EXPECT_EQ(stateDifference(readRecoveryCopy(kept), sampleWork(kFirstOutline)), QString())
        << "the pending state is written before the object goes";

    // The earlier copy has been left in place, and a new object must take a folder of its own
    // rather than write over it.
    RecoveryCopy copy(base);
    copy.record(sampleWork(kFirstOutline));
    copy.flush();
    const QString folder = copy.folder();
    EXPECT_NE(folder, kept);
    // The lock lies beside the folder and not in it, under the folder's name with ".lock" added.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral(".lock")));
    copy.discard();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral(".lock")));
    EXPECT_EQ(copy.folder(), QString());
    // Recording after discard does nothing, rather than bringing the folder back.
    copy.record(sampleWork(kFirstOutline));
    copy.flush();
    EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing is written after discard";
}

// ---- Crashes -------------------------------------------------------------------------------

// Run only inside the processes the tests below start. "crash N": records the first work, then
// the second, and is killed at step N of its write. "hold": records the first work and waits to
// be killed. "claim": takes the abandoned copies and waits to be killed.
TEST(RecoveryChild, RecordsThenDies) {
    // Empty when the variable is not set, as in an ordinary run of the tests, which then skips
    // this one.
    const auto orders = childOrders(kChildVariable);
    if (!orders) {
        GTEST_SKIP() << "started by the recovery tests only";
    }
    const QString mode = orders->role;
    const QString base = orders->argument;
    if (mode == QLatin1String("claim")) {
        // Kept in a variable until the process is killed: the claims are released when these
        // objects go.
        const std::vector<AbandonedCopy> claimed = abandonedCopies(base);
        std::printf("claimed %zu\n", claimed.size());
        // Standard output is a pipe here and so fully buffered: without the flush the parent would
        // wait for a line that has not left this process.
        std::fflush(stdout);
        // Blocks on the pipe from the parent, which writes nothing, until the kill comes.
        std::getchar();
        return;
    }
    RecoveryCopy copy(base);
    copy.record(firstCrashWork());
    // The first state must be whole on disk before the observer is set, as it is what the early
    // crashes have to fall back on.
    copy.flush();
    ASSERT_FALSE(copy.lastFailure());
    if (mode == QLatin1String("hold")) {
        std::printf("ready\n");
        std::fflush(stdout);
        std::getchar();
        return;
    }
    // The number after the space, 3 for "crash 3". Static so that the observer below can read it
    // without capturing anything.
    static int stopAt = mode.section(QLatin1Char(' '), 1).toInt();
    // Set after the first write, whose steps would otherwise end the process too early. SIGKILL
    // cannot be caught: no destructor runs and nothing is tidied up, as in a real crash.
    setRecoveryStepObserver([](RecoveryStep step) {
        if (static_cast<int>(step) == stopAt) {
            ::raise(SIGKILL);
        }
    });
    copy.record(secondCrashWork());
    copy.flush();
    // Reached when the write went by without the step, which would leave the row proving nothing.
    ADD_FAILURE() << "step " << stopAt << " never reached";
}

// Starts this test program as a child in one of the modes above.
class Child {
  public:
    Child(const QString& mode, const QString& base) {
        // The filter keeps the child to the one test above; without it the child would run the
        // whole program again.
        startChild(process_, kChildVariable, mode, base, QStringLiteral("RecoveryChild.*"));
    }
    ~Child() {
        // Still running when a failed ASSERT has left the parent's test early, or when the test
        // never kills it. A "hold" or "claim" child would otherwise wait on.
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // Waits for a line starting with `prefix` and gives it.
    QString lineStarting(const char* prefix) {
        // Reads past the lines GoogleTest prints itself in the child, such as the name of the
        // running test.
        for (;;) {
            if (process_.canReadLine()) {
                const QString line = QString::fromLocal8Bit(process_.readLine()).trimmed();
                if (line.startsWith(QLatin1String(prefix))) {
                    return line;
                }
            } else if (!process_.waitForReadyRead(60000)) {
                // No data for a minute, or the child has ended. The text given back does not start
                // with the prefix, so the caller's comparison fails and shows what the child had
                // printed.
                return QStringLiteral("(no line) ") + QString::fromLocal8Bit(process_.readAll());
            }
        }
    }

    // Kills it, as a crash would, and waits until it is gone.
    void kill() {
        process_.kill();
        // The wait is needed as much as the kill: the lock is held as long as the process exists.
        process_.waitForFinished();
    }

    QProcess& process() { return process_; }

  private:
    QProcess process_;
};

struct CrashRow {
    const char* name;
    RecoveryStep step;
    // Decided by whether the step comes before or after the switch of the pointer to the new
    // state.
    bool secondWork;  // the state found afterwards is the second work
};

void PrintTo(const CrashRow& row, std::ostream* os) {
    *os << row.name;
}

class RecoveryCrash : public RecoveryTest, public ::testing::WithParamInterface<CrashRow> {};

// Whatever the step, the next run must find exactly one copy, holding one of the two works in full
// and no mixture, with nothing left of the interrupted write.
TEST_P(RecoveryCrash, LeavesAWholeStateThatTheNextRunIsOffered) {
    const CrashRow& row = GetParam();
    {
        Child child(QStringLiteral("crash %1").arg(static_cast<int>(row.step)), base);
        ASSERT_TRUE(child.process().waitForFinished(120000));
        // The process was ended by a signal. A child that got past the step would exit in the
        // normal way, and its output is shown.
        ASSERT_EQ(child.process().exitStatus(), QProcess::CrashExit)
            << child.process().readAll().toStdString();
    }
    // Claims the copy, and cleans it up as well, so the checks below look at the folder after this
    // call.
    std::vector<AbandonedCopy> copies = abandonedCopies(base);
    ASSERT_EQ(copies.size(), 1u);
    const ImportResult got = copies[0].read();
    if (row.secondWork) {
        EXPECT_EQ(stateDifference(got, secondCrashWork()), QString());
    } else {
        EXPECT_EQ(stateDifference(got, firstCrashWork()), QString());
    }
    const QString folder = copies[0].folder();
    // Claimed, the copy holds its current state and that state's pictures only: what the killed
    // write was making, its temporary files and the pictures only they used are gone, so that
    // a copy kept for later ("Plus tard") keeps nothing temporary.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"blobs", "current", currentName(folder)}));
    QStringList unused;
    for (const QFileInfo& blob :
         QDir(folder + QStringLiteral("/blobs"))
             .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        struct stat st {};
        // A picture in use has at least two links, one under blobs and one in the state that shows
        // it. A single link means that no state uses the file.
        if (::lstat(QFile::encodeName(blob.filePath()).constData(), &st) != 0 || st.st_nlink < 2) {
            unused << blob.fileName();
        }
    }
    EXPECT_EQ(unused, QStringList()) << "every picture left is the state's";
    // Read once more: neither the cleaning nor the first reading may have taken anything away.
    EXPECT_EQ(
        stateDifference(copies[0].read(), row.secondWork ? secondCrashWork() : firstCrashWork()),
        QString());
    copies[0].remove();
    EXPECT_FALSE(QFileInfo::exists(folder));
    // Hidden entries are listed too, so that a lock or a temporary file left beside the removed
    // folder shows.
    EXPECT_EQ(QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

// In the order of a write: the pictures, then the state's folder, then the pointer. Until the
// pointer is switched the first work is current; from then on the second is, even with the old
// files still to clean up.
INSTANTIATE_TEST_SUITE_P(
    Steps, RecoveryCrash,
    ::testing::Values(CrashRow{"PictureTemporary", RecoveryStep::PictureTemporary, false},
                      CrashRow{"PictureWritten", RecoveryStep::PictureWritten, false},
                      CrashRow{"GenerationWritten", RecoveryStep::GenerationWritten, false},
                      CrashRow{"PointerTemporary", RecoveryStep::PointerTemporary, false},
                      CrashRow{"PointerSwitched", RecoveryStep::PointerSwitched, true},
                      CrashRow{"CleanedUp", RecoveryStep::CleanedUp, true}),
    testing::RowName());

// ---- Which copies are offered --------------------------------------------------------------

TEST_F(RecoveryTest, ACopyOfAnotherRunningProgramIsNeverOfferedAndIsOnceItDies) {
    Child child(QStringLiteral("hold"), base);
    // Printed after the child's flush, so the copy is complete and locked by the time this program
    // looks for it.
    ASSERT_EQ(child.lineStarting("ready"), QStringLiteral("ready"));
    EXPECT_TRUE(abandonedCopies(base).empty());
    // The same copy as above, untouched: the end of its holder is all that makes it available.
    child.kill();
    std::vector<AbandonedCopy> copies = abandonedCopies(base);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(stateDifference(copies[0].read(), firstCrashWork()), QString());
}

TEST_F(RecoveryTest, AClaimedCopyIsOfferedToOneProgramOnly) {
    {
        // Records a state and ends, leaving a copy that nobody holds for the child to claim.
        RecoveryCopy copy(base);
        copy.record(sampleWork(kFirstOutline));
    }
    Child child(QStringLiteral("claim"), base);
    // Waits for the claim to be made before this program asks for the same copies.
    EXPECT_EQ(child.lineStarting("claimed"), QStringLiteral("claimed 1"));
    EXPECT_TRUE(abandonedCopies(base).empty()) << "the other program holds it";
    child.kill();
    std::vector<AbandonedCopy> copies = abandonedCopies(base);
    ASSERT_EQ(copies.size(), 1u) << "it died before deciding: the copy is offered again";
    // `copies` is still alive and holds the claim, so even a second call in the same process finds
    // nothing to offer.
    EXPECT_TRUE(abandonedCopies(base).empty()) << "held by this program now";
}

TEST_F(RecoveryTest, ThisRunsOwnCopyIsNeverOfferedAndAnEndedOneIs) {
    RecoveryCopy live(base);
    live.record(sampleWork(kFirstOutline));
    // Makes sure the live copy is on disk: an empty list must come from its lock, not from there
    // being nothing to find yet.
    live.flush();
    EXPECT_TRUE(abandonedCopies(base).empty());

    QString ended;
    {
        // A second copy beside the live one, in the same process: what matters is whether the
        // object still holds it, not which process made it.
        RecoveryCopy copy(base);
        copy.record(secondCrashWork());
        ended = copy.folder();
    }
    std::vector<AbandonedCopy> copies = abandonedCopies(base);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].folder(), ended);
    EXPECT_EQ(stateDifference(copies[0].read(), secondCrashWork()), QString());
    copies.clear();  // released undecided: offered again
    copies = abandonedCopies(base);
    ASSERT_EQ(copies.size(), 1u);
    copies[0].remove();
    EXPECT_TRUE(abandonedCopies(base).empty());
    EXPECT_FALSE(QFileInfo::exists(ended));
    // Claiming and removing the other copy must leave the live one, in the same base folder, as it
    // was.
    EXPECT_EQ(stateDifference(readRecoveryCopy(live.folder()), sampleWork(kFirstOutline)),
              QString());
}

// A lock left by a process that has ended, with the number it ran under.
void writeDeadLock(const QString& path) {
    // The quickest way to a process number that was real and is free again. The child leaves
    // through _exit, without running the parent's exit handlers a second time, and is waited for,
    // as an ended process not waited for keeps its number.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // Three lines: the process number, the program's name and this machine's host name. The host
    // has to be this one, since a process number can be checked only on the machine that gave it.
    writeBytes(path, QByteArray::number(child) + "\nlupora\n" +
                         QSysInfo::machineHostName().toUtf8() + "\n");
}

TEST_F(RecoveryTest, ADeadHoldersLockIsTakenOverAndCopiesWithNothingToRestoreGo) {
    QString withWork;
    QString emptyWork;
    QString noState;
    {
        // Three copies side by side: one with a whole work, one whose work has an outline and
        // nothing else, and one in which nothing was ever recorded. Just the first has something
        // to restore.
        RecoveryCopy a(base);
        a.record(sampleWork(kFirstOutline));
        RecoveryCopy b(base);
        b.record(testing::withOutline(document::Document(), kSecondOutline));
        RecoveryCopy c(base);
        withWork = a.folder();
        emptyWork = b.folder();
        noState = c.folder();
    }
    // Done after the three objects are gone, so that the locks they release do not replace these.
    for (const QString& folder : {withWork, emptyWork, noState}) {
        writeDeadLock(folder + QStringLiteral(".lock"));
    }
    // A lock without a folder must be cleared away, as the list of what is left shows below.
    writeDeadLock(base + QStringLiteral("/copy-zzzzzzzz.lock"));  // no folder of its own
    // Not named as a copy is: it must neither be offered nor deleted.
    QDir().mkpath(base + QStringLiteral("/notacopy"));

    std::vector<AbandonedCopy> copies = abandonedCopies(base);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].folder(), withWork);
    QStringList left = QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // In the order of entryList, by name. The lock of the first copy is there because `copies`
    // holds the claim; the two copies with nothing to restore have gone with their locks.
    EXPECT_EQ(left, (QStringList{QFileInfo(withWork).fileName(),
                                 QFileInfo(withWork).fileName() + QStringLiteral(".lock"),
                                 QStringLiteral("notacopy")}));
}

TEST_F(RecoveryTest, CopiesAreOfferedOldestFirst) {
    QStringList folders;
    for (int i = 0; i < 3; ++i) {
        RecoveryCopy copy(base);
        document::Document doc;
        // A different width for each copy (2, 3, 4), so that none is an empty work, which would be
        // cleared away instead of offered.
        doc.replaceBackground(filled(2 + i, 2, qRgb(i, i, i)));
        doc.work.outline = kFirstOutline;
        copy.record(doc.work);
        copy.flush();
        folders << copy.folder();
    }
    // Their last states an hour apart, the first folder's the newest.
    for (int i = 0; i < 3; ++i) {
        // Leaves the access time alone and sets the modification time to now for the first folder,
        // one hour ago for the second and two hours ago for the third. The order wanted is then
        // the reverse of the order of creation.
        const timespec when[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600 * i, 0}};
        // The file that names the current state is rewritten by each write, so its time is that of
        // the last state recorded.
        const QByteArray current = QFile::encodeName(folders[i] + QStringLiteral("/current"));
        ASSERT_EQ(::utimensat(AT_FDCWD, current.constData(), when, 0), 0);
    }
    QStringList offered;
    for (const AbandonedCopy& copy : abandonedCopies(base)) {
        offered << copy.folder();
    }
    EXPECT_EQ(offered, (QStringList{folders[2], folders[1], folders[0]}));
}

TEST_F(RecoveryTest, AnUnusableBaseListsNothingAndRecordingReportsIt) {
    // A plain file at the path of the base: no folder can be made there, whoever runs the tests,
    // the superuser included.
    writeBytes(base, "a file where the folder should be");
    EXPECT_TRUE(abandonedCopies(base).empty());
    // Atomic because the callback may run on the writer's thread while this one reads the count.
    std::atomic<int> told = 0;
    RecoveryCopy copy(base, [&] { ++told; });
    // No folder could be made, and the constructor has not thrown: the failure is reported when a
    // state is recorded.
    EXPECT_EQ(copy.folder(), QString());
    copy.record(sampleWork(kFirstOutline));
    copy.flush();
    EXPECT_TRUE(
        failureText(copy.lastFailure()).startsWith(QString::fromUtf8("Impossible de créer")))
        << failureText(copy.lastFailure()).toStdString();
    EXPECT_EQ(told, 1);
}

// ---- Write failures ------------------------------------------------------------------------

TEST_F(RecoveryTest, AFullDiskIsToldOnceAndTheLastWholeStateStays) {
    std::atomic<int> told = 0;
    RecoveryCopy copy(base, [&] { ++told; });
    document::Document first = testing::sampleDocument();
    first.work.outline = kFirstOutline;
    copy.record(first.work);
    copy.flush();
    ASSERT_FALSE(copy.lastFailure());
    // Taken with the first state whole on disk; after the failures the folder must list exactly
    // the same paths.
    const QStringList before = treeBelow(copy.folder());

    document::Document bigger = first;
    bigger.replaceBackground(positionCoded(200, 200));  // 120 KB of BMP
    {
        // Set after the first write and lifted at the end of the block, so that just the two
        // attempts meet it. A background of 120,000 bytes cannot fit in 50,000.
        const testing::FileSizeLimit limit(50000);
        // Twice, since a user at work on a full disk would otherwise be told again at each change.
        for (int attempt = 0; attempt < 2; ++attempt) {
            copy.record(bigger.work);
            copy.flush();
        }
    }
    const QString text = failureText(copy.lastFailure());
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("Impossible d'écrire dans le fichier")))
        << text.toStdString();
    EXPECT_EQ(told, 1) << "told once for failures in a row";
    // Hands the failure over once: the second call, just below, finds nothing left to report.
    // lastFailure is separate and stays until a write succeeds.
    EXPECT_TRUE(failureText(copy.takeFailureToReport())
                    .startsWith(QString::fromUtf8("Impossible d'écrire dans le fichier")))
        << "the first failure of the row";
    EXPECT_FALSE(copy.takeFailureToReport());
    EXPECT_EQ(treeBelow(copy.folder()), before) << "nothing of the failed writes is left";
    EXPECT_EQ(stateDifference(readRecoveryCopy(copy.folder()), first.work), QString());

    // The same large background as in the failed attempts: it must be written now, and not be
    // taken for already on disk.
    bigger.work.outline = kSecondOutline;
    copy.record(bigger.work);
    copy.flush();
    EXPECT_FALSE(copy.lastFailure()) << "a write that succeeds clears it";
    EXPECT_EQ(stateDifference(readRecoveryCopy(copy.folder()), bigger.work), QString());
    {
        const testing::FileSizeLimit limit(50000);
        // Wider than before, so that it is a new picture that has to be written; the earlier one,
        // on disk by now, would need no writing and the limit would not be met.
        bigger.replaceBackground(positionCoded(210, 200));
        copy.record(bigger.work);
        copy.flush();
    }
    EXPECT_EQ(told, 2) << "a new failure after a success is told again";
}

TEST_F(RecoveryTest, AReadOnlyFolderIsToldAndTheLastWholeStateStays) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind the superuser";
    }
    RecoveryCopy copy(base);
    const document::Work first = sampleWork(kFirstOutline);
    copy.record(first);
    copy.flush();
    const QByteArray folder = QFile::encodeName(copy.folder());
    // The folder can still be listed and entered, but nothing can be created, renamed or deleted
    // directly in it.
    ASSERT_EQ(::chmod(folder.constData(), 0500), 0);
    copy.record(secondCrashWork());
    copy.flush();
    // Kept before the permissions are given back. They must be restored before any ASSERT could
    // leave the test, or the temporary folder could not be deleted.
    const QString text = failureText(copy.lastFailure());
    ::chmod(folder.constData(), 0700);
    // Just the first word, so that the check does not depend on which step of the write met the
    // refusal.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Impossible"))) << text.toStdString();
    EXPECT_EQ(stateDifference(readRecoveryCopy(copy.folder()), first), QString());
}

// ---- What others may put in the folder -----------------------------------------------------

// A copy folder changed by another program, and the French words its reading must fail with.
struct HostileRow {
    const char* name;
    // Receives the copy's folder, the name of its current state, and the path of a whole valid
    // state elsewhere, for the rows that lead out of the folder.
    std::function<void(const QString& folder, const QString& generation, const QString& outside)>
        change;
    // Part of the message and not the whole, which leaves the paths in it out of the comparison.
    const char* told;
};

void PrintTo(const HostileRow& row, std::ostream* os) {
    *os << row.name;
}

// Replaces the whole content of the pointer; the rows give the line end themselves, as its absence
// is one of the cases.
void pointTo(const QString& folder, const QByteArray& text) {
    writeBytes(folder + QStringLiteral("/current"), text);
}

void makeLink(const QString& target, const QString& path) {
    // QFile::link does not replace an existing file, so whatever is at the path has to go first.
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(target, path));
}

// Used where the pointer can be read but what it says, or what it leads to, is not acceptable; the
// next one is for a file that is a link, a folder or a pipe.
const char* const kBadPointer = "son état courant est mal désigné";
const char* const kNotAFile = "n'est pas un fichier ordinaire";

// First what the pointer says, then what the pointer and the state's files are. A state's name is
// accepted as a "g" and a number without leading zero, naming a real folder beside the pointer.
const std::vector<HostileRow> kHostile = {
    {"PointerUpward", [](auto& f, auto&, auto&) { pointTo(f, "../outside\n"); }, kBadPointer},
    {"PointerAbsolute",
     [](auto& f, auto&, auto& outside) { pointTo(f, QFile::encodeName(outside) + "\n"); },
     kBadPointer},
    {"PointerThroughParent",
     [](auto& f, auto& g, auto&) {
         // A path such as "g1/../g1" leads to the right state, and must be refused all the same:
         // the name itself has to have the right form.
         pointTo(f, QFile::encodeName(g) + "/../" + QFile::encodeName(g));
     },
     kBadPointer},
    {"PointerLeadingZero", [](auto& f, auto&, auto&) { pointTo(f, "g01\n"); }, kBadPointer},
    {"PointerNotDigits", [](auto& f, auto&, auto&) { pointTo(f, "gx\n"); }, kBadPointer},
    {"PointerEmpty", [](auto& f, auto&, auto&) { pointTo(f, ""); }, kBadPointer},
    {"PointerWithNul",
     [](auto& f, auto& g, auto&) { pointTo(f, QFile::encodeName(g) + QByteArray(1, '\0')); },
     kBadPointer},
    {"PointerTooLong", [](auto& f, auto&, auto&) { pointTo(f, "g" + QByteArray(200, '1') + "\n"); },
     kBadPointer},
    {"PointerToAMissingState", [](auto& f, auto&, auto&) { pointTo(f, "g999\n"); }, kBadPointer},
    {"PointerToAFile",
     [](auto& f, auto&, auto&) {
         // A name of the right form that exists, but as a file: the form alone is not enough.
         writeBytes(f + QStringLiteral("/g77"), "a file");
         pointTo(f, "g77\n");
     },
     kBadPointer},
    {"StateIsALinkOutside",
     [](auto& f, auto& g, auto& outside) {
         // The pointer is left as it was and the target is a complete state, so that the link is
         // the one thing wrong.
         QDir(f + QLatin1Char('/') + g).removeRecursively();
         makeLink(outside, f + QLatin1Char('/') + g);
     },
     kBadPointer},
    {"PointerIsALink",
     [](auto& f, auto& g, auto& outside) {
         // The text is the right one; it is refused because it is reached through a link.
         writeBytes(outside + QStringLiteral("/pointer"), QFile::encodeName(g) + "\n");
         makeLink(outside + QStringLiteral("/pointer"), f + QStringLiteral("/current"));
     },
     kNotAFile},
    {"PointerIsAFolder",
     [](auto& f, auto&, auto&) {
         QFile::remove(f + QStringLiteral("/current"));
         // The folder is not empty, and holds an entry named like a state.
         QDir().mkpath(f + QStringLiteral("/current/g1"));
     },
     kNotAFile},
    {"PointerIsAPipe",
     [](auto& f, auto&, auto&) {
         // Opening a pipe that nobody writes to blocks the reader. The kind of file has to be
         // known before waiting on it, or this test would hang rather than fail.
         QFile::remove(f + QStringLiteral("/current"));
         ASSERT_EQ(::mkfifo(QFile::encodeName(f + QStringLiteral("/current")).constData(), 0600),
                   0);
     },
     kNotAFile},
    {"NoPointer", [](auto& f, auto&, auto&) { QFile::remove(f + QStringLiteral("/current")); },
     "ne contient aucun état complet"},
    {"BackgroundIsALinkOutside",
     [](auto& f, auto& g, auto& outside) {
         // A real bitmap of the other work: followed, the link would give a readable background
         // and no failure at all.
         makeLink(outside + QStringLiteral("/fond.bmp"),
                  f + QLatin1Char('/') + g + QStringLiteral("/fond.bmp"));
     },
     kNotAFile},
    {"PairLinesArePipe",
     [](auto& f, auto& g, auto&) {
         // The same trap as the pipe above, for a file inside the state.
         const QString lines = f + QLatin1Char('/') + g + QStringLiteral("/cercles.txt");
         QFile::remove(lines);
         ASSERT_EQ(::mkfifo(QFile::encodeName(lines).constData(), 0600), 0);
     },
     kNotAFile},
    {"ParametersMissing",
     [](auto& f, auto& g, auto&) {
         QFile::remove(f + QLatin1Char('/') + g + QStringLiteral("/params.txt"));
     },
     "est introuvable"},
    {"PicturesFolderIsALinkOutside",
     [](auto& f, auto& g, auto& outside) {
         // The real folder is removed first, so that the link can take its name.
         QDir(f + QLatin1Char('/') + g + QStringLiteral("/images")).removeRecursively();
         makeLink(outside, f + QLatin1Char('/') + g + QStringLiteral("/images"));
     },
     "n'est pas un dossier ordinaire"},
    {"BackgroundNotABitmap",
     [](auto& f, auto& g, auto&) {
         const QString background = f + QLatin1Char('/') + g + QStringLiteral("/fond.bmp");
         QFile::remove(background);  // a hard link: the picture itself must stay as it is
         // Begins with the "BM" of a bitmap, so that the refusal has to come from what follows it.
         writeBytes(background, "BMnot really");
     },
     "Image de bitmap non valide"},
};

class RecoveryHostile : public RecoveryTest, public ::testing::WithParamInterface<HostileRow> {};

TEST_P(RecoveryHostile, IsRefusedInFrenchWithoutReadingOrWritingOutside) {
    const HostileRow& row = GetParam();
    QString folder;
    {
        // The object ends before the folder is changed, so that no writer is at work and no lock
        // is held on it.
        RecoveryCopy copy(base);
        copy.record(sampleWork(kFirstOutline));
        folder = copy.folder();
    }
    // Read now, as several rows change or remove the pointer.
    const QString generation = currentName(folder);
    // Outside: a whole valid state of another work, which must never be what is read.
    const QString outside = path(QStringLiteral("outside"));
    {
        RecoveryCopy other(path(QStringLiteral("other")));
        other.record(secondCrashWork());
        other.flush();
        // Moves the state's folder out of its copy, under the same temporary root. The pictures in
        // it are hard links, and so stay readable wherever the folder goes.
        QDir().rename(other.folder() + QLatin1Char('/') + currentName(other.folder()), outside);
    }
    row.change(folder, generation, outside);
    // Listed after the change: it is the reading that must add and remove nothing, inside the copy
    // or outside.
    const QStringList before = treeBelow(root.path());

    const ImportResult got = readRecoveryCopy(folder);
    const QString text = failureText(got.failure);
    EXPECT_TRUE(text.contains(QString::fromUtf8(row.told))) << text.toStdString();
    EXPECT_EQ(treeBelow(root.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Changes, RecoveryHostile, ::testing::ValuesIn(kHostile),
                         testing::RowName());

// A picture that is a link is not read: the pair comes back without a picture of its own.
TEST_F(RecoveryTest, APairPictureThatIsALinkIsNotRead) {
    RecoveryCopy copy(base);
    document::Work work = sampleWork(kFirstOutline);
    copy.record(work);
    copy.flush();
    const QString pictures =
        copy.folder() + QLatin1Char('/') + currentName(copy.folder()) + QStringLiteral("/images/");
    // A valid bitmap, so that being a link is the one reason not to read it.
    writeBytes(path(QStringLiteral("outside.bmp")), testing::bmpBytes(filled(3, 3, qRgb(7, 7, 7))));
    // Pair 0 has a picture of its own and loses it; pair 1 has none, and the link planted at its
    // place must not give it one.
    makeLink(path(QStringLiteral("outside.bmp")), pictures + QStringLiteral("0.bmp"));
    makeLink(path(QStringLiteral("outside.bmp")), pictures + QStringLiteral("1.bmp"));
    // The work to expect: the links do not make the whole reading fail, unlike a background that
    // is a link. Just the picture of pair 0 is missing.
    work.callouts[0].picture = QImage();
    EXPECT_EQ(stateDifference(readRecoveryCopy(copy.folder()), work), QString());
}

}  // namespace
}  // namespace lupora::archive
