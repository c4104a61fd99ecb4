/*
 * Converts a callout's numbers to the text of editing fields and back. fieldText formats one
 * value; typeField parses what was typed, checks it against the picture's size or fixed bounds,
 * and returns either a changed copy of the callout or a French message saying why it was refused.
 * The work itself is only read, so a refused entry leaves it untouched and an accepted one takes
 * effect when the caller stores the copy. detailReachesPastEdge is a separate test of whether a
 * detail extends beyond the picture.
 */
#include "editing/CalloutFields.h"

#include "editing/Adjusting.h"
#include "platform/Rounding.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lupora::editing {
namespace {

using document::Callout;
using document::Circle;

// A ratio as it is typed and shown: French decimals, no trailing zeros, at most three places.
QString decimalText(double value) {
    QLocale french(QLocale::French);
    // Without group separators, a shown value such as 1234,5 can be read back by parseDecimal.
    french.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = french.toString(value, 'f', 3);
    // Trimming requires a comma, so the zeros of a whole number survive: "2,500" becomes "2,5",
    // and "100,000" loses its decimals and comma, then stops at "100".
    while (text.contains(QLatin1Char(',')) && (text.endsWith('0') || text.endsWith(','))) {
        text.chop(1);
    }
    return text;
}

// The number typed, with a comma or a point, spaces around it allowed.
std::optional<double> parseDecimal(const QString& text) {
    QString plain = text.trimmed();
    // A comma is always a decimal mark, never a thousands separator: "1,234" reads as 1.234, and
    // "1.234,5" fails because it ends up with two points.
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    // Qt also reads "inf" and "nan" as numbers; they are refused here, before any range check,
    // because a comparison with NaN is always false and would let it through.
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Decimals, empty text and numbers too large for 64 bits all give nothing.
std::optional<std::int64_t> parseWhole(const QString& text) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

std::int64_t largerSide(const document::Work& work) {
    // The floor of 1 leaves a valid radius range, 1 to 1, when there is no background.
    return std::max<std::int64_t>({work.background.width(), work.background.height(), 1});
}

}  // namespace

QString fieldText(const Callout& callout, Field field) {
    switch (field) {
        case Field::DetailX:
            return QString::number(callout.detail.centre.x);
        case Field::DetailY:
            return QString::number(callout.detail.centre.y);
        case Field::DetailRadius:
            return QString::number(callout.detail.radius);
        case Field::LensX:
            return QString::number(callout.lens.centre.x);
        case Field::LensY:
            return QString::number(callout.lens.centre.y);
        case Field::LensRadius:
            return QString::number(callout.lens.radius);
        case Field::Magnification:
            // A detail without a radius has no ratio, so the field is blank. Unlike
            // magnification(), this still gives the ratio when the lens shows its own picture.
            if (callout.detail.radius <= 0) {
                return {};
            }
            return decimalText(static_cast<double>(callout.lens.radius) / callout.detail.radius);
        case Field::Aspect:
            return decimalText(callout.aspect);
    }
    return {};
}

FieldChange typeField(const document::Work& work, std::size_t index, Field field,
                      const QString& text, bool keepMagnification) {
    if (index >= work.callouts.size()) {
        return {std::nullopt,
                QCoreApplication::translate("CalloutFields", "Ces cercles n'existent plus.")};
    }
    // The lambdas below write through references into this copy and then return it, so they must
    // be given members of this callout and not of the work.
    Callout callout = work.callouts[index];
    const std::int64_t width = work.background.width();
    const std::int64_t height = work.background.height();
    const std::int64_t maxRadius = largerSide(work);

    const auto position = [&](std::int32_t& coordinate, std::int64_t extent) -> FieldChange {
        const auto value = parseWhole(text);
        // A width of 800 accepts 0 to 799. Without a picture the extent counts as 1, leaving 0 as
        // the one position accepted, in agreement with the message.
        if (!value || *value < 0 || *value >= std::max<std::int64_t>(extent, 1)) {
            return {std::nullopt,
                    QCoreApplication::translate(
                        "CalloutFields", "Un centre est sur la photo : un nombre entier de 0 à %1.")
                        .arg(std::max<std::int64_t>(extent - 1, 0))};
        }
        coordinate = static_cast<std::int32_t>(*value);
        return {callout, {}};
    };
    const auto radius = [&](Circle& changed, Circle& other) -> FieldChange {
        const auto value = parseWhole(text);
        // The range is checked in 64 bits before the value is narrowed to a 32-bit radius.
        if (!value || *value < 1 || *value > maxRadius) {
            return {std::nullopt,
                    QCoreApplication::translate(
                        "CalloutFields",
                        "Un rayon est un nombre entier de 1 à %1 (le plus grand côté de la "
                        "photo).")
                        .arg(maxRadius)};
        }
        // The old radius is saved before being overwritten, since keptRadius needs it for the
        // ratio.
        const std::int32_t was = changed.radius;
        changed.radius = static_cast<std::int32_t>(*value);
        if (keepMagnification) {
            other.radius = keptRadius(changed.radius, other.radius, was);
            // Keeping the ratio can push the other circle over the limit even when the typed
            // radius is within it: on a picture whose larger side is 100, changing a detail from
            // 20 to 50 with a lens of 50 would need a lens of 125. The whole entry is then
            // refused, not just the second radius.
            if (other.radius > maxRadius) {
                return {std::nullopt,
                        QCoreApplication::translate(
                            "CalloutFields",
                            "Avec ce rayon et le grossissement gardé, l'autre cercle dépasserait "
                            "%1 pixels.")
                            .arg(maxRadius)};
            }
        }
        return {callout, {}};
    };

    switch (field) {
        case Field::DetailX:
            return position(callout.detail.centre.x, width);
        case Field::DetailY:
            return position(callout.detail.centre.y, height);
        case Field::LensX:
            return position(callout.lens.centre.x, width);
        case Field::LensY:
            return position(callout.lens.centre.y, height);
        case Field::DetailRadius:
            return radius(callout.detail, callout.lens);
        case Field::LensRadius:
            return radius(callout.lens, callout.detail);
        case Field::Magnification: {
            const auto value = parseDecimal(text);
            if (!value || *value < 1) {
                return {std::nullopt,
                        QCoreApplication::translate("CalloutFields",
                                                    "Le grossissement est un nombre de 1 ou plus, "
                                                    "comme 2,5.")};
            }
            if (callout.detail.radius <= 0) {
                return {std::nullopt,
                        QCoreApplication::translate("CalloutFields",
                                                    "Le petit cercle n'a pas de rayon à grossir.")};
            }
            // The detail stays as it is and the lens takes the rounded product: 30 at 2,5 gives
            // 75.
            const double lens = static_cast<double>(platform::rnd(callout.detail.radius * *value));
            // The highest ratio offered in the message is cut down to three decimals, not rounded
            // up, so that it does not exceed the limit: a limit of 1000 with a detail of 30 gives
            // 33,333.
            if (lens > static_cast<double>(maxRadius)) {
                return {std::nullopt,
                        QCoreApplication::translate(
                            "CalloutFields",
                            "Avec ce grossissement, le rayon de la loupe dépasserait %1 pixels : "
                            "au plus × %2.")
                            .arg(maxRadius)
                            .arg(decimalText(std::floor(static_cast<double>(maxRadius) * 1000 /
                                                        callout.detail.radius) /
                                             1000))};
            }
            callout.lens.radius = static_cast<std::int32_t>(lens);
            return {callout, {}};
        }
        case Field::Aspect: {
            const auto value = parseDecimal(text);
            // Both bounds are themselves accepted.
            if (!value || *value < document::kMinAspect || *value > document::kMaxAspect) {
                return {std::nullopt,
                        QCoreApplication::translate(
                            "CalloutFields",
                            "Le rapport largeur sur hauteur est un nombre de 0,01 à 100, "
                            "comme 1,5.")};
            }
            callout.aspect = *value;
            return {callout, {}};
        }
    }
    // Each case above returns, so only a value matching none of them gets here, and it yields
    // neither a callout nor a message.
    return {std::nullopt, {}};
}

bool detailReachesPastEdge(const Callout& callout, std::int64_t width, std::int64_t height) {
    // The extent depends on the shape, so a rectangle is tested with its own half height. On a
    // picture 100 wide, a detail centred at x 90 may have a half width of 10, while 11 reaches
    // past the right edge; centred at x 10, it may have 11, while 12 reaches past the left one.
    const document::HalfSize half = callout.halfSize(callout.detail);
    const double x = callout.detail.centre.x;
    const double y = callout.detail.centre.y;
    // The detail holds the pixels strictly inside it: it reaches past the edge when it holds
    // the first pixel beyond one, at -1 or at the picture's width or height.
    return x - half.width < -1 || y - half.height < -1 ||
           x + half.width > static_cast<double>(width) ||
           y + half.height > static_cast<double>(height);
}

}  // namespace lupora::editing
