#pragma once

// What the zip writer and reader share: names for the system, libzip's errors and archives.

#include <QDir>
#include <QFile>
#include <QString>

#include <zip.h>

#include <memory>

namespace lupora::archive::detail {

inline QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

inline QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

inline int systemErrorOf(zip_error_t* error) {
    return zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
}

struct ZipDiscard {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipDiscard>;

}  // namespace lupora::archive::detail
