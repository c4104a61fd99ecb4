// The program's own files (the scratch folder, its first copy, the recovery copy) are the user's
// alone, whatever the umask, and a link planted where one of them goes is never written,
// emptied or read through.

#include "ArchiveFixtures.h"

#include "archive/Recovery.h"
#include "platform/ErrorTexts.h"

#include "support/ResourceLimits.h"
#include "support/Works.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <atomic>

namespace lupora::archive {
namespace {

using testing::failureText;
using testing::OpenUmask;
using testing::readBytes;
using testing::treeBelow;
using testing::writeBytes;

// Every entry of `folder` and below whose mode is not the private one (0700 for folders, 0600
// for files), with its mode; links are listed as such.
QStringList notPrivate(const QString& folder) {
    QStringList found;
    QStringList paths = treeBelow(folder);
    paths.prepend(QString());
    for (const QString& relative : paths) {
        const QString path = relative.isEmpty() ? folder : folder + QLatin1Char('/') + relative;
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
            found << relative + QStringLiteral(": gone");
            continue;
        }
        const mode_t mode = info.st_mode & 07777;
        if (S_ISLNK(info.st_mode)) {
            found << relative + QStringLiteral(": a link");
        } else if (mode != (S_ISDIR(info.st_mode) ? 0700 : 0600)) {
            found << relative + QStringLiteral(": ") + QString::number(mode, 8);
        }
    }
    return found;
}

class PrivateFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("outside/keep")));
        writeBytes(outside(QStringLiteral("file.txt")), "precious");
        writeBytes(outside(QStringLiteral("keep/fond.bmp")), "precious");
        ::chmod(QFile::encodeName(outside(QStringLiteral("file.txt"))).constData(), 0644);
    }

    QString path(const QString& name) const { return root.filePath(name); }
    QString outside(const QString& name) const {
        return root.filePath(QStringLiteral("outside/") + name);
    }

    void expectOutsideUntouched() const {
        EXPECT_EQ(readBytes(outside(QStringLiteral("file.txt"))), "precious");
        EXPECT_EQ(readBytes(outside(QStringLiteral("keep/fond.bmp"))), "precious");
        EXPECT_EQ(QFileInfo(outside(QStringLiteral("file.txt"))).permissions() & QFile::ReadOther,
                  QFile::ReadOther);
        EXPECT_EQ(QDir(outside(QStringLiteral("keep"))).entryList(QDir::Files).size(), 1);
    }

    const OpenUmask openUmask;
    QTemporaryDir root;
    const platform::ScratchPlace place{root.filePath(QStringLiteral("export")),
                                       root.filePath(QStringLiteral("export.lup"))};
};

TEST_F(PrivateFilesTest, ExportAndImportKeepTheScratchFilesPrivate) {
    const document::Work work = testing::sampleDocument().work;
    exportEditable(work, place);
    EXPECT_EQ(notPrivate(place.folder), QStringList());
    EXPECT_EQ(notPrivate(place.firstCopy), QStringList());

    // The user's own copy, saved where the user chose, is the user's to share.
    const QString mine = path(QStringLiteral("mine.lup"));
    platform::copyFileAtomically(place.firstCopy, mine);
    EXPECT_EQ(QFileInfo(mine).permissions() & QFile::ReadOther, QFile::ReadOther);

    const ImportResult imported = importEditable(mine, place);
    ASSERT_FALSE(imported.failure) << failureText(imported.failure).toStdString();
    EXPECT_EQ(notPrivate(place.folder), QStringList());
}

// Links planted at the scratch folder, at the first copy and at the scratch files: the export
// goes through, writing files of its own in their place, and what they led to stays as it was.
TEST_F(PrivateFilesTest, LinksPlantedInTheScratchPlaceAreNeverFollowed) {
    ASSERT_TRUE(QFile::link(outside(QStringLiteral("file.txt")), place.firstCopy));
    ASSERT_TRUE(QFile::link(outside(QStringLiteral("keep")), place.folder));
    exportEditable(testing::sampleDocument().work, place);
    expectOutsideUntouched();
    EXPECT_EQ(notPrivate(place.folder), QStringList());
    EXPECT_EQ(notPrivate(place.firstCopy), QStringList());

    ASSERT_TRUE(QFile::remove(place.folder + QStringLiteral("/fond.bmp")));
    ASSERT_TRUE(QFile::link(outside(QStringLiteral("file.txt")),
                            place.folder + QStringLiteral("/fond.bmp")));
    const ImportResult imported = importEditable(path(QStringLiteral("export.lup")), place);
    EXPECT_FALSE(imported.failure) << failureText(imported.failure).toStdString();
    expectOutsideUntouched();
}

TEST_F(PrivateFilesTest, TheRecoveryCopyIsPrivate) {
    const QString base = path(QStringLiteral("recovery"));
    RecoveryCopy copy(base);
    copy.record(testing::sampleDocument().work);
    copy.flush();
    ASSERT_FALSE(copy.lastFailure()) << failureText(copy.lastFailure()).toStdString();
    EXPECT_EQ(notPrivate(base), QStringList());
}

// A recovery base that is a link, planted or left: refused with a message saying why, and
// nothing is written where it leads.
TEST_F(PrivateFilesTest, ARecoveryBaseThatIsALinkIsRefusedWithAMessage) {
    const QString base = path(QStringLiteral("recovery"));
    ASSERT_TRUE(QFile::link(outside(QStringLiteral("keep")), base));
    std::atomic<int> told = 0;
    RecoveryCopy copy(base, [&] { ++told; });
    copy.record(testing::sampleDocument().work);
    copy.flush();
    const QString text = failureText(copy.lastFailure());
    EXPECT_TRUE(text.contains(platform::texts::systemError(ELOOP))) << text.toStdString();
    EXPECT_EQ(told, 1);
    expectOutsideUntouched();
}

}  // namespace
}  // namespace lupora::archive
