#include "document/Document.h"

#include <gtest/gtest.h>

namespace lupora::document {
namespace {

TEST(Document, StartsEmptyAndWaitingForAPicture) {
    const Document doc;
    EXPECT_EQ(doc.entry.step, 0);
    EXPECT_EQ(doc.work.background.width(), 0);
    EXPECT_EQ(doc.work.background.height(), 0);
    EXPECT_TRUE(doc.work.background.isNull());
    EXPECT_FALSE(doc.work.hasPicture());
    EXPECT_EQ(doc.work.metadata, nullptr);
    EXPECT_TRUE(doc.work.callouts.empty());
    EXPECT_EQ(doc.entry.detail, Circle{});
    EXPECT_EQ(doc.entry.lens, Circle{});
}

TEST(Document, ACopyOfACalloutIsIndependentAndEachNewCalloutHasAnEmptyPicture) {
    Callout first;
    EXPECT_EQ(first.picture.width(), 0);
    EXPECT_FALSE(first.hasOwnPicture());
    Callout copy = first;
    copy.picture = QImage(4, 3, QImage::Format_RGB32);
    copy.picture.fill(qRgb(0, 0, 0));
    EXPECT_EQ(first.picture.width(), 0) << "giving a copy a picture leaves the original";
    EXPECT_TRUE(copy.hasOwnPicture());

    // A copy shares the pixels until one of them changes them.
    Callout painted = copy;
    EXPECT_EQ(painted, copy);
    painted.picture.setPixel(1, 1, qRgb(255, 255, 255));
    EXPECT_EQ(copy.picture.pixel(1, 1), qRgb(0, 0, 0)) << "painting a copy leaves the original";
    EXPECT_FALSE(painted == copy);

    Callout second;
    EXPECT_EQ(second.picture.width(), 0);
    second.picture = QImage(2, 2, QImage::Format_RGB32);
    EXPECT_EQ(first.picture.width(), 0) << "each new callout has a picture of its own";
}

TEST(Document, ANewBackgroundEmptiesThePairsAndResetsTheEntryButKeepsTheCentres) {
    Document doc;
    doc.work.callouts.resize(3);
    doc.work.callouts[1].picture = QImage(5, 5, QImage::Format_RGB32);
    // A copy of the callout's picture: once the work lets go of it, the copy alone holds the
    // pixels.
    const QImage released = doc.work.callouts[1].picture;
    ASSERT_FALSE(released.isDetached());
    doc.entry.step = 3;
    doc.entry.detail = {12, {5, 6}};
    doc.entry.lens = {40, {70, 80}};
    doc.replaceBackground(QImage(30, 20, QImage::Format_RGB32));
    EXPECT_TRUE(doc.work.callouts.empty());
    EXPECT_TRUE(released.isDetached()) << "the pairs' pictures are released";
    EXPECT_EQ(doc.work.background.width(), 30);
    EXPECT_EQ(doc.work.background.height(), 20);
    EXPECT_EQ(doc.entry.step, 1);
    EXPECT_EQ(doc.entry.detail, (Circle{0, {5, 6}}));
    EXPECT_EQ(doc.entry.lens, (Circle{0, {70, 80}}));
}

}  // namespace
}  // namespace lupora::document
