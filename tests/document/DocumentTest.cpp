/*
 * Pins down a document's starting values, who shares a pair's picture, and what a new background
 * resets. Pairs are copied by value but hold their picture through a shared pointer, so sharing
 * and release are checked through pointers and not through pixels.
 */
#include "document/Document.h"

#include <gtest/gtest.h>

namespace lupora::document {
namespace {

TEST(Document, StartsEmptyAndWaitingForAPicture) {
    const Document doc;
    EXPECT_EQ(doc.etape, 0);
    EXPECT_EQ(doc.width_, 0);
    EXPECT_EQ(doc.height_, 0);
    EXPECT_TRUE(doc.bb.isNull());
    EXPECT_TRUE(doc.cercles.empty());
    EXPECT_TRUE(doc.b4.isNull());
    EXPECT_EQ(doc.cc, 0);
    EXPECT_EQ(doc.petitcercle, cercle{});
    ASSERT_NE(doc.lu.image, nullptr);
}

TEST(Document, CopiesOfAPairShareItsPictureAndEachNewPairHasItsOwn) {
    lupora first;
    ASSERT_NE(first.image, nullptr);
    EXPECT_EQ(first.image->width(), 0);
    lupora copy = first;
    *copy.image = QImage(4, 3, QImage::Format_RGB32);
    EXPECT_EQ(first.image->width(), 4) << "a copy refers to the same picture";
    lupora second;
    EXPECT_NE(second.image, first.image);
}

TEST(Document, ANewBackgroundEmptiesThePairsAndResetsTheEntryButKeepsTheCentres) {
    Document doc;
    doc.cercles.resize(3);
    // A weak pointer does not keep the picture alive, so it expires only if clearing the list
    // drops the last owner.
    std::weak_ptr<Bitmap> released = doc.cercles[1].image;
    doc.etape = 3;
    doc.petitcercle = {12, {5, 6}};
    doc.grandcercle = {40, {70, 80}};
    doc.replaceBackground(QImage(30, 20, QImage::Format_RGB32));
    EXPECT_TRUE(doc.cercles.empty());
    EXPECT_TRUE(released.expired()) << "the pairs' pictures are released";
    EXPECT_EQ(doc.width_, 30);
    EXPECT_EQ(doc.height_, 20);
    EXPECT_EQ(doc.etape, 1);
    // Only the radius goes back to 0; the centre (5, 6) survives.
    EXPECT_EQ(doc.petitcercle, (cercle{0, {5, 6}}));
    EXPECT_EQ(doc.grandcercle, (cercle{0, {70, 80}}));
}

}  // namespace
}  // namespace lupora::document
