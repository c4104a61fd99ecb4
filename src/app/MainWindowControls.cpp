#include "app/MainWindowControls.h"

#include "app/BandLayout.h"
#include "app/CalloutInspector.h"
#include "app/ColourList.h"
#include "app/PictureView.h"
#include "app/RadioGroup.h"
#include "app/SpinEdit.h"
#include "app/ZoomField.h"
#include "document/Document.h"
#include "messages/Messages.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>
#include <utility>

namespace lupora::app {
namespace {

// The band is designed in pixels at 96 per inch; Qt's logical pixels are exactly those, and it
// scales them with the screen.
constexpr int kBandHeight = 129;

QString translated(const char* text) {
    return QCoreApplication::translate("MainWindow", text);
}

template <typename Control>
Control* placed(Control* control, int left, int top, int width, int height) {
    control->setGeometry(left, top, width, height);
    return control;
}

// Labels take the width of their text, as the designed ones did in their font.
void fitToText(QLabel* label) {
    label->resize(label->fontMetrics().horizontalAdvance(label->text()), label->height());
}

QLabel* label(const QString& caption, QWidget* parent, int left, int top) {
    auto* control = placed(new QLabel(caption, parent), left, top, 0, 13);
    fitToText(control);
    return control;
}

QPushButton* button(const QString& caption, QWidget* parent, int left, int top, int width,
                    int height) {
    return placed(new QPushButton(caption, parent), left, top, width, height);
}

const char* const kActions[] = {
    QT_TRANSLATE_NOOP("MainWindow", "Ajouter des cercles"),
    QT_TRANSLATE_NOOP("MainWindow", "Supprimer des cercles"),
    QT_TRANSLATE_NOOP("MainWindow", "Préciser l'image du grand cercle"),
    QT_TRANSLATE_NOOP("MainWindow", "Déplacer ou agrandir les cercles")};

}  // namespace

MainWindowControls MainWindowControls::make(QWidget* window) {
    MainWindowControls ui{};
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ui.band = new QFrame(window);
    ui.band->setFrameStyle(QFrame::Panel | QFrame::Raised);
    ui.band->setFixedHeight(kBandHeight);  // until the band's layout decides
    layout->addWidget(ui.band);
    ui.foldButton = new QToolButton(window);
    ui.foldButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ui.foldButton->setAutoRaise(true);
    ui.foldButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ui.foldButton->hide();
    layout->addWidget(ui.foldButton);
    auto* below = new QHBoxLayout;
    below->setContentsMargins(0, 0, 0, 0);
    below->setSpacing(0);
    layout->addLayout(below, 1);
    ui.scrollArea = new QScrollArea(window);
    ui.scrollArea->setFocusPolicy(Qt::NoFocus);
    ui.scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    below->addWidget(ui.scrollArea, 1);
    ui.inspector = new CalloutInspector(window);
    ui.inspector->hide();
    below->addWidget(ui.inspector);
    ui.view = new PictureView;
    ui.scrollArea->setWidget(ui.view);
    // Hidden while it has nothing to say, so that the window is as designed.
    ui.statusBar = new QStatusBar(window);
    ui.statusBar->setSizeGripEnabled(false);
    ui.statusBar->hide();
    QObject::connect(
        ui.statusBar, &QStatusBar::messageChanged, ui.statusBar,
        [bar = ui.statusBar](const QString& text) { bar->setVisible(!text.isEmpty()); });
    layout->addWidget(ui.statusBar);

    QFrame* const band = ui.band;
    ui.openButton = button(translated("Ouvrir une image"), band, 40, 27, 137, 41);
    // In the free margin left of the open button, as the arrow of a split button: the photos
    // and archives used last. Outside the designed tab order; Ctrl+Maj+O opens its menu.
    ui.recentButton = placed(new QToolButton(band), 8, 27, 28, 41);
    ui.recentButton->setArrowType(Qt::DownArrow);
    ui.recentButton->setPopupMode(QToolButton::InstantPopup);
    ui.recentButton->setFocusPolicy(Qt::NoFocus);
    ui.recentMenu = new QMenu(ui.recentButton);
    ui.recentButton->setMenu(ui.recentMenu);
    ui.zoomLabel = label(translated("Zoom : "), band, 8, 104);
    // Its lower part reaches below the band, which hides it.
    ui.zoomSlider = placed(new QSlider(Qt::Horizontal, band), 50, 104, 1007, 45);
    ui.zoomSlider->setRange(15, 100);
    ui.zoomSlider->setPageStep(2);
    ui.zoomSlider->setTickPosition(QSlider::TicksBelow);
    ui.zoomSlider->setTickInterval(1);
    ui.zoomSlider->setValue(35);
    ui.colourList = placed(new ColourList(band), 785, 16, 145, 22);
    ui.colourList->setColour(platform::clRed);
    ui.colourLabel = label(translated("Couleur des contours des cercles"), band, 621, 19);
    ui.penWidthField = placed(new SpinEdit(document::kMinPenWidth, document::kMaxPenWidth, band),
                              790, 44, 121, 22);
    ui.penWidthField->setValue(document::kMinPenWidth);
    ui.penWidthLabel = label(translated("Epaisseur des cercles et des traits"), band, 621, 44);
    ui.stepLabel = label(translated("Etape :"), band, 464, 73);
    // The first three actions keep their places; the fourth, added below them, makes the
    // group taller, and its longer text a little wider, up to the next button.
    QStringList actions;
    for (const char* action : kActions) {
        actions << translated(action);
    }
    ui.actionGroup = placed(new RadioGroup(translated("Action"), actions, band), 248, 15, 190, 89);
    ui.actionGroup->setIndex(0);
    ui.saveButton = button(translated("Enregistrer l'image finale"), band, 439, 35, 170, 25);
    ui.exportButton = button(translated("Exporter un fichier modifiable"), band, 952, 14, 177, 25);
    ui.importButton = button(translated("Importer un fichier modifiable"), band, 952, 45, 177, 25);
    // Below the settings, clear of the longest step caption on their left.
    ui.undoButton = button(messages::undoCaption({}), band, 700, 76, 212, 23);
    ui.redoButton = button(messages::redoCaption({}), band, 917, 76, 212, 23);
    // Where the zoom's value was written beside the slider: it shows the zoom and takes one.
    ui.zoomField = placed(new ZoomField(band), 1062, 99, 80, 22);
    ui.zoomField->showZoom(ui.zoomSlider->value());
    // Under the open button, in the band's one free place.
    ui.optionsButton = button(translated("Options de l'image..."), band, 40, 74, 137, 23);

    // The band's controls stay at their own places, in groups that flow onto more rows
    // when the window is too narrow for them or a wider font would make them overlap. "Annuler"
    // and "Rétablir" flow as one group, side by side.
    ui.layout = new BandLayout(band, kBandHeight);
    // Listed in the order they flow: the commands and settings first, then what follows the
    // work as it goes (the save with the step, undo and redo, the zoom).
    const std::pair<QWidget*, int> groups[] = {
        {ui.recentButton, 0}, {ui.openButton, 0},   {ui.optionsButton, 0}, {ui.actionGroup, 1},
        {ui.colourLabel, 3},  {ui.colourList, 3},   {ui.penWidthLabel, 3}, {ui.penWidthField, 3},
        {ui.exportButton, 4}, {ui.importButton, 4}, {ui.saveButton, 2},    {ui.stepLabel, 2},
        {ui.undoButton, 5},   {ui.redoButton, 5},   {ui.zoomLabel, 7},     {ui.zoomSlider, 7},
        {ui.zoomField, 7}};
    for (const auto& [control, group] : groups) {
        ui.layout->addControl(control, control->geometry(), group);
    }
    ui.layout->setFullRow(7, ui.zoomSlider);

    ui.magnificationLabel = new QLabel(ui.scrollArea->viewport());
    ui.magnificationLabel->setAutoFillBackground(true);
    ui.magnificationLabel->setMargin(2);
    ui.magnificationLabel->hide();
    ui.selectionLabel = new QLabel(ui.view);
    ui.selectionLabel->setAutoFillBackground(true);
    ui.selectionLabel->setMargin(2);
    ui.selectionLabel->hide();

    // The zoom's field, added last, comes after the band's first controls.
    QWidget* const order[] = {ui.openButton,  ui.zoomSlider, ui.colourList,    ui.penWidthField,
                              ui.actionGroup, ui.saveButton, ui.exportButton,  ui.importButton,
                              ui.undoButton,  ui.redoButton, ui.optionsButton, ui.zoomField};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget::setTabOrder(order[i], order[i + 1]);
    }

    // For tests and for anyone inspecting the running window.
    const std::pair<QWidget*, const char*> names[] = {{ui.band, "band"},
                                                      {ui.scrollArea, "scrollArea"},
                                                      {ui.view, "view"},
                                                      {ui.openButton, "openButton"},
                                                      {ui.recentButton, "recentButton"},
                                                      {ui.zoomLabel, "zoomLabel"},
                                                      {ui.zoomSlider, "zoomSlider"},
                                                      {ui.colourList, "colourList"},
                                                      {ui.colourLabel, "colourLabel"},
                                                      {ui.penWidthField, "penWidthField"},
                                                      {ui.penWidthLabel, "penWidthLabel"},
                                                      {ui.stepLabel, "stepLabel"},
                                                      {ui.actionGroup, "actionGroup"},
                                                      {ui.saveButton, "saveButton"},
                                                      {ui.exportButton, "exportButton"},
                                                      {ui.importButton, "importButton"},
                                                      {ui.undoButton, "undoButton"},
                                                      {ui.redoButton, "redoButton"},
                                                      {ui.magnificationLabel, "magnificationLabel"},
                                                      {ui.selectionLabel, "selectionLabel"},
                                                      {ui.zoomField, "zoomField"},
                                                      {ui.statusBar, "statusBar"},
                                                      {ui.foldButton, "foldButton"},
                                                      {ui.optionsButton, "optionsButton"}};
    for (const auto& [control, name] : names) {
        control->setObjectName(QLatin1String(name));
    }
    ui.describe();
    return ui;
}

// What a screen reader announces for each control, in the language spoken.
void MainWindowControls::describe() {
    const std::pair<QWidget*, const char*> names[] = {
        {openButton, QT_TRANSLATE_NOOP("MainWindow", "Ouvrir une image")},
        {recentButton, QT_TRANSLATE_NOOP("MainWindow", "Fichiers récents")},
        {zoomSlider, QT_TRANSLATE_NOOP("MainWindow", "Zoom")},
        {zoomField, QT_TRANSLATE_NOOP("MainWindow", "Zoom en pour cent")},
        {colourList, QT_TRANSLATE_NOOP("MainWindow", "Couleur des contours des cercles")},
        {penWidthField, QT_TRANSLATE_NOOP("MainWindow", "Epaisseur des cercles et des traits")},
        {actionGroup, QT_TRANSLATE_NOOP("MainWindow", "Action")},
        {saveButton, QT_TRANSLATE_NOOP("MainWindow", "Enregistrer l'image finale")},
        {exportButton, QT_TRANSLATE_NOOP("MainWindow", "Exporter un fichier modifiable")},
        {importButton, QT_TRANSLATE_NOOP("MainWindow", "Importer un fichier modifiable")},
        {undoButton, QT_TRANSLATE_NOOP("MainWindow", "Annuler")},
        {optionsButton, QT_TRANSLATE_NOOP("MainWindow", "Options de l'image")},
        {redoButton, QT_TRANSLATE_NOOP("MainWindow", "Rétablir")},
        {view, QT_TRANSLATE_NOOP("MainWindow", "Image et cercles")}};
    for (const auto& [control, name] : names) {
        control->setAccessibleName(translated(name));
    }
    // The view draws the pen in screen pixels, as it always has: below 100 % it looks thicker
    // there than in the saved picture.
    const QString penTip = QCoreApplication::translate(
        "MainWindow",
        "Épaisseur des cercles et des traits de l'image enregistrée, en pixels de la photo. La "
        "vue les dessine en pixels de l'écran : sous 100 % de zoom, ils y paraissent plus épais "
        "que sur l'image enregistrée, à moins de cocher « Épaisseur à l'échelle du zoom » dans "
        "« Options de l'image... ».");
    penWidthField->setToolTip(penTip);
    penWidthLabel->setToolTip(penTip);
    recentButton->setToolTip(
        QCoreApplication::translate("MainWindow", "Fichiers récents (%1)")
            .arg(
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O).toString(QKeySequence::NativeText)));
}

void MainWindowControls::retranslate() {
    const std::pair<QPushButton*, const char*> buttons[] = {
        {openButton, QT_TRANSLATE_NOOP("MainWindow", "Ouvrir une image")},
        {saveButton, QT_TRANSLATE_NOOP("MainWindow", "Enregistrer l'image finale")},
        {exportButton, QT_TRANSLATE_NOOP("MainWindow", "Exporter un fichier modifiable")},
        {importButton, QT_TRANSLATE_NOOP("MainWindow", "Importer un fichier modifiable")},
        {optionsButton, QT_TRANSLATE_NOOP("MainWindow", "Options de l'image...")}};
    for (const auto& [command, text] : buttons) {
        // The tooltip ends with the command's shortcut, which stays.
        const QString tip = command->toolTip();
        const qsizetype keys = tip.lastIndexOf(QLatin1String(" ("));
        command->setText(translated(text));
        if (keys >= 0) {
            command->setToolTip(command->text() + tip.mid(keys));
        }
    }
    const std::pair<QLabel*, const char*> labels[] = {
        {zoomLabel, QT_TRANSLATE_NOOP("MainWindow", "Zoom : ")},
        {colourLabel, QT_TRANSLATE_NOOP("MainWindow", "Couleur des contours des cercles")},
        {penWidthLabel, QT_TRANSLATE_NOOP("MainWindow", "Epaisseur des cercles et des traits")}};
    for (const auto& [caption, text] : labels) {
        caption->setText(translated(text));
        fitToText(caption);
    }
    actionGroup->setTitle(translated("Action"));
    for (qsizetype i = 0; i < actionGroup->buttons().size() && i < qsizetype(std::size(kActions));
         ++i) {
        actionGroup->buttons()[i]->setText(translated(kActions[i]));
    }
    inspector->retranslate();
    zoomField->retranslate();
    describe();
    layout->invalidate();
}

void MainWindowControls::showStep(const QString& caption) {
    stepLabel->setText(caption);
    fitToText(stepLabel);
}

void MainWindowControls::fitBand(int windowWidth, int windowHeight) {
    const int whole = layout->fullHeightForWidth(windowWidth);
    const bool tooSmall =
        whole * 10 > windowHeight * 4 && layout->firstRowHeightForWidth(windowWidth) < whole;
    if (!tooSmall) {
        bandOpened = false;
    }
    const bool folded = tooSmall && !bandOpened;
    layout->setFolded(folded);
    foldButton->setVisible(tooSmall);
    foldButton->setArrowType(folded ? Qt::DownArrow : Qt::UpArrow);
    foldButton->setText(
        folded ? QCoreApplication::translate("MainWindow", "Afficher toutes les commandes")
               : QCoreApplication::translate("MainWindow", "Replier les commandes"));
    band->setFixedHeight(layout->heightForWidth(windowWidth));
}

}  // namespace lupora::app
