#pragma once

#include "app/MainWindow.h"
#include "document/Document.h"
#include "platform/Colour.h"

#include "app/ScriptedWindowDialogs.h"

#include <QImage>
#include <QString>

namespace lupora::testing {

// The main window and the picture dialog it shows, driven the way a user drives them, with the
// dialogs answering from the test: the reference that lupora-render must match. Every command
// checks that the window confirmed it.
class WindowSession {
  public:
    // Export and import go through a scratch folder below `scratchRoot`.
    explicit WindowSession(const QString& scratchRoot);

    void open(const QString& photo);    // "Ouvrir une image"
    void import(const QString& lup);    // "Importer un fichier modifiable"
    void exportTo(const QString& lup);  // "Exporter un fichier modifiable"
    void save(const QString& jpeg);     // "Enregistrer l'image finale"

    // The four presses of "Ajouter des cercles" that make the pair r/x/y|R/X/Y, at zoom 100.
    void pressPair(int r, int x, int y, int R, int X, int Y);
    // A press of "Préciser l'image du grand cercle" on pair `index`: in its dialog "Parcourir..."
    // with `file`, then OK; the dialogs of the other pairs under the press are cancelled.
    void givePicture(int index, const QString& file);
    void setPen(int width);
    void setColour(platform::Colour colour);

    // The final picture that "Enregistrer l'image finale" encodes, for the state as it is.
    QImage finalPicture() const;

    document::Document doc;
    ScriptedWindowDialogs dialogs;

  private:
    void expectLastMessage(const QString& text);

    app::MainWindow form_{doc, dialogs};
};

class RenderFolder;

// The archive "work.lup" that the window exports for "photo.jpg" (120 x 80) with two pairs, the
// second showing "tall.jpg" (30 x 50), a pen of 5 in clGreen: all three written in `folder`.
void writeWindowWork(const RenderFolder& folder);

}  // namespace lupora::testing
