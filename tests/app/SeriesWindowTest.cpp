// The window's series commands: the work applied to other photos, cancelled half way with only
// whole files left; the comparison sheet and the crops of the photos chosen.
#include "FormFixture.h"
#include "app/SeriesCommands.h"
#include "app/SeriesDialog.h"
#include "pictures/FinalPicture.h"
#include "pictures/PictureCommands.h"
#include "series/Series.h"
#include "series/Sheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace lupora::testing {
namespace {

// The tests share one temporary folder and one window. Expected results are not stored: the
// series' output is compared with what the single-picture code makes from the same photos and the
// window's present work. The folder is declared before the window, so it is destroyed after it and
// its files outlast the form.
class SeriesWindow : public ::testing::Test {
  protected:
    QTemporaryDir folder;
    ShownForm shown;

    // Writes a position-coded JPEG and gives its path. JPEG is lossy, so the pixels read back may
    // differ from those drawn here; expected pictures are therefore built by opening the file
    // again, not from positionCoded.
    QString photo(const QString& name, int width, int height) {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(positionCoded(width, height).save(path, "JPEG", 95));
        return path;
    }

    // The photo in the window with two callouts and a pen of 3.
    void openWork() {
        shown.form->openGiven(photo("work.jpg", 120, 80));
        // Set after the photo is opened, with positions that fit its 120 x 80 pixels. That size is
        // the reference from which the callouts are carried over to photos of other sizes.
        shown.doc.work.callouts = {{{6, {30, 20}}, {14, {80, 40}}},
                                   {{4, {100, 60}}, {10, {20, 60}}}};
        shown.doc.work.outline.penWidth = 3;
    }

    // The final picture of `photo` as a single save of the window's work writes it.
    QByteArray singleSave(const QString& photoPath, pictures::SaveFormat format) {
        // The photo is opened in a document of its own, so the window's work stays as it is and
        // can serve for the next photo.
        document::Document opened;
        pictures::openPicture(opened, photoPath);
        const document::Work work =
            series::workOnPhoto(shown.doc.work, shown.doc.work.background.size(), opened.work,
                                series::Placement::Relative);
        // The name has no extension, so the format comes from the options alone. The file lies
        // beside the photos, not in the output folder, whose listing the tests check; each call
        // reuses the same name.
        const QString path = folder.filePath(QStringLiteral("single"));
        pictures::SaveOptions options;
        options.format = format;
        pictures::writeFinalPicture(work, path, options);
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QByteArray bytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Queues the answer to the next series dialog. The lambda captures by value because it runs
    // later, when the command shows the dialog, and by then these parameters are gone.
    void answer(const QStringList& photos, const QString& out, int format = 0) {
        shown.dialogs.queueSeriesAnswer([=](app::SeriesDialog& dialog) {
            dialog.addPhotos(photos);
            dialog.folderField->setText(out);
            dialog.formatBox->setCurrentIndex(format);
            dialog.okButton->click();
        });
    }
};

TEST_F(SeriesWindow, AppliesTheWorkToOtherPhotosAndSaysWhatItDid) {
    openWork();
    // One photo of the work's own size, one twice as large each way, and a path where no file was
    // written. The report must therefore count 2 written out of 3 and 1 of another size, and name
    // the missing one.
    const QStringList photos{photo("same.jpg", 120, 80), photo("large.jpg", 240, 160),
                             folder.filePath("missing.jpg")};
    const QString out = folder.filePath("out");
    answer(photos, out, 1);
    shown.form->series().applyToOtherPhotos();
    ASSERT_EQ(shown.dialogs.seriesShowings, 1);
    // Hidden files are listed too, so a leftover whose name starts with a dot would also fail the
    // comparison. The listing is sorted by name, hence large before same.
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"large-loupes.png", "same-loupes.png"}));
    for (const char* name : {"same", "large"}) {
        EXPECT_EQ(bytes(QDir(out).filePath(QString::fromUtf8(name) + "-loupes.png")),
                  singleSave(folder.filePath(QString::fromUtf8(name) + ".jpg"),
                             pictures::SaveFormat::Png))
            << name;
    }
    ASSERT_FALSE(shown.dialogs.messages.isEmpty());
    const QString report = shown.dialogs.messages.last();
    EXPECT_TRUE(report.startsWith(QString::fromUtf8("2 image(s) finale(s) sur 3 écrite(s)")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QString::fromUtf8("1 photo(s) d'une autre taille")));
    EXPECT_TRUE(report.contains(QString::fromUtf8("« missing.jpg » : "))) << report.toStdString();

    // The choices are kept; the same outputs again are replaced only once the user agrees.
    shown.dialogs.queueSeriesAnswer([&](app::SeriesDialog& dialog) {
        EXPECT_EQ(dialog.folderField->text(), out);
        EXPECT_EQ(dialog.formatBox->currentIndex(), 1);
        // Only same.jpg this time: its output exists from the first run, which is what brings up
        // the confirmation refused below.
        dialog.addPhotos({photos[0]});
        dialog.okButton->click();
    });
    shown.dialogs.queueConfirm(false);
    const qsizetype told = shown.dialogs.messages.size();
    shown.form->series().applyToOtherPhotos();
    EXPECT_EQ(shown.dialogs.messages.size(), told) << "nothing done, nothing said";
}

TEST_F(SeriesWindow, WithoutCalloutsItSaysWhatToDoFirst) {
    shown.form->series().applyToOtherPhotos();
    // The scripted dialog counts a showing before it looks for an answer, so zero means that the
    // command never asked for it.
    EXPECT_EQ(shown.dialogs.seriesShowings, 0);
    ASSERT_EQ(shown.dialogs.messages.size(), 1);
    EXPECT_TRUE(shown.dialogs.messages[0].startsWith(QString::fromUtf8("Ouvrez une photo")));
}

// Annuler once the first photo is done: the photos under way end, no other starts, and every
// file in the folder is the whole final picture of its photo.
TEST_F(SeriesWindow, CancelLeavesOnlyCompleteFiles) {
    openWork();
    QStringList photos;
    for (int i = 0; i < 40; ++i) {
        photos << photo(QStringLiteral("p%1.jpg").arg(i), 900, 600);
    }
    const QString out = folder.filePath("out");
    answer(photos, out);
    shown.form->series().jobs = 2;
    QString seen;
    QTimer ticker;
    // The command returns only when the series is over, so the click has to come from inside it:
    // the timer fires while events are handled during the long work.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        auto* box = shown.form->findChild<QProgressDialog*>(QStringLiteral("ProgressBox"));
        // Ticks pass until the box exists and its label counts the photos. Once seen is filled,
        // later ticks do nothing, so Annuler is clicked once at most.
        if (box == nullptr || !seen.isEmpty() || !box->labelText().contains(" sur 40 : ")) {
            return;
        }
        seen = box->labelText();
        if (auto* cancel = box->findChild<QPushButton*>()) {
            cancel->click();
        }
    });
    ticker.start(2);
    shown.form->series().applyToOtherPhotos();
    ticker.stop();
    // seen stays empty if the box never showed a count, so this also proves that the tick got as
    // far as the cancel button.
    EXPECT_TRUE(seen.startsWith(QString::fromUtf8("Application aux autres photos...\n")))
        << seen.toStdString();
    const QStringList written = QDir(out).entryList(QDir::Files | QDir::Hidden);
    // At least one file shows that the cancel came after some work was done; fewer than 40 shows
    // that it stopped the rest.
    EXPECT_GE(written.size(), 1);
    EXPECT_LT(written.size(), 40);
    for (const QString& name : written) {
        ASSERT_TRUE(name.endsWith("-loupes.jpg")) << name.toStdString();
        // The suffix checked above, "-loupes.jpg", has 11 characters: "p7-loupes.jpg" gives "p7",
        // then the source "p7.jpg". A file cut short would differ from the single save of that
        // source.
        const QString source = folder.filePath(name.chopped(11) + ".jpg");
        EXPECT_EQ(bytes(QDir(out).filePath(name)), singleSave(source, pictures::SaveFormat::Jpeg))
            << name.toStdString();
    }
    ASSERT_FALSE(shown.dialogs.messages.isEmpty());
    EXPECT_TRUE(shown.dialogs.messages.last().contains(QString::fromUtf8("Interrompu : ")))
        << shown.dialogs.messages.last().toStdString();
}

TEST_F(SeriesWindow, TheSheetAndTheCropsShowTheLensesOfEachPhoto) {
    openWork();
    const QString other = photo("other.jpg", 180, 120);
    shown.dialogs.queueSeriesAnswer([&](app::SeriesDialog& dialog) {
        EXPECT_EQ(dialog.photoList->count(), 1) << "the window's photo first";
        dialog.addPhotos({other});
        dialog.byPhotoBox->setChecked(true);
        dialog.okButton->click();
    });
    const QString sheetPath = folder.filePath("planche.png");
    shown.dialogs.queueFile(sheetPath);
    shown.form->series().comparisonSheet();
    std::vector<series::SheetPhoto> cells;
    // Rebuilds the expected cells in the dialog's order, the window's photo first. The work is
    // fitted to each photo from 120 x 80: unchanged for work.jpg, 1.5 times as large for the 180 x
    // 120 one.
    for (const QString& path : {folder.filePath("work.jpg"), other}) {
        document::Document opened;
        pictures::openPicture(opened, path);
        const document::Work work = series::workOnPhoto(shown.doc.work, {120, 80}, opened.work,
                                                        series::Placement::Relative);
        series::SheetPhoto photo{QFileInfo(path).fileName(), {}, {}};
        for (std::size_t i = 0; i < work.callouts.size(); ++i) {
            photo.lenses.push_back(series::lensPixels(work, i, {}));
        }
        cells.push_back(photo);
    }
    const QImage sheet(sheetPath);
    // Both sides are brought to one pixel format, since the sheet read back from its PNG may have
    // another than the one composed in memory.
    EXPECT_EQ(sheet.convertToFormat(QImage::Format_RGB32),
              series::composeSheet(cells, true).picture.convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(shown.dialogs.messages.last().startsWith(
        QString::fromUtf8("Planche de comparaison écrite")));

    const QString crops = folder.filePath("loupes");
    // No photo is added here, so the crops are those of the window's photo alone: other.jpg, added
    // for the sheet, does not come back.
    shown.dialogs.queueSeriesAnswer([&](app::SeriesDialog& dialog) {
        dialog.folderField->setText(crops);
        dialog.okButton->click();
    });
    shown.form->series().writeCrops();
    EXPECT_EQ(QDir(crops).entryList(QDir::Files),
              (QStringList{"work-loupe-1.png", "work-loupe-2.png"}));
    // File names count lenses from 1 and the vector from 0, so work-loupe-2.png is lenses[1] of
    // the first cell, work.jpg.
    EXPECT_EQ(
        QImage(QDir(crops).filePath("work-loupe-2.png")).convertToFormat(QImage::Format_RGB32),
        cells[0].lenses[1].convertToFormat(QImage::Format_RGB32));
}

}  // namespace
}  // namespace lupora::testing
