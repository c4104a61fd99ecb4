#include "app/ClipboardCommands.h"

#include "app/FileCommands.h"
#include "app/PictureOptions.h"
#include "app/WindowDialogs.h"
#include "messages/Messages.h"
#include "pictures/FinalPicture.h"
#include "pictures/PictureError.h"
#include "pictures/PictureLimits.h"
#include "pictures/VectorPicture.h"
#include "platform/ErrorTexts.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>
#include <QUrl>

#include <exception>

namespace lupora::app {
namespace {

// The picture types a pasting program may offer that the picture reader takes, the lossless
// ones first.
const char* const kPastedTypes[] = {"image/png",  "image/tiff", "image/bmp",  "image/webp",
                                    "image/jpeg", "image/heic", "image/heif", "image/avif"};

// The local files of the clipboard, as a file manager copies them: a list of addresses
// ("text/uri-list"), or GNOME's own form of it, the word "copy" or "cut" then one address a
// line.
QStringList copiedFiles(const QMimeData& data) {
    QList<QUrl> urls = data.urls();
    const QString gnomeFiles = QStringLiteral("x-special/gnome-copied-files");
    if (urls.isEmpty() && data.hasFormat(gnomeFiles)) {
        const QList<QByteArray> lines = data.data(gnomeFiles).split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (!lines[i].trimmed().isEmpty()) {
                urls << QUrl::fromEncoded(lines[i].trimmed());
            }
        }
    }
    QStringList files;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            files << url.toLocalFile();
        }
    }
    return files;
}

}  // namespace

QByteArray finalPictureSvg(const document::Work& work, const render::RenderOptions& render) {
    pictures::SaveOptions options;
    options.render = render;
    return pictures::finalPictureSvg(work, options);
}

ClipboardCommands::ClipboardCommands(document::Document& doc, WindowDialogs& dialogs,
                                     FileCommands& commands, const PictureOptions& options)
    : doc_(doc), dialogs_(dialogs), commands_(commands), options_(options) {}

void ClipboardCommands::copyFinalPicture() {
    copy(false);
}

void ClipboardCommands::copyFinalPictureWithSvg() {
    copy(true);
}

void ClipboardCommands::copy(bool withSvg) {
    if (!doc_.work.hasPicture()) {
        dialogs_.showMessage(messages::nothingToCopy());
        return;
    }
    const qint64 width = doc_.work.background.width();
    const qint64 height = doc_.work.background.height();
    if (width * height > maxPixels) {
        dialogs_.showMessage(messages::tooLargeToCopy(width, height, maxPixels));
        return;
    }
    // Composed and encoded away from the window's thread, from the work as it stands.
    const document::Work work = doc_.work;
    const render::RenderOptions render = options_.render;
    QImage picture;
    QByteArray png;
    QByteArray svg;
    if (const std::exception_ptr failure =
            commands_.runLong(messages::copyingPicture(), false, [&] {
                picture = pictures::composeFinalPicture(work, render);
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                // zlib's fastest level (Qt's writer maps quality 80 to level 1): this PNG lives
                // only until it is pasted, and a 24-megapixel picture encodes 4.5 times as fast
                // as at the save's level, for a fifth more bytes. No metadata: what is pasted
                // elsewhere says nothing of the photo (its GPS position included).
                QImageWriter writer(&buffer, "png");
                writer.setQuality(80);
                if (!writer.write(picture)) {
                    throw pictures::PictureError(platform::texts::streamWriteError());
                }
                if (withSvg) {
                    svg = finalPictureSvg(work, render);
                }
            })) {
        std::rethrow_exception(failure);
    }
    auto* data = new QMimeData;
    // The platform's own picture type, which Qt makes of the picture as a program asks for it
    // (a bitmap on Windows, the types of QImageWriter elsewhere), and the PNG made once.
    data->setImageData(picture);
    data->setData(QStringLiteral("image/png"), png);
    if (!svg.isEmpty()) {
        data->setData(QStringLiteral("image/svg+xml"), svg);
        data->setText(QString::fromUtf8(svg));
    }
    QGuiApplication::clipboard()->setMimeData(data);
}

// Callouts would be lost to the paste until undone: asked about first. A work with none is
// replaced as opening a photo replaces it.
bool ClipboardCommands::mayReplaceWork() {
    return doc_.work.callouts.empty() || dialogs_.confirm(messages::pasteOverCalloutsQuestion());
}

void ClipboardCommands::paste() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr) {
        dialogs_.showMessage(messages::nothingToPaste());
        return;
    }
    const QStringList files = copiedFiles(*data);
    if (files.size() > 1) {
        dialogs_.showMessage(messages::severalFilesToPaste(files.size()));
        return;
    }
    if (files.size() == 1) {
        if (mayReplaceWork()) {
            commands_.openGiven(files.front());
        }
        return;
    }
    // The picture's bytes go to the picture reader as a file: its checks of size and memory
    // before any pixel, its formats and their orientation, as for a photo opened.
    QByteArray bytes;
    for (const char* type : kPastedTypes) {
        if (data->hasFormat(QLatin1String(type))) {
            bytes = data->data(QLatin1String(type));
            if (!bytes.isEmpty()) {
                break;
            }
        }
    }
    // A picture only the platform's own type holds (a bitmap on Windows), which Qt decodes.
    QImage decoded;
    if (bytes.isEmpty() && data->hasImage()) {
        decoded = qvariant_cast<QImage>(data->imageData());
    }
    if (bytes.isEmpty() && decoded.isNull()) {
        dialogs_.showMessage(messages::nothingToPaste());
        return;
    }
    if (!mayReplaceWork()) {
        return;
    }
    commands_.openPastedPicture([&](QIODevice& file) {
        if (decoded.isNull()) {
            if (file.write(bytes) != bytes.size()) {
                throw pictures::PictureError(platform::texts::streamWriteError());
            }
            return;
        }
        pictures::checkPictureShape(decoded.width(), decoded.height());
        // The fastest level: the file lives only until it is read.
        QImageWriter writer(&file, "png");
        writer.setCompression(0);
        if (!writer.write(decoded)) {
            throw pictures::PictureError(platform::texts::streamWriteError());
        }
    });
}

}  // namespace lupora::app
