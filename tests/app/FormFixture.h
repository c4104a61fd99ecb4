#pragma once

#include "ScriptedWindowDialogs.h"
#include "app/ColourList.h"
#include "app/FileCommands.h"
#include "app/History.h"
#include "app/MainWindow.h"
#include "app/PictureView.h"
#include "app/RadioGroup.h"
#include "app/SpinEdit.h"
#include "app/ViewInput.h"
#include "app/ViewZoom.h"
#include "app/ZoomField.h"
#include "archive/EditableArchive.h"
#include "document/Document.h"
#include "support/Pixels.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace lupora::testing {

// The main window over a fresh document and scripted dialogs, shown and active as the program
// starts it.
struct ShownForm {
    document::Document doc;
    ScriptedWindowDialogs dialogs;
    std::unique_ptr<app::MainWindow> form = std::make_unique<app::MainWindow>(doc, dialogs);

    ShownForm() {
        form->show();
        QApplication::setActiveWindow(form.get());
        (void)QTest::qWaitForWindowExposed(form.get());
    }

    // A background as opening a picture leaves it, then the view sized at `zoom`.
    void openPicture(const QImage& picture, int zoom) {
        doc.replaceBackground(picture);
        form->ui.zoomSlider->setValue(zoom);
        form->resizeView();
    }

    // Counts the view's paints from now on, each still drawing the scene.
    int* countPaints() {
        auto count = std::make_shared<int>(0);
        std::function<void()> paint = form->ui.view->onPaint;
        form->ui.view->onPaint = [count, paint] {
            ++*count;
            paint();
        };
        counters_.push_back(count);
        return count.get();
    }

  private:
    std::vector<std::shared_ptr<int>> counters_;
};

// An editable archive at `path`, as an export writes it: a photo `width` x `height` with two
// callouts.
inline void writeTwoCalloutArchive(const QString& path, int width, int height) {
    document::Work work;
    work.background = positionCoded(width, height);
    document::Callout callout;
    callout.detail = {4, {10, 10}};
    callout.lens = {9, {40, 20}};
    work.callouts = {callout, callout};
    const QString scratch = path + QStringLiteral(".scratch");
    QDir().mkpath(scratch);
    archive::exportEditable(work, platform::ScratchPlace{scratch, path});
}

// What the screen shows of a widget right now, without painting anything again.
// The texts of a menu's entries as shown, without their shortcut marks and keys.
inline QStringList actionTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator()) {
            texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
        }
    }
    return texts;
}

inline QImage onScreen(const QWidget& widget) {
    const QPoint corner = widget.mapToGlobal(QPoint(0, 0));
    return widget.screen()
        ->grabWindow(0, corner.x(), corner.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

}  // namespace lupora::testing
