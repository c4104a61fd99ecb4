/*
 * Cuts out what each lens shows and arranges these pictures, with optional overviews, into a
 * comparison sheet or separate crop files. sheetPhotoOf reduces a finished work to small images,
 * so the full photo need not be kept until the sheet is made. layOut then computes the positions
 * once for both composeSheet and sheetSvg, which keeps the raster and SVG forms of a sheet in
 * step. Its result points into the caller's SheetPhoto list, which must stay alive and unchanged
 * while it is drawn. Crops and sheets end in writePicture, except an SVG sheet, which writeSheet
 * writes itself.
 */
#include "series/Sheet.h"

#include "pictures/FinalPicture.h"
#include "pictures/PictureError.h"
#include "pictures/PictureLimits.h"
#include "pictures/SaveOptions.h"
#include "pictures/SourceMetadata.h"
#include "platform/Canvas.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace lupora::series {
namespace {

// Pixels left around the sheet and between its cells.
constexpr int kMargin = 8;

// Labels need fonts, which only an application with a window system (even offscreen) has.
bool canWrite() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The names are written at a size that stays readable once a sheet of large lenses is shown
// scaled down: a fourteenth of the widest cell, 13 to 48 pixels.
QFont labelFont(int widest) {
    QFont font = QGuiApplication::font();
    // A widest cell of 320 gives 22 pixels (320 / 14 in whole numbers); a width of 0 gives the
    // minimum, 13.
    font.setPixelSize(std::clamp(widest / 14, 13, 48));
    return font;
}

}  // namespace

QImage lensPixels(const document::Work& work, std::size_t index,
                  const render::RenderOptions& options) {
    // at() throws for an index the work does not have.
    const document::Callout& callout = work.callouts.at(index);
    const document::HalfSize half = callout.halfSize(callout.lens);
    // Rounding up keeps partly covered edge pixels, and the extra 1 below is the centre pixel: a
    // half width of 10.5 gives a reach of 11 and a box 23 pixels wide.
    const auto reachX = static_cast<std::int64_t>(std::ceil(half.width));
    const auto reachY = static_cast<std::int64_t>(std::ceil(half.height));
    const std::int64_t left = callout.lens.centre.x - reachX;
    const std::int64_t top = callout.lens.centre.y - reachY;
    QImage box = pictures::allocatePicture(static_cast<int>(2 * reachX + 1),
                                           static_cast<int>(2 * reachY + 1));
    box.fill(kSheetPaper);
    // The canvas covers the box at its position on the photo, so the work is drawn at scale 1 with
    // its usual coordinates and only this window is composed.
    platform::Canvas canvas(box, left, top);
    render::drawWork(work, canvas, 1.0, work.outline, options);
    const QSize photo = work.background.size();
    for (int y = 0; y < box.height(); ++y) {
        // Pixels are written as 32-bit values, so the picture from allocatePicture must have 32
        // bits per pixel.
        auto* row = reinterpret_cast<QRgb*>(box.scanLine(y));
        for (int x = 0; x < box.width(); ++x) {
            // Positions stay in 64 bits because the box may reach past the photo, or past what 32
            // bits hold. The test of `onPhoto` comes first, so only coordinates within the photo
            // are narrowed.
            const std::int64_t px = left + x;
            const std::int64_t py = top + y;
            const bool onPhoto = px >= 0 && py >= 0 && px < photo.width() && py < photo.height();
            if (!onPhoto || !callout.contains(callout.lens, {static_cast<std::int32_t>(px),
                                                             static_cast<std::int32_t>(py)})) {
                row[x] = kSheetPaper;
            }
        }
    }
    return box;
}

QString cropName(const QString& photo, std::size_t index) {
    return QStringLiteral("%1-loupe-%2.png")
        .arg(QFileInfo(photo).completeBaseName())
        .arg(index + 1);
}

QStringList writeCrops(const document::Work& work, const QString& photo, const QString& folder,
                       const render::RenderOptions& options) {
    QStringList written;
    for (std::size_t i = 0; i < work.callouts.size(); ++i) {
        const QString path = QDir(folder).filePath(cropName(photo, i));
        // A failed write throws and ends the loop: the crops already written stay in the folder,
        // and their list is not returned.
        writePicture(lensPixels(work, i, options), path);
        written << path;
    }
    return written;
}

QImage overviewOf(const document::Work& work, const render::RenderOptions& options, int width) {
    // Composed at full size, then reduced with its proportions kept: 4000x3000 at a width of 320
    // becomes 320x240.
    const QImage whole = pictures::composeFinalPicture(work, options);
    return whole.width() <= width ? whole : whole.scaledToWidth(width, Qt::SmoothTransformation);
}

SheetPhoto sheetPhotoOf(const document::Work& done, const QString& path,
                        const render::RenderOptions& options, bool overview) {
    SheetPhoto photo;
    photo.name = QFileInfo(path).fileName();
    for (std::size_t i = 0; i < done.callouts.size(); ++i) {
        photo.lenses.push_back(lensPixels(done, i, options));
    }
    // Left null otherwise, which is how layOut knows that the sheet has no overviews.
    if (overview) {
        photo.overview = overviewOf(done, options, kOverviewWidth);
    }
    return photo;
}

namespace {

// Where everything of a sheet goes: each cell's picture and its photo's name under it.
struct Placed {
    // Not owned: points into the SheetPhoto list, or to layOut's static null image for a blank
    // cell.
    const QImage* picture = nullptr;
    QRect cell;
    QRect label;
    QString name;
};
struct Layout {
    QSize size;
    // Empty when no text can be drawn; the labels then take no height and every name stays empty.
    std::optional<QFont> font;
    std::vector<std::vector<Placed>> items;  // [row][column]
};

// Measures the columns and rows from the pictures, picks the font from the widest column, widens
// the columns for the names, then walks the grid to place each cell. A "kind" is the overview or
// one callout; `byPhoto` only decides whether kinds run across or down.
Layout layOut(const std::vector<SheetPhoto>& photos, bool byPhoto) {
    // The first photo decides for the whole sheet, so the photos should all have an overview or
    // all have none.
    const bool overviews = !photos.empty() && !photos.front().overview.isNull();
    std::size_t callouts = 0;
    for (const SheetPhoto& photo : photos) {
        // The photo with the most lenses sets the number of kinds; the others get blank cells at
        // the end.
        callouts = std::max(callouts, photo.lenses.size());
    }
    const std::size_t kinds = callouts + (overviews ? 1 : 0);
    const std::size_t rows = byPhoto ? photos.size() : kinds;
    const std::size_t columns = byPhoto ? kinds : photos.size();
    // The picture and the photo of each cell.
    const auto at = [&](std::size_t row, std::size_t column) -> std::pair<const QImage*, int> {
        const std::size_t photo = byPhoto ? row : column;
        std::size_t kind = byPhoto ? column : row;
        if (overviews && kind == 0) {
            return {&photos[photo].overview, static_cast<int>(photo)};
        }
        // The overview takes kind 0 and shifts the lenses by one: with overviews, kind 2 is lens
        // 1.
        kind -= overviews ? 1 : 0;
        // Static because the layout keeps its address after this function returns.
        static const QImage none;
        return {kind < photos[photo].lenses.size() ? &photos[photo].lenses[kind] : &none,
                static_cast<int>(photo)};
    };
    std::vector<int> widths(columns, 0), heights(rows, 0);
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            // A null picture measures 0 by 0, so a blank cell enlarges nothing.
            const QImage& cell = *at(r, c).first;
            widths[c] = std::max(widths[c], cell.width());
            heights[r] = std::max(heights[r], cell.height());
        }
    }
    Layout layout;
    if (canWrite()) {
        // With no columns there is no maximum to dereference, hence the 0.
        layout.font =
            labelFont(widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end()));
    }
    const int label = layout.font ? QFontMetrics(*layout.font).height() + 4 : 0;
    if (layout.font) {
        const QFontMetrics metrics(*layout.font);
        for (std::size_t c = 0; c < columns; ++c) {
            for (std::size_t r = 0; r < rows; ++r) {
                // Done after the font is chosen: its size depends on the pictures' widths alone,
                // so a long name widens its column without enlarging the text.
                widths[c] =
                    std::max(widths[c], metrics.horizontalAdvance(photos[at(r, c).second].name));
            }
        }
    }
    layout.items.assign(rows, std::vector<Placed>(columns));
    int y = kMargin;
    int x = kMargin;
    for (std::size_t r = 0; r < rows; ++r) {
        x = kMargin;
        for (std::size_t c = 0; c < columns; ++c) {
            const auto [cell, photo] = at(r, c);
            Placed& placed = layout.items[r][c];
            placed.picture = cell;
            // Centred across the column but aligned with the top of the row: a picture 60 wide in
            // a column of 100 starts 20 pixels in.
            placed.cell = QRect(QPoint(x + (widths[c] - cell->width()) / 2, y), cell->size());
            if (label > 0 && !cell->isNull()) {
                // Directly under this picture, even where a taller one makes the row deeper. A
                // blank cell gets no name.
                placed.label = QRect(x, y + cell->height(), widths[c], label);
                placed.name = photos[static_cast<std::size_t>(photo)].name;
            }
            x += widths[c] + kMargin;
        }
        y += heights[r] + label + kMargin;
    }
    // x and y have already passed the last margin: columns of 100 and 50 give 8 + 108 + 58 = 174.
    layout.size = QSize(std::max(x, kMargin), y);
    // Without a column x never left the first margin, so the width is set to the two margins.
    if (columns == 0) {
        layout.size.setWidth(2 * kMargin);
    }
    return layout;
}

}  // namespace

Sheet composeSheet(const std::vector<SheetPhoto>& photos, bool byPhoto) {
    const Layout layout = layOut(photos, byPhoto);
    Sheet sheet;
    sheet.picture = pictures::allocatePicture(layout.size.width(), layout.size.height());
    sheet.picture.fill(kSheetPaper);
    QPainter painter(&sheet.picture);
    if (layout.font) {
        painter.setFont(*layout.font);
    }
    painter.setPen(Qt::black);
    for (const std::vector<Placed>& row : layout.items) {
        sheet.cells.emplace_back();
        for (const Placed& placed : row) {
            // A null picture draws nothing, but its empty rectangle is still recorded so that
            // `cells` keeps its [row][column] positions.
            painter.drawImage(placed.cell.topLeft(), *placed.picture);
            sheet.cells.back().push_back(placed.cell);
            if (!placed.name.isEmpty()) {
                painter.drawText(placed.label, Qt::AlignHCenter | Qt::AlignVCenter, placed.name);
            }
        }
    }
    return sheet;
}

QByteArray sheetSvg(const std::vector<SheetPhoto>& photos, bool byPhoto) {
    const Layout layout = layOut(photos, byPhoto);
    QByteArray svg;
    // arg leaves "%%" alone, and the replacement then turns "100%%" into the "100%" that SVG
    // expects.
    svg += QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
               "viewBox=\"0 0 %1 %2\">\n<rect width=\"100%%\" height=\"100%%\" "
               "fill=\"#ffffff\"/>\n")
               .arg(layout.size.width())
               .arg(layout.size.height())
               .replace(QStringLiteral("%%"), QStringLiteral("%"))
               .toUtf8();
    // The 13 is never written out: without a font the names are empty and no text element is made.
    const int fontSize = layout.font ? layout.font->pixelSize() : 13;
    for (const std::vector<Placed>& row : layout.items) {
        for (const Placed& placed : row) {
            if (placed.picture->isNull()) {
                continue;
            }
            // Each picture is encoded in memory and embedded as base64, so the SVG needs no file
            // beside it.
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            pictures::encodePicture(*placed.picture, pictures::SaveFormat::Png, 100, {}, buffer);
            svg += QStringLiteral(
                       "<image x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" "
                       "style=\"image-rendering:pixelated\" href=\"data:image/png;base64,")
                       .arg(placed.cell.x())
                       .arg(placed.cell.y())
                       .arg(placed.cell.width())
                       .arg(placed.cell.height())
                       .toUtf8() +
                   png.toBase64() + "\"/>\n";
            if (!placed.name.isEmpty()) {
                // The text is anchored on the centre of its label in both directions, as the
                // raster sheet centres it. The name is escaped because a file name may hold & or
                // <, which would break the XML.
                svg += QStringLiteral(
                           "<text x=\"%1\" y=\"%2\" font-family=\"sans-serif\" "
                           "font-size=\"%3\" text-anchor=\"middle\" "
                           "dominant-baseline=\"middle\">%4</text>\n")
                           .arg(placed.label.center().x())
                           .arg(placed.label.center().y())
                           .arg(fontSize)
                           .arg(placed.name.toHtmlEscaped())
                           .toUtf8();
            }
        }
    }
    return svg + "</svg>\n";
}

void writeSheet(const std::vector<SheetPhoto>& photos, bool byPhoto, const QString& path) {
    // A name without a known format compares unequal and goes on to writePicture, which makes it a
    // PNG.
    if (pictures::saveFormatOfName(path) == pictures::SaveFormat::Svg) {
        const QByteArray svg = sheetSvg(photos, byPhoto);
        pictures::writeFileAtomically(path, [&](QIODevice& out) {
            // A short write has to throw: returning normally would let an incomplete file count as
            // finished.
            if (out.write(svg) != svg.size()) {
                throw pictures::PictureError(out.errorString());
            }
        });
        return;
    }
    writePicture(composeSheet(photos, byPhoto).picture, path);
}

void writePicture(const QImage& picture, const QString& path) {
    const std::optional<pictures::SaveFormat> format = pictures::saveFormatOfName(path);
    // JPEG goes through its own writer, which handles the file by itself; the other formats are
    // encoded into the device that writeFileAtomically provides.
    if (format == pictures::SaveFormat::Jpeg) {
        pictures::writeJpegFile(path, picture);
        return;
    }
    pictures::writeFileAtomically(path, [&](QIODevice& out) {
        pictures::encodePicture(picture, format.value_or(pictures::SaveFormat::Png),
                                pictures::kDefaultQuality, {}, out);
    });
}

}  // namespace lupora::series
