/*
 * Holds the rules of a work that need no drawing: label texts, the geometry of a callout's shapes,
 * and the changes of a whole document. The geometry works from a circle, whose radius is the half
 * width of the shape, and halfSize and cornerRadius give contains its outline. The Document
 * methods change the work and the entry in progress together, so that a half-entered pair does not
 * outlive the picture it was placed on.
 */
#include "document/Document.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lupora::document {

// Starts from an empty picture and takes over the identity alone, so the result can still be told
// apart from others without its pixels.
Picture Picture::withoutPixels() const {
    Picture stripped;
    stripped.strippedIdentity_ = identity();
    return stripped;
}

// Works on a copy, so the pictures of this work keep their pixels.
Work Work::withoutPixels() const {
    Work stripped = *this;
    stripped.forEachPicture([](Picture& picture) { picture = picture.withoutPixels(); });
    return stripped;
}

// The length is counted in code points, so a character outside the 16-bit range counts once. Text
// of spaces alone is refused, as are line breaks, controls and invisible format characters such as
// a zero-width joiner.
bool isLabelText(const QString& text) {
    const QList<uint> characters = text.toUcs4();
    if (characters.isEmpty() || characters.size() > kMaxLabelLength || text.trimmed().isEmpty()) {
        return false;
    }
    return std::none_of(characters.begin(), characters.end(), [](uint c) {
        const QChar::Category category = QChar::category(c);
        return category == QChar::Other_Control || category == QChar::Separator_Line ||
               category == QChar::Separator_Paragraph || category == QChar::Other_Format ||
               category == QChar::Other_Surrogate || category == QChar::Other_NotAssigned;
    });
}

QString Work::labelText(std::size_t index) const {
    if (index >= callouts.size()) {
        return {};
    }
    const Label& label = callouts[index].label;
    if (label.kind == LabelKind::None) {
        return {};
    }
    if (label.kind == LabelKind::Text) {
        return label.text;
    }
    const auto counted = [](const Callout& callout) {
        return callout.label.kind == LabelKind::Number || callout.label.kind == LabelKind::Letter;
    };
    // Numbers and letters share one sequence, while callouts with a free text or no label are
    // passed over. With Number, Text, Letter in that order, the third has one counted callout
    // before it, so its ordinal is 2 and its label "B".
    const auto before = std::count_if(
        callouts.begin(), callouts.begin() + static_cast<std::ptrdiff_t>(index), counted);
    return orderedLabelText(label.kind, static_cast<qint64>(before) + 1);
}

QString orderedLabelText(LabelKind kind, qint64 ordinal) {
    if (kind == LabelKind::Number) {
        return QString::number(ordinal);
    }
    // A, B, ... Z, AA, AB, ... as a spreadsheet's columns.
    QString letters;
    // There is no digit for zero, hence the decrement before each division. For 28: 27 gives B and
    // leaves 1, then 0 gives A, so "AB"; 26 gives Z and stops. An ordinal of 0 or less gives an
    // empty text.
    while (ordinal > 0) {
        --ordinal;
        letters.prepend(QChar(u'A' + static_cast<char16_t>(ordinal % 26)));
        ordinal /= 26;
    }
    return letters;
}

HalfSize Callout::halfSize(const Circle& circle) const {
    const double radius = circle.radius;
    if (shape == Shape::Rectangle) {
        return {radius, radius / std::clamp(aspect, kMinAspect, kMaxAspect)};
    }
    return {radius, radius};
}

double Callout::cornerRadius(const Circle& circle) const {
    switch (shape) {
        case Shape::Circle:
            return circle.radius;
        case Shape::Rounded:
            // A quarter of the half side: clearly rounded, and still a square.
            return circle.radius / 4.0;
        case Shape::Square:
        case Shape::Rectangle:
            break;
    }
    return 0;
}

// The edge itself is outside: for a circle of radius 5, an offset of (3, 4) gives 25 < 25, which
// is false.
bool Callout::contains(const Circle& circle, const Point& point) const {
    if (circle.radius <= 0) {
        return false;
    }
    const double dx = std::abs(static_cast<double>(point.x) - circle.centre.x);
    const double dy = std::abs(static_cast<double>(point.y) - circle.centre.y);
    if (shape == Shape::Circle) {
        // Exactly, in integers: the squares of 32-bit differences need more than 53 bits.
        const auto ux = static_cast<unsigned __int128>(dx);
        const auto uy = static_cast<unsigned __int128>(dy);
        const auto r = static_cast<unsigned __int128>(circle.radius);
        return ux * ux + uy * uy < r * r;
    }
    const HalfSize half = halfSize(circle);
    if (dx >= half.width || dy >= half.height) {
        return false;
    }
    const double corner = cornerRadius(circle);
    // Offsets past the centre of the corner's arc; only where both are positive does the arc
    // decide. For a rounded shape of radius 40 the corner is 10: offset (36, 36) gives 72 < 100,
    // inside, and (39, 39) gives 162, outside.
    const double cx = dx - (half.width - corner);
    const double cy = dy - (half.height - corner);
    return cx <= 0 || cy <= 0 || cx * cx + cy * cy < corner * corner;
}

// Gives the radius at which the shape's outline, kept on the same centre, would pass through the
// point.
double Callout::reach(const Circle& circle, const Point& point) const {
    const double dx = std::abs(static_cast<double>(point.x) - circle.centre.x);
    // A rectangle is a square stretched across: its height scaled up by the ratio.
    const double dy = std::abs(static_cast<double>(point.y) - circle.centre.y) *
                      (shape == Shape::Rectangle ? std::clamp(aspect, kMinAspect, kMaxAspect) : 1);
    switch (shape) {
        case Shape::Circle:
            return std::hypot(dx, dy);
        case Shape::Square:
        case Shape::Rectangle:
            return std::max(dx, dy);
        case Shape::Rounded:
            break;
    }
    // A rounded square of half side s has corners of radius s / 4 centred at 3s / 4 from its
    // centre: on a side while the smaller offset is within 3/4 of the larger, and otherwise on
    // a corner, where (dx - 3s/4)^2 + (dy - 3s/4)^2 = (s/4)^2: the smaller root, the one with
    // the point on the corner's outer side.
    const double large = std::max(dx, dy);
    const double small = std::min(dx, dy);
    if (small <= 0.75 * large) {
        return large;
    }
    const double a = 0.75;
    const double b = 0.25;
    const double quadratic = 2 * a * a - b * b;
    const double half = a * (dx + dy);
    const double discriminant = half * half - quadratic * (dx * dx + dy * dy);
    // The floor at zero keeps the square root from a negative argument. Both branches meet at the
    // 3/4 limit: offsets 4 and 3 give (5.25 - 1) / 1.0625 = 4, the larger offset.
    return (half - std::sqrt(std::max(discriminant, 0.0))) / quadratic;
}

void Entry::restart() {
    step = kSmallCentre;
    detail.radius = 0;
    lens.radius = 0;
}

// The callouts go with the old picture, and the entry starts again; the rest of the work, such as
// its outline, stays.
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
    // Compared before the assignment below overwrites the old background. When it is unchanged,
    // the entry in progress is kept.
    const bool newBackground = !(work.background == restored.background);
    work = restored;
    if (newBackground) {
        entry.restart();
        if (work.background.isNull()) {
            // Set after restart(), which writes the step itself.
            entry.step = kNoPicture;
        }
    }
}

}  // namespace lupora::document
