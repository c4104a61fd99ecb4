/*
 * Plays a user's actions by calling the forms' own event handlers. A file dialog takes its answer
 * from a queue, so each command queues the path before it clicks. Import, export and save then
 * require the expected confirmation as the last message and throw otherwise. Both forms and
 * finalPicture() work on the one public document, so each command builds on what earlier ones left
 * there.
 */
#include "WindowSession.h"

#include "pictures/FinalPicture.h"

#include <QDir>
#include <QSlider>

#include <stdexcept>

namespace lupora::testing {

WindowSession::WindowSession(const QString& scratchRoot) {
    // A folder that does not exist would send the scratch folder to the per-user data folder,
    // which every test running at the same time shares.
    QDir().mkpath(scratchRoot);
    form_.scratchFolderBase = scratchRoot;
    form_.Form2 = &form2_;
    // At zoom 100 view and picture coordinates coincide, which lets pressPair() pass picture
    // positions as mouse positions.
    form_.TrackBar1->setValue(100);
    form_.RadioGroup1->setItemIndex(0);
}

void WindowSession::expectLastMessage(const QString& text) {
    // The empty case is tested first because last() needs at least one message.
    if (dialogs.messages.isEmpty() || dialogs.messages.last() != text) {
        throw std::runtime_error("the window did not confirm: " +
                                 dialogs.messages.join(QLatin1Char('|')).toStdString());
    }
}

void WindowSession::open(const QString& photo) {
    dialogs.queueFile(photo);
    form_.Button1Click();
}

void WindowSession::import(const QString& lup) {
    dialogs.queueFile(lup);
    form_.Button4Click();
    expectLastMessage(QString::fromUtf8("Importé !"));
}

void WindowSession::exportTo(const QString& lup) {
    dialogs.queueFile(lup);
    form_.Button3Click();
    expectLastMessage(QString::fromUtf8("Exporté !"));
}

void WindowSession::save(const QString& jpeg) {
    dialogs.queueFile(jpeg);
    form_.Button2Click();
    expectLastMessage(QString::fromUtf8("Enregistré !"));
}

void WindowSession::pressPair(int r, int x, int y, int R, int X, int Y) {
    // Each centre is followed by a point one radius to its right: 4/10/10 presses (10, 10), then
    // (14, 10).
    for (const auto& [px, py] : {std::pair{x, y}, {x + r, y}, {X, Y}, {X + R, Y}}) {
        form_.PaintBox1MouseDown(Qt::LeftButton, Qt::NoModifier, px, py);
    }
}

void WindowSession::givePicture(int index, const QString& file) {
    // Stored before FormShow(), so the dialog opens with the index already in the document.
    doc.cc = index;
    form2_.FormShow();
    dialogs.queueFile(file);
    form2_.Button3Click();
    form2_.Button1Click();
}

void WindowSession::setPen(int width) {
    form_.SpinEdit1->setValue(width);
}

void WindowSession::setColour(platform::TColor colour) {
    form_.ColorBox1->setSelected(colour);
}

QImage WindowSession::finalPicture() const {
    return pictures::composeFinalPicture(doc, form_.outline());
}

}  // namespace lupora::testing
