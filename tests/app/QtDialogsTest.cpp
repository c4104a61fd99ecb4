/*
 * Drives QtDialogs through the real windows it opens and checks what each call gives back. A call
 * such as confirm or executeOpen blocks until its window closes, so a test queues its answer with
 * whenModalOpens first and makes the call afterwards. The queued answer runs in the window's own
 * event loop, reads what it needs into the test's locals and closes the window. The call then
 * returns and the locals are compared. The order matters: an answer queued after the call would
 * come too late.
 */
#include "app/QtDialogs.h"
#include "app/RecentFiles.h"
#include "pictures/PictureCommands.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace lupora::app {
namespace {

// A filter text is a run of label and pattern pairs parted by bars. Semicolons between patterns
// become spaces, and a label with no pattern after it yields no filter.
TEST(QtDialogs, FiltersBecomeQtNameFilters) {
    // Two pairs with the same label stay two entries.
    EXPECT_EQ(
        qtNameFilters(QStringLiteral("Image JPEG|*.jpg|Image JPEG|*.jpeg")),
        (QStringList{QStringLiteral("Image JPEG (*.jpg)"), QStringLiteral("Image JPEG (*.jpeg)")}));
    EXPECT_EQ(qtNameFilters(QStringLiteral("Images|*.jpg;*.jpeg")),
              QStringList{QStringLiteral("Images (*.jpg *.jpeg)")});
    EXPECT_EQ(qtNameFilters(QString()), QStringList());
    EXPECT_EQ(qtNameFilters(QStringLiteral("Sans motif")), QStringList());
}

// Acts on the modal window as soon as it is open, as a user would.
void whenModalOpens(std::function<void(QWidget&)> act) {
    // A zero-delay timer fires only once an event loop runs, which is the one the modal window
    // starts. The action is copied into the lambda because this function has returned by then;
    // whatever the action holds by reference must live until the dialog call ends.
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        // The fatal assertion leaves just this lambda, so the action is not run on a null window.
        ASSERT_NE(modal, nullptr);
        act(*modal);
    });
}

// The text is compared whole, so a mnemonic ampersand in a button's text would keep it from
// matching.
void clickButton(QWidget& box, const QString& text) {
    for (QPushButton* button : box.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            button->click();
            // Returns right after the click, as the click may close the box whose buttons are
            // being walked.
            return;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

TEST(QtDialogs, ConfirmationIsTitledConfirmer) {
    QtDialogs dialogs;
    QString title;
    whenModalOpens([&](QWidget& box) {
        // Read before the click, while the box is sure to exist.
        title = box.windowTitle();
        clickButton(box, QStringLiteral("OK"));
    });
    dialogs.confirm(QStringLiteral("Supprimer ces cercles ?"));
    EXPECT_EQ(title, QStringLiteral("Confirmer"));
}

TEST(QtDialogs, ConfirmationIsTrueOnlyForOk) {
    QtDialogs dialogs;
    whenModalOpens([](QWidget& box) { clickButton(box, QStringLiteral("OK")); });
    EXPECT_TRUE(dialogs.confirm(QStringLiteral("Supprimer ces cercles ?")));
    whenModalOpens([](QWidget& box) { clickButton(box, QStringLiteral("Annuler")); });
    EXPECT_FALSE(dialogs.confirm(QStringLiteral("Supprimer ces cercles ?")));
    // Closing the box without any button has to count as a refusal too.
    whenModalOpens([](QWidget& box) { static_cast<QMessageBox&>(box).reject(); });
    EXPECT_FALSE(dialogs.confirm(QStringLiteral("Supprimer ces cercles ?")));
}

TEST(QtDialogs, AChoiceGivesTheIndexOfItsButtonAndEscapeGivesTheLast) {
    QtDialogs dialogs;
    const QStringList choices{"Exporter", "Quitter sans exporter", "Annuler"};
    for (int i = 0; i < 3; ++i) {
        // Capturing the loop's variable by reference is sound here because choose does not return
        // before the action has run.
        whenModalOpens([&](QWidget& box) { clickButton(box, choices[i]); });
        EXPECT_EQ(dialogs.choose(QStringLiteral("Exporter avant de quitter ?"), choices), i);
    }
    // Escape presses no button, yet has to give the last choice: 3 choices, so index 2.
    whenModalOpens([](QWidget& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_EQ(dialogs.choose(QStringLiteral("Exporter avant de quitter ?"), choices), 2);
}

TEST(QtDialogs, BoxShowsItsTextAsPlainTextWithCarriageReturnsAsLineBreaks) {
    QtDialogs dialogs;
    QString shown;
    // Starts at a value other than the one expected, so the check below fails if the box was never
    // read.
    Qt::TextFormat format = Qt::AutoText;
    whenModalOpens([&](QWidget& box) {
        shown = static_cast<QMessageBox&>(box).text();
        format = static_cast<QMessageBox&>(box).textFormat();
        clickButton(box, QStringLiteral("OK"));
    });
    // The carriage return has to come out as a line feed, and the tags have to stay visible as
    // typed instead of making the name bold.
    dialogs.showError(QStringLiteral("Erreur à l'import !\r<b>fond.bmp</b>"));
    EXPECT_EQ(shown, QStringLiteral("Erreur à l'import !\n<b>fond.bmp</b>"));
    EXPECT_EQ(format, Qt::PlainText);
}

TEST(QtDialogs, SaveDialogProposesTheNameAndAddsTheDefaultExtension) {
    QTemporaryDir folder;
    QtDialogs dialogs;
    platform::FileDialog settings{QStringLiteral("Image JPEG|*.jpg"),
                                  QStringLiteral(".jpg"),
                                  QDir(folder.path()).filePath(QStringLiteral("resultat.jpg")),
                                  {}};
    QStringList filters;
    QString proposed;
    whenModalOpens([&](QWidget& modal) {
        auto& dialog = static_cast<QFileDialog&>(modal);
        filters = dialog.nameFilters();
        proposed = dialog.selectedFiles().value(0);
        EXPECT_EQ(dialog.labelText(QFileDialog::Accept), QStringLiteral("Enregistrer"));
        EXPECT_EQ(dialog.labelText(QFileDialog::Reject), QStringLiteral("Annuler"));
        // The name is chosen without an extension, so the ".jpg" of the settings has to be added:
        // "choisi" comes back as "choisi.jpg".
        dialog.selectFile(QDir(folder.path()).filePath(QStringLiteral("choisi")));
        // QFileDialog makes accept protected, while QDialog has it public. The call is virtual, so
        // the file dialog's own accept still runs.
        static_cast<QDialog&>(dialog).accept();
    });
    ASSERT_TRUE(dialogs.executeSave(settings));
    EXPECT_EQ(filters, QStringList{QStringLiteral("Image JPEG (*.jpg)")});
    EXPECT_EQ(proposed, QDir(folder.path()).filePath(QStringLiteral("resultat.jpg")));
    EXPECT_EQ(settings.fileName, QDir(folder.path()).filePath(QStringLiteral("choisi.jpg")));
}

// The names of the files an open dialog lets the user pick in its folder, once its listing has
// settled on `expected` or the listing has had ample time.
QStringList pickableFiles(QFileDialog& dialog, const QStringList& expected) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (model == nullptr) {
        ADD_FAILURE() << "no file model in the dialog";
        return {};
    }
    const QModelIndex folder = model->index(dialog.directory().absolutePath());
    QStringList names;
    const QDeadlineTimer patience(10000);
    // The model fills its listing in the background, so events are processed in slices of up to 50
    // ms and the names read anew, until they match or ten seconds have passed.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        names.clear();
        for (int row = 0; row < model->rowCount(folder); ++row) {
            const QModelIndex file = model->index(row, 0, folder);
            // A file the name filter rejects may stay in the model as a disabled row, so being
            // listed is not enough to count as pickable.
            if (model->flags(file).testFlag(Qt::ItemIsEnabled)) {
                names << model->fileName(file);
            }
        }
        // The caller's list has to be in this sorted order as well, or the loop would run its full
        // time.
        names.sort();
    } while (names != expected && !patience.hasExpired());
    return names;
}

// An entry of several patterns, "Toutes les images", lets every picture through, whatever the
// case of its extension, and nothing else.
TEST(QtDialogs, OpenPictureDialogOffersEachTypeAndAllPicturesAtOnce) {
    QTemporaryDir folder;
    // The first letters run from a to j, so the sorted order is the same whatever the case of the
    // extensions.
    const QStringList pictureFiles{"a.jpg",  "b.JPEG", "c.png",  "d.tif",  "e.tiff",
                                   "f.webp", "g.bmp",  "h.HEIC", "i.heif", "j.avif"};
    // The files stay empty, since the filters look at names alone. The two added names must not be
    // offered.
    for (const QString& name : pictureFiles + QStringList{"notes.txt", "travail.lup"}) {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QtDialogs dialogs;
    platform::FileDialog settings{pictures::openPictureFilter(), {}, {}, {}};
    QStringList filters, all, heic;
    whenModalOpens([&](QWidget& modal) {
        auto& dialog = static_cast<QFileDialog&>(modal);
        filters = dialog.nameFilters();
        dialog.setDirectory(folder.path());
        // Position 2 is the entry of several patterns and position 7 the HEIC one; both are
        // checked by text after the dialog has closed.
        dialog.selectNameFilter(filters.value(2));
        all = pickableFiles(dialog, pictureFiles);
        dialog.selectNameFilter(filters.value(7));
        heic = pickableFiles(dialog, {QStringLiteral("h.HEIC")});
        dialog.reject();
    });
    EXPECT_FALSE(dialogs.executeOpen(settings));
    EXPECT_EQ(
        filters.mid(0, 3),
        (QStringList{QStringLiteral("Image JPEG (*.jpg)"), QStringLiteral("Image JPEG (*.jpeg)"),
                     QStringLiteral("Toutes les images (*.jpg *.jpeg *.png *.tif *.tiff "
                                    "*.webp *.bmp *.heic *.heif *.avif)")}));
    EXPECT_EQ(filters.value(7), QStringLiteral("Image HEIC (*.heic)"));
    EXPECT_EQ(all, pictureFiles);
    EXPECT_EQ(heic, QStringList{QStringLiteral("h.HEIC")});
}

TEST(QtDialogs, CancelledOpenDialogKeepsTheProposedName) {
    QtDialogs dialogs;
    platform::FileDialog settings{{}, QStringLiteral(".lup"), QStringLiteral("export.lup"), {}};
    whenModalOpens([](QWidget& modal) { static_cast<QFileDialog&>(modal).reject(); });
    EXPECT_FALSE(dialogs.executeOpen(settings));
    EXPECT_EQ(settings.fileName, QStringLiteral("export.lup"));
}

// The open dialog selects "Toutes les images" as it opens; every file dialog's recent places
// are the folders of the recent files, most recent first.
TEST(QtDialogs, FileDialogsOpenOnTheirStartTypeWithTheRecentFoldersAsTheirHistory) {
    QTemporaryDir older, newer;
    // The older folder goes in first, then the newer one twice, which also shows whether a folder
    // holding two recent files is listed once.
    recentFiles::add(QDir(older.path()).filePath(QStringLiteral("a.jpg")));
    recentFiles::add(QDir(newer.path()).filePath(QStringLiteral("b.lup")));
    recentFiles::add(QDir(newer.path()).filePath(QStringLiteral("c.png")));
    QtDialogs dialogs;
    platform::FileDialog settings{pictures::openPictureFilter(), {}, {}, {}};
    settings.startFilter = pictures::kAllPicturesFilter;
    QString selected;
    QStringList history;
    whenModalOpens([&](QWidget& modal) {
        auto& dialog = static_cast<QFileDialog&>(modal);
        selected = dialog.selectedNameFilter();
        history = dialog.history();
        dialog.reject();
    });
    EXPECT_FALSE(dialogs.executeOpen(settings));
    EXPECT_TRUE(selected.startsWith(QStringLiteral("Toutes les images"))) << selected.toStdString();
    const qsizetype newest = history.indexOf(QDir(newer.path()).absolutePath());
    const qsizetype oldest = history.indexOf(QDir(older.path()).absolutePath());
    // indexOf gives -1 for a missing folder, which would pass as smaller than the other position.
    // With this one known to be 0 or more, the next comparison also fails if the older folder is
    // missing.
    ASSERT_GE(newest, 0) << history.join('|').toStdString();
    EXPECT_LT(newest, oldest);
    EXPECT_EQ(history.count(QDir(newer.path()).absolutePath()), 1);
}

}  // namespace
}  // namespace lupora::app
