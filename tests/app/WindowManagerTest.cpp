// The windows under a real window manager (openbox, started by with-openbox on a display server
// of its own): it decorates, places and activates them, and a modal window blocks the main one,
// none of which Qt's offscreen platform does.

#include "FormFixture.h"
#include "ViewEvents.h"
#include "app/QtDialogs.h"
#include "editing/ClickEditing.h"
#include "editing/PictureDialog.h"
#include "support/Pixels.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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

}  // namespace
}  // namespace lupora::testing
