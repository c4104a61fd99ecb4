// The recovery copy on a disk that takes no hard links (FAT, exFAT, some network and FUSE
// disks): each state's pictures are copies of the blobs instead of links to them. The program
// sees such a disk through link() alone, so this test program brings its own link(), which
// refuses with the reason a test asks for, and leaves every other call to the system's.

#include "ArchiveFixtures.h"

#include "archive/Recovery.h"
#include "platform/Colour.h"
#include "platform/ErrorTexts.h"

#include "support/Works.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// The reason every link() fails with while a test says so; 0 for the system's own link().
std::atomic<int> linkRefusal = 0;
std::atomic<int> linksRefused = 0;

}  // namespace

extern "C" int link(const char* from, const char* to) noexcept {
    if (const int refusal = linkRefusal.load(); refusal != 0) {
        ++linksRefused;
        errno = refusal;
        return -1;
    }
    using Link = int (*)(const char*, const char*);
    static const auto system = reinterpret_cast<Link>(::dlsym(RTLD_NEXT, "link"));
    return system(from, to);
}

namespace lupora::archive {
namespace {

using testing::documentDifference;
using testing::failureText;
using testing::treeBelow;

// A disk that refuses links with `reason`, for as long as the object lives.
class NoHardLinks {
  public:
    explicit NoHardLinks(int reason) { linkRefusal = reason; }
    ~NoHardLinks() { linkRefusal = 0; }
    NoHardLinks(const NoHardLinks&) = delete;
    NoHardLinks& operator=(const NoHardLinks&) = delete;
};

struct FileFacts {
    nlink_t links = 0;
    mode_t mode = 0;
};

FileFacts factsOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return {};
    }
    return {info.st_nlink, info.st_mode & 0777};
}

// The pictures of the copy's current state, each with its facts.
std::vector<std::pair<QString, FileFacts>> statePictures(const QString& folder) {
    const QString current =
        QString::fromLatin1(testing::readBytes(folder + QStringLiteral("/current"))).trimmed();
    std::vector<std::pair<QString, FileFacts>> pictures;
    for (const QString& name : treeBelow(folder + QLatin1Char('/') + current)) {
        if (name.endsWith(QLatin1String(".bmp"))) {
            pictures.emplace_back(
                name, factsOf(folder + QLatin1Char('/') + current + QLatin1Char('/') + name));
        }
    }
    return pictures;
}

document::Document readBack(const QString& folder) {
    ImportResult read = readRecoveryCopy(folder);
    EXPECT_FALSE(read.failure) << failureText(read.failure).toStdString();
    document::Document doc;
    doc.work = std::move(read.work);
    return doc;
}

TEST(RecoveryWithoutHardLinks, EachStateGetsCopiesOfItsPicturesAndReadsBackWhole) {
    struct Row {
        const char* name;
        int reason;
    };
    const Row rows[] = {
        {"FAT and exFAT", EPERM},
        {"another disk", EXDEV},
        {"too many links", EMLINK},
        {"no links at all", EOPNOTSUPP},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QTemporaryDir root;
        const NoHardLinks disk(row.reason);
        linksRefused = 0;
        RecoveryCopy copy(root.filePath(QStringLiteral("recovery")));
        // The work alone: the pair being entered has no place in the copy.
        document::Document doc;
        doc.work = testing::sampleDocument().work;
        copy.record(testing::withOutline(doc, {4, platform::clRed}));
        copy.flush();
        ASSERT_FALSE(copy.lastFailure()) << failureText(copy.lastFailure()).toStdString();
        EXPECT_GT(linksRefused, 0) << "the copy asked for links";
        const QString folder = copy.folder();
        EXPECT_EQ(documentDifference(readBack(folder), doc), QString());
        const auto pictures = statePictures(folder);
        ASSERT_FALSE(pictures.empty());
        for (const auto& [name, facts] : pictures) {
            EXPECT_EQ(facts.links, 1u) << name.toStdString() << ": a copy, not a link";
            EXPECT_EQ(facts.mode, 0600u) << name.toStdString();
        }

        // The next state takes the same blobs, copied again; the pen alone changed.
        copy.record(testing::withOutline(doc, {6, platform::clRed}));
        copy.flush();
        ASSERT_FALSE(copy.lastFailure()) << failureText(copy.lastFailure()).toStdString();
        const document::Document again = readBack(folder);
        EXPECT_EQ(documentDifference(again, doc), QString());
        EXPECT_EQ(again.work.outline.penWidth, 6);
        EXPECT_EQ(statePictures(folder).size(), pictures.size());
        copy.discard();
    }
}

// A refusal that says nothing of the disk's kind is a failure of the write: told with the
// file's name and the reason, and the state before it stays.
TEST(RecoveryWithoutHardLinks, AnotherRefusalFailsTheWriteAndKeepsTheStateBefore) {
    const QTemporaryDir root;
    RecoveryCopy copy(root.filePath(QStringLiteral("recovery")));
    document::Document doc = testing::sampleDocument();
    copy.record(testing::withOutline(doc, {4, platform::clRed}));
    copy.flush();
    ASSERT_FALSE(copy.lastFailure());
    {
        const NoHardLinks disk(EACCES);
        doc.work.callouts.pop_back();
        copy.record(testing::withOutline(doc, {5, platform::clRed}));
        copy.flush();
    }
    const QString text = failureText(copy.lastFailure());
    EXPECT_TRUE(text.contains(platform::texts::systemError(EACCES))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(".bmp"))) << text.toStdString();
    const document::Document kept = readBack(copy.folder());
    EXPECT_EQ(kept.work.outline.penWidth, 4);
    EXPECT_EQ(kept.work.callouts.size(), testing::sampleDocument().work.callouts.size());
    copy.discard();
}

}  // namespace
}  // namespace lupora::archive
