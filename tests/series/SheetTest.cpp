// The comparison sheet and the crops show the lens pixels of each final picture: a lens's box
// as the whole composition has it, paper outside its shape and beyond the photo.
#include "series/Sheet.h"

#include "pictures/FinalPicture.h"

#include "support/Pixels.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace lupora::series {
namespace {

using testing::positionCoded;

// Compares three results with one another: the pixels cut out for a single lens, the sheet that
// lays them out in cells, and the SVG form of that sheet. The lens pixels are checked against the
// whole final picture first; the sheet tests then take them as their reference, so a failure in
// the first test puts the others in doubt too. Each test draws on the work built here, whose first
// three callouts stay at fixed places whatever the size, while the fourth follows the bottom right
// corner.
document::Work workOn(QSize size) {
    document::Work work;
    work.background = positionCoded(size.width(), size.height());
    work.outline = {3, platform::clRed};
    document::Callout circle{{10, {40, 40}}, {30, {120, 60}}};
    document::Callout square{{6, {150, 110}}, {18, {60, 110}}};
    square.shape = document::Shape::Rounded;
    document::Callout rectangle{{5, {20, 120}}, {16, {100, 120}}};
    rectangle.shape = document::Shape::Rectangle;
    rectangle.aspect = 1.7;
    // Its lens reaches past the bottom right corner.
    document::Callout edge{{8, {30, 90}}, {20, {size.width() - 6, size.height() - 4}}};
    work.callouts = {circle, square, rectangle, edge};
    return work;
}

class LensPixels : public ::testing::TestWithParam<bool> {};

TEST_P(LensPixels, AreThoseOfTheWholeFinalPicture) {
    render::RenderOptions options;
    options.smooth = GetParam();
    const document::Work work = workOn({200, 150});
    const QImage whole = pictures::composeFinalPicture(work, options);
    for (std::size_t i = 0; i < work.callouts.size(); ++i) {
        const document::Callout& callout = work.callouts[i];
        const QImage lens = lensPixels(work, i, options);
        const document::HalfSize half = callout.halfSize(callout.lens);
        // The box reaches a whole number of pixels to each side of the centre, so its width is
        // odd: a half width of 20.4 is rounded up to 21 and gives 43 columns.
        const int left = callout.lens.centre.x - static_cast<int>(std::ceil(half.width));
        const int top = callout.lens.centre.y - static_cast<int>(std::ceil(half.height));
        ASSERT_EQ(lens.width(), 2 * static_cast<int>(std::ceil(half.width)) + 1);
        int inside = 0;
        for (int y = 0; y < lens.height(); ++y) {
            for (int x = 0; x < lens.width(); ++x) {
                const QPoint at(left + x, top + y);
                // The box may extend beyond the photo, so the bounds are tested first, and `whole`
                // is read below only where this is true.
                const bool shown =
                    whole.rect().contains(at) && callout.contains(callout.lens, {at.x(), at.y()});
                inside += shown ? 1 : 0;
                ASSERT_EQ(lens.pixel(x, y), shown ? whole.pixel(at) : kSheetPaper)
                    << "callout " << i << " at " << x << "," << y;
            }
        }
        // Without this, a lens made of nothing but paper could pass the comparison above.
        EXPECT_GT(inside, 100) << "callout " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Renderings, LensPixels, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "smooth" : "exact"; });

// Every cell of the sheet, in either orientation, with or without overviews, is its picture.
TEST(Sheet, CellsAreTheLensPixelsOfEachPhoto) {
    std::vector<SheetPhoto> photos;
    for (const QSize size : {QSize(200, 150), QSize(260, 170)}) {
        const document::Work work = workOn(size);
        SheetPhoto photo{QStringLiteral("photo %1").arg(size.width()), {}, {}};
        for (std::size_t i = 0; i < work.callouts.size(); ++i) {
            photo.lenses.push_back(lensPixels(work, i, {}));
        }
        photo.overview = overviewOf(work, {}, 100);
        photos.push_back(photo);
    }
    for (const bool overviews : {false, true}) {
        // A fresh copy for each round: the first one clears the overviews, which the second still
        // needs.
        std::vector<SheetPhoto> given = photos;
        if (!overviews) {
            for (SheetPhoto& photo : given) {
                photo.overview = QImage();
            }
        }
        for (const bool byPhoto : {false, true}) {
            const Sheet sheet = composeSheet(given, byPhoto);
            // The work's four lenses, plus the overview when there is one. By photo, the outer
            // index of `cells` is the photo and the inner one the kind; otherwise they swap.
            const std::size_t kinds = 4 + (overviews ? 1 : 0);
            ASSERT_EQ(sheet.cells.size(), byPhoto ? 2 : kinds);
            for (std::size_t p = 0; p < 2; ++p) {
                for (std::size_t k = 0; k < kinds; ++k) {
                    const QRect cell = byPhoto ? sheet.cells[p][k] : sheet.cells[k][p];
                    // The overview takes kind 0 and shifts the lenses by one, so kind 1 is then
                    // lens 0.
                    const QImage& wanted = overviews && k == 0
                                               ? given[p].overview
                                               : given[p].lenses[k - (overviews ? 1 : 0)];
                    // Image equality includes the size, so a cell larger or smaller than its
                    // picture fails as well.
                    EXPECT_EQ(sheet.picture.copy(cell), wanted)
                        << "photo " << p << ", cell " << k << (byPhoto ? " by photo" : "");
                }
            }
        }
    }
    EXPECT_EQ(photos[0].overview.width(), 100);
    // The overview keeps the photo's proportions: 150 * 100 / 200 = 75.
    EXPECT_EQ(photos[0].overview.height(), 75);
}

// The SVG sheet places the very pictures of the cells where the picture sheet has them, and
// names each photo in a text.
TEST(Sheet, TheSvgHoldsTheCellsAtTheirPlaces) {
    std::vector<SheetPhoto> photos;
    for (const QSize size : {QSize(200, 150), QSize(130, 90)}) {
        const document::Work work = workOn(size);
        // The name holds characters that XML must escape; the reader below gives them back only if
        // the SVG escaped them properly.
        SheetPhoto photo{QStringLiteral("<photo> & %1").arg(size.width()), {}, {}};
        for (std::size_t i = 0; i < work.callouts.size(); ++i) {
            photo.lenses.push_back(lensPixels(work, i, {}));
        }
        photos.push_back(photo);
    }
    // Composed from the same photos in the same orientation as the SVG, so that the cells can be
    // compared one to one.
    const Sheet sheet = composeSheet(photos, false);
    QXmlStreamReader svg(sheetSvg(photos, false));
    std::vector<QRect> places;
    std::vector<QImage> pictures;
    QStringList names;
    while (!svg.atEnd()) {
        if (svg.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QXmlStreamAttributes a = svg.attributes();
        if (svg.name() == QLatin1String("image")) {
            places.emplace_back(a.value("x").toInt(), a.value("y").toInt(),
                                a.value("width").toInt(), a.value("height").toInt());
            const QString href = a.value("href").toString();
            // The picture is embedded as a data URI, whose base64 part starts after the comma.
            pictures.push_back(QImage::fromData(
                QByteArray::fromBase64(href.mid(href.indexOf(',') + 1).toLatin1())));
        } else if (svg.name() == QLatin1String("text")) {
            names << svg.readElementText();
        }
    }
    // The reader also reports its end on malformed XML, so an error has to be told apart from a
    // complete document.
    ASSERT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    ASSERT_EQ(places.size(), 8u);
    for (std::size_t k = 0; k < 4; ++k) {
        for (std::size_t p = 0; p < 2; ++p) {
            // The images come row by row, a row for each lens and a column for each photo: lens 2
            // of photo 1 is at 2 * 2 + 1 = 5.
            EXPECT_EQ(places[2 * k + p], sheet.cells[k][p]);
            // A decoded picture may have another pixel format than the lens, which alone would
            // make them unequal, so both are converted.
            EXPECT_EQ(pictures[2 * k + p].convertToFormat(QImage::Format_RGB32),
                      photos[p].lenses[k].convertToFormat(QImage::Format_RGB32));
        }
    }
    EXPECT_EQ(names.size(), 8);
    // Index 1 is the second photo's name in the first row, as there is one text for each of the
    // eight cells.
    EXPECT_EQ(names.value(1), "<photo> & 130");
}

}  // namespace
}  // namespace lupora::series
