// Large pictures: memory kept for the next picture of the same size while a LargeImageReuse
// lives, given back otherwise.
#include "platform/LargeImage.h"

#include <gtest/gtest.h>

namespace lupora::platform {
namespace {

TEST(LargeImageReuse, GivesThePictureOfTheSameSizeTheMemoryOfOneGone) {
    const LargeImageReuse reuse(2);
    const uchar* first = nullptr;
    {
        QImage picture = allocateImage(2000, 1500);
        ASSERT_FALSE(picture.isNull());
        picture.fill(0xFF123456);
        first = picture.constBits();
    }
    const QImage again = allocateImage(2000, 1500);
    EXPECT_EQ(again.constBits(), first);
    EXPECT_EQ(again.size(), QSize(2000, 1500));
    EXPECT_EQ(again.bytesPerLine(), 8000);
    // Another size never takes it, and small pictures are Qt's own.
    const QImage other = allocateImage(2000, 1600);
    EXPECT_NE(other.constBits(), first);
    const QImage small = allocateImage(100, 100);
    EXPECT_EQ(small.size(), QSize(100, 100));
}

}  // namespace
}  // namespace lupora::platform
