#include "render/Labels.h"

#include "render/Composition.h"

#include "platform/ErrorTexts.h"
#include "platform/Rounding.h"

#include <QCoreApplication>
#include <QFile>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

namespace lupora::render {
namespace {

using platform::Rect;
using platform::rnd;
using i64 = std::int64_t;

// The typeface of labels: DejaVu Sans Bold, which Debian installs with fonts-dejavu-core. Its
// letters are drawn by FreeType from the file itself, the same on every machine with that file,
// in the window and in lupora-render alike (which has no font database of Qt's).
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// A line of text as coverage, 0 to 255 a pixel, row by row.
struct TextMask {
    int width = 0;
    int height = 0;
    int baseline = 0;  // rows from the top to the baseline
    int left = 0;      // columns from the left to where the first letter starts its advance
    std::vector<std::uint8_t> coverage;
};

// The font file loaded once, for every thread in turn.
class LabelFont {
  public:
    static LabelFont& instance() {
        static LabelFont font;
        return font;
    }

    std::shared_ptr<const TextMask> mask(const QString& text, int pixels) {
        const std::lock_guard lock(mutex_);
        checkLoaded();
        const auto key = std::make_pair(text, pixels);
        if (const auto found = cache_.find(key); found != cache_.end()) {
            return found->second;
        }
        auto made = std::make_shared<const TextMask>(render(text, pixels));
        const std::size_t bytes = made->coverage.size();
        if (cache_.size() >= kCached || cachedBytes_ + bytes > kCachedBytes) {
            cache_.clear();
            cachedBytes_ = 0;
        }
        cache_.emplace(key, made);
        cachedBytes_ += bytes;
        return made;
    }

    LabelFontFacts facts() {
        const std::lock_guard lock(mutex_);
        checkLoaded();
        LabelFontFacts facts;
        QFile file(QString::fromLatin1(kFontFile));
        if (file.open(QIODevice::ReadOnly)) {
            facts.file = file.readAll();
        }
        if (const char* name = FT_Get_Postscript_Name(face_)) {
            facts.postscriptName = name;
        }
        facts.unitsPerEm = face_->units_per_EM;
        facts.ascent = face_->ascender;
        facts.descent = face_->descender;
        // The height of a capital without accent.
        facts.capHeight = face_->ascender;
        if (FT_Load_Char(face_, 'H', FT_LOAD_NO_SCALE) == 0) {
            facts.capHeight = static_cast<int>(face_->glyph->metrics.height);
        }
        facts.box = {static_cast<int>(face_->bbox.xMin), static_cast<int>(face_->bbox.yMin),
                     static_cast<int>(face_->bbox.xMax), static_cast<int>(face_->bbox.yMax)};
        return facts;
    }

    std::vector<LabelGlyph> glyphs(const QString& text) {
        const std::lock_guard lock(mutex_);
        checkLoaded();
        std::vector<LabelGlyph> glyphs;
        FT_UInt previous = 0;
        for (const uint character : text.toUcs4()) {
            LabelGlyph glyph;
            glyph.character = character;
            glyph.index = FT_Get_Char_Index(face_, character);
            if (previous != 0 && glyph.index != 0 && FT_HAS_KERNING(face_)) {
                FT_Vector delta{};
                if (FT_Get_Kerning(face_, previous, glyph.index, FT_KERNING_UNSCALED, &delta) ==
                    0) {
                    glyph.kerning = static_cast<int>(delta.x);
                }
            }
            previous = glyph.index;
            if (FT_Load_Glyph(face_, glyph.index, FT_LOAD_NO_SCALE) == 0) {
                glyph.advance = static_cast<int>(face_->glyph->advance.x);
            }
            glyphs.push_back(glyph);
        }
        return glyphs;
    }

  private:
    // The lines kept: as many as a few works' labels at a few zooms, within 64 MiB.
    static constexpr std::size_t kCached = 256;
    static constexpr std::size_t kCachedBytes = std::size_t{64} << 20;

    void checkLoaded() const {
        if (face_ == nullptr) {
            throw platform::Failure(
                QCoreApplication::translate(
                    "Labels",
                    "La police des étiquettes est introuvable (%1) : installez le paquet "
                    "fonts-dejavu-core.")
                    .arg(QString::fromLatin1(kFontFile)));
        }
    }

    LabelFont() {
        if (FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return;
        }
        if (FT_New_Face(library_, kFontFile, 0, &face_) != 0) {
            face_ = nullptr;
        }
    }

    ~LabelFont() {
        if (face_ != nullptr) {
            FT_Done_Face(face_);
        }
        if (library_ != nullptr) {
            FT_Done_FreeType(library_);
        }
    }

    struct Glyph {
        int x = 0;
        int y = 0;  // of the bitmap's top-left, the baseline at 0
        int width = 0;
        int rows = 0;
        std::vector<std::uint8_t> pixels;
    };

    TextMask render(const QString& text, int pixels) {
        TextMask mask;
        if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels)) != 0) {
            return mask;
        }
        const FT_Size_Metrics& metrics = face_->size->metrics;
        const int ascent = static_cast<int>((metrics.ascender + 63) >> 6);
        const int descent = static_cast<int>((-metrics.descender + 63) >> 6);
        std::vector<Glyph> glyphs;
        FT_Pos penX = 0;  // 26.6
        FT_UInt previous = 0;
        int left = 0;
        int right = 0;
        int top = -ascent;
        int bottom = descent;
        for (const uint character : text.toUcs4()) {
            const FT_UInt index = FT_Get_Char_Index(face_, character);
            if (previous != 0 && index != 0 && FT_HAS_KERNING(face_)) {
                FT_Vector delta{};
                if (FT_Get_Kerning(face_, previous, index, FT_KERNING_UNFITTED, &delta) == 0) {
                    penX += delta.x;
                }
            }
            previous = index;
            // Unhinted, each letter at its exact place along the line, as a document lays it.
            if (FT_Load_Glyph(face_, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
                continue;
            }
            const FT_GlyphSlot slot = face_->glyph;
            const FT_Pos whole = penX >> 6;
            if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
                FT_Outline_Translate(&slot->outline, penX & 63, 0);
            }
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
                continue;
            }
            const FT_Bitmap& bitmap = slot->bitmap;
            Glyph glyph;
            glyph.x = static_cast<int>(whole) + slot->bitmap_left;
            glyph.y = -slot->bitmap_top;
            glyph.width = static_cast<int>(bitmap.width);
            glyph.rows = static_cast<int>(bitmap.rows);
            glyph.pixels.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
            for (int row = 0; row < glyph.rows; ++row) {
                const unsigned char* from =
                    bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
                std::copy(from, from + glyph.width,
                          glyph.pixels.begin() + static_cast<std::ptrdiff_t>(row) * glyph.width);
            }
            // 16.16 to 26.6.
            penX += slot->linearHoriAdvance >> 10;
            if (glyph.width > 0 && glyph.rows > 0) {
                left = std::min(left, glyph.x);
                right = std::max(right, glyph.x + glyph.width);
                top = std::min(top, glyph.y);
                bottom = std::max(bottom, glyph.y + glyph.rows);
            }
            glyphs.push_back(std::move(glyph));
        }
        right = std::max(right, static_cast<int>((penX + 32) >> 6));
        mask.width = right - left;
        mask.height = bottom - top;
        mask.baseline = -top;
        mask.left = -left;
        mask.coverage.assign(static_cast<std::size_t>(mask.width) * mask.height, 0);
        for (const Glyph& glyph : glyphs) {
            for (int row = 0; row < glyph.rows; ++row) {
                std::uint8_t* to =
                    mask.coverage.data() +
                    static_cast<std::ptrdiff_t>(glyph.y + mask.baseline + row) * mask.width +
                    (glyph.x + mask.left);
                const std::uint8_t* from =
                    glyph.pixels.data() + static_cast<std::ptrdiff_t>(row) * glyph.width;
                for (int x = 0; x < glyph.width; ++x) {
                    to[x] = static_cast<std::uint8_t>(std::min(255, to[x] + from[x]));
                }
            }
        }
        return mask;
    }

    std::mutex mutex_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    std::map<std::pair<QString, int>, std::shared_ptr<const TextMask>> cache_;
    std::size_t cachedBytes_ = 0;
};

// The largest letters drawn, in canvas pixels: beyond them a label would be larger than any
// screen it could be read on, and a line of 40 letters some 30 MB of coverage.
constexpr int kMaxFontPixels = 1000;

// The smallest, so that a label stays legible in a view zoomed far out.
constexpr int kMinFontPixels = 9;

int fontPixelsAt(const document::Callout& callout, double ratio) {
    const double size = ratio * labelFontSize(callout);
    return std::isfinite(size)
               ? static_cast<int>(std::clamp<i64>(rnd(size), kMinFontPixels, kMaxFontPixels))
               : kMinFontPixels;
}

// A shape the labels keep off: a detail or a lens at the ratio, grown by half the pen.
struct Obstacle {
    double cx = 0, cy = 0;
    double innerWidth = 0, innerHeight = 0;  // half extents less the corner
    double corner = 0;

    bool overlaps(const Rect& rect) const {
        const double rx = (static_cast<double>(rect.left) + static_cast<double>(rect.right)) / 2;
        const double ry = (static_cast<double>(rect.top) + static_cast<double>(rect.bottom)) / 2;
        const double dx =
            std::max(0.0, std::fabs(rx - cx) - static_cast<double>(rect.width()) / 2 - innerWidth);
        const double dy = std::max(
            0.0, std::fabs(ry - cy) - static_cast<double>(rect.height()) / 2 - innerHeight);
        return dx * dx + dy * dy < corner * corner;
    }
};

Obstacle obstacleOf(const document::Callout& callout, const document::Circle& circle, double ratio,
                    double grow) {
    const document::HalfSize half = callout.halfSize(circle);
    const double corner = std::min({callout.cornerRadius(circle), half.width, half.height});
    Obstacle obstacle;
    obstacle.cx = ratio * circle.centre.x;
    obstacle.cy = ratio * circle.centre.y;
    obstacle.innerWidth = std::max(0.0, ratio * (half.width - corner));
    obstacle.innerHeight = std::max(0.0, ratio * (half.height - corner));
    obstacle.corner = std::max(0.0, ratio * corner) + grow;
    return obstacle;
}

// The part of the segment from (x0, y0) to (x1, y1) inside the box, as the fractions t0 to t1
// of its length (Liang-Barsky clipping); false when it misses the box.
bool clipSegment(double x0, double y0, double x1, double y1, double left, double top, double right,
                 double bottom, double& t0, double& t1) {
    t0 = 0;
    t1 = 1;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) {
                return false;
            }
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (!(t0 <= t1)) {
            return false;
        }
    }
    return true;
}

// Whether the segment meets the rectangle grown by `grow`.
bool segmentMeets(const std::array<double, 4>& s, const Rect& rect, double grow) {
    double t0 = 0;
    double t1 = 0;
    return clipSegment(s[0], s[1], s[2], s[3], static_cast<double>(rect.left) - grow,
                       static_cast<double>(rect.top) - grow, static_cast<double>(rect.right) + grow,
                       static_cast<double>(rect.bottom) + grow, t0, t1);
}

bool rectsOverlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The places around a shape, each a direction (x, y in -1, 0, 1; y downwards).
struct Candidate {
    int x = 0;
    int y = 0;
};
constexpr Candidate kCandidates[] = {{1, -1}, {-1, -1}, {1, 1}, {-1, 1},
                                     {0, -1}, {1, 0},   {0, 1}, {-1, 0}};

Candidate cornerOf(document::LabelPlace place) {
    switch (place) {
        case document::LabelPlace::TopLeft:
            return {-1, -1};
        case document::LabelPlace::TopRight:
            return {1, -1};
        case document::LabelPlace::BottomLeft:
            return {-1, 1};
        case document::LabelPlace::BottomRight:
        case document::LabelPlace::Auto:
            break;
    }
    return {1, 1};
}

// The plate of `width` x `height` beside the shape in direction `at`, `gap` off its outline.
Rect plateAt(const document::Callout& callout, const document::Circle& circle, double ratio,
             Candidate at, i64 width, i64 height, double gap) {
    const document::HalfSize half = callout.halfSize(circle);
    const double corner = std::min({callout.cornerRadius(circle), half.width, half.height});
    const double cx = ratio * circle.centre.x;
    const double cy = ratio * circle.centre.y;
    // On a diagonal the outline passes through its corner's arc at 45 degrees.
    const bool diagonal = at.x != 0 && at.y != 0;
    const double arc = diagonal ? corner * (1 - std::sqrt(0.5)) : 0.0;
    const double reachX = ratio * (half.width - arc) + gap;
    const double reachY = ratio * (half.height - arc) + gap;
    const auto along = [](double centre, int side, double reach, i64 size) -> i64 {
        if (side > 0) {
            return rnd(centre + reach);
        }
        if (side < 0) {
            return rnd(centre - reach) - size;
        }
        return rnd(centre - static_cast<double>(size) / 2);
    };
    const i64 left = along(cx, at.x, reachX, width);
    const i64 top = along(cy, at.y, reachY, height);
    return {left, top, left + width, top + height};
}

Rect clampedInside(Rect plate, i64 width, i64 height) {
    const i64 dx =
        std::clamp<i64>(plate.left, 0, std::max<i64>(0, width - plate.width())) - plate.left;
    const i64 dy =
        std::clamp<i64>(plate.top, 0, std::max<i64>(0, height - plate.height())) - plate.top;
    return {plate.left + dx, plate.top + dy, plate.right + dx, plate.bottom + dy};
}

// Items over the canvas, found by the cells of a grid their boxes cover, so that a place is
// compared with what lies near it only. An item whose box covers many cells is kept apart and
// compared with every place.
class CanvasGrid {
  public:
    CanvasGrid(i64 width, i64 height)
        : width_(width),
          height_(height),
          cell_(std::max<i64>(64, (std::max(width, height) + kSide - 1) / kSide)),
          columns_((width + cell_ - 1) / cell_),
          rows_((height + cell_ - 1) / cell_),
          cells_(static_cast<std::size_t>(columns_ * rows_)) {}

    // Item `id` within the box (canvas coordinates, any doubles); nothing when it lies wholly
    // off the canvas, where no plate goes.
    void insert(std::uint32_t id, double left, double top, double right, double bottom) {
        if (!(right >= 0 && bottom >= 0 && left < static_cast<double>(width_) &&
              top < static_cast<double>(height_))) {
            return;
        }
        const Span span = spanOf(left, top, right, bottom);
        if ((span.lastColumn - span.firstColumn + 1) * (span.lastRow - span.firstRow + 1) > kMany) {
            everywhere_.push_back(id);
            return;
        }
        for (i64 row = span.firstRow; row <= span.lastRow; ++row) {
            for (i64 column = span.firstColumn; column <= span.lastColumn; ++column) {
                cells_[static_cast<std::size_t>(row * columns_ + column)].push_back(id);
            }
        }
    }

    // Item `id`, a segment, in the cells it passes through (the part of it over the canvas).
    void insertSegment(std::uint32_t id, double x0, double y0, double x1, double y1) {
        // Clipped to the canvas grown by a pixel.
        double t0 = 0;
        double t1 = 0;
        if (!clipSegment(x0, y0, x1, y1, -1, -1, static_cast<double>(width_) + 1,
                         static_cast<double>(height_) + 1, t0, t1)) {
            return;
        }
        const double dx = x1 - x0;
        const double dy = y1 - y0;
        const double ax = x0 + t0 * dx;
        const double ay = y0 + t0 * dy;
        const double bx = x0 + t1 * dx;
        const double by = y0 + t1 * dy;
        // Cell by cell along the segment.
        const auto column = [this](double v) {
            return std::clamp<i64>(static_cast<i64>(std::floor(v / static_cast<double>(cell_))), 0,
                                   columns_ - 1);
        };
        const auto row = [this](double v) {
            return std::clamp<i64>(static_cast<i64>(std::floor(v / static_cast<double>(cell_))), 0,
                                   rows_ - 1);
        };
        i64 cx = column(ax);
        i64 cy = row(ay);
        const i64 ex = column(bx);
        const i64 ey = row(by);
        const double sx = bx - ax;
        const double sy = by - ay;
        const i64 stepX = sx > 0 ? 1 : -1;
        const i64 stepY = sy > 0 ? 1 : -1;
        const double cell = static_cast<double>(cell_);
        const double inf = std::numeric_limits<double>::infinity();
        double nextX =
            sx != 0 ? ((static_cast<double>(cx + (stepX > 0 ? 1 : 0)) * cell) - ax) / sx : inf;
        double nextY =
            sy != 0 ? ((static_cast<double>(cy + (stepY > 0 ? 1 : 0)) * cell) - ay) / sy : inf;
        const double deltaX = sx != 0 ? cell / std::fabs(sx) : inf;
        const double deltaY = sy != 0 ? cell / std::fabs(sy) : inf;
        for (i64 steps = 0; steps <= columns_ + rows_ + 2; ++steps) {
            cells_[static_cast<std::size_t>(cy * columns_ + cx)].push_back(id);
            if (cx == ex && cy == ey) {
                break;
            }
            if (nextX < nextY) {
                nextX += deltaX;
                cx = std::clamp<i64>(cx + stepX, 0, columns_ - 1);
            } else {
                nextY += deltaY;
                cy = std::clamp<i64>(cy + stepY, 0, rows_ - 1);
            }
        }
    }

    // Calls `visit(id)` for each item that may meet the box, some of them more than once.
    template <typename Visit>
    void near(double left, double top, double right, double bottom, Visit&& visit) const {
        for (const std::uint32_t id : everywhere_) {
            visit(id);
        }
        const Span span = spanOf(left, top, right, bottom);
        for (i64 row = span.firstRow; row <= span.lastRow; ++row) {
            for (i64 column = span.firstColumn; column <= span.lastColumn; ++column) {
                for (const std::uint32_t id :
                     cells_[static_cast<std::size_t>(row * columns_ + column)]) {
                    visit(id);
                }
            }
        }
    }

  private:
    static constexpr i64 kSide = 128;  // cells along the canvas's longer side, at most
    static constexpr i64 kMany = 64;

    struct Span {
        i64 firstColumn, firstRow, lastColumn, lastRow;
    };

    Span spanOf(double left, double top, double right, double bottom) const {
        const auto at = [this](double v, i64 count) {
            const double cell = std::floor(v / static_cast<double>(cell_));
            return static_cast<i64>(std::clamp(cell, 0.0, static_cast<double>(count - 1)));
        };
        return {at(left - 1, columns_), at(top - 1, rows_), at(right + 1, columns_),
                at(bottom + 1, rows_)};
    }

    i64 width_;
    i64 height_;
    i64 cell_;
    i64 columns_;
    i64 rows_;
    std::vector<std::vector<std::uint32_t>> cells_;
    std::vector<std::uint32_t> everywhere_;
};

// What the plates keep off, with their grids: the details and lenses, the connectors and the
// labels placed so far.
class Obstacles {
  public:
    Obstacles(i64 width, i64 height)
        : shapeGrid_(width, height), lineGrid_(width, height), labelGrid_(width, height) {}

    void addShape(const Obstacle& shape) {
        const double reachX = shape.innerWidth + shape.corner;
        const double reachY = shape.innerHeight + shape.corner;
        shapeGrid_.insert(static_cast<std::uint32_t>(shapes_.size()), shape.cx - reachX,
                          shape.cy - reachY, shape.cx + reachX, shape.cy + reachY);
        shapes_.push_back(shape);
        shapeSeen_.push_back(0);
    }

    void addLine(const std::array<double, 4>& line) {
        lineGrid_.insertSegment(static_cast<std::uint32_t>(lines_.size()), line[0], line[1],
                                line[2], line[3]);
        lines_.push_back(line);
        lineSeen_.push_back(0);
    }

    void addLabel(const Rect& plate) {
        labelGrid_.insert(static_cast<std::uint32_t>(labels_.size()),
                          static_cast<double>(plate.left), static_cast<double>(plate.top),
                          static_cast<double>(plate.right), static_cast<double>(plate.bottom));
        labels_.push_back(plate);
        labelSeen_.push_back(0);
    }

    // How much a plate at this place covers: a thousand for each shape or label, one for each
    // connector line (met by the plate grown by half the label's pen).
    i64 cost(const Rect& plate, int penWidth) {
        ++stamp_;
        i64 cost = 0;
        const auto l = static_cast<double>(plate.left);
        const auto t = static_cast<double>(plate.top);
        const auto r = static_cast<double>(plate.right);
        const auto b = static_cast<double>(plate.bottom);
        shapeGrid_.near(l, t, r, b, [&](std::uint32_t id) {
            if (std::exchange(shapeSeen_[id], stamp_) != stamp_ && shapes_[id].overlaps(plate)) {
                cost += 1000;
            }
        });
        labelGrid_.near(l, t, r, b, [&](std::uint32_t id) {
            if (std::exchange(labelSeen_[id], stamp_) != stamp_ &&
                rectsOverlap(labels_[id], plate)) {
                cost += 1000;
            }
        });
        const double grow = penWidth / 2.0;
        lineGrid_.near(l - grow, t - grow, r + grow, b + grow, [&](std::uint32_t id) {
            if (std::exchange(lineSeen_[id], stamp_) != stamp_ &&
                segmentMeets(lines_[id], plate, grow)) {
                cost += 1;
            }
        });
        return cost;
    }

  private:
    CanvasGrid shapeGrid_;
    CanvasGrid lineGrid_;
    CanvasGrid labelGrid_;
    std::vector<Obstacle> shapes_;
    std::vector<std::array<double, 4>> lines_;
    std::vector<Rect> labels_;
    std::vector<std::uint64_t> shapeSeen_;
    std::vector<std::uint64_t> lineSeen_;
    std::vector<std::uint64_t> labelSeen_;
    std::uint64_t stamp_ = 0;
};

// The contrasting colour of a plate under text of `ink`.
QRgb paperUnder(QRgb ink) {
    const int luminance = (299 * qRed(ink) + 587 * qGreen(ink) + 114 * qBlue(ink)) / 1000;
    return luminance < 140 ? 0xFFFFFFFFu : 0xFF000000u;
}

// What a pixel of a plate shows: `under` where the plate does not cover it, the paper where it
// covers (`plate` of 255) but for the ink's part (`ink`, at most `plate`).
QRgb mix(QRgb under, QRgb paper, QRgb ink, int plate, int inkPart) {
    const auto channel = [&](int shift) {
        const auto of = [shift](QRgb pixel) { return static_cast<int>((pixel >> shift) & 0xFFu); };
        const int value =
            of(under) * (255 - plate) + of(paper) * (plate - inkPart) + of(ink) * inkPart;
        return static_cast<QRgb>((value + 127) / 255) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

}  // namespace

double labelFontSize(const document::Callout& callout) {
    return std::max(10.0, 0.3 * static_cast<double>(callout.lens.radius));
}

namespace {

// Where a label's text mask lies on the canvas: centred on its plate.
std::pair<i64, i64> maskCorner(const PlacedLabel& label, const TextMask& mask) {
    return {label.plate.left + (label.plate.width() - mask.width) / 2,
            label.plate.top + (label.plate.height() - mask.height) / 2};
}

}  // namespace

LabelTextOrigin labelTextOrigin(const PlacedLabel& label) {
    const std::shared_ptr<const TextMask> mask =
        LabelFont::instance().mask(label.text, label.fontPixels);
    const auto [left, top] = maskCorner(label, *mask);
    return {static_cast<double>(left + mask->left), static_cast<double>(top + mask->baseline)};
}

LabelFontFacts labelFontFacts() {
    return LabelFont::instance().facts();
}

std::vector<LabelGlyph> labelGlyphs(const QString& text) {
    return LabelFont::instance().glyphs(text);
}

QString labelFontFamily() {
    return QStringLiteral("DejaVu Sans");
}

namespace {

// What a placement depends on, the callouts' pictures without their pixels (a placement kept
// keeps no picture alive).
struct PlacementKey {
    std::vector<document::Callout> callouts;
    int width = 0;
    int height = 0;
    double ratio = 0;
    document::Outline outline;
    Connector connector = Connector::Line;
    bool pensAtRatio = false;  // the callouts' own pens at the zoom, which the gaps follow

    bool matches(const document::Work& work, double otherRatio,
                 const document::Outline& otherOutline, const RenderOptions& options) const {
        return width == work.background.width() && height == work.background.height() &&
               ratio == otherRatio && outline == otherOutline && connector == options.connector &&
               pensAtRatio == options.pensAtRatio && callouts == work.callouts;
    }
};

// The last placements made: each band of a paint or a save asks for the same one.
class PlacementCache {
  public:
    static PlacementCache& instance() {
        static PlacementCache cache;
        return cache;
    }

    std::shared_ptr<const std::vector<PlacedLabel>> find(const document::Work& work, double ratio,
                                                         const document::Outline& outline,
                                                         const RenderOptions& options) {
        const std::lock_guard lock(mutex_);
        for (const auto& [key, placed] : kept_) {
            if (key.matches(work, ratio, outline, options)) {
                return placed;
            }
        }
        return nullptr;
    }

    void keep(const document::Work& work, double ratio, const document::Outline& outline,
              const RenderOptions& options,
              std::shared_ptr<const std::vector<PlacedLabel>> placed) {
        PlacementKey key{work.callouts, work.background.width(), work.background.height(), ratio,
                         outline,       options.connector,       options.pensAtRatio};
        for (document::Callout& callout : key.callouts) {
            callout.picture = callout.picture.withoutPixels();
        }
        const std::lock_guard lock(mutex_);
        if (kept_.size() >= kKept) {
            kept_.erase(kept_.begin());
        }
        kept_.emplace_back(std::move(key), std::move(placed));
    }

  private:
    static constexpr std::size_t kKept = 4;
    std::mutex mutex_;
    std::vector<std::pair<PlacementKey, std::shared_ptr<const std::vector<PlacedLabel>>>> kept_;
};

std::vector<PlacedLabel> placeAll(const document::Work& work, double ratio,
                                  const document::Outline& outline, const RenderOptions& options);

}  // namespace

std::vector<PlacedLabel> placeLabels(const document::Work& work, double ratio,
                                     const document::Outline& outline,
                                     const RenderOptions& options) {
    if (rnd(ratio * work.background.width()) <= 0 || rnd(ratio * work.background.height()) <= 0 ||
        std::none_of(work.callouts.begin(), work.callouts.end(), [](const auto& callout) {
            return callout.label.kind != document::LabelKind::None;
        })) {
        return {};
    }
    PlacementCache& cache = PlacementCache::instance();
    if (const auto placed = cache.find(work, ratio, outline, options)) {
        return *placed;
    }
    auto placed =
        std::make_shared<const std::vector<PlacedLabel>>(placeAll(work, ratio, outline, options));
    cache.keep(work, ratio, outline, options, placed);
    return *placed;
}

namespace {

std::vector<PlacedLabel> placeAll(const document::Work& work, double ratio,
                                  const document::Outline& outline, const RenderOptions& options) {
    std::vector<PlacedLabel> placed;
    const i64 canvasWidth = rnd(ratio * work.background.width());
    const i64 canvasHeight = rnd(ratio * work.background.height());
    Obstacles obstacles(canvasWidth, canvasHeight);
    for (const document::Callout& callout : work.callouts) {
        const double grow = calloutOutline(callout, outline, ratio, options).penWidth / 2.0 + 1;
        obstacles.addShape(obstacleOf(callout, callout.detail, ratio, grow));
        obstacles.addShape(obstacleOf(callout, callout.lens, ratio, grow));
        for (std::array<double, 4> line : connectorPoints(callout, options.connector)) {
            for (double& at : line) {
                at *= ratio;
            }
            obstacles.addLine(line);
        }
    }
    // The numbered and lettered callouts counted on the way, as Work::labelText counts them.
    qint64 counted = 0;
    // The places tried, at most some thousands of labels searched whole in a crowded picture:
    // far beyond any that can be read, and a second at most.
    constexpr i64 kSearchBudget = 200000;
    i64 searched = 0;
    for (std::size_t index = 0; index < work.callouts.size(); ++index) {
        const document::Callout& callout = work.callouts[index];
        const bool numbered = callout.label.kind == document::LabelKind::Number ||
                              callout.label.kind == document::LabelKind::Letter;
        counted += numbered ? 1 : 0;
        const QString text = numbered ? document::orderedLabelText(callout.label.kind, counted)
                                      : work.labelText(index);
        if (text.isEmpty()) {
            continue;
        }
        const document::Outline own = calloutOutline(callout, outline, ratio, options);
        const int fontPixels = fontPixelsAt(callout, ratio);
        const std::shared_ptr<const TextMask> mask = LabelFont::instance().mask(text, fontPixels);
        const i64 padX = std::max<i64>(1, rnd(0.3 * fontPixels));
        const i64 padY = std::max<i64>(1, rnd(0.1 * fontPixels));
        const i64 width = mask->width + 2 * padX;
        const i64 height = mask->height + 2 * padY;
        const double gap = own.penWidth / 2.0 + std::max(2.0, 0.2 * fontPixels);
        for (const bool atDetail : {false, true}) {
            if (atDetail && !callout.label.atDetail) {
                continue;
            }
            const document::Circle& circle = atDetail ? callout.detail : callout.lens;
            const document::Circle& other = atDetail ? callout.lens : callout.detail;
            // Away from the connector: along the line from the other shape through this one.
            double awayX = circle.centre.x - static_cast<double>(other.centre.x);
            double awayY = circle.centre.y - static_cast<double>(other.centre.y);
            const double length = std::hypot(awayX, awayY);
            if (length > 0) {
                awayX /= length;
                awayY /= length;
            }
            std::vector<Candidate> order(std::begin(kCandidates), std::end(kCandidates));
            const auto facing = [&](Candidate c) {
                return (c.x * awayX + c.y * awayY) / std::hypot(c.x, c.y);
            };
            std::stable_sort(order.begin(), order.end(), [&](Candidate a, Candidate b) {
                return facing(a) > facing(b) + 1e-9;
            });
            const bool chosenFirst = callout.label.place != document::LabelPlace::Auto;
            if (chosenFirst) {
                const Candidate chosen = cornerOf(callout.label.place);
                std::erase_if(order,
                              [&](Candidate c) { return c.x == chosen.x && c.y == chosen.y; });
                order.insert(order.begin(), chosen);
            }
            // Beside the outline first; then each place pushed further out, which the picture's
            // edges may slide along into a corner left free. Past the search's budget, a label
            // takes its first place.
            Rect best;
            i64 bestCost = -1;
            for (const double further : {0.0, 0.5, 1.0, 2.0, 3.0}) {
                for (const Candidate candidate : order) {
                    const Rect plate =
                        clampedInside(plateAt(callout, circle, ratio, candidate, width, height,
                                              gap + further * static_cast<double>(height)),
                                      canvasWidth, canvasHeight);
                    i64 cost = ++searched > kSearchBudget ? 0 : obstacles.cost(plate, own.penWidth);
                    // The corner chosen beside the outline is taken over a connector too, as
                    // long as it covers no shape or label.
                    if (further == 0 && chosenFirst && candidate.x == order[0].x &&
                        candidate.y == order[0].y && cost < 1000) {
                        cost = 0;
                    }
                    if (bestCost < 0 || cost < bestCost) {
                        best = plate;
                        bestCost = cost;
                    }
                    if (cost == 0) {
                        break;
                    }
                }
                if (bestCost == 0) {
                    break;
                }
            }
            PlacedLabel label;
            label.callout = index;
            label.atDetail = atDetail;
            label.text = text;
            label.fontPixels = fontPixels;
            label.plate = best;
            label.ink = platform::resolveColour(own.colour) | 0xFF000000u;
            label.paper = paperUnder(label.ink);
            label.border =
                static_cast<int>(std::clamp<i64>(own.penWidth, 1, std::max<i64>(1, height / 8)));
            obstacles.addLabel(label.plate);
            placed.push_back(label);
        }
    }
    return placed;
}

}  // namespace

void drawLabels(const std::vector<PlacedLabel>& labels, platform::Canvas& canvas_) {
    const Rect& clip = canvas_.clip();
    for (const PlacedLabel& label : labels) {
        const Rect area = label.plate.intersected(clip);
        if (area.isEmpty()) {
            continue;
        }
        const std::shared_ptr<const TextMask> mask =
            LabelFont::instance().mask(label.text, label.fontPixels);
        // Named apart rather than bound: a lambda below takes them, which clang 14 refuses
        // for a structured binding.
        const std::pair<i64, i64> textCorner = maskCorner(label, *mask);
        const i64 textLeft = textCorner.first;
        const i64 textTop = textCorner.second;
        const double halfWidth = static_cast<double>(label.plate.width()) / 2;
        const double halfHeight = static_cast<double>(label.plate.height()) / 2;
        const double corner = std::min(halfWidth, halfHeight) / 2;
        const double cx = static_cast<double>(label.plate.left) + halfWidth;
        const double cy = static_cast<double>(label.plate.top) + halfHeight;
        for (i64 y = area.top; y < area.bottom; ++y) {
            QRgb* line = canvas_.scanLine(y) - canvas_.originX();
            const i64 maskRow = y - textTop;
            const std::uint8_t* coverage =
                maskRow >= 0 && maskRow < mask->height
                    ? mask->coverage.data() + static_cast<std::ptrdiff_t>(maskRow) * mask->width
                    : nullptr;
            const double dy = std::fabs(static_cast<double>(y) + 0.5 - cy) - (halfHeight - corner);
            // Inside the border the plate covers its pixels wholly: there a pixel is the paper,
            // or the paper under the letters. Those columns are a run around the middle, where
            // the distance to the outline is at least the border and a half, kept a little short
            // of its ends so that every pixel of it is one the test below would find inside.
            const double q = corner - label.border - 0.5;
            i64 runLeft = 0;
            i64 runRight = -1;
            if (dy <= q) {
                const double reach = dy <= 0 ? q : std::sqrt(q * q - dy * dy);
                const double half = halfWidth - corner + reach - 0.01;
                runLeft = std::max(area.left, static_cast<i64>(std::ceil(cx - half - 0.5)));
                runRight = std::min(area.right - 1, static_cast<i64>(std::floor(cx + half - 0.5)));
            }
            const auto letterAt = [&](i64 x) -> int {
                return coverage != nullptr && x >= textLeft && x < textLeft + mask->width
                           ? coverage[x - textLeft]
                           : 0;
            };
            // The paper, and the letters where the text's row holds some.
            if (runLeft > runRight) {
                runLeft = 0;
                runRight = -1;
            }
            std::fill(line + runLeft, line + runRight + 1, label.paper);
            if (coverage != nullptr) {
                const i64 first = std::max(runLeft, textLeft);
                const i64 last = std::min(runRight, textLeft + mask->width - 1);
                for (i64 x = first; x <= last; ++x) {
                    if (const int letter = coverage[x - textLeft]; letter != 0) {
                        line[x] = mix(label.paper, label.paper, label.ink, 255, letter);
                    }
                }
            }
            for (i64 x = area.left; x < area.right; ++x) {
                if (x == runLeft && runLeft <= runRight) {
                    x = runRight;
                    continue;
                }
                const int letter = letterAt(x);
                const double dx =
                    std::fabs(static_cast<double>(x) + 0.5 - cx) - (halfWidth - corner);
                // The signed distance to the plate's rounded outline, negative inside.
                const double outside =
                    dx > 0 && dy > 0 ? std::sqrt(dx * dx + dy * dy) : std::max({dx, dy, 0.0});
                const double distance = outside + std::min(std::max(dx, dy), 0.0) - corner;
                const int plate =
                    static_cast<int>(std::lround(255 * std::clamp(0.5 - distance, 0.0, 1.0)));
                if (plate == 0) {
                    continue;
                }
                const int inner = static_cast<int>(
                    std::lround(255 * std::clamp(0.5 - (distance + label.border), 0.0, 1.0)));
                const int ink = std::max(plate - inner, letter * inner / 255);
                line[x] = mix(line[x], label.paper, label.ink, plate, std::min(ink, plate));
            }
        }
    }
}

}  // namespace lupora::render
