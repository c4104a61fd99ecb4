// A panorama end to end through the window, on a stand-in: a wide photo on a machine whose free
// memory is made just what the photo's work takes, so that the check before anything is
// allocated is the one a real 30000 x 16000 panorama meets on a larger machine. The photo is
// refused with a byte less, its size and the memory named, and the work stays; with enough it
// opens, paints at zoom 15 and 100, takes 20 pairs, saves, exports and imports, and the saved
// picture is, pixel for pixel, the composition of the work.
#include "FormFixture.h"
#include "ViewEvents.h"
#include "messages/Messages.h"
#include "platform/Canvas.h"
#include "platform/PictureSize.h"
#include "render/Composition.h"
#include "support/Pixels.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lupora::app {
namespace {

using testing::firstDifference;
using testing::pressView;
using testing::ShownForm;

constexpr int kWidth = 3000;
constexpr int kHeight = 1600;

// Shading with fine detail, as a panorama's sky and ground, that JPEG keeps close.
QImage panorama() {
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            row[x] = qRgb((x / 12) % 256, (y / 7) % 256, ((x + y) / 20) % 256);
        }
    }
    return picture;
}

QImage composed(const document::Document& doc, const document::Outline& outline) {
    QImage whole(doc.work.background.width(), doc.work.background.height(), QImage::Format_RGB32);
    whole.fill(0);
    platform::Canvas canvas(whole);
    render::drawWork(doc.work, canvas, 1.0, outline);
    return whole;
}

TEST(Panorama, OpensWithinTheMemoryItsWorkTakesAndGoesEndToEnd) {
    const QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("panorama.jpg"));
    ASSERT_TRUE(panorama().save(photo, "JPEG", 90));
    ShownForm shown;
    shown.form->commands().scratchFolderBase = folder.filePath(QStringLiteral("program"));
    const auto lifted = qScopeGuard([] { platform::capAvailableMemory(0); });

    // A byte short: refused before anything is allocated, the work as it was.
    shown.openPicture(testing::positionCoded(40, 30), 100);
    const std::int64_t needed = platform::memoryForPicture(kWidth, kHeight);
    platform::capAvailableMemory(needed - 1);
    shown.dialogs.queueFile(photo);
    shown.form->ui.openButton->click();
    ASSERT_EQ(shown.dialogs.errors.size(), 1);
    const QString refusal = shown.dialogs.errors.takeFirst();
    EXPECT_TRUE(refusal.contains(QString::fromUtf8("3000 × 1600 pixels"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("Mio"))) << refusal.toStdString();
    EXPECT_EQ(shown.doc.work.background.width(), 40);

    // Just enough: the same path opens it.
    platform::capAvailableMemory(needed);
    shown.dialogs.queueFile(photo);
    shown.form->ui.openButton->click();
    ASSERT_TRUE(shown.dialogs.errors.isEmpty()) << shown.dialogs.errors.join(' ').toStdString();
    ASSERT_EQ(QSize(shown.doc.work.background.width(), shown.doc.work.background.height()),
              QSize(kWidth, kHeight));

    // The view at both ends of the zoom; 20 pairs entered at zoom 15 along the panorama.
    for (const int zoom : {100, 15}) {
        shown.form->ui.zoomSlider->setValue(zoom);
        shown.form->resizeView();
        shown.form->ui.view->paintNow();
    }
    const auto at = [](int x, int y) { return QPoint(x * 15 / 100, y * 15 / 100); };
    for (int i = 0; i < 20; ++i) {
        const int x = 100 + i * 140;
        for (const QPoint p : {at(x, 300), at(x + 40, 300), at(x + 20, 1000), at(x + 80, 1000)}) {
            pressView(*shown.form, p.x(), p.y());
        }
    }
    ASSERT_EQ(shown.doc.work.callouts.size(), 20u);
    shown.form->ui.view->paintNow();
    ASSERT_TRUE(shown.dialogs.errors.isEmpty()) << shown.dialogs.errors.join(' ').toStdString();

    // Saved without loss, it is the composition of the work; as JPEG, a picture of its size.
    const document::Outline outline{shown.form->ui.penWidthField->value(),
                                    shown.form->ui.colourList->colour()};
    const QImage expected = composed(shown.doc, outline);
    const QString lossless = folder.filePath(QStringLiteral("finale.png"));
    const QString jpeg = folder.filePath(QStringLiteral("finale.jpg"));
    for (const QString& path : {lossless, jpeg}) {
        shown.dialogs.queueFile(path);
        shown.form->ui.saveButton->click();
        ASSERT_EQ(shown.dialogs.messages.value(0), messages::saved())
            << shown.dialogs.errors.join(' ').toStdString();
        shown.dialogs.messages.clear();
    }
    EXPECT_EQ(firstDifference(QImage(lossless).convertToFormat(QImage::Format_RGB32), expected),
              QString());
    EXPECT_EQ(QImage(jpeg).size(), QSize(kWidth, kHeight));

    // Exported, then imported over other work: the same panorama and pairs again.
    const QString archive = folder.filePath(QStringLiteral("panorama.lup"));
    shown.dialogs.queueFile(archive);
    shown.form->ui.exportButton->click();
    ASSERT_EQ(shown.dialogs.messages.value(0), messages::exported())
        << shown.dialogs.errors.join(' ').toStdString();
    shown.dialogs.messages.clear();
    const document::Document before = shown.doc;
    shown.openPicture(testing::positionCoded(40, 30), 100);
    shown.dialogs.queueChoice(1);  // Continuer sans exporter
    shown.dialogs.queueFile(archive);
    shown.form->ui.importButton->click();
    ASSERT_EQ(shown.dialogs.messages.value(0), messages::imported())
        << shown.dialogs.errors.join(' ').toStdString();
    EXPECT_EQ(firstDifference(shown.doc.work.background, before.work.background), QString());
    ASSERT_EQ(shown.doc.work.callouts.size(), before.work.callouts.size());
    for (std::size_t i = 0; i < before.work.callouts.size(); ++i) {
        EXPECT_EQ(shown.doc.work.callouts[i].detail, before.work.callouts[i].detail) << i;
        EXPECT_EQ(shown.doc.work.callouts[i].lens, before.work.callouts[i].lens) << i;
    }
    EXPECT_EQ(firstDifference(composed(shown.doc, outline), expected), QString());

    // Imported again while it is the work's, with memory left for less than a frame: the work
    // read shares the background held, and no second frame is made.
    const qint64 held = shown.doc.work.background.cacheKey();
    platform::capAvailableMemory(std::int64_t{kWidth} * kHeight * 4 - 1);
    shown.dialogs.messages.clear();
    shown.dialogs.queueFile(archive);
    shown.form->ui.importButton->click();
    ASSERT_EQ(shown.dialogs.messages, QStringList{messages::imported()})
        << shown.dialogs.messages.join(' ').toStdString();
    EXPECT_EQ(shown.doc.work.background.cacheKey(), held);
    ASSERT_EQ(shown.doc.work.callouts.size(), before.work.callouts.size());
}

}  // namespace
}  // namespace lupora::app
