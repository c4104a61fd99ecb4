#pragma once

#include <QString>

class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QSlider;
class QStatusBar;
class QToolButton;
class QWidget;

namespace lupora::app {

class BandLayout;
class CalloutInspector;
class ColourList;
class PictureView;
class RadioGroup;
class SpinEdit;
class ZoomField;

// The main window's controls: a band of commands and settings over a scrollable view of the
// picture. They show the work and the window's choices; none of them is the only place a value
// of the work lives.
struct MainWindowControls {
    QFrame* band;
    QScrollArea* scrollArea;
    PictureView* view;
    QPushButton* openButton;    // "Ouvrir une image"
    QToolButton* recentButton;  // beside it: the recent files' menu
    QMenu* recentMenu;
    QLabel* zoomLabel;           // "Zoom : "
    QSlider* zoomSlider;         // the zoom in percent, 15 to 100 (its nearest end beyond)
    ZoomField* zoomField;        // the zoom beside its slider, "35 %": typed, or from its list
    ColourList* colourList;      // the outline colour
    QLabel* colourLabel;         // "Couleur des contours des cercles"
    SpinEdit* penWidthField;     // the pen width
    QLabel* penWidthLabel;       // "Epaisseur des cercles et des traits"
    QLabel* stepLabel;           // what the next press in "Ajouter des cercles" defines
    RadioGroup* actionGroup;     // what a press in the view does (editing::Action)
    QPushButton* saveButton;     // "Enregistrer l'image finale"
    QPushButton* exportButton;   // "Exporter un fichier modifiable"
    QPushButton* importButton;   // "Importer un fichier modifiable"
    QPushButton* undoButton;     // "Annuler : <what>", disabled when there is nothing to undo
    QPushButton* redoButton;     // "Rétablir : <what>"
    QPushButton* optionsButton;  // "Options de l'image..."
    // The ratio of the radii of the callout being adjusted, beside the pointer during a drag.
    QLabel* magnificationLabel;
    // Beside the view while a callout is selected: its numbers, typed; and its magnification
    // by its lens.
    CalloutInspector* inspector;
    QLabel* selectionLabel;
    // Below the view, shown only while it says something: a hint given once.
    QStatusBar* statusBar;
    // Below the band, only while the window is too small for the whole band: shows or hides
    // the rows past the first.
    QToolButton* foldButton;
    BandLayout* layout;

    // Makes the controls in `window` at their designed places, named, described for screen
    // readers and in tab order, the band laid out by BandLayout.
    static MainWindowControls make(QWidget* window);

    // Every text set when they were made, in the language spoken now; the band lays its
    // controls out again for their new widths. The step and history captions follow the work
    // and are the window's to say.
    void retranslate();

    // The step caption, the label as wide as its text.
    void showStep(const QString& caption);
    // The band's height for the window's size. In a window so small that the whole band would
    // take more than 40 % of its height, the band folds to its first row, and a strip below it
    // shows the rest on demand (bandOpened) or folds it again.
    void fitBand(int windowWidth, int windowHeight);
    bool bandOpened = false;

  private:
    void describe();
};

}  // namespace lupora::app
