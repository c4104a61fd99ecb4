#pragma once

#include "platform/Colour.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace lupora::document {

// A point in picture pixels: the pixel grid of the background, origin at its top-left pixel,
// x to the right, y downwards.
struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const Point&) const = default;
};

// One circle in picture pixels.
struct Circle {
    std::int32_t radius = 0;
    Point centre;
    bool operator==(const Circle&) const = default;
};

// A picture of the work. Copies share their pixels until one of them is changed, and two
// pictures are the same when one is a copy of the other with no change since: comparing never
// reads pixels, so comparing works costs nothing whatever their size. A change of pixels
// (QImage detaches before giving write access) makes a picture different from its copies.
class Picture : public QImage {
  public:
    Picture() = default;
    Picture(const QImage& image) : QImage(image) {}
    Picture(QImage&& image) : QImage(std::move(image)) {}

    bool operator==(const Picture& other) const { return identity() == other.identity(); }

    // The same picture without its pixels: equal to this one and to its copies, for whatever
    // must tell later whether a picture changed without keeping its pixels alive.
    Picture withoutPixels() const;

  private:
    qint64 identity() const { return isNull() ? strippedIdentity_ : cacheKey(); }

    qint64 strippedIdentity_ = 0;
};

// The metadata of the photo the background was opened from, as its file held them: saves of
// the final picture carry them on. Each block is empty when the file had none.
struct PhotoMetadata {
    QByteArray exif;  // the EXIF data as a TIFF-structured block (what follows "Exif\0\0")
    QByteArray xmp;   // the XMP packet
    QByteArray icc;   // the ICC colour profile
    // The file itself as it was when the photo was read: its path, size and time of last change
    // (milliseconds since 1970, UTC), and for a JPEG the orientation its stored pixels were
    // turned by (0 for any other format). A document that includes the photo by its name, or
    // carries a JPEG's own compressed pixels, checks first that the file is still the same.
    QString sourcePath{};
    qint64 sourceSize = -1;
    qint64 sourceModified = 0;
    std::uint8_t jpegOrientation = 0;
    bool operator==(const PhotoMetadata&) const = default;
};

// The pen width range of outlines and joining lines, from the window's field to an imported
// archive's setting.
inline constexpr int kMinPenWidth = 1;
inline constexpr int kMaxPenWidth = 100;

// How the outlines and connectors of the work are drawn.
struct Outline {
    int penWidth = kMinPenWidth;                // within kMinPenWidth..kMaxPenWidth
    platform::Colour colour = platform::clRed;  // kept exactly, named or not
    bool operator==(const Outline&) const = default;
};

// The shape of a callout's detail and lens, both alike so that the lens shows exactly the
// detail magnified. A circle's radius is, for a square and a rounded square, their half side,
// and for a rectangle its half width.
enum class Shape : std::uint8_t { Circle, Square, Rounded, Rectangle };

// How a lens resamples what it shows: as the work's rendering does (exact or smooth, the
// window's choice), always smoothly, or always to the nearest pixel (square pixels, for
// screens and pixel art).
enum class Sampling : std::uint8_t { Design, Smooth, Nearest };

// What a callout's label says: nothing, its number or its letter in the order of the callouts
// that are numbered or lettered (1, 2, 3 or A, B, C, so that a deletion or a move renumbers
// them), or a text of its own.
enum class LabelKind : std::uint8_t { None, Number, Letter, Text };

// Where a label sits beside its lens, outside the outline: chosen by the composition (away
// from the connector, where it is free), or at a corner.
enum class LabelPlace : std::uint8_t { Auto, TopLeft, TopRight, BottomLeft, BottomRight };

// The longest text of a label, in characters: one line a lens can hold.
inline constexpr qsizetype kMaxLabelLength = 40;

// A callout's label, drawn beside its lens (and with `atDetail` beside its detail too).
struct Label {
    LabelKind kind = LabelKind::None;
    QString text{};  // for LabelKind::Text only: 1 to kMaxLabelLength characters, one line
    LabelPlace place = LabelPlace::Auto;
    bool atDetail = false;
    bool operator==(const Label&) const = default;
};

// What a numbered (LabelKind::Number) or lettered (LabelKind::Letter) label says at `ordinal`,
// counted from 1: "3", or "C" (after "Z", "AA", "AB"...).
QString orderedLabelText(LabelKind kind, qint64 ordinal);

// Whether `text` can be a label's own text: 1 to kMaxLabelLength characters, not only spaces,
// no line break nor other control character.
bool isLabelText(const QString& text);

// The extent of a shape around its centre, in picture pixels.
struct HalfSize {
    double width = 0;
    double height = 0;
};

// The widest and narrowest rectangles a callout takes: a ratio of width to height of 1/100 to
// 100.
inline constexpr double kMinAspect = 0.01;
inline constexpr double kMaxAspect = 100;

// How a callout's outlines and connector are stroked: solid, in dashes, or in dots. The pattern
// is measured along the middle of the stroke in units of the pen width w (at least 2 pixels):
// a dash of 3 units then a gap of 2, or a dot of 1 unit then a gap of 1.
enum class Dash : std::uint8_t { Solid, Dashed, Dotted };

// What a callout may have of its own look: a colour and a pen width instead of the work's, a
// dash pattern, an outline on both sides of its lines in a second colour (the halo, for photos
// where one colour is lost), and a soft shadow under its lens. A callout with the default style
// is drawn exactly as before these choices existed.
struct CalloutStyle {
    std::optional<platform::Colour> colour{};  // none: the work's outline colour
    int penWidth = 0;                          // 0: the work's; else kMinPenWidth..kMaxPenWidth
    Dash dash = Dash::Solid;
    std::optional<platform::Colour> halo{};  // none: no halo
    bool shadow = false;

    bool isDefault() const { return *this == CalloutStyle{}; }
    bool operator==(const CalloutStyle&) const = default;
};

// The largest blur of the spotlight, in picture pixels.
inline constexpr int kMaxSpotlightBlur = 50;

// The work's spotlight: everything outside the details and the lenses darkened by `dimming`
// percent (0 none, 100 black) and, with a `blur`, blurred over that many pixels around each;
// outlines, connectors and lenses keep their full strength.
struct Spotlight {
    int dimming = 0;  // 0..100
    int blur = 0;     // 0..kMaxSpotlightBlur, only with a dimming
    bool operator==(const Spotlight&) const = default;
};

// One callout: the small circle around the detail, the big circle (the lens) where it is shown,
// and the callout's own picture. A picture of width 0 means the lens shows the magnified
// detail; otherwise it shows that picture instead. Its magnification is the ratio of the two
// radii.
struct Callout {
    Circle detail;
    Circle lens;
    Picture picture{};
    Shape shape = Shape::Circle;
    // A rectangle's width over its height, within kMinAspect..kMaxAspect; 1 for other shapes.
    double aspect = 1;
    Sampling sampling = Sampling::Design;
    CalloutStyle style{};
    Label label{};

    bool hasOwnPicture() const { return picture.width() != 0; }
    // The half width and half height of `circle` (the detail or the lens) in this shape.
    HalfSize halfSize(const Circle& circle) const;
    // The radius of a rounded square's corners for `circle`, 0 for the other shapes but the
    // circle, whose own radius it is.
    double cornerRadius(const Circle& circle) const;
    // Whether the point lies strictly inside `circle` drawn in this shape; a radius of 0 or less
    // holds nothing.
    bool contains(const Circle& circle, const Point& point) const;
    // The radius at which `circle`, drawn in this shape around its centre, passes through the
    // point: its distance from the centre for a circle, the larger of its offsets for a square.
    double reach(const Circle& circle, const Point& point) const;
    // Whether every field but the circles and the picture is as a callout made by presses has it.
    bool hasDefaultStyle() const {
        return shape == Shape::Circle && aspect == 1 && sampling == Sampling::Design &&
               style.isDefault() && label == Label{};
    }
    bool operator==(const Callout&) const = default;
};

// The work: everything an archive, a recovery copy, a step of the history and the final picture
// are made of. It is a value: copies share their pictures' pixels, and a field added here is
// carried by every path that takes a work. A new picture field must also be listed in
// forEachPicture, which the history's memory account and withoutPixels go through.
struct Work {
    Picture background;  // the photo at full resolution, upright; null before any is opened
    // The photo's metadata while the background is the picture opened from it; null for a
    // background that came from anywhere else (an archive, a picture made anew).
    std::shared_ptr<const PhotoMetadata> metadata;
    std::vector<Callout> callouts;  // in drawing order
    Outline outline;
    Spotlight spotlight{};

    bool operator==(const Work&) const = default;

    // Whether a final picture could be made of it.
    bool hasPicture() const { return !background.isNull() && background.width() > 0; }

    template <typename Visit>
    void forEachPicture(Visit&& visit) const {
        visit(background);
        for (const Callout& callout : callouts) {
            visit(callout.picture);
        }
    }
    template <typename Visit>
    void forEachPicture(Visit&& visit) {
        visit(background);
        for (Callout& callout : callouts) {
            visit(callout.picture);
        }
    }

    // What callout `index`'s label says: its number or letter counted among the callouts
    // before it that are numbered or lettered, its own text, or nothing.
    QString labelText(std::size_t index) const;

    // The same work without pixels (see Picture::withoutPixels): equal to this work, and to
    // any other only if this one would be.
    Work withoutPixels() const;
};

// What the next press of "Ajouter des cercles" defines: 0 before any picture, then 1 to 4 in
// this order.
enum Step : std::int32_t {
    kNoPicture = 0,
    kSmallCentre = 1,
    kSmallRadius = 2,
    kBigCentre = 3,
    kBigRadius = 4,
};

// The callout being entered, press by press. It is not work: no archive, step or recovery copy
// holds it.
struct Entry {
    std::int32_t step = kNoPicture;  // a Step: what the next press defines
    Circle detail;                   // small circle being entered
    Circle lens;                     // big circle being entered

    // Back to waiting for a small circle's centre; the centres being entered are kept.
    void restart();
};

// The working state of a window: the work and the callout being entered.
struct Document {
    Work work;
    Entry entry;

    // A new photo: callouts emptied, the background and its metadata replaced, entry restarted.
    // The outline stays.
    void replaceBackground(Picture picture, std::shared_ptr<const PhotoMetadata> metadata = {});

    // A whole work read from outside (an archive, a recovery copy) in place of this one, the
    // entry restarted.
    void replaceWork(Work read);

    // A work the history gives back. A background other than this one restarts the entry (or
    // stops it, with no picture); otherwise a callout being entered stays as it is.
    void restore(const Work& restored);
};

}  // namespace lupora::document
