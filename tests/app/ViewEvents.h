#pragma once

#include "app/MainWindow.h"
#include "app/PictureView.h"

#include <QApplication>
#include <QMouseEvent>

#include <cmath>

namespace lupora::testing {

// Sends a mouse event at the centre of device pixel (x, y) of the view, positioned as the window
// system reports it; the pixel may lie outside the view.
inline void sendToView(app::MainWindow& form, int x, int y, QEvent::Type type,
                       Qt::MouseButton button, Qt::MouseButtons buttons,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    app::PictureView& view = *form.ui.view;
    const qreal ratio = view.devicePixelRatio();
    const QPointF origin = QPointF(view.mapTo(&form, QPoint(0, 0))) * ratio;
    const QPointF device(std::round(origin.x()) + x + 0.5, std::round(origin.y()) + y + 0.5);
    const QPointF scene = device / ratio;
    const QPointF local = scene - QPointF(view.mapTo(&form, QPoint(0, 0)));
    QMouseEvent event(type, local, scene, view.mapToGlobal(local), button, buttons, modifiers);
    QApplication::sendEvent(&view, &event);
}

// Presses device pixel (x, y) of the view and lets go.
inline void pressView(app::MainWindow& form, int x, int y) {
    sendToView(form, x, y, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    sendToView(form, x, y, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

// Moves the pointer over device pixel (x, y) of the view, and lets the view repaint.
inline void moveOverView(app::MainWindow& form, int x, int y) {
    sendToView(form, x, y, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    QApplication::processEvents();
}

// A drag with the left button from one device pixel of the view to another, through a point
// half-way, as a hand makes it.
inline void dragInView(app::MainWindow& form, QPoint from, QPoint to,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    sendToView(form, from.x(), from.y(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton,
               modifiers);
    const QPoint half = (from + to) / 2;
    sendToView(form, half.x(), half.y(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton,
               modifiers);
    sendToView(form, to.x(), to.y(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, modifiers);
    sendToView(form, to.x(), to.y(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton,
               modifiers);
    QApplication::processEvents();
}

}  // namespace lupora::testing
