// The desktop's "recently-used.xbel": the input is the list as found in the per-user data
// folder, whatever wrote it. A list taken gives a list that reads as XML, keeps every entry of
// another file in order, holds our entry once and last, and takes our entry again the same way;
// a list refused is never replaced.

#include "FuzzSupport.h"

#include "platform/DesktopRecent.h"

#include <optional>

namespace {

using namespace lupora;

const QString kPath = QString::fromUtf8("/tmp/lupora fuzz/été.jpg");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    const auto once = platform::withDesktopRecent(bytes, kPath, QStringLiteral("image/jpeg"), when);
    if (!once) {
        return 0;
    }
    const auto after = platform::desktopRecentFiles(*once);
    if (!after || after->isEmpty() || after->back() != kPath || after->count(kPath) != 1) {
        fuzz::broken("a list taken does not read back with our entry once and last");
    }
    const auto before =
        platform::desktopRecentFiles(bytes.trimmed().isEmpty() ? QByteArray("<xbel/>") : bytes);
    if (before) {
        QStringList others = *before;
        others.removeAll(kPath);
        if (others != after->mid(0, after->size() - 1)) {
            fuzz::broken("another file's entry was lost or moved");
        }
    }
    const auto twice =
        platform::withDesktopRecent(*once, kPath, QStringLiteral("image/jpeg"), when);
    if (!twice || platform::desktopRecentFiles(*twice) != after) {
        fuzz::broken("our entry taken again changes the list");
    }
    return 0;
}
