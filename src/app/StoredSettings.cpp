#include "app/StoredSettings.h"

#include "messages/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QVariant>

namespace lupora::app {
namespace {

// A value as text, as the settings file holds every choice the program writes (in this
// process, one just written is still the integer or yes/no given); empty for a value of any
// other type (a list, a rectangle, a "@Variant" of any kind).
QString storedText(const QSettings& settings, const QString& key) {
    const QVariant value = settings.value(key);
    switch (value.typeId()) {
        case QMetaType::QString:
        case QMetaType::Int:
        case QMetaType::Bool:
            return value.toString();
        default:
            return {};
    }
}

// The program's own settings take a few kilobytes; a file far larger is no file it wrote, and is
// not read into memory.
constexpr qint64 kMaxSettingsFile = qint64{16} << 20;

// Whether the file may hold a value that Qt decodes as binary data ("@Variant(...)",
// "@DateTime(...)"). The program never writes one, and a length inside one has Qt ask for
// gigabytes before it reads a byte of it. Quotes and line continuations are taken out as Qt takes
// them out of a value; an escape that may stand for any character ("\x40", "\100") counts as
// one.
bool mayHoldBinaryValue(const QByteArray& bytes) {
    QByteArray plain;
    plain.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '"') {
            continue;
        }
        if (c != '\\' || i + 1 == bytes.size()) {
            plain += c;
            continue;
        }
        const char next = bytes[++i];
        if (next == 'x' || next == 'X' || (next >= '0' && next <= '7')) {
            return true;
        }
        if (next != '\r' && next != '\n') {
            plain += next;
        }
    }
    return plain.contains("@Variant(") || plain.contains("@DateTime(");
}

// Whether the settings' file cannot be read as settings. Qt keeps what it read of a file for the
// whole process, and tells of its faults only to the first QSettings that read it: the file is
// read here through a copy of its own, whatever was read of it before.
bool isDamaged(QSettings& settings) {
    const QFileInfo info(settings.fileName());
    if (!info.exists()) {
        return false;
    }
    if (!info.isFile()) {
        // The registry on Windows: its faults are Qt's to tell.
        (void)settings.allKeys();
        return settings.status() != QSettings::NoError;
    }
    QFile file(info.filePath());
    if (info.size() > kMaxSettingsFile || !file.open(QIODevice::ReadOnly)) {
        return true;
    }
    const QByteArray bytes = file.readAll();
    if (mayHoldBinaryValue(bytes)) {
        return true;
    }
    // Beside the file, in the user's own folder; in the temporary folder when that one is
    // closed.
    QTemporaryFile copy(info.absolutePath() + QStringLiteral("/.lupora-check-XXXXXX.conf"));
    if (!copy.open()) {
        copy.setFileTemplate(QDir::tempPath() + QStringLiteral("/lupora-check-XXXXXX.conf"));
    }
    if ((!copy.isOpen() && !copy.open()) || copy.write(bytes) < 0 || !copy.flush()) {
        return false;  // nothing known against the file
    }
    const QSettings read(copy.fileName(), QSettings::IniFormat);
    (void)read.allKeys();
    return read.status() != QSettings::NoError;
}

}  // namespace

QString resetDamagedSettings(QSettings& settings) {
    const QString path = settings.fileName();
    if (!isDamaged(settings)) {
        return {};
    }
    // Emptied here, then read again: Qt holds the file's text from the start and turns it into
    // values only when asked, which a clear() would do with every value of the damaged file.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.close();
    }
    settings.sync();
    return messages::settingsReset(QDir::toNativeSeparators(path));
}

int storedInt(const QSettings& settings, const QString& key, int low, int high, int fallback) {
    bool ok = false;
    const int value = storedText(settings, key).toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

bool storedBool(const QSettings& settings, const QString& key, bool fallback) {
    const QString text = storedText(settings, key);
    if (text == QLatin1String("true")) {
        return true;
    }
    if (text == QLatin1String("false")) {
        return false;
    }
    return fallback;
}

QString storedFolder(const QSettings& settings, const QString& key) {
    const QString folder = storedText(settings, key);
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir()) {
        return {};
    }
    return folder;
}

}  // namespace lupora::app
