/*
 * Checks the file helpers against a real disk: removing trees, reusing or emptying a scratch
 * folder, private modes, atomic replacement, clearing up after runs that ended, and choosing where
 * scratch files go. Every fixture test gets a fresh temporary root with an "outside" branch, and
 * many tests read that branch back at the end, because damage there shows that a link was
 * followed. Results are read with plain Qt and system calls rather than with the helpers under
 * test. Work done in the background is awaited by polling the folder listing, and one test changes
 * a process-wide limit and signal setting, which it restores before it checks anything.
 */
#include "platform/ErrorTexts.h"
#include "platform/Files.h"

#include "support/ResourceLimits.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>

namespace lupora::platform {
namespace {

using testing::OpenUmask;

// Opening for writing empties a file that exists and follows links. The assertion ends only this
// helper, so a calling test goes on after a failure here. The file is closed on return, so its
// bytes can be read back at once.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A file that cannot be opened gives a marker text instead of an empty one, so a test that expects
// an empty file still fails when the file is gone.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The permission bits of a file or folder, links not followed; -1 when there is nothing.
int modeOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return -1;
    }
    // Drops the file type and keeps the rwx, setuid, setgid and sticky bits: a folder whose
    // st_mode is 040700 gives 0700, and a sticky folder open to everyone gives 01777.
    return static_cast<int>(info.st_mode & 07777);
}

// chmod sets exactly these bits, whereas a mode given at creation is first cut down by the umask.
// It follows links, so it is used here on real files and folders.
void setMode(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// The text of the Failure `make` throws, empty when it throws none.
template <typename Make>
QString failureOf(Make make) {
    // Only a Failure is caught, so any other exception leaves the helper and fails the test.
    // Callers look for an expected piece of text in the result, which an empty string cannot
    // satisfy.
    try {
        make();
    } catch (const Failure& failure) {
        return failure.text();
    }
    return {};
}

// Gives each test its own root and the "outside" branch that links in the tests point to.
class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure during set-up keeps the test body from running, so no test works with an
        // empty root, where path("export") would mean /export.
        ASSERT_TRUE(temp.isValid());
        root = temp.path();
        // Things outside the folder that deletion must leave alone.
        ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("outside/keep")));
        writeFile(root + QStringLiteral("/outside/keep/precious.txt"), "precious");
        writeFile(root + QStringLiteral("/outside/file.txt"), "file");
    }

    // Joins text only: the entry need not exist, and a trailing slash is kept, which some tests
    // rely on.
    QString path(const QString& relative) const { return root + QLatin1Char('/') + relative; }

    // Owns the folder on the disk and deletes it with everything in it when the fixture is
    // destroyed.
    QTemporaryDir temp;
    QString root;
};

TEST_F(FilesTest, RemoveTreeOfAMissingFolderSucceedsWithoutDoingAnything) {
    EXPECT_TRUE(removeTree(path(QStringLiteral("nothing"))));
    // Here the parent is missing as well, so the lookup fails one level higher and must still
    // count as success.
    EXPECT_TRUE(removeTree(path(QStringLiteral("nothing/below"))));
}

// Covers a link to a folder, a link to a file and a link to nothing, at two depths. A removal that
// walked through folder-link would empty outside/keep, which the last checks would notice.
TEST_F(FilesTest, RemoveTreeRemovesTheTreeButNeverWhatLinksPointTo) {
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("export/images/deep")));
    writeFile(path(QStringLiteral("export/fond.bmp")), "BM");
    writeFile(path(QStringLiteral("export/images/deep/0.bmp")), "BM");
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside/keep")),
                            path(QStringLiteral("export/images/folder-link"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside/file.txt")),
                            path(QStringLiteral("export/file-link"))));
    // Nothing exists at the target, so a test for existence that follows links would say there is
    // nothing to delete, and the folder holding the link could then not be removed.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("gone")), path(QStringLiteral("export/dangling"))));

    // Given with a trailing slash, so this form has to work too; with a link, such a slash would
    // make the system resolve it.
    EXPECT_TRUE(removeTree(path(QStringLiteral("export/"))));

    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("export"))));
    EXPECT_EQ(readFile(path(QStringLiteral("outside/keep/precious.txt"))), "precious");
    EXPECT_EQ(readFile(path(QStringLiteral("outside/file.txt"))), "file");
}

TEST_F(FilesTest, RemoveTreeOfALinkRemovesOnlyTheLink) {
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside")), path(QStringLiteral("export"))));
    EXPECT_TRUE(removeTree(path(QStringLiteral("export"))));
    // Asks about the link itself. Had the target been deleted along with it, exists() would report
    // false even for a link still in place.
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("export"))).isSymLink());
    EXPECT_EQ(readFile(path(QStringLiteral("outside/keep/precious.txt"))), "precious");
}

// What is left beside `root`'s "export" once the deletions running in the background are done
// (they are given a few seconds).
QStringList leftBeside(const QString& root) {
    QStringList left;
    // 500 rounds of 20 ms make about ten seconds at most. When the time runs out, the last listing
    // is returned with the leftovers in it, so the caller's comparison fails and names them.
    for (int tries = 0; tries < 500; ++tries) {
        // QDir::System brings in dangling links and pipes, which a plain listing leaves out.
        // Sorting by name lets callers compare with a fixed list.
        left = QDir(root).entryList(
            QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        // Matches the name anywhere, so both "export.old.killed" and "export.old.link" keep the
        // loop waiting.
        if (left.filter(QStringLiteral(".old.")).isEmpty()) {
            break;
        }
        QThread::msleep(20);
    }
    return left;
}

// The name must be free as soon as the call returns, while the content may go later under a name
// containing ".old.". The same call is also expected to clear such leftovers of earlier runs.
TEST_F(FilesTest, RemoveTreeSoonTakesTheFolderAwayAtOnceAndItsLeftoversLater) {
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("export/images")));
    // Many files give the deletion real work, so the folder's name has to be freed without waiting
    // on a nearly empty tree.
    for (int i = 0; i < 200; ++i) {
        writeFile(path(QStringLiteral("export/images/%1.bmp").arg(i)), "BM");
    }
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside/keep")),
                            path(QStringLiteral("export/images/folder-link"))));
    // What a run killed while it deleted left: a folder and a link.
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("export.old.killed/images")));
    writeFile(path(QStringLiteral("export.old.killed/images/0.bmp")), "BM");
    // A leftover that is itself a link must be unlinked; going through it would delete the whole
    // outside branch.
    ASSERT_TRUE(
        QFile::link(path(QStringLiteral("outside")), path(QStringLiteral("export.old.link"))));

    EXPECT_TRUE(removeTreeSoon(path(QStringLiteral("export/"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("export"))));
    createFolder(path(QStringLiteral("export")));  // the next files go in at once

    // Once the deletions have ended, only the new export and the outside branch remain: the old
    // tree and both leftovers are gone, and the folder created meanwhile was not taken with them.
    EXPECT_EQ(leftBeside(root), (QStringList{QStringLiteral("export"), QStringLiteral("outside")}));
    EXPECT_TRUE(QDir(path(QStringLiteral("export"))).isEmpty());
    EXPECT_EQ(readFile(path(QStringLiteral("outside/keep/precious.txt"))), "precious");
    EXPECT_EQ(readFile(path(QStringLiteral("outside/file.txt"))), "file");
}

TEST_F(FilesTest, RemoveTreeSoonOfALinkOrOfNothingLeavesWhatItLeadsTo) {
    EXPECT_TRUE(removeTreeSoon(path(QStringLiteral("nothing"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside")), path(QStringLiteral("export"))));
    EXPECT_TRUE(removeTreeSoon(path(QStringLiteral("export"))));
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("export"))).isSymLink());
    // Waits for the background too, so a link that had only been renamed would show up here.
    EXPECT_EQ(leftBeside(root), QStringList{QStringLiteral("outside")});
    EXPECT_EQ(readFile(path(QStringLiteral("outside/keep/precious.txt"))), "precious");
}

// The inode number tells whether a file is still the same one on the disk: writing in place keeps
// it, while replacing the file by another gives a different one. Nothing there gives 0, which
// differs from the number noted for an existing file.
ino_t inodeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// A scratch folder of an earlier export: its background, ten pictures, a file of no export's, a
// link among the pictures and a pipe.
void writeEarlierExport(const QString& folder) {
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/images")));
    writeFile(folder + QStringLiteral("/fond.bmp"), "BM old background");
    for (int i = 0; i < 10; ++i) {
        writeFile(folder + QStringLiteral("/images/%1.bmp").arg(i), "BM old picture");
    }
    writeFile(folder + QStringLiteral("/old.txt"), "old");
    // The target is resolved from the folder, so the folder must lie directly under the test's
    // root for it to reach outside/file.txt. The link is called 10.bmp, a name that
    // picturesUpTo(12) contains, so a matching name alone must not be enough to keep an entry.
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/../outside/file.txt"),
                            folder + QStringLiteral("/images/10.bmp")));
    // Opening a pipe for reading normally waits for a writer, so code that opened every entry it
    // met as a file would hang here.
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(folder + QStringLiteral("/images/pipe")).constData(), 0600), 0);
}

// Names are relative to the export folder, and count itself is excluded: 12 gives fond.bmp and
// images/0.bmp to images/11.bmp, 13 names in all.
QSet<QString> picturesUpTo(int count) {
    QSet<QString> names{QStringLiteral("fond.bmp")};
    for (int i = 0; i < count; ++i) {
        names.insert(QStringLiteral("images/%1.bmp").arg(i));
    }
    return names;
}

TEST_F(FilesTest, KeepOnlyFilesLeavesTheFilesNamedInPlaceAndDeletesTheRest) {
    const QString folder = path(QStringLiteral("export"));
    writeEarlierExport(folder);
    // Noted before the call, since only a comparison across it shows that the picture was kept
    // rather than deleted and written again.
    const ino_t kept = inodeOf(folder + QStringLiteral("/images/3.bmp"));

    // Of the 13 names, 11 match ordinary files: the background and pictures 0 to 9. The three
    // entries to delete are old.txt, the link 10.bmp and the pipe, so keeping is worth it here.
    keepOnlyFiles(folder, picturesUpTo(12));

    QStringList expected{QStringLiteral("fond.bmp"), QStringLiteral("images")};
    EXPECT_EQ(
        QDir(folder).entryList(
            QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        expected);
    // The ten are the pictures 0 to 9. The pipe and the link would be counted if they were left,
    // and 11.bmp is not created just because it was named.
    EXPECT_EQ(QDir(folder + QStringLiteral("/images"))
                  .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                  .size(),
              10);
    EXPECT_EQ(inodeOf(folder + QStringLiteral("/images/3.bmp")), kept);
    // The set-up made this folder with mkpath, whose mode depends on the umask, so 0700 has to
    // come from keepOnlyFiles.
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(leftBeside(root), (QStringList{QStringLiteral("export"), QStringLiteral("outside")}));
    EXPECT_EQ(readFile(path(QStringLiteral("outside/file.txt"))), "file");
}

// Where keeping the files would not pay or could not be done, the folder starts empty, as
// removeTreeSoon leaves it, and nothing outside it changes.
TEST_F(FilesTest, KeepOnlyFilesStartsTheFolderAfreshWhenKeepingWouldNotDo) {
    // Each row prepares the path in its own way and names the files to keep; all of them must end
    // with a new empty folder. With picturesUpTo(2) only 3 files could stay and 11 entries would
    // have to go, and with fond.bmp alone the whole images folder is unwanted.
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
        QSet<QString> files;
    } cases[] = {
        {"more to delete than to keep", writeEarlierExport, picturesUpTo(2)},
        {"a folder to delete", writeEarlierExport, {QStringLiteral("fond.bmp")}},
        {"a link at the folder",
         [this](const QString& folder) {
             // The target is a real folder with a file in it, so code that worked through the link
             // would list or delete precious.txt.
             ASSERT_TRUE(QFile::link(path(QStringLiteral("outside/keep")), folder));
         },
         picturesUpTo(12)},
        {"a file at the folder", [](const QString& folder) { writeFile(folder, "BM"); },
         picturesUpTo(12)},
        {"no folder yet", [](const QString&) {}, picturesUpTo(12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = path(QStringLiteral("export"));
        c.make(folder);
        keepOnlyFiles(folder, c.files);
        // isDir() follows links, so the second condition is needed to tell a real folder from a
        // link to one.
        EXPECT_TRUE(QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink());
        EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::System | QDir::Hidden |
                                         QDir::NoDotAndDotDot));
        EXPECT_EQ(modeOf(folder), 0700);
        EXPECT_EQ(leftBeside(root),
                  (QStringList{QStringLiteral("export"), QStringLiteral("outside")}));
        EXPECT_EQ(readFile(path(QStringLiteral("outside/keep/precious.txt"))), "precious");
        EXPECT_EQ(readFile(path(QStringLiteral("outside/file.txt"))), "file");
        // All cases use the same path, so it has to be free before the next one sets up its own
        // entry there.
        ASSERT_TRUE(removeTree(folder));
    }
}

// A file written over keeps its place on the disk and is cut at its new length; a file that is
// not ours alone is replaced, and what it shared stays as it was.
TEST_F(FilesTest, WriteWholeFileWritesOverOnlyAFileOfOurOwnAlone) {
    const OpenUmask open;
    const QString longer = path(QStringLiteral("longer.bmp"));
    writeFile(longer, "0123456789");
    // Starts wider than 0600, so the later mode check shows that writing over a file also closes
    // it to others.
    setMode(longer, 0644);
    const ino_t place = inodeOf(longer);
    // Three bytes over ten: without cutting the file at its new length it would read "abc3456789".
    writeWholeFile(longer, "abc");
    EXPECT_EQ(readFile(longer), "abc");
    EXPECT_EQ(inodeOf(longer), place);
    EXPECT_EQ(modeOf(longer), 0600);
    // Sixteen bytes over three, the opposite case, where the file has to grow.
    writeWholeFile(longer, "abcdefghijklmnop");
    EXPECT_EQ(readFile(longer), "abcdefghijklmnop");
    // Empty content must still leave a file, cut to nothing. A missing one would read as the
    // marker text of readFile, not as "".
    writeWholeFile(longer, {});
    EXPECT_EQ(readFile(longer), "");

    const QString shared = path(QStringLiteral("shared.bmp"));
    // A second hard link to the same inode: writing in place would change outside/file.txt too,
    // although no symbolic link is involved.
    ASSERT_EQ(::link(QFile::encodeName(path(QStringLiteral("outside/file.txt"))).constData(),
                     QFile::encodeName(shared).constData()),
              0);
    const QString pipe = path(QStringLiteral("pipe.bmp"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Neither can be written in place: the first would pass the bytes on to its other name, and
    // opening the pipe for writing can wait for a reader. Both names must end as new, private,
    // regular files.
    for (const QString& name : {shared, pipe}) {
        writeWholeFile(name, "new");
        EXPECT_EQ(readFile(name), "new") << name.toStdString();
        EXPECT_TRUE(QFileInfo(name).isFile()) << name.toStdString();
        EXPECT_EQ(modeOf(name), 0600) << name.toStdString();
    }
    EXPECT_EQ(readFile(path(QStringLiteral("outside/file.txt"))), "file");
}

// One level is created and no more: an existing folder is accepted, while a file at the name or a
// missing parent is a Failure.
TEST_F(FilesTest, CreateFolderAcceptsAnExistingFolderAndRefusesAFile) {
    EXPECT_NO_THROW(createFolder(path(QStringLiteral("outside"))));
    EXPECT_NO_THROW(createFolder(path(QStringLiteral("new"))));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("new"))).isDir());
    EXPECT_THROW(createFolder(path(QStringLiteral("outside/file.txt"))), Failure);
    EXPECT_THROW(createFolder(path(QStringLiteral("missing/new"))), Failure);
}

TEST_F(FilesTest, OwnFoldersAndFilesArePrivateWhateverTheUmask) {
    // The umask can only take bits away, so a strict one would hide a mode that is too wide. With
    // it open, 0700 and 0600 have to come from the helpers.
    const OpenUmask open;
    createFolder(path(QStringLiteral("new")));
    EXPECT_EQ(modeOf(path(QStringLiteral("new"))), 0700);
    // Left by an earlier version, open to everyone: closed when taken again.
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("old")));
    setMode(path(QStringLiteral("old")), 0777);
    createFolder(path(QStringLiteral("old")));
    EXPECT_EQ(modeOf(path(QStringLiteral("old"))), 0700);

    { const UniqueFd fd = createPrivateFile(path(QStringLiteral("new/fond.bmp"))); }
    EXPECT_EQ(modeOf(path(QStringLiteral("new/fond.bmp"))), 0600);
    writeFile(path(QStringLiteral("old/fond.bmp")), "earlier");
    setMode(path(QStringLiteral("old/fond.bmp")), 0666);
    {
        // The earlier content has seven bytes and the new one three, so the file must be emptied
        // on opening or it would read "newlier". The inner scope closes the descriptor before the
        // file is checked.
        const UniqueFd fd = createPrivateFile(path(QStringLiteral("old/fond.bmp")));
        ASSERT_TRUE(writeAll(fd.get(), "new", 3));
    }
    EXPECT_EQ(modeOf(path(QStringLiteral("old/fond.bmp"))), 0600);
    EXPECT_EQ(readFile(path(QStringLiteral("old/fond.bmp"))), "new");

    writeFile(path(QStringLiteral("source")), "copied");
    // The source was written under the open umask, so 0600 on the copy comes from
    // FileAccess::Private and not from the source's mode.
    copyFileAtomically(path(QStringLiteral("source")), path(QStringLiteral("new/b1.bmp")),
                       FileAccess::Private);
    EXPECT_EQ(modeOf(path(QStringLiteral("new/b1.bmp"))), 0600);
    // The user's own files keep the modes the user's settings give.
    copyFileAtomically(path(QStringLiteral("source")), path(QStringLiteral("mine.lup")));
    // 0666 is the usual creation mode with nothing masked, so a copy without the private setting
    // is left to the umask.
    EXPECT_EQ(modeOf(path(QStringLiteral("mine.lup"))), 0666);
}

// Someone who could write in the folder puts a link where the program's own file or folder goes:
// the program refuses it, says why, and never writes, empties or opens up what it leads to.
TEST_F(FilesTest, APlantedLinkIsRefusedAndWhatItLeadsToIsLeftAlone) {
    // ELOOP is what opening with O_NOFOLLOW reports when the last part of the path is a link.
    // Building the text from the code keeps the test independent of the system's language.
    const QString linkText = texts::systemError(ELOOP);
    // Known modes are set first, so that a chmod made through one of the links would show at the
    // end as 0600 or 0700.
    setMode(path(QStringLiteral("outside/file.txt")), 0644);
    setMode(path(QStringLiteral("outside/keep")), 0755);
    ASSERT_TRUE(
        QFile::link(path(QStringLiteral("outside/file.txt")), path(QStringLiteral("fond.bmp"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside/keep")), path(QStringLiteral("export"))));
    ASSERT_TRUE(
        QFile::link(path(QStringLiteral("outside/none")), path(QStringLiteral("dangling"))));

    // The two links fail differently when followed: the first would empty or overwrite an existing
    // file, the second would create outside/none.
    for (const QString& name : {QStringLiteral("fond.bmp"), QStringLiteral("dangling")}) {
        const QString text = failureOf([&] { createPrivateFile(path(name)); });
        // The message must hold both the reason and the path as the caller gave it, not the path
        // the link leads to.
        EXPECT_TRUE(text.contains(linkText) && text.contains(path(name))) << text.toStdString();
        const QString written = failureOf([&] { writeWholeFile(path(name), "new"); });
        EXPECT_TRUE(written.contains(linkText) && written.contains(path(name)))
            << written.toStdString();
    }
    const QString text = failureOf([&] { createFolder(path(QStringLiteral("export"))); });
    EXPECT_TRUE(text.contains(linkText)) << text.toStdString();

    EXPECT_EQ(readFile(path(QStringLiteral("outside/file.txt"))), "file");
    EXPECT_EQ(modeOf(path(QStringLiteral("outside/file.txt"))), 0644);
    EXPECT_EQ(modeOf(path(QStringLiteral("outside/keep"))), 0755);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("outside/none"))));
}

TEST_F(FilesTest, AFolderOfAnotherUserIsNeverTaken) {
    // For an ordinary user the root folder already belongs to someone else. The superuser owns it,
    // and so needs a folder made here and given to another user id.
    QString theirs = QStringLiteral("/");
    if (::geteuid() == 0) {
        theirs = path(QStringLiteral("theirs"));
        ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("theirs")));
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    }
    const QString text = failureOf([&] { createFolder(theirs); });
    EXPECT_TRUE(text.contains(texts::systemError(EACCES))) << text.toStdString();
}

TEST_F(FilesTest, AtomicCopyCreatesAndReplaces) {
    // 3 << 20 is 3,145,728 bytes, so the copy covers far more than a few bytes before the short
    // second one replaces it.
    writeFile(path(QStringLiteral("source")), QByteArray(3 << 20, 'n'));
    copyFileAtomically(path(QStringLiteral("source")), path(QStringLiteral("copy.lup")));
    EXPECT_EQ(readFile(path(QStringLiteral("copy.lup"))), QByteArray(3 << 20, 'n'));

    writeFile(path(QStringLiteral("source")), "second");
    copyFileAtomically(path(QStringLiteral("source")), path(QStringLiteral("copy.lup")));
    EXPECT_EQ(readFile(path(QStringLiteral("copy.lup"))), "second");
    // Exactly source and copy.lup. Hidden files are counted too, since a temporary name may start
    // with a dot.
    EXPECT_EQ(QDir(root).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary left";
}

TEST_F(FilesTest, AtomicCopyFromAMissingFileLeavesTheOldCopy) {
    writeFile(path(QStringLiteral("copy.lup")), "old");
    try {
        copyFileAtomically(path(QStringLiteral("missing")), path(QStringLiteral("copy.lup")));
        // Reached only when nothing was thrown; without it the test would pass even if the copy
        // wrongly succeeded.
        ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
        // The whole message is compared, so it has to name the missing source and not the target.
        EXPECT_EQ(failure.text(), texts::cannotOpenFile(path(QStringLiteral("missing")),
                                                        texts::systemError(ENOENT)));
    }
    EXPECT_EQ(readFile(path(QStringLiteral("copy.lup"))), "old");
}

// A write that fails half-way (here the file size limit; a full disk does the same) must leave
// the file that was there intact, and no temporary file behind.
TEST_F(FilesTest, AtomicCopyFailingHalfWayLeavesTheOldCopy) {
    writeFile(path(QStringLiteral("source")), QByteArray(4 << 20, 'n'));
    writeFile(path(QStringLiteral("copy.lup")), "old");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with EFBIG instead and the copy can report it.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The source holds 4 MiB and the limit is 1 MiB, so writing stops after about a quarter. Only
    // the soft limit is lowered, because an ordinary process can raise it again up to the hard
    // one.
    small.rlim_cur = 1 << 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString text;
    try {
        copyFileAtomically(path(QStringLiteral("source")), path(QStringLiteral("copy.lup")));
    } catch (const Failure& failure) {
        text = failure.text();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Put back before the checks, so that neither they nor later tests run under the small limit.
    std::signal(SIGXFSZ, previous);

    // The error arose while writing a temporary, yet the message names the file the user asked
    // for.
    EXPECT_EQ(text,
              texts::cannotCreateFile(path(QStringLiteral("copy.lup")), texts::systemError(EFBIG)));
    EXPECT_EQ(readFile(path(QStringLiteral("copy.lup"))), "old");
    EXPECT_EQ(QDir(root).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary left";
}

// A file cannot be renamed over a folder, so the failure can come as late as the last step; the
// folder and its content must stay.
TEST_F(FilesTest, AtomicCopyOntoAFolderFailsAndKeepsIt) {
    EXPECT_THROW(copyFileAtomically(path(QStringLiteral("outside/file.txt")),
                                    path(QStringLiteral("outside/keep"))),
                 Failure);
    EXPECT_EQ(readFile(path(QStringLiteral("outside/keep/precious.txt"))), "precious");
}

TEST_F(FilesTest, AnAtomicFileReplacesWhereALinkLeadsAndKeepsThePermissions) {
    writeFile(path(QStringLiteral("photo.jpg")), "old");
    ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("photo.jpg")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("photo.jpg")), path(QStringLiteral("link.jpg"))));
    // Opened through the link. Bytes go to a temporary file until commit(), which puts it in the
    // place of photo.jpg, the link's target.
    AtomicFile file(path(QStringLiteral("link.jpg")));
    ASSERT_TRUE(writeAll(file.descriptor(), "new", 3));
    EXPECT_EQ(readFile(path(QStringLiteral("photo.jpg"))), "old") << "nothing before the commit";
    file.commit();
    EXPECT_EQ(readFile(path(QStringLiteral("photo.jpg"))), "new");
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("link.jpg"))).isSymLink());
    // Owner, group and others (Qt's "user" bits repeat the owner's).
    EXPECT_EQ(QFile::permissions(path(QStringLiteral("photo.jpg"))) & 0x7077,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // The two entries are photo.jpg and the link, which is listed as a file because it leads to
    // one.
    EXPECT_EQ(QDir(root).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary left";
}

TEST_F(FilesTest, AnAtomicFileNeverCommittedLeavesTheOldFileAndNoTemporary) {
    writeFile(path(QStringLiteral("work.lup")), "old");
    {
        AtomicFile file(path(QStringLiteral("work.lup")));
        // Written but not committed: leaving the scope destroys the object, which must discard the
        // temporary.
        ASSERT_TRUE(writeAll(file.descriptor(), "half", 4));
    }
    EXPECT_EQ(readFile(path(QStringLiteral("work.lup"))), "old");
    EXPECT_EQ(QDir(root).entryList(QDir::Files | QDir::Hidden), QStringList{"work.lup"});
}

// A journal as a run writes it, held by the run's lock while `held` lives.
class Journal {
  public:
    // The lines are written before the lock is taken, and the file is then opened again only to
    // hold it. Failures are reported with EXPECT, since a fatal assertion cannot be used in a
    // constructor.
    Journal(const QString& path, const QByteArray& lines, bool held) {
        writeFile(path, lines);
        if (held) {
            fd_ = UniqueFd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
            // A flock belongs to the opening of the file, not to the process, so another open of
            // the journal in this same test finds it locked, just as a second program would.
            // LOCK_NB makes a conflict fail at once instead of waiting.
            EXPECT_EQ(::flock(fd_.get(), LOCK_EX | LOCK_NB), 0);
        }
    }
    // Giving up the descriptor ends the lock while the journal stays on the disk, as when a run
    // dies.
    void release() { fd_ = UniqueFd(); }

  private:
    UniqueFd fd_;
};

// What the journals of runs gone name is removed at the next start, when it is one of our
// temporary files or scratch folders; a running program's is left, and so is anything else a
// journal may name.
TEST_F(FilesTest, TheNextStartRemovesTheTemporariesOfRunsGoneOnly) {
    const QString journals = path(QStringLiteral("journals"));
    ASSERT_TRUE(QDir().mkpath(journals));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral(".lupora-render-abc/export"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("export.old.def/images"))));
    writeFile(path(QStringLiteral(".lupora-render-abc/export/fond.bmp")), "scratch");
    // The first and last are temporaries named in a journal, the second is one whose journal entry
    // stops short of ".tmp", and photo.jpg is a user's file that a journal names all the same.
    for (const char* name :
         {".photo.jpg.x1.tmp", ".work.lup.x2.tmp", "photo.jpg", ".kept.x3.tmp"}) {
        writeFile(path(QLatin1String(name)), "bytes");
    }
    // One entry a line, F for a file and D for a folder, then the full path. Three of the six are
    // to be removed; photo.jpg and outside do not have names of our own, and ".work.lup.x2" is
    // only the beginning of an existing name, so it must not be used as a pattern.
    Journal gone(journals + QStringLiteral("/1-a.journal"),
                 "F " + QFile::encodeName(path(QStringLiteral(".photo.jpg.x1.tmp"))) + "\nD " +
                     QFile::encodeName(path(QStringLiteral(".lupora-render-abc"))) + "\nF " +
                     QFile::encodeName(path(QStringLiteral("photo.jpg"))) + "\nD " +
                     QFile::encodeName(path(QStringLiteral("outside"))) + "\nF " +
                     QFile::encodeName(path(QStringLiteral(".work.lup.x2"))) + "\nD " +
                     QFile::encodeName(path(QStringLiteral("export.old.def"))) + "\n",
                 false);
    Journal running(journals + QStringLiteral("/2-b.journal"),
                    "F " + QFile::encodeName(path(QStringLiteral(".kept.x3.tmp"))) + "\n", true);
    removeAbandonedTemporaries(journals);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral(".photo.jpg.x1.tmp"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral(".lupora-render-abc"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("export.old.def")))) << "set aside";
    EXPECT_EQ(readFile(path(QStringLiteral("photo.jpg"))), "bytes") << "not named as ours";
    EXPECT_EQ(readFile(path(QStringLiteral("outside/keep/precious.txt"))), "precious");
    EXPECT_EQ(readFile(path(QStringLiteral(".work.lup.x2.tmp"))), "bytes") << "not the one named";
    EXPECT_EQ(readFile(path(QStringLiteral(".kept.x3.tmp"))), "bytes") << "its run is running";
    // The journal of the run that is gone disappears with its work done, and the locked one stays
    // for a later start.
    EXPECT_EQ(QDir(journals).entryList(QDir::Files), QStringList{"2-b.journal"});
    running.release();
    // The same call now takes the second journal, so the lock alone had protected .kept.x3.tmp.
    removeAbandonedTemporaries(journals);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral(".kept.x3.tmp"))));
    EXPECT_EQ(QDir(journals).entryList(QDir::Files), QStringList());
}

TEST_F(FilesTest, FreeSpaceIsKnownForFoldersStillToBeMade) {
    EXPECT_GT(freeSpace(root), 0u);
    // Compared in whole units of 1 << 30 bytes, because other programs may use or free a little
    // space between the two calls.
    EXPECT_EQ(freeSpace(path(QStringLiteral("not/yet/made"))) / (1 << 30),
              freeSpace(root) / (1 << 30));
}

TEST_F(FilesTest, ScratchLivesBesideAWritableExecutable) {
    const ScratchPlace place = scratchPlace(root);
    EXPECT_EQ(place.folder, path(QStringLiteral("export")));
    EXPECT_EQ(place.firstCopy, path(QStringLiteral("export.lup")));
    // The root holds only the outside folder at first, so any file counted here was left by
    // scratchPlace.
    EXPECT_EQ(QDir(root).entryList(QDir::Files | QDir::Hidden).size(), 0) << "probe removed";
}

TEST_F(FilesTest, ScratchMovesToTheUserDataFolderWhenTheExecutableFolderIsNotWritable) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // The superuser can write into a folder whatever its mode, so the test uses a missing folder
    // and /proc, where not even the superuser can create files.
    for (const QString& folder : {path(QStringLiteral("missing")), QStringLiteral("/proc")}) {
        const ScratchPlace place = scratchPlace(folder);
        EXPECT_EQ(place.folder, QDir(data).filePath(QStringLiteral("export")));
        EXPECT_EQ(place.firstCopy, QDir(data).filePath(QStringLiteral("export.lup")));
    }
}

// A portable copy in a folder that others may write to: they could plant links named like the
// scratch files. The user's data folder, private, is used instead.
TEST_F(FilesTest, ScratchMovesToTheUserDataFolderWhenOthersMayWriteBesideTheExecutable) {
    struct Row {
        const char* name;
        mode_t mode;
        bool otherOwner;
    };
    // The sticky bit stops others from deleting entries, not from adding them, so 01777 is refused
    // too. The last row has a harmless mode of 0755, so only its owner can rule it out.
    const Row rows[] = {
        {"writable by everyone", 0777, false},
        {"writable by the group", 0770, false},
        {"shared with the sticky bit", 01777, false},
        {"another user's", 0755, true},
    };
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString folder = path(QString::fromLatin1(row.name));
        ASSERT_TRUE(QDir(root).mkdir(QString::fromLatin1(row.name)));
        setMode(folder, row.mode);
        if (row.otherOwner) {
            if (::geteuid() != 0) {
                continue;  // only the superuser can give a folder away
            }
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        }
        // The claim ends with each round, which frees the usual place in the data folder. Were it
        // still held, the next row would get a folder of its own instead.
        const ScratchClaim claim(folder);
        EXPECT_EQ(claim.place().folder, QDir(data).filePath(QStringLiteral("export")));
        EXPECT_EQ(modeOf(data), 0700);
        EXPECT_EQ(modeOf(QDir(data).filePath(QStringLiteral("export.lock"))), 0600);
        EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            << "nothing written there, not even a probe";
    }
}

// Two copies of the program used to share one scratch folder: each export emptied the other's.
TEST_F(FilesTest, ASecondClaimGetsAFolderOfItsOwnRemovedWithIt) {
    // Held by pointer so that it can be given up in the middle of the test, while the fixture and
    // the root live on.
    auto first = std::make_unique<ScratchClaim>(root);
    EXPECT_TRUE(first->usual());
    EXPECT_EQ(first->place().folder, path(QStringLiteral("export")));
    EXPECT_EQ(first->place().firstCopy, path(QStringLiteral("export.lup")));
    QString own;
    {
        const ScratchClaim second(root);
        EXPECT_FALSE(second.usual());
        // The place is a folder called export inside the claim's own folder, so its parent is what
        // must carry the "export-" prefix and vanish later.
        own = QFileInfo(second.place().folder).absolutePath();
        EXPECT_TRUE(own.startsWith(path(QStringLiteral("export-")))) << own.toStdString();
        EXPECT_EQ(second.place().folder, own + QStringLiteral("/export"));
        EXPECT_EQ(second.place().firstCopy, own + QStringLiteral("/export.lup"));
        // Gives the second claim something to delete, so its end has to remove a filled tree and
        // not just an empty folder.
        createFolder(second.place().folder);
        writeFile(second.place().folder + QStringLiteral("/fond.bmp"), "pixels");
    }
    EXPECT_FALSE(QFileInfo::exists(own)) << "a copy's own folder goes with it";
    first.reset();
    EXPECT_TRUE(ScratchClaim(root).usual()) << "the usual place is free again";
}

TEST_F(FilesTest, AClaimLeftByACopyThatDiedIsTakenOver) {
    // A process that has ended: its number names no running program any more.
    const pid_t child = ::fork();
    // The child leaves through _exit, which runs no destructors or exit handlers, so it cannot
    // delete the temporary folder the parent still uses.
    if (child == 0) {
        ::_exit(0);
    }
    // A failed fork gives -1, which waitpid would take to mean any child. Waiting is needed
    // because an ended child keeps its number until it has been collected.
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // Three lines: the process number, the program's name and the host name. The host must be this
    // one, since a process number can only be looked up on the machine it came from.
    writeFile(path(QStringLiteral("export.lock")), QByteArray::number(child) + "\nlupora\n" +
                                                       QSysInfo::machineHostName().toUtf8() + "\n");
    const ScratchClaim claim(root);
    EXPECT_TRUE(claim.usual());
}

}  // namespace
}  // namespace lupora::platform
