/*
 * Checks a colour drop-down from the outside: which names it offers, what value and swatch go with
 * a name, and what happens when a colour is set from code. The expected list is the reference for
 * order, and the platform colour functions are the reference for values, so the box and those
 * functions must agree. Selection is tested in both directions, from entry to colour and from
 * colour to entry, including colours the list doesn't hold.
 */
#include "app/ColorBox.h"
#include "platform/Colour.h"

#include <QIcon>

#include <gtest/gtest.h>

namespace lupora::app {
namespace {

TEST(ColourList, OffersTheFiftyNamedColoursInOrderWithSwatches) {
    // The order matters as well as the names: the loop compares by position, and the selection
    // test below relies on position 12 being clBlue.
    const QStringList expected = {"clBlack",
                                  "clMaroon",
                                  "clGreen",
                                  "clOlive",
                                  "clNavy",
                                  "clPurple",
                                  "clTeal",
                                  "clGray",
                                  "clSilver",
                                  "clRed",
                                  "clLime",
                                  "clYellow",
                                  "clBlue",
                                  "clFuchsia",
                                  "clAqua",
                                  "clWhite",
                                  "clMoneyGreen",
                                  "clSkyBlue",
                                  "clCream",
                                  "clMedGray",
                                  "clActiveBorder",
                                  "clActiveCaption",
                                  "clAppWorkSpace",
                                  "clBackground",
                                  "clBtnFace",
                                  "clBtnHighlight",
                                  "clBtnShadow",
                                  "clBtnText",
                                  "clCaptionText",
                                  "clGradientActiveCaption",
                                  "clGradientInactiveCaption",
                                  "clGrayText",
                                  "clHighlight",
                                  "clHighlightText",
                                  "clHotLight",
                                  "clInactiveBorder",
                                  "clInactiveCaption",
                                  "clInactiveCaptionText",
                                  "clInfoBk",
                                  "clInfoText",
                                  "clMenu",
                                  "clMenuBar",
                                  "clMenuHighlight",
                                  "clMenuText",
                                  "clScrollBar",
                                  "cl3DDkShadow",
                                  "cl3DLight",
                                  "clWindow",
                                  "clWindowFrame",
                                  "clWindowText"};
    TColorBox box;
    // Stops the test on a wrong count, because the loop runs to the box's own count and would
    // index past the end of expected if the box had more entries.
    ASSERT_EQ(box.count(), 50);
    for (int i = 0; i < box.count(); ++i) {
        EXPECT_EQ(box.itemText(i), expected[i]);
        const auto value = box.itemData(i).value<uint>();
        EXPECT_EQ(platform::colourFromName(expected[i]), value) << expected[i].toStdString();
        const QImage swatch = box.itemIcon(i).pixmap(box.iconSize()).toImage();
        // The middle of the swatch is sampled to keep clear of a border. Setting the alpha bits
        // makes the comparison depend on red, green and blue only.
        EXPECT_EQ(swatch.pixel(swatch.width() / 2, swatch.height() / 2) | 0xFF000000u,
                  platform::resolveColour(value))
            << expected[i].toStdString();
    }
}

TEST(ColourList, SelectedFollowsTheChosenEntry) {
    TColorBox box;
    box.setCurrentIndex(12);
    // Entry 12, counting from 0, is clBlue, hence pure blue.
    EXPECT_EQ(box.Selected(), platform::rgbToColour(0, 0, 255));
    // A system colour is matched by its own value, not by the shade it resolves to. The count
    // stays at 50 because the entry already exists.
    box.setSelected(0xFF000005u);
    EXPECT_EQ(box.currentText(), QStringLiteral("clWindow"));
    EXPECT_EQ(box.count(), 50);
}

TEST(ColourList, ColourWithoutEntryIsKeptAsOneExtraEntry) {
    TColorBox box;
    box.setSelected(0x00123456u);
    EXPECT_EQ(box.Selected(), 0x00123456u);
    EXPECT_EQ(box.currentText(), QStringLiteral("$00123456"));
    box.setSelected(platform::clNone);
    EXPECT_EQ(box.Selected(), platform::clNone);
    EXPECT_EQ(box.currentText(), QStringLiteral("clNone"));
    // Two unlisted colours were set in turn, yet there is one extra entry and not two: 50 + 1 =
    // 51. The second took the place of the first.
    EXPECT_EQ(box.count(), 51);
    box.setSelected(platform::clRed);
    EXPECT_EQ(box.currentText(), QStringLiteral("clRed"));
}

}  // namespace
}  // namespace lupora::app
