#pragma once

#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

namespace lupora::document {

// A point in picture pixels: the pixel grid of the background, origin at its top-left pixel,
// X to the right, Y downwards.
struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool operator==(const TPoint&) const = default;
};

// One circle in picture pixels.
struct cercle {
    std::int32_t rayon = 0;
    TPoint centre;
    bool operator==(const cercle&) const = default;
};

using Bitmap = QImage;

// The pen width range of outlines and joining lines, from the window's field to an imported
// archive's setting.
inline constexpr int kMinPenWidth = 1;
inline constexpr int kMaxPenWidth = 100;

// What the next press of "Ajouter des cercles" defines. The document keeps it in the integer
// `etape`, 0 before any picture, then 1 to 4 in this order.
enum Step : std::int32_t {
    kNoPicture = 0,
    kSmallCentre = 1,
    kSmallRadius = 2,
    kBigCentre = 3,
    kBigRadius = 4,
};

// One callout: the small circle around the detail, the big circle where it is shown, and the
// pair's own picture. `image` is never null; a width of 0 means the big circle shows the
// magnified detail. Copies of a pair refer to the same picture object, which is released when
// the last of them goes.
struct lupora {
    cercle petitcercle;
    cercle grandcercle;
    std::shared_ptr<Bitmap> image = std::make_shared<Bitmap>();
};

// The whole working state. One object is made before the windows and handed to them by
// reference; every test makes its own.
struct Document {
    Bitmap bb;                // background picture at full resolution
    std::int32_t width_ = 0;  // size of bb once a picture is opened or imported
    std::int32_t height_ = 0;
    std::vector<lupora> cercles;      // finished pairs, in drawing order
    std::int32_t etape = kNoPicture;  // a Step: what the next press defines
    cercle petitcercle;               // small circle being entered
    cercle grandcercle;               // big circle being entered
    lupora lu;                        // pair assembled by the fourth press
    std::int32_t cc = 0;              // pair whose picture the picture dialog edits
    Bitmap b4;                        // square picture chosen in the picture dialog

    // Back to waiting for a small circle's centre; the centres being entered are kept.
    void entryReset();

    // A new background: the pair list emptied, bb replaced, its size recorded, entry reset.
    void replaceBackground(Bitmap picture);
};

}  // namespace lupora::document
