#include "document/Document.h"

#include <utility>

namespace lupora::document {

Picture Picture::withoutPixels() const {
    Picture stripped;
    stripped.strippedIdentity_ = identity();
    return stripped;
}

Work Work::withoutPixels() const {
    Work stripped = *this;
    stripped.forEachPicture([](Picture& picture) { picture = picture.withoutPixels(); });
    return stripped;
}

void Entry::restart() {
    step = kSmallCentre;
    detail.radius = 0;
    lens.radius = 0;
}

void Document::replaceBackground(Picture picture, std::shared_ptr<const PhotoMetadata> metadata) {
    work.callouts.clear();
    work.background = std::move(picture);
    work.metadata = std::move(metadata);
    entry.restart();
}

void Document::replaceWork(Work read) {
    work = std::move(read);
    entry.restart();
}

void Document::restore(const Work& restored) {
    const bool newBackground = !(work.background == restored.background);
    work = restored;
    if (newBackground) {
        entry.restart();
        if (work.background.isNull()) {
            entry.step = kNoPicture;
        }
    }
}

}  // namespace lupora::document
