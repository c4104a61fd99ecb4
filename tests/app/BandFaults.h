#pragma once

#include "app/MainWindow.h"

#include <QRect>
#include <QScrollArea>
#include <QSlider>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace lupora::testing {

// The band's visible controls, in the order Qt keeps them.
inline std::vector<QWidget*> bandControls(const app::MainWindow& form) {
    std::vector<QWidget*> controls;
    for (QWidget* control : form.ui.band->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isVisible()) {
            controls.push_back(control);
        }
    }
    return controls;
}

// What is wrong with the band as laid out now, one line each: a band narrower than the window,
// a control outside the band or over another, a view with no room left. Empty when all fits.
inline QStringList bandFaults(const app::MainWindow& form) {
    QStringList faults;
    const int width = form.ui.band->width();
    if (width != form.width()) {
        faults << QStringLiteral("the band is %1 wide in a window %2 wide")
                      .arg(width)
                      .arg(form.width());
    }
    const std::vector<QWidget*> controls = bandControls(form);
    for (QWidget* control : controls) {
        const QRect place = control->geometry();
        // The slider may reach below the band, as designed, as long as its handle shows.
        const int shown = control == form.ui.zoomSlider ? 20 : place.height();
        if (place.left() < 0 || place.right() >= width || place.top() < 0 ||
            place.top() + shown > form.ui.band->height()) {
            faults << QStringLiteral("%1 is outside the band").arg(control->objectName());
        }
        for (QWidget* other : controls) {
            if (other != control && control < other && place.intersects(other->geometry())) {
                faults << QStringLiteral("%1 is over %2")
                              .arg(control->objectName(), other->objectName());
            }
        }
    }
    if (form.ui.scrollArea->height() <= 0) {
        faults << QStringLiteral("the view has no room left");
    }
    return faults;
}

}  // namespace lupora::testing
