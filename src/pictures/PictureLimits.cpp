#include "pictures/PictureLimits.h"

#include "pictures/PictureError.h"
#include "platform/LargeImage.h"

#include <QCoreApplication>

namespace lupora::pictures {

void checkPictureSize(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0) {
        throw PictureError(
            QCoreApplication::translate("Pictures", "L'image est vide (%1 × %2 pixels).")
                .arg(width)
                .arg(height));
    }
    if (width > kMaxPicturePixels / height) {
        throw PictureError(QCoreApplication::translate(
                               "Pictures",
                               "L'image est trop grande : %1 × %2 pixels, au-delà de la limite "
                               "de %3 millions de pixels.")
                               .arg(width)
                               .arg(height)
                               .arg(kMaxPicturePixels / 1'000'000));
    }
}

QImage allocatePicture(int width, int height) {
    checkPictureSize(width, height);
    QImage picture = platform::allocateImage(width, height);
    if (picture.isNull()) {
        refuseForMemory(width, height);
    }
    return picture;
}

void refuseForMemory(std::int64_t width, std::int64_t height) {
    throw PictureError(QCoreApplication::translate(
                           "Pictures", "Mémoire insuffisante pour une image de %1 × %2 pixels.")
                           .arg(width)
                           .arg(height));
}

}  // namespace lupora::pictures
