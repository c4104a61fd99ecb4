#pragma once

#include "app/Form1.h"
#include "document/Document.h"
#include "editing/TForm2.h"
#include "platform/Colour.h"

#include "support/ScriptedDialogs.h"

#include <QImage>
#include <QString>

namespace lupora::testing {

// The main window and its picture dialog, driven the way a user drives them, with the dialogs
// answering from the test: the reference that lupora-render must match. Every command checks
// that the window confirmed it.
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
    // "Préciser l'image du grand cercle" for pair `index`: "Parcourir..." with `file`, then OK.
    void givePicture(int index, const QString& file);
    void setPen(int width);
    void setColour(platform::TColor colour);

    // The final picture that "Enregistrer l'image finale" encodes, for the state as it is.
    QImage finalPicture() const;

    document::Document doc;
    ScriptedDialogs dialogs;

  private:
    void expectLastMessage(const QString& text);

    app::TForm1 form_{doc, dialogs};
    editing::TForm2 form2_{doc, dialogs, &form_};
};

}  // namespace lupora::testing
