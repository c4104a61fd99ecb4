#pragma once

#include "document/Document.h"
#include "render/Composition.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

namespace lupora::series {

// What a sheet and a crop show outside a lens's shape (a circle's corners), and between cells.
inline constexpr QRgb kSheetPaper = 0xFFFFFFFF;

// The pixels the lens of callout `index` shows in the final picture of `work` (composed as
// writeFinalPicture composes it with `options`, markers of no entry): the box of whole pixels
// around the lens, those outside the lens's shape, and those beyond the photo's edges, set to
// kSheetPaper. Only that box is composed.
QImage lensPixels(const document::Work& work, std::size_t index,
                  const render::RenderOptions& options);

// The name of callout `index`'s crop of `photo`: "NAME-loupe-N.png", N counted from 1.
QString cropName(const QString& photo, std::size_t index);

// Each callout's lens pixels as a PNG of its own in `folder`, named by cropName, each written
// completely or not at all. Returns the files written.
QStringList writeCrops(const document::Work& work, const QString& photo, const QString& folder,
                       const render::RenderOptions& options);

// The width a sheet's overviews of whole photos are scaled down to.
inline constexpr int kOverviewWidth = 320;

// The final picture of `work` scaled down (never up) to `width` pixels across.
QImage overviewOf(const document::Work& work, const render::RenderOptions& options, int width);

// One photo of a comparison sheet: its name, its callouts' lens pixels in order, and its
// overview (null when the sheet has none).
struct SheetPhoto {
    QString name;
    std::vector<QImage> lenses;
    QImage overview;
};

// What the sheet shows of the photo at `path` (named by its file name) whose work is `done`:
// each callout's lens pixels, and with `overview` the whole final picture scaled down to
// kOverviewWidth.
SheetPhoto sheetPhotoOf(const document::Work& done, const QString& path,
                        const render::RenderOptions& options, bool overview);

// The comparison sheet: a row per callout and a column per photo, or with `byPhoto` a row per
// photo and a column per callout; with overviews, a first row (or column) of them. Each cell
// shows its picture at its own scale, centred in its column, the photo's name under it; `cells`
// gives where each picture is, [row][column].
struct Sheet {
    QImage picture;
    std::vector<std::vector<QRect>> cells;
};
Sheet composeSheet(const std::vector<SheetPhoto>& photos, bool byPhoto);

// The same sheet as an SVG document: each cell's picture a PNG of its own at its place (shown
// with square pixels), each name a text.
QByteArray sheetSvg(const std::vector<SheetPhoto>& photos, bool byPhoto);

// The sheet written at `path`, completely or not at all: an SVG for a name ending in .svg, a
// picture in the format its name asks for otherwise (PNG when it names none).
void writeSheet(const std::vector<SheetPhoto>& photos, bool byPhoto, const QString& path);

// Writes a picture (the sheet, a crop) at `path` in the format its name asks for (PNG when it
// names none), completely or not at all.
void writePicture(const QImage& picture, const QString& path);

}  // namespace lupora::series
