/*
 * Drives the real main window through its fields, its commands and presses on the picture, while
 * scripted dialogs supply the answers. A command that asks for a file takes it from a queue, so
 * the file is queued before the command runs, and import, export and save then check the window's
 * last message. Steps that fail throw, which stops the calling test as well as the helper. The
 * last function uses such a session to write a reference archive.
 */
#include "WindowSession.h"

#include "CliFixtures.h"

#include "app/ColourList.h"
#include "app/FileCommands.h"
#include "app/RadioGroup.h"
#include "app/SpinEdit.h"
#include "app/ViewInput.h"
#include "editing/ClickEditing.h"
#include "editing/PictureDialog.h"
#include "pictures/FinalPicture.h"
#include "platform/ColourText.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QSlider>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace lupora::testing {

WindowSession::WindowSession(const QString& scratchRoot) {
    // A folder that does not exist would send the scratch folder to the per-user data folder,
    // which every test running at the same time shares.
    QDir().mkpath(scratchRoot);
    form_.commands().scratchFolderBase = scratchRoot;
    // At 100 the coordinates of a press are those of the picture, which pressPair and givePicture
    // rely on.
    form_.ui.zoomSlider->setValue(100);
    form_.ui.actionGroup->setIndex(editing::kAddCircles);
}

void WindowSession::expectLastMessage(const QString& text) {
    if (dialogs.messages.isEmpty() || dialogs.messages.last() != text) {
        throw std::runtime_error("the window did not confirm: " +
                                 dialogs.messages.join(QLatin1Char('|')).toStdString());
    }
}

void WindowSession::open(const QString& photo) {
    dialogs.queueFile(photo);
    form_.commands().openPicture();
}

void WindowSession::import(const QString& lup) {
    dialogs.queueFile(lup);
    form_.commands().importWork();
    expectLastMessage(QString::fromUtf8("Importé !"));
}

void WindowSession::exportTo(const QString& lup) {
    dialogs.queueFile(lup);
    form_.commands().exportWork();
    expectLastMessage(QString::fromUtf8("Exporté !"));
}

void WindowSession::save(const QString& jpeg) {
    dialogs.queueFile(jpeg);
    form_.commands().saveFinalPicture();
    expectLastMessage(QString::fromUtf8("Enregistré !"));
}

// Each circle takes two presses, its centre and then the point of its outline straight to the
// right. The pair 6/20/20|15/60/40 is pressed at (20, 20), (26, 20), (60, 40) and (75, 40).
void WindowSession::pressPair(int r, int x, int y, int R, int X, int Y) {
    for (const auto& [px, py] : {std::pair{x, y}, {x + r, y}, {X, Y}, {X + R, Y}}) {
        form_.input().press(Qt::LeftButton, Qt::NoModifier, px, py);
    }
}

void WindowSession::givePicture(int index, const QString& file) {
    if (index < 0 || static_cast<std::size_t>(index) >= doc.work.callouts.size()) {
        throw std::runtime_error("no pair " + std::to_string(index));
    }
    // At zoom 100 a view pixel is a picture pixel, and a circle's centre lies inside it.
    const document::Callout& callout = doc.work.callouts[static_cast<std::size_t>(index)];
    // The press aims at the lens, or at the detail when the lens has no radius.
    const document::Circle& aim = callout.lens.radius > 0 ? callout.lens : callout.detail;
    if (aim.radius <= 0) {
        throw std::runtime_error("no press reaches pair " + std::to_string(index));
    }
    const qsizetype errorsBefore = dialogs.errors.size();
    int answered = 0;
    // One press may open a dialog for several pairs, so the answer depends on the pair each dialog
    // names. The function refers to local variables and must not outlive this call.
    dialogs.answerEveryPicture = [&](editing::PictureDialog& dialog) {
        if (dialog.calloutIndex() != index) {
            dialog.cancelButton->click();
            return;
        }
        ++answered;
        // The file has to be queued before the click on the browse button, which asks for it.
        dialogs.queueFile(file);
        dialog.browseButton->click();
        dialog.ownPictureBox->setChecked(true);
        dialog.okButton->click();
    };
    form_.ui.actionGroup->setIndex(editing::kPairPicture);
    form_.input().press(Qt::LeftButton, Qt::NoModifier, aim.centre.x, aim.centre.y);
    form_.ui.actionGroup->setIndex(editing::kAddCircles);
    dialogs.answerEveryPicture = nullptr;
    // Exactly one dialog must have been for this pair, without a new error, and the document must
    // now hold the picture.
    if (answered != 1 || dialogs.errors.size() != errorsBefore ||
        !doc.work.callouts[static_cast<std::size_t>(index)].hasOwnPicture()) {
        throw std::runtime_error(
            "the picture dialog did not give pair " + std::to_string(index) +
            " its picture: " + dialogs.errors.join(QLatin1Char('|')).toStdString());
    }
}

void WindowSession::setPen(int width) {
    form_.ui.penWidthField->setValue(width);
}

void WindowSession::setColour(platform::Colour colour) {
    form_.ui.colourList->setColour(colour);
}

QImage WindowSession::finalPicture() const {
    return pictures::composeFinalPicture(doc.work);
}

void writeWindowWork(const RenderFolder& folder) {
    writePhoto(folder.path("photo.jpg"), 120, 80);
    writePhoto(folder.path("tall.jpg"), 30, 50);
    WindowSession window(folder.path(".temp"));
    window.open(folder.path("photo.jpg"));
    window.pressPair(6, 20, 20, 15, 60, 40);
    window.pressPair(4, 100, 10, 10, 90, 60);
    // The centre of the second lens, (90, 60), lies outside the first one, so the press reaches
    // the second pair alone.
    window.givePicture(1, folder.path("tall.jpg"));
    window.setPen(5);
    window.setColour(platform::parseColour("clGreen"));
    window.exportTo(folder.path("work.lup"));
    // The folder is emptied and made again, so that nothing of the session stays in it.
    QDir(folder.path(".temp")).removeRecursively();
    QDir().mkpath(folder.path(".temp"));
}

}  // namespace lupora::testing
