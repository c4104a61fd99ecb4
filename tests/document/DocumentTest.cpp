#include "document/Document.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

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

// Numbers and letters are counted among the numbered and lettered callouts in the work's
// order: deleting a callout or moving it in the order renumbers the others, a callout with a
// text of its own or none is not counted.
TEST(Labels, FollowTheOrderOfTheNumberedCallouts) {
    const auto labelled = [](LabelKind kind, const char* text = "") {
        Callout callout;
        callout.label = {kind, QString::fromUtf8(text), LabelPlace::Auto, false};
        return callout;
    };
    Work work;
    work.callouts = {labelled(LabelKind::Number), labelled(LabelKind::None),
                     labelled(LabelKind::Number), labelled(LabelKind::Text, "Voir ici"),
                     labelled(LabelKind::Letter), labelled(LabelKind::Number, "ignoré")};
    const auto texts = [](const Work& of) {
        QStringList all;
        for (std::size_t i = 0; i < of.callouts.size(); ++i) {
            all << of.labelText(i);
        }
        return all.join(u'/');
    };
    EXPECT_EQ(texts(work), QStringLiteral("1//2/Voir ici/C/4"));

    Work deleted = work;
    deleted.callouts.erase(deleted.callouts.begin());
    EXPECT_EQ(texts(deleted), QStringLiteral("/1/Voir ici/B/3"));

    Work moved = work;
    std::rotate(moved.callouts.begin(), moved.callouts.begin() + 4, moved.callouts.begin() + 5);
    EXPECT_EQ(texts(moved), QStringLiteral("A/2//3/Voir ici/4"));
    EXPECT_EQ(work.labelText(99), QString());

    Work many;
    many.callouts.assign(28, labelled(LabelKind::Letter));
    many.callouts.resize(703, labelled(LabelKind::Letter));
    EXPECT_EQ(many.labelText(25), QStringLiteral("Z"));
    EXPECT_EQ(many.labelText(26), QStringLiteral("AA"));
    EXPECT_EQ(many.labelText(27), QStringLiteral("AB"));
    EXPECT_EQ(many.labelText(701), QStringLiteral("ZZ"));
    EXPECT_EQ(many.labelText(702), QStringLiteral("AAA"));
}

// A label of any kind, place or text makes the callout's style other than the default, so that
// the archive keeps it.
TEST(Labels, AreAPartOfTheCalloutsStyle) {
    for (const Label& label :
         {Label{LabelKind::Number}, Label{LabelKind::None, {}, LabelPlace::TopLeft},
          Label{LabelKind::None, {}, LabelPlace::Auto, true},
          Label{LabelKind::None, QStringLiteral("x")}}) {
        Callout callout;
        EXPECT_TRUE(callout.hasDefaultStyle());
        callout.label = label;
        EXPECT_FALSE(callout.hasDefaultStyle());
        EXPECT_NE(callout, Callout{});
    }
}

}  // namespace
}  // namespace lupora::document
