// Saving, exporting and the recovery copy on the bad days of a disk: full midway, or read-only.
// Every earlier file stays whole, the failure is told in French, the work is not touched, and
// the same command succeeds once the disk is usable again.
#include "FormFixture.h"
#include "archive/ArchiveFixtures.h"
#include "archive/Recovery.h"
#include "support/ResourceLimits.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace lupora::app {
namespace {

using testing::documentDifference;
using testing::readBytes;
using testing::ShownForm;
using testing::writeBytes;

// Pixels no compression can shrink: what is written is as large as the picture.
QImage noise(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            row[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
        }
    }
    return picture;
}

enum class Trouble { Full, ReadOnly };

// A folder where writing fails as it does on a real disk. As root, where mounting is allowed,
// it is a small file system of its own: 1 MiB that fills up, or one seen through a read-only
// view of itself, which binds root too. Elsewhere a full disk is a file-size limit on the process,
// and a read-only folder one without write permission (which does not bind root: that case is then
// skipped).
class TroubledFolder {
  public:
    TroubledFolder(const QString& path, Trouble trouble) : path_(path), trouble_(trouble) {
        QDir().mkpath(path);
        const QByteArray where = QFile::encodeName(path);
        mounted_ =
            ::geteuid() == 0 && ::mount("tmpfs", where.constData(), "tmpfs", 0, "size=1m") == 0;
    }
    ~TroubledFolder() {
        lift();
        if (mounted_) {
            ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
        }
    }
    TroubledFolder(const TroubledFolder&) = delete;
    TroubledFolder& operator=(const TroubledFolder&) = delete;

    // Why this case cannot be made here, empty when it can.
    std::string unavailable() const {
        if (trouble_ == Trouble::ReadOnly && !mounted_ && ::geteuid() == 0) {
            return "permissions do not bind the superuser, and no file system can be mounted";
        }
        return {};
    }

    // From now on, writing fails.
    void begin() {
        const QByteArray where = QFile::encodeName(path_);
        if (trouble_ == Trouble::ReadOnly) {
            if (mounted_) {
                // A read-only view of the file system laid over it: files kept open for writing
                // (a lock) would refuse remounting the file system itself read-only.
                ASSERT_EQ(::mount(where.constData(), where.constData(), nullptr, MS_BIND, nullptr),
                          0);
                bound_ = true;
                ASSERT_EQ(::mount(nullptr, where.constData(), nullptr,
                                  MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
                          0);
            } else {
                // Every folder of it, as a read-only disk binds the folders made on it earlier.
                for (const QString& folder : folders()) {
                    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0)
                        << folder.toStdString();
                }
            }
        } else if (!mounted_) {
            limit_.emplace(512 * 1024);
        }
    }

    // The disk is usable again (a full one has been given room).
    void lift() {
        if (bound_) {
            ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
            bound_ = false;
        }
        if (mounted_) {
            ::mount(nullptr, QFile::encodeName(path_).constData(), nullptr, MS_REMOUNT, "size=64m");
        } else if (trouble_ == Trouble::ReadOnly) {
            for (const QString& folder : folders()) {
                ::chmod(QFile::encodeName(folder).constData(), 0755);
            }
        } else {
            limit_.reset();
        }
    }

  private:
    // The folder and every folder below it, each before those inside it.
    QStringList folders() const {
        QStringList all{path_};
        QDirIterator it(path_, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            all << it.next();
        }
        return all;
    }

    QString path_;
    Trouble trouble_;
    bool mounted_ = false;
    bool bound_ = false;  // the read-only view is laid over it
    std::optional<testing::FileSizeLimit> limit_;
};

struct HardDay {
    const char* name;
    Trouble trouble;
    // What the command is run on: "image.jpg", "image.png" or "travail.lup".
    const char* target;
};

void PrintTo(const HardDay& day, std::ostream* os) {
    *os << day.name;
}

class HardDisk : public ::testing::TestWithParam<HardDay> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        shown.form->commands().scratchFolderBase = folder.filePath("program");
        QDir().mkpath(shown.form->commands().scratchFolderBase);
        // 1.2 million pixels of noise: several megabytes in any format.
        shown.openPicture(noise(1200, 1000), 35);
        shown.doc.work.callouts = testing::sampleDocument().work.callouts;
        shown.doc.work.callouts.resize(1);
    }

    // Runs the command of the case on `path`, as chosen in its dialog.
    void runCommand(const QString& path) {
        shown.dialogs.queueFile(path);
        shown.dialogs.queueConfirm(true);  // replacing the earlier file
        if (QFileInfo(path).suffix() == QLatin1String("lup")) {
            shown.form->ui.exportButton->click();
        } else {
            shown.form->ui.saveButton->click();
        }
    }

    QTemporaryDir folder;
    ShownForm shown;
};

TEST_P(HardDisk, EarlierFilesStayTheFailureIsToldAndTheWorkIsUntouched) {
    const HardDay day = GetParam();
    const QString place = folder.filePath("disque");
    TroubledFolder disk(place, day.trouble);
    if (const std::string why = disk.unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const QString target = QDir(place).filePath(QString::fromLatin1(day.target));
    const QString other = QDir(place).filePath("autre.txt");
    writeBytes(target, "the earlier file");
    writeBytes(other, "another earlier file");
    const document::Document before = shown.doc;
    const bool unsavedBefore = shown.form->workUnsaved();

    disk.begin();
    runCommand(target);
    const QStringList told = shown.dialogs.errors + shown.dialogs.messages;
    ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("Impossible")) ||
                told[0].contains(QString::fromUtf8("Erreur d'écriture")))
        << "said in French: " << told[0].toStdString();
    EXPECT_EQ(readBytes(target), "the earlier file");
    EXPECT_EQ(readBytes(other), "another earlier file");
    EXPECT_EQ(QDir(place).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("autre.txt"), QString::fromLatin1(day.target)}))
        << "no temporary file is left";
    EXPECT_EQ(documentDifference(shown.doc, before), QString());
    EXPECT_EQ(shown.form->workUnsaved(), unsavedBefore);

    // Once the disk is usable again, the same command goes through.
    disk.lift();
    shown.dialogs.errors.clear();
    shown.dialogs.messages.clear();
    runCommand(target);
    EXPECT_TRUE(shown.dialogs.errors.isEmpty()) << shown.dialogs.errors.join(" | ").toStdString();
    ASSERT_EQ(shown.dialogs.messages.size(), 1);
    EXPECT_NE(readBytes(target), "the earlier file");
    EXPECT_GT(QFileInfo(target).size(), 1024 * 1024);
}

INSTANTIATE_TEST_SUITE_P(
    Days, HardDisk,
    ::testing::Values(HardDay{"save_on_a_full_disk", Trouble::Full, "image.jpg"},
                      HardDay{"png_on_a_full_disk", Trouble::Full, "image.png"},
                      HardDay{"export_on_a_full_disk", Trouble::Full, "travail.lup"},
                      HardDay{"save_on_a_read_only_disk", Trouble::ReadOnly, "image.jpg"},
                      HardDay{"export_on_a_read_only_disk", Trouble::ReadOnly, "travail.lup"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every file below a folder with a hash of its bytes, and every folder.
std::map<QString, QByteArray> contents(const QString& folder) {
    std::map<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries[QDir(folder).relativeFilePath(path)] =
            it.fileInfo().isDir()
                ? QByteArray("folder")
                : QCryptographicHash::hash(readBytes(path), QCryptographicHash::Sha256);
    }
    return entries;
}

class RecoveryOnAHardDisk : public ::testing::TestWithParam<Trouble> {};

// The copy holds one state written while the disk was good; the writes that fail afterwards
// leave that state readable and every file of the copy as it was.
TEST_P(RecoveryOnAHardDisk, IsToldOnceTheEarlierStateStaysAndTheWindowGoesOn) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString place = folder.filePath("disque");
    TroubledFolder disk(place, GetParam());
    if (const std::string why = disk.unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    ShownForm shown;
    // Small enough for the full disk, whichever way it is full.
    const QImage earlierPicture = noise(200, 100);
    shown.openPicture(earlierPicture, 35);
    const QString base = QDir(place).filePath("recovery");
    shown.form->keepRecoveryCopy(base);
    shown.form->ui.penWidthField->setValue(7);
    archive::RecoveryCopy& copy = *shown.form->recoveryCopy();
    copy.flush();
    QCoreApplication::processEvents();
    ASSERT_FALSE(copy.lastFailure()) << "the earlier state is written while the disk is good";
    ASSERT_TRUE(shown.dialogs.errors.isEmpty());
    const std::map<QString, QByteArray> earlierFiles = contents(base);
    ASSERT_FALSE(earlierFiles.empty());

    disk.begin();
    // A new background: a picture of several megabytes to write, as well as the small files.
    shown.openPicture(noise(1200, 1000), 35);
    for (int change = 0; change < 3; ++change) {
        shown.form->ui.penWidthField->setValue(2 + change);
        copy.flush();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(shown.dialogs.errors.size(), 1) << "told once for failures in a row";
    EXPECT_TRUE(shown.dialogs.errors[0].startsWith(
        QString::fromUtf8("La copie de secours du travail n'a pas pu être écrite")))
        << shown.dialogs.errors[0].toStdString();
    EXPECT_EQ(shown.form->ui.penWidthField->value(), 4);
    EXPECT_EQ(shown.doc.work.background.width(), 1200);

    // What a restart would restore is still the earlier state, whole, and no file of the copy
    // was touched: none added, removed or changed.
    archive::ImportResult read = archive::readRecoveryCopy(copy.folder());
    ASSERT_FALSE(read.failure) << "the earlier state can still be read";
    EXPECT_EQ(read.work.outline.penWidth, 7);
    document::Document restored;
    restored.replaceWork(std::move(read.work));
    EXPECT_EQ(restored.work.background.convertToFormat(QImage::Format_RGB32), earlierPicture);
    EXPECT_EQ(contents(base), earlierFiles);

    disk.lift();
    shown.form->ui.penWidthField->setValue(6);
    copy.flush();
    QCoreApplication::processEvents();
    EXPECT_FALSE(copy.lastFailure()) << "written once there is room";
    EXPECT_EQ(shown.dialogs.errors.size(), 1);
    read = archive::readRecoveryCopy(copy.folder());
    ASSERT_FALSE(read.failure);
    EXPECT_EQ(read.work.outline.penWidth, 6);
    EXPECT_EQ(read.work.background.width(), 1200);
}

INSTANTIATE_TEST_SUITE_P(Days, RecoveryOnAHardDisk,
                         ::testing::Values(Trouble::Full, Trouble::ReadOnly), [](const auto& info) {
                             return std::string(info.param == Trouble::Full ? "full" : "read_only");
                         });

}  // namespace
}  // namespace lupora::app
