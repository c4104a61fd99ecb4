// The windows under a real window manager (openbox, started by with-openbox on a display server
// of its own): it decorates, places and activates them, and a modal window blocks the main one,
// none of which Qt's offscreen platform does.

#include "BandFaults.h"
#include "FormFixture.h"
#include "ViewEvents.h"
#include "app/BandLayout.h"
#include "app/History.h"
#include "app/QtDialogs.h"
#include "archive/EditableArchive.h"
#include "editing/ClickEditing.h"
#include "editing/PictureDialog.h"
#include "messages/Messages.h"
#include "support/Pixels.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace lupora::testing {
namespace {

// The main window with the real dialogs, shown and made active by the window manager.
struct ManagedForm {
    document::Document doc;
    app::QtDialogs dialogs;
    app::MainWindow form{doc, dialogs};

    ManagedForm() {
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
};

// Fails at once where no window manager can be: the offscreen platform neither decorates
// windows nor blocks one under a modal one.
class UnderAWindowManager : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "run under with-openbox on an X display (ctest -R app_window_manager_on_x11)";
    }
};

using PictureDialogUnderAWindowManager = UnderAWindowManager;
using ArchiveCommandsUnderAWindowManager = UnderAWindowManager;

// Calls `act` on each modal window once the window manager has put it on the screen, from inside
// its modal loop; `act` closes it.
class EachModal {
  public:
    explicit EachModal(std::function<void(QWidget&)> act) : act_(std::move(act)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || busy_) {
                return;
            }
            busy_ = true;
            // Decorated: its frame is known, as the user sees it.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(modal));
            EXPECT_TRUE(QTest::qWaitFor([modal] {
                return modal->windowHandle() != nullptr &&
                       !modal->windowHandle()->frameMargins().isNull();
            }));
            act_(*modal);
            busy_ = false;
        });
        timer_.start();
    }

  private:
    std::function<void(QWidget&)> act_;
    QTimer timer_;
    bool busy_ = false;
};

TEST_F(PictureDialogUnderAWindowManager, ComesBackWhereItFirstCameAtEveryPress) {
    ManagedForm managed;
    managed.doc.replaceBackground(positionCoded(400, 300));
    managed.form.ui.zoomSlider->setValue(100);
    managed.form.resizeView();
    document::Callout pair;
    pair.detail = {10, {50, 50}};
    pair.lens = {40, {200, 150}};
    managed.doc.work.callouts = {pair};
    managed.form.ui.actionGroup->setIndex(editing::kPairPicture);

    // Where its client area is on the screen, and its frame's margins.
    QStringList places;
    QPoint firstCentre;
    const EachModal cancel([&](QWidget& modal) {
        auto& dialog = dynamic_cast<editing::PictureDialog&>(modal);
        const QRect client = dialog.geometry();
        const QMargins frame = dialog.windowHandle()->frameMargins();
        places << QStringLiteral("%1,%2 %3x%4 frame %5,%6,%7,%8")
                      .arg(client.x())
                      .arg(client.y())
                      .arg(client.width())
                      .arg(client.height())
                      .arg(frame.left())
                      .arg(frame.top())
                      .arg(frame.right())
                      .arg(frame.bottom());
        if (places.size() == 1) {
            firstCentre = client.center();
        }
        dialog.cancelButton->click();
    });
    for (int press = 0; press < 3; ++press) {
        pressView(managed.form, 200, 150);
    }
    ASSERT_EQ(places.size(), 3);
    EXPECT_EQ(places, QStringList(3, places[0]));
    // Centred on the screen: its client area, as the frame comes only with the first showing.
    EXPECT_EQ(firstCentre, QGuiApplication::primaryScreen()->availableGeometry().center());
}

// Greyed as Qt draws a disabled button: nothing in it darker than the disabled text, where an
// enabled button's text is black.
bool shownGreyed(const QPushButton& button) {
    const QImage shown = onScreen(button);
    int darkest = 255;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            darkest = std::min(darkest, qGray(shown.pixel(x, y)));
        }
    }
    return darkest + 16 >=
           qGray(button.palette().color(QPalette::Disabled, QPalette::ButtonText).rgb());
}

// Neither command can start again before an export or an import has ended: both stay greyed
// under every dialog and box of it, and come back once it is over.
TEST_F(ArchiveCommandsUnderAWindowManager, StayGreyedUnderTheDialogsAndBoxesOfAnExportOrImport) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ManagedForm managed;
    managed.form.commands().scratchFolderBase = folder.filePath(QStringLiteral("programme"));
    QDir().mkpath(managed.form.commands().scratchFolderBase);
    managed.doc.replaceBackground(positionCoded(120, 80));
    managed.form.resizeView();
    const QString archive = folder.filePath(QStringLiteral("travail.lup"));
    app::MainWindow& form = managed.form;

    QStringList seen;  // each modal window, and whether the two were greyed under it
    const EachModal answer([&](QWidget& modal) {
        const bool greyed = QTest::qWaitFor([&] {
            return shownGreyed(*form.ui.exportButton) && shownGreyed(*form.ui.importButton);
        });
        if (auto* files = qobject_cast<QFileDialog*>(&modal)) {
            seen << QStringLiteral("%1 greyed=%2").arg(files->windowTitle()).arg(greyed);
            files->selectFile(archive);
            static_cast<QDialog*>(files)->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
            seen << QStringLiteral("%1 greyed=%2").arg(box->text()).arg(greyed);
            box->accept();
        } else {
            ADD_FAILURE() << modal.metaObject()->className();
            modal.close();
        }
    });
    ASSERT_FALSE(shownGreyed(*form.ui.exportButton));
    form.ui.exportButton->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shownGreyed(*form.ui.exportButton); }))
        << "export given back";
    EXPECT_FALSE(shownGreyed(*form.ui.importButton));
    form.ui.importButton->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shownGreyed(*form.ui.importButton); }))
        << "import given back";
    EXPECT_FALSE(shownGreyed(*form.ui.exportButton));
    EXPECT_EQ(seen, QStringList({QStringLiteral("Enregistrer sous greyed=1"),
                                 QString::fromUtf8("Exporté ! greyed=1"),
                                 QStringLiteral("Ouvrir greyed=1"),
                                 QString::fromUtf8("Importé ! greyed=1")}));
}

// ---- Opening over unexported work ---------------------------------------------------------

struct ReplaceCase {
    const char* name;
    bool import;         // "Importer un fichier modifiable" rather than "Ouvrir une image"
    const char* answer;  // the button pressed in the question
};

void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplacingUnexportedWork : public UnderAWindowManager,
                                public ::testing::WithParamInterface<ReplaceCase> {};

QString titleOf(const QString& name, bool marked) {
    return QStringLiteral("%1%2 — Lupora — par l'équipe Lupora")
        .arg(marked ? QStringLiteral("*") : QString(), name);
}

// A photo with a callout that no archive holds; then "Ouvrir une image" or "Importer un fichier
// modifiable" asks first, as closing does, with the real boxes and dialogs over the window. The
// title names the work's file and marks it while it holds unexported work.
TEST_P(ReplacingUnexportedWork, AsksFirstAndEachAnswerDoesWhatItSays) {
    const ReplaceCase& c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ManagedForm managed;
    app::MainWindow& form = managed.form;
    form.commands().scratchFolderBase = folder.filePath(QStringLiteral("programme"));
    QDir().mkpath(form.commands().scratchFolderBase);
    const QString first = folder.filePath(QStringLiteral("premiere.png"));
    ASSERT_TRUE(positionCoded(120, 80).save(first));
    const QString next = folder.filePath(QStringLiteral("seconde.png"));
    ASSERT_TRUE(positionCoded(60, 40).save(next));
    // The archive to import: the second photo with two callouts.
    const QString imported = folder.filePath(QStringLiteral("autre.lup"));
    writeTwoCalloutArchive(imported, 60, 40);
    form.openGiven(first);
    EXPECT_EQ(form.windowHandle()->title(), titleOf(QStringLiteral("premiere.png"), false))
        << "a photo alone is on disk already";
    document::Callout callout;
    callout.detail = {5, {20, 20}};
    callout.lens = {15, {80, 50}};
    form.history().change(QStringLiteral("ajout"),
                          [&] { form.document().work.callouts.push_back(callout); });
    EXPECT_EQ(form.windowHandle()->title(), titleOf(QStringLiteral("premiere.png"), true));

    const QString exported = folder.filePath(QStringLiteral("premiere.lup"));
    QStringList seen;  // each modal window as it came
    const EachModal answer([&](QWidget& modal) {
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
            seen << box->text();
            for (QAbstractButton* button : box->buttons()) {
                if (box->text() != messages::exportBeforeReplacing() ||
                    button->text() == QString::fromUtf8(c.answer)) {
                    button->click();
                    return;
                }
            }
            ADD_FAILURE() << "no button " << c.answer;
            modal.close();
        } else if (auto* files = qobject_cast<QFileDialog*>(&modal)) {
            const bool saving = files->acceptMode() == QFileDialog::AcceptSave;
            seen << (saving ? QStringLiteral("export") : QStringLiteral("open"));
            if (!saving && !c.import) {
                // The JPEG entries first, as always, and every picture shown at once.
                EXPECT_TRUE(files->nameFilters().value(0).startsWith(QStringLiteral("Image JPEG")));
                EXPECT_TRUE(files->nameFilters().value(1).startsWith(QStringLiteral("Image JPEG")));
                EXPECT_TRUE(files->selectedNameFilter().startsWith(
                    QStringLiteral("Toutes les images (*.jpg *.jpeg *.png")))
                    << files->selectedNameFilter().toStdString();
            }
            // Typed in its name field, as a user does: the path replaces the name proposed.
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(saving ? exported : c.import ? imported : next);
            static_cast<QDialog*>(files)->accept();
        } else {
            ADD_FAILURE() << modal.metaObject()->className();
            modal.close();
        }
    });
    (c.import ? form.ui.importButton : form.ui.openButton)->click();
    QApplication::processEvents();

    const QString question = messages::exportBeforeReplacing();
    const QString done = c.import ? QString::fromUtf8("Importé !") : QString();
    const QString replacedName =
        c.import ? QStringLiteral("autre.lup") : QStringLiteral("seconde.png");
    const int replacedWidth = 60;
    const std::string answerText = c.answer;
    if (answerText == "Annuler") {
        EXPECT_EQ(seen, QStringList{question}) << "no file asked for";
        EXPECT_EQ(form.document().work.background.width(), 120);
        EXPECT_EQ(form.document().work.callouts.size(), 1u);
        EXPECT_EQ(form.windowHandle()->title(), titleOf(QStringLiteral("premiere.png"), true));
        return;
    }
    QStringList expected{question};
    if (answerText == "Exporter") {
        expected << QStringLiteral("export") << QString::fromUtf8("Exporté !");
    }
    expected << QStringLiteral("open");
    if (!done.isEmpty()) {
        expected << done;
    }
    EXPECT_EQ(seen, expected) << seen.join('|').toStdString();
    EXPECT_EQ(form.document().work.background.width(), replacedWidth);
    const bool wasExported = answerText == "Exporter";
    if (wasExported) {
        EXPECT_TRUE(QFileInfo(exported).isFile()) << "the work went to its archive first";
    }
    // The mark says what closing would ask: whether the work differs from the one last
    // exported or imported. A photo opened after an export differs from the exported callout;
    // an import is what was last imported.
    const bool differsFromArchive = wasExported && !c.import;
    EXPECT_EQ(form.windowHandle()->title(), titleOf(replacedName, differsFromArchive));
    // Whatever the answer, undo takes the replacement back, the name and mark with it; exported
    // first, the work is named by its archive.
    form.undo();
    EXPECT_EQ(form.document().work.background.width(), 120);
    EXPECT_EQ(form.document().work.callouts.size(), 1u);
    EXPECT_EQ(form.windowHandle()->title(),
              titleOf(wasExported ? QStringLiteral("premiere.lup") : QStringLiteral("premiere.png"),
                      !differsFromArchive));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReplacingUnexportedWork,
    ::testing::Values(ReplaceCase{"open_export", false, "Exporter"},
                      ReplaceCase{"open_go_on", false, "Continuer sans exporter"},
                      ReplaceCase{"open_cancel", false, "Annuler"},
                      ReplaceCase{"import_export", true, "Exporter"},
                      ReplaceCase{"import_go_on", true, "Continuer sans exporter"},
                      ReplaceCase{"import_cancel", true, "Annuler"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The band at small window sizes -------------------------------------------------------

struct SmallWindow {
    const char* name;
    QSize size;
    int mostRows;
    bool folds;  // too small for the whole band
};

void PrintTo(const SmallWindow& c, std::ostream* os) {
    *os << c.name;
}

class BandOfASmallWindow : public UnderAWindowManager,
                           public ::testing::WithParamInterface<SmallWindow> {};

// The rows the band's groups show on the screen: the distinct tops of the control at the top of
// each group (the open button over "Options de l'image...", the colour list beside its label,
// the save button over the step caption, and so on).
int rowsShown(const app::MainWindow& form) {
    const app::MainWindowControls& ui = form.ui;
    std::set<int> tops;
    for (const QWidget* lead :
         {static_cast<const QWidget*>(ui.openButton), static_cast<const QWidget*>(ui.actionGroup),
          static_cast<const QWidget*>(ui.colourList), static_cast<const QWidget*>(ui.exportButton),
          static_cast<const QWidget*>(ui.saveButton), static_cast<const QWidget*>(ui.undoButton),
          static_cast<const QWidget*>(ui.zoomSlider)}) {
        if (lead->isVisible()) {
            tops.insert(lead->y());
        }
    }
    return static_cast<int>(tops.size());
}

// Restored to a small size by the window manager, with the longest captions the band shows: its
// rows stay few, "Annuler" and "Rétablir" side by side, and the view keeps most of the height;
// below 640 x 480 the band folds to its first row.
TEST_P(BandOfASmallWindow, TakesFewRowsAndLeavesTheViewMostOfTheHeight) {
    const SmallWindow& c = GetParam();
    ManagedForm managed;
    app::MainWindow& form = managed.form;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString photo = folder.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(positionCoded(300, 200).save(photo));
    form.openGiven(photo);
    form.history().done(messages::moveSmallStep(), {}, form.document().work);
    form.history().done(messages::deletePairStep(), {}, form.document().work);
    form.undo();
    form.ui.showStep(QString::fromUtf8("Etape 3 : définition du centre du grand cercle"));
    // The window manager restores the window first, to its own idea of its size, and only then
    // takes the size asked.
    form.showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isMaximized(); }));
    QTest::qWait(200);
    form.resize(c.size);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.size() == c.size; }));
    // The band's height follows its rows once its layout pass is over.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form.ui.band->height() == form.ui.layout->heightForWidth(form.width()); }));
    QApplication::processEvents();

    EXPECT_EQ(bandFaults(form), QStringList());
    EXPECT_LE(rowsShown(form), c.mostRows);
    EXPECT_EQ(form.ui.layout->rows(), rowsShown(form));
    EXPECT_EQ(form.ui.undoButton->y(), form.ui.redoButton->y()) << "Rétablir beside Annuler";
    EXPECT_GE(form.ui.scrollArea->height() * 10, form.height() * 6)
        << "view " << form.ui.scrollArea->height() << " of " << form.height();
    EXPECT_EQ(form.ui.foldButton->isVisible(), c.folds);
    if (!c.folds) {
        return;
    }
    // Folded to its first row; the strip below it shows every control, and folds them again.
    EXPECT_FALSE(form.ui.undoButton->isVisible());
    form.ui.foldButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.ui.undoButton->isVisible(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return form.ui.band->height() == form.ui.layout->fullHeightForWidth(form.width());
    }));
    EXPECT_EQ(bandFaults(form), QStringList());
    EXPECT_GT(rowsShown(form), 1);
    form.ui.foldButton->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.ui.undoButton->isVisible(); }));
    EXPECT_EQ(rowsShown(form), 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BandOfASmallWindow,
                         ::testing::Values(SmallWindow{"w900x600", {900, 600}, 2, false},
                                           SmallWindow{"w640x480", {640, 480}, 3, false},
                                           SmallWindow{"w560x400", {560, 400}, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lupora::testing
