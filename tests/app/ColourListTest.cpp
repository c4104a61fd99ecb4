/*
 * Checks the window's colour list through its public combo box interface: the names and swatches
 * offered, the link between the current entry and the colour, and how the list copes with a narrow
 * width. Values are compared with the platform colour functions, so the list and those functions
 * must stay in step. The last test needs a shown widget, since it measures the open popup and then
 * watches the tooltip change with selection and size.
 */
#include "app/ColourList.h"
#include "platform/Colour.h"

#include <QAbstractItemView>
#include <QIcon>

#include <gtest/gtest.h>

namespace lupora::app {
namespace {

TEST(ColourList, OffersTheFiftyNamedColoursInOrderWithSwatches) {
    // Names are compared by position, so a reordered list fails even if it is complete. The next
    // test also counts on clBlue being at position 12.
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
    ColourList box;
    // A fatal check, since the loop below uses the box's count to index expected and must not run
    // past its 50 names.
    ASSERT_EQ(box.count(), 50);
    for (int i = 0; i < box.count(); ++i) {
        EXPECT_EQ(box.itemText(i), expected[i]);
        const auto value = box.itemData(i).value<uint>();
        EXPECT_EQ(platform::colourFromName(expected[i]), value) << expected[i].toStdString();
        const QImage swatch = box.itemIcon(i).pixmap(box.iconSize()).toImage();
        // Samples the centre, away from a possible border, and forces the alpha bits on so that
        // only the colour itself is compared.
        EXPECT_EQ(swatch.pixel(swatch.width() / 2, swatch.height() / 2) | 0xFF000000u,
                  platform::resolveColour(value))
            << expected[i].toStdString();
    }
}

TEST(ColourList, SelectedFollowsTheChosenEntry) {
    ColourList box;
    box.setCurrentIndex(12);
    EXPECT_EQ(box.colour(), platform::rgbToColour(0, 0, 255));
    // The high byte FF marks a system colour. It has to select the existing clWindow entry, so no
    // extra entry appears and the count stays at 50.
    box.setColour(0xFF000005u);
    EXPECT_EQ(box.currentText(), QStringLiteral("clWindow"));
    EXPECT_EQ(box.count(), 50);
}

TEST(ColourList, ColourWithoutEntryIsKeptAsOneExtraEntry) {
    ColourList box;
    box.setColour(0x00123456u);
    EXPECT_EQ(box.colour(), 0x00123456u);
    // A colour without a name is shown as a dollar sign and eight hexadecimal digits, leading
    // zeros kept.
    EXPECT_EQ(box.currentText(), QStringLiteral("$00123456"));
    box.setColour(platform::clNone);
    EXPECT_EQ(box.colour(), platform::clNone);
    EXPECT_EQ(box.currentText(), QStringLiteral("clNone"));
    // $00123456 has been replaced by clNone, not joined by it: 50 named entries plus one extra.
    EXPECT_EQ(box.count(), 51);
    box.setColour(platform::clRed);
    EXPECT_EQ(box.currentText(), QStringLiteral("clRed"));
}

// At its designed width the box cuts the longest system colour names: the open list shows
// every name whole, and the closed box's tooltip says a name it cuts.
TEST(ColourList, TheOpenListShowsEveryNameWholeAndACutNameIsTheTooltip) {
    ColourList box;
    box.resize(145, 22);
    box.show();
    box.showPopup();
    QAbstractItemView* const list = box.view();
    // The popup has to be open before it is measured. The viewport excludes the frame and a
    // vertical scroll bar, so this compares the room really left for text with the widest entry.
    EXPECT_GE(list->viewport()->width(), list->sizeHintForColumn(0));
    box.hidePopup();

    // A short name comes first, to show that the tooltip is empty when nothing is cut.
    box.setColour(platform::clRed);
    EXPECT_TRUE(box.showsWhole(box.currentIndex()));
    EXPECT_EQ(box.toolTip(), QString());
    const int longest = box.findText(QStringLiteral("clGradientInactiveCaption"));
    ASSERT_GE(longest, 0);
    box.setCurrentIndex(longest);
    // Whether the name is cut at 145 pixels depends on the font. The tooltip check after it only
    // means something when it is, so the test stops here otherwise.
    ASSERT_FALSE(box.showsWhole(longest)) << "a wider font than this test expects";
    EXPECT_EQ(box.toolTip(), QStringLiteral("clGradientInactiveCaption"));
    // The selection doesn't change here, so the tooltip has to be worked out again on a resize
    // too, not just when another entry is chosen.
    box.resize(400, 22);
    EXPECT_EQ(box.toolTip(), QString()) << "whole once the box is wide enough";
}

}  // namespace
}  // namespace lupora::app
