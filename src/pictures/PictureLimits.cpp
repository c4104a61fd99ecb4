/*
 * Decides whether a picture of a given size can be had, and words the refusal when it cannot. The
 * checks run from shape to memory, and allocation comes after both. Each failure leaves as a
 * PictureError with a translated text, so callers have no error value to test.
 */
#include "pictures/PictureLimits.h"

#include "pictures/PictureError.h"
#include "platform/LargeImage.h"

#include <QCoreApplication>
#include <QLocale>

namespace lupora::pictures {
namespace {

// A number of bytes as a reader takes it: "512 Mio", "2,4 Gio" (in the default locale).
QString memoryText(std::int64_t bytes) {
    constexpr double kMiB = 1024.0 * 1024.0;
    constexpr double kGiB = kMiB * 1024.0;
    // Below 1 GiB the count is rounded up to whole MiB: 1 byte shows as 1 and 512 MiB plus 1 byte
    // as 513, so a small need does not read as 0.
    if (bytes < static_cast<std::int64_t>(kGiB)) {
        return QCoreApplication::translate("Pictures", "%1 Mio")
            .arg(static_cast<std::int64_t>((static_cast<double>(bytes) + kMiB - 1) / kMiB));
    }
    return QCoreApplication::translate("Pictures", "%1 Gio")
        .arg(QLocale().toString(static_cast<double>(bytes) / kGiB, 'f', 1));
}

// The caller passes the figure it has just compared, rather than having it read again here, so the
// message cannot disagree with the decision.
[[noreturn]] void refuse(std::int64_t width, std::int64_t height, std::int64_t available) {
    throw PictureError(
        QCoreApplication::translate("Pictures",
                                    "Mémoire insuffisante pour une image de %1 × %2 pixels : "
                                    "elle demande %3, et %4 sont disponibles.")
            .arg(width)
            .arg(height)
            .arg(memoryText(platform::memoryForPicture(width, height)))
            .arg(memoryText(available)));
}

}  // namespace

void checkPictureShape(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0) {
        throw PictureError(
            QCoreApplication::translate("Pictures", "L'image est vide (%1 × %2 pixels).")
                .arg(width)
                .arg(height));
    }
    if (width > kMaxPictureSide || height > kMaxPictureSide) {
        throw PictureError(QCoreApplication::translate(
                               "Pictures",
                               "L'image est trop grande : %1 × %2 pixels, au-delà de la limite "
                               "de %3 pixels de côté.")
                               .arg(width)
                               .arg(height)
                               .arg(kMaxPictureSide));
    }
    // The sides are already known to be positive and within the limit, so this 64-bit product
    // cannot overflow.
    if (width * height > kMaxPicturePixels) {
        throw PictureError(QCoreApplication::translate(
                               "Pictures",
                               "L'image est trop grande : %1 × %2 pixels, au-delà de la limite "
                               "de %3 millions de pixels.")
                               .arg(width)
                               .arg(height)
                               .arg(kMaxPicturePixels / 1'000'000));
    }
}

void checkPictureSize(std::int64_t width, std::int64_t height) {
    checkPictureShape(width, height);
    // Read once and used for both the test and the message, because free memory can change between
    // two readings.
    const std::int64_t available = platform::availableMemory();
    if (platform::memoryForPicture(width, height) > available) {
        refuse(width, height, available);
    }
}

QImage allocatePicture(int width, int height) {
    checkPictureSize(width, height);
    // Passing the check reserves nothing: the allocation can still fail, and a null picture must
    // not reach callers that write to its rows.
    QImage picture = platform::allocateImage(width, height);
    if (picture.isNull()) {
        refuseForMemory(width, height);
    }
    return picture;
}

// Memory is measured afresh, since it may have shrunk since the check. The detailed message is
// used only when the new figure really is below the need; both paths throw, as [[noreturn]]
// requires.
void refuseForMemory(std::int64_t width, std::int64_t height) {
    const std::int64_t available = platform::availableMemory();
    if (platform::memoryForPicture(width, height) > available) {
        refuse(width, height, available);
    }
    // The system has the memory but would not give it (a limit of the process's own): no
    // figures that would contradict each other.
    throw PictureError(QCoreApplication::translate(
                           "Pictures", "Mémoire insuffisante pour une image de %1 × %2 pixels.")
                           .arg(width)
                           .arg(height));
}

}  // namespace lupora::pictures
