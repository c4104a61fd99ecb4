// zipFolder on a folder with no file to take: the archive is its end record alone, which every
// reader opens as an archive with no entries, and which the import refuses with a message.

#include "ArchiveFixtures.h"

#include "archive/Zip.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace lupora::archive {
namespace {

using testing::readBytes;
using testing::writeBytes;

TEST(ZipFolder, AFolderWithNoFileMakesAnArchiveWithNoEntries) {
    struct Row {
        const char* name;
        void (*fill)(const QString& folder);
    };
    const Row rows[] = {
        {"empty", [](const QString&) {}},
        {"only folders and a link",
         [](const QString& folder) {
             ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("images/vides")));
             ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"),
                                     QDir(folder).filePath(QStringLiteral("fond.bmp"))));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir temp;
        const QString folder = temp.filePath(QStringLiteral("export"));
        ASSERT_TRUE(QDir().mkpath(folder));
        row.fill(folder);
        // An archive already there, and what a link at its name leads to, are not kept.
        const QString outside = temp.filePath(QStringLiteral("outside.lup"));
        writeBytes(outside, "earlier");
        const QString zipFile = temp.filePath(QStringLiteral("export.lup"));
        ASSERT_TRUE(QFile::link(outside, zipFile));

        zipFolder(folder, zipFile);
        EXPECT_FALSE(QFileInfo(zipFile).isSymLink());
        EXPECT_EQ(readBytes(outside), "earlier");
        EXPECT_EQ(readBytes(zipFile), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(zipFile).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << "one of the program's own files";

        EXPECT_TRUE(testing::storedEntries(zipFile).empty());
        // Another reader opens it and finds nothing (unzip says so with a warning status).
        EXPECT_TRUE(testing::run(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral(
                 "import sys, zipfile; sys.exit(len(zipfile.ZipFile(sys.argv[1]).infolist()))"),
             zipFile}));
        const QString out = temp.filePath(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(out));
        EXPECT_TRUE(unzipFolder(out, zipFile, ExtractLimits{1 << 20, 10}).isEmpty());
        EXPECT_TRUE(QDir(out).isEmpty());

        const testing::ImportWithMessages import =
            testing::importWithMessages(zipFile, platform::scratchPlace(temp.path()));
        ASSERT_TRUE(import.result.failure);
        EXPECT_TRUE(import.messages.value(0).startsWith(QString::fromUtf8("Erreur à l'import !\r")))
            << import.messages.join('|').toStdString();
    }
}

// Files of many blocks, more than the compressors work ahead of the archive's writer, between
// small ones: each entry's stream is written as it is made, its CRC and size once it ends, and
// another reader checks every entry.
TEST(ZipFolder, LargeFilesStreamedIntoTheirEntriesAreReadBackWhole) {
    QTemporaryDir temp;
    const QString folder = temp.filePath(QStringLiteral("export"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/images")));
    QByteArray large(80 << 20, '\0');
    for (qsizetype i = 0; i < large.size(); ++i) {
        large[i] = static_cast<char>((i / 3000) ^ (i % 251));
    }
    const QMap<QString, QByteArray> files{{QStringLiteral("cercles.txt"), "1 2 3 4 5 6\r\n"},
                                          {QStringLiteral("fond.bmp"), large},
                                          {QStringLiteral("images/0.bmp"), large.left(3 << 20)},
                                          {QStringLiteral("params.txt"), "2\r\nclRed\r\n"}};
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        writeBytes(QDir(folder).filePath(it.key()), it.value());
    }
    const QString zipFile = temp.filePath(QStringLiteral("export.lup"));
    zipFolder(folder, zipFile);
    EXPECT_TRUE(testing::run(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, zipfile; sys.exit(zipfile.ZipFile(sys.argv[1]).testzip() is "
                        "not None)"),
         zipFile}));
    const QString out = temp.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    EXPECT_EQ(unzipFolder(out, zipFile, ExtractLimits{1 << 30, 10}).size(), files.size());
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        EXPECT_TRUE(readBytes(QDir(out).filePath(it.key())) == it.value())
            << it.key().toStdString();
    }
}

}  // namespace
}  // namespace lupora::archive
