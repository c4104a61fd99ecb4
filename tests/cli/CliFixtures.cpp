/*
 * Helpers the command-line tests share: they start the real executable, prepare the photos and
 * archives it reads, and read back what it wrote. A RenderFolder hands its own path and its
 * ".temp" subfolder to runRender, so a test can check outputs and leftovers apart. Failures to
 * write a file or archive through writeFileBytes and writeZip throw, while fileBytes answers with
 * empty bytes.
 */
#include "CliFixtures.h"

#include "archive/Zip.h"
#include "pictures/FinalPicture.h"

#include "support/Pixels.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <zip.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include <cctype>
#include <stdexcept>

namespace lupora::testing {

// A run that cannot start or lasts over two minutes comes back as crashed, with exitCode still -1
// and no output.
RenderRun runRender(const QStringList& arguments, const QString& folder, const QString& temp,
                    const QByteArray& input) {
    QProcess process;
    process.setProgram(QStringLiteral(LUPORA_RENDER));
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temp);
    process.setProcessEnvironment(environment);
    process.start();
    process.write(input);
    // Gives the program its end of input once the written bytes are sent; one that reads to the
    // end would otherwise wait until the timeout.
    process.closeWriteChannel();
    RenderRun run;
    if (!process.waitForFinished(120'000)) {
        process.kill();
        process.waitForFinished();
        run.crashed = true;
        return run;
    }
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    // Reading empties the channel, so the raw bytes are kept first and the text decoded from them;
    // decoding would spoil a picture.
    run.outBytes = process.readAllStandardOutput();
    run.out = QString::fromUtf8(run.outBytes);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

RenderFolder::RenderFolder() {
    if (!dir_.isValid() || !QDir(dir_.path()).mkdir(QStringLiteral(".temp"))) {
        throw std::runtime_error("RenderFolder");
    }
}

QString RenderFolder::path(const QString& name) const {
    return dir_.filePath(name);
}

RenderRun RenderFolder::run(const QStringList& arguments, const QByteArray& input) const {
    return runRender(arguments, dir_.path(), path(QStringLiteral(".temp")), input);
}

QStringList RenderFolder::names() const {
    QStringList names =
        QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    // Hidden entries are listed, so the temporary folder has to be taken out by name.
    names.removeAll(QStringLiteral(".temp"));
    names.sort();
    return names;
}

QStringList RenderFolder::leftInTemp() const {
    return QDir(path(QStringLiteral(".temp")))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
}

void writePhoto(const QString& path, int width, int height, int orientation) {
    pictures::writeJpegFile(path, positionCoded(width, height));
    // With 0 the JPEG stays without the tag; the 16-bit cast gives it the EXIF short type.
    if (orientation != 0) {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        image->exifData()["Exif.Image.Orientation"] = static_cast<std::uint16_t>(orientation);
        image->writeMetadata();
    }
}

void writeDamagedPhoto(const QString& path, int width, int height, Damage damage) {
    writePhoto(path, width, height);
    QByteArray bytes = fileBytes(path);
    // Half way through the picture's data, which starts after the start of scan.
    const qsizetype scan = bytes.indexOf(QByteArray("\xFF\xDA", 2));
    // With the scan marker at 600 in 1000 bytes, middle is 600 + 400 / 2 = 800: a cut keeps 800
    // bytes, a stray marker makes 1002.
    const qsizetype middle = scan + (bytes.size() - scan) / 2;
    if (damage == Damage::CutShort) {
        bytes.truncate(middle);
    } else {
        bytes.insert(middle, QByteArray("\xFF\xD3", 2));
    }
    writeFileBytes(path, bytes);
}

QByteArray bmpBytes(const QImage& picture) {
    // Qt's own writer: an archive made by another program than ours.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return buffer.data();
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        throw std::runtime_error("writeFileBytes");
    }
}

void writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (zip == nullptr) {
        throw std::runtime_error("zip_open");
    }
    // libzip reads the buffers when the archive is closed: `entries` outlives that.
    for (const auto& [name, data] : entries) {
        // The last 0 leaves the buffer's ownership with the QByteArray, so libzip does not free
        // it.
        zip_source_t* source =
            zip_source_buffer(zip, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        if (zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // A successful add takes over the source, so it is freed here only on failure.
            zip_source_free(source);
            zip_discard(zip);
            throw std::runtime_error("zip_file_add");
        }
    }
    if (zip_close(zip) != 0) {
        // A failed close leaves the archive open, so it still has to be discarded.
        zip_discard(zip);
        throw std::runtime_error("zip_close");
    }
}

std::string testName(const char* description) {
    std::string name = description;
    for (char& c : name) {
        // The cast keeps bytes above 127 from reaching isalnum as negative values. "help over a
        // wrong line" becomes "help_over_a_wrong_line".
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

std::map<QString, QByteArray> entriesOf(const QString& archivePath, const QString& folder) {
    QDir().mkpath(folder);
    std::map<QString, QByteArray> entries;
    // The extracted names are relative to the folder; as map keys they make the archive's own
    // order irrelevant.
    for (const QString& name :
         archive::unzipFolder(folder, archivePath, archive::defaultExtractLimits(folder, 100))) {
        entries[name] = fileBytes(folder + "/" + name);
    }
    return entries;
}

}  // namespace lupora::testing
