#include "app/MainWindow.h"

#include "app/CalloutInspector.h"
#include "app/ClipboardCommands.h"
#include "app/ColourList.h"
#include "app/FileCommands.h"
#include "app/HandlerGuard.h"
#include "app/History.h"
#include "app/PictureView.h"
#include "app/PresetCommands.h"
#include "app/RadioGroup.h"
#include "app/RecentFiles.h"
#include "app/SeriesCommands.h"
#include "app/SpinEdit.h"
#include "app/StepCaption.h"
#include "app/StoredSettings.h"
#include "app/StyleInspector.h"
#include "app/ViewInput.h"
#include "app/ViewPainter.h"
#include "app/ViewZoom.h"
#include "app/WindowDialogs.h"
#include "app/WindowRecovery.h"
#include "app/ZoomField.h"
#include "archive/CalloutStyles.h"
#include "editing/CalloutFields.h"
#include "editing/ClickEditing.h"
#include "messages/Messages.h"
#include "pictures/PictureCommands.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>
#include <QUndoStack>
#include <QWheelEvent>

#include <functional>
#include <tuple>
#include <utility>

namespace lupora::app {
namespace {

const char* const kCaption = QT_TRANSLATE_NOOP("MainWindow", "Lupora — par l'équipe Lupora");

// The window is designed in pixels at 96 per inch; Qt's logical pixels are exactly those, and
// it scales them with the screen.
constexpr QSize kDesignedClient(1173, 723);

// Steps that merge with the one before them when they follow it.
constexpr int kPenKind = 1;
constexpr int kColourKind = 2;

// The "Garder le grossissement" lock, from run to run.
const QString kKeepMagnificationKey = QStringLiteral("callouts/keepMagnification");
// Whether the line about the pen in the view was shown once, and how long it stays.
const QString kPenHintShownKey = QStringLiteral("conseils/epaisseurVue");
constexpr int kHintMilliseconds = 20000;

QFont designedFont() {
    // Tahoma where it exists; elsewhere a face of close width, so that the captions keep to the
    // places they were designed for.
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("Liberation Sans Narrow")});
    font.setPixelSize(11);
    return font;
}

// The file of a drop: one local file at a time, as the open commands take one.
QString droppedFile(const QMimeData* data) {
    if (data == nullptr || data->urls().size() != 1 || !data->urls().front().isLocalFile()) {
        return {};
    }
    return data->urls().front().toLocalFile();
}

// The step caption of the work: its entry's step, or "Etape :" as at the start while there is
// no picture to enter a callout on.
QString captionOfStep(int step) {
    return stepCaption(step).value_or(QCoreApplication::translate("MainWindow", "Etape :"));
}

}  // namespace

MainWindow::MainWindow(document::Document& doc, WindowDialogs& dialogs, QWidget* parent)
    : QWidget(parent), doc_(doc), dialogs_(dialogs) {
    setFont(designedFont());
    QPalette face = palette();
    face.setColor(QPalette::Window, QColor::fromRgb(platform::resolveColour(platform::clBtnFace)));
    setPalette(face);
    ui = MainWindowControls::make(this);
    {
        QSettings stored = settings();
        pictureOptions_ = PictureOptions::load(stored);
    }
    history_ = std::make_unique<History>(doc_, [this] { showWork(); });
    zoom_ = std::make_unique<ViewZoom>(doc_, ui);
    input_ = std::make_unique<ViewInput>(doc_, dialogs_, ui, *history_, *zoom_, this);
    painter_ =
        std::make_unique<ViewPainter>(doc_, ui, dialogs_, *zoom_, *input_, pictureOptions_, this);
    commands_ = std::make_unique<FileCommands>(doc_, dialogs_, ui, *history_, pictureOptions_, this,
                                               [this] { showWork(); });
    clipboard_ = std::make_unique<ClipboardCommands>(doc_, dialogs_, *commands_, pictureOptions_);
    series_ = std::make_unique<SeriesCommands>(doc_, dialogs_, *commands_, pictureOptions_, this);
    recovery_ = std::make_unique<WindowRecovery>(doc_, dialogs_, *commands_, this);
    connectCommands();
    connectSettings();
    connectHistory();
    connectView();
    connectInspector();

    // Centred on the screen when restored, and never larger than it; it opens maximized.
    const QRect available = screen()->availableGeometry();
    QRect restored(QPoint(0, 0), kDesignedClient.boundedTo(available.size()));
    restored.moveCenter(available.center());
    setGeometry(restored);
    setWindowState(Qt::WindowMaximized);
    setAcceptDrops(true);
    showHistory();
    showTitle();
}

MainWindow::~MainWindow() {
    // The history's stack says it is emptied as it goes: nothing of the window hears it then.
    QObject::disconnect(&history_->stack(), nullptr, this, nullptr);
    // The zoom field may still report a choice while the window's widgets go (its list or its
    // line losing the focus), after the zoom it would report to is gone.
    ui.zoomField->onZoomChosen = {};
    ui.zoomField->onFitChosen = {};
    recovery_.reset();
    // The callouts' pictures go with the window; the document outlives it.
    doc_.work.callouts.clear();
}

QSettings MainWindow::settings() {
    return FileCommands::settings();
}

// While file work runs, the commands wait: their buttons are disabled, and their keys, presses
// and drops do nothing.
void MainWindow::connectCommands() {
    const auto command = [this](auto action) {
        return [this, action] {
            if (!commands_->busy()) {
                guarded(dialogs_, [&] { action(); });
                showTitle();
            }
        };
    };
    const std::pair<QPushButton*, std::function<void()>> buttons[] = {
        {ui.openButton, [this] { commands_->openPicture(); }},
        {ui.saveButton, [this] { commands_->saveFinalPicture(); }},
        {ui.exportButton, [this] { commands_->exportWork(); }},
        {ui.importButton, [this] { commands_->importWork(); }},
        {ui.optionsButton, [this] { chooseOptions(); }},
        {ui.undoButton, [this] { undo(); }},
        {ui.redoButton, [this] { redo(); }}};
    for (const auto& [button, action] : buttons) {
        connect(button, &QPushButton::clicked, this, command(action));
    }
    // The commands' shortcuts, named in their buttons' tooltips.
    const std::pair<QPushButton*, QKeySequence> keys[] = {
        {ui.openButton, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {ui.saveButton, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {ui.exportButton, QKeySequence(Qt::CTRL | Qt::Key_E)},
        {ui.importButton, QKeySequence(Qt::CTRL | Qt::Key_I)}};
    // "Copier pour LaTeX/Typst" has no button: the band stays as it is.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), this),
            &QShortcut::activated, this, command([this] { commands_->copySnippet(); }));
    // Nor have the series commands: the save button's menu (right click) and their keys.
    using SeriesCommand = std::tuple<const char*, QKeySequence, std::function<void()>>;
    const auto seriesCommands = [this] {
        return std::vector<SeriesCommand>{
            {QT_TRANSLATE_NOOP("MainWindow", "Appliquer à d'autres photos..."),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A),
             [this] { series_->applyToOtherPhotos(); }},
            {QT_TRANSLATE_NOOP("MainWindow", "Planche de comparaison..."),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
             [this] { series_->comparisonSheet(); }},
            {QT_TRANSLATE_NOOP("MainWindow", "Loupes en fichiers..."),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), [this] { series_->writeCrops(); }}};
    };
    for (const auto& [text, sequence, action] : seriesCommands()) {
        connect(new QShortcut(sequence, this), &QShortcut::activated, this, command(action));
    }
    ui.saveButton->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui.saveButton, &QWidget::customContextMenuRequested, this,
            [this, command, seriesCommands](const QPoint& at) {
                QMenu menu(this);
                for (const auto& [text, sequence, action] : seriesCommands()) {
                    QAction* item = menu.addAction(QCoreApplication::translate("MainWindow", text),
                                                   this, command(action));
                    item->setShortcut(sequence);
                    item->setEnabled(!commands_->busy());
                }
                menu.exec(ui.saveButton->mapToGlobal(at));
            });
    for (const auto& [button, sequence] : keys) {
        connect(new QShortcut(sequence, this), &QShortcut::activated, this, [button = button] {
            if (button->isEnabled()) {
                button->click();
            }
        });
        button->setToolTip(QStringLiteral("%1 (%2)").arg(
            button->text(), sequence.toString(QKeySequence::NativeText)));
    }
    connect(ui.foldButton, &QToolButton::clicked, this, [this] {
        ui.bandOpened = !ui.bandOpened;
        ui.fitBand(width(), height());
    });
    // The recent files, made again at each showing: other windows add to the list too.
    connect(ui.recentMenu, &QMenu::aboutToShow, this, [this] {
        recentFiles::fillMenu(*ui.recentMenu, [this](const QString& path) {
            if (!commands_->busy()) {
                openGiven(path);
            }
        });
    });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), this),
            &QShortcut::activated, this, [this] {
                if (ui.recentButton->isEnabled()) {
                    ui.recentButton->showMenu();
                }
            });
    // Window shortcuts: a field that uses these keys itself (the pen width's text) keeps them.
    const std::pair<QKeySequence, std::function<void()>> shortcuts[] = {
        {QKeySequence(Qt::Key_Escape), [this] { abandonEntry(); }},
        {QKeySequence(Qt::Key_Backspace), [this] { entryStepBack(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { undo(); }},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { redo(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { redo(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_C), [this] { clipboard_->copyFinalPicture(); }},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
         [this] { clipboard_->copyFinalPictureWithSvg(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_V), [this] { clipboard_->paste(); }}};
    for (const auto& [sequence, action] : shortcuts) {
        connect(new QShortcut(sequence, this), &QShortcut::activated, this, command(action));
    }
}

// The colour list and the pen width field change the work's outline; the zoom only the view.
void MainWindow::connectSettings() {
    connect(ui.colourList, &QComboBox::currentIndexChanged, this, [this] {
        if (!commands_->busy()) {
            guarded(dialogs_, [this] { colourChosen(); });
        }
    });
    connect(ui.penWidthField, &SpinEdit::changed, this, [this] {
        if (!commands_->busy()) {
            guarded(dialogs_, [this] { penWidthChosen(); });
        }
    });
    zoom_->onChanged = [this] { guarded(dialogs_, [this] { resizeView(); }); };
    connect(ui.zoomSlider, &QSlider::valueChanged, this,
            [this](int zoom) { zoom_->sliderMoved(zoom); });
    // Let go at the end it shows for a zoom beyond its range: the zoom is that end.
    connect(ui.zoomSlider, &QSlider::sliderReleased, this,
            [this] { zoom_->sliderMoved(ui.zoomSlider->value()); });
    const auto centre = [this] { return ui.scrollArea->viewport()->rect().center(); };
    ui.zoomField->onZoomChosen = [this, centre](int zoom) { zoom_->zoomTo(zoom, centre()); };
    ui.zoomField->onFitChosen = [this] { zoom_->fitWindow(); };
    ui.zoomField->onStep = [this, centre](int notches) { zoom_->zoomBy(notches, centre()); };
    const std::pair<QKeySequence, std::function<void()>> zoomKeys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), [this, centre] { zoom_->zoomBy(1, centre()); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), [this, centre] { zoom_->zoomBy(1, centre()); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), [this, centre] { zoom_->zoomBy(-1, centre()); }},
        {QKeySequence(Qt::CTRL | Qt::Key_0), [this, centre] { zoom_->zoomTo(100, centre()); }},
        {QKeySequence(Qt::CTRL | Qt::Key_9), [this] { zoom_->fitWindow(); }}};
    for (const auto& [keys, action] : zoomKeys) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
    }
}

void MainWindow::connectHistory() {
    QUndoStack& stack = history_->stack();
    // Every change of the work is a step, done, undone or redone: each goes to the recovery
    // copy.
    connect(&stack, &QUndoStack::indexChanged, this, [this] {
        recovery_->record();
        showSelection();
        showTitle();
    });
    for (const auto signal : {&QUndoStack::canUndoChanged, &QUndoStack::canRedoChanged}) {
        connect(&stack, signal, this, [this] { showHistory(); });
    }
    for (const auto signal : {&QUndoStack::undoTextChanged, &QUndoStack::redoTextChanged}) {
        connect(&stack, signal, this, [this] { showHistory(); });
    }
}

void MainWindow::connectView() {
    PictureView& view = *ui.view;
    view.onPaint = [this] { painter_->prepare(); };
    view.onCompose = [this](platform::Canvas& canvas) { painter_->compose(canvas); };
    view.onOpaqueArea = [this] { return painter_->opaqueArea(); };
    view.onPainted = [this] { painter_->painted(); };
    view.onPaintFailure = [this](std::exception_ptr error) { painter_->failed(error); };
    view.onPointerMove = [this](Qt::KeyboardModifiers keys, int x, int y) {
        guarded(dialogs_, [&] { input_->pointerAt(keys, x, y); });
    };
    view.onPointerLeave = [this] { guarded(dialogs_, [&] { input_->pointerGone(); }); };
    view.onPress = [this](Qt::MouseButton button, Qt::KeyboardModifiers keys, int x, int y) {
        if (!commands_->busy()) {
            guarded(dialogs_, [&] { input_->press(button, keys, x, y); });
        }
    };
    view.onDrag = [this](int x, int y) {
        if (!commands_->busy()) {
            guarded(dialogs_, [&] { input_->dragMove(x, y); });
        }
    };
    view.onRelease = [this](int x, int y) {
        if (!commands_->busy()) {
            guarded(dialogs_, [&] { input_->dragEnd(x, y); });
        }
    };
    ui.scrollArea->viewport()->installEventFilter(this);
    // Maj for the pointer's shape, whichever control of this window it goes to.
    QCoreApplication::instance()->installEventFilter(this);
}

void MainWindow::connectInspector() {
    CalloutInspector& inspector = *ui.inspector;
    {
        const QSettings stored = settings();
        const bool keep = storedBool(stored, kKeepMagnificationKey, false);
        inspector.setKeepMagnification(keep);
        input_->keepMagnification = keep;
    }
    inspector.onKeepMagnification = [this](bool keep) {
        input_->keepMagnification = keep;
        QSettings stored = settings();
        stored.setValue(kKeepMagnificationKey, keep);
    };
    // What the inspector asks is a change of the selected callout, one step each.
    const auto changeSelected = [this](const QString& what, auto change) {
        const auto selection = input_->selection();
        if (!selection || commands_->busy() || input_->dragging()) {
            return;
        }
        guarded(dialogs_, [&] {
            history_->change(what, [&] { change(doc_.work.callouts[selection->callout]); });
            ui.view->paintNow();
            showSelection();
        });
    };
    inspector.onTyped = [this, changeSelected](editing::Field field, const QString& text) {
        const auto selection = input_->selection();
        if (!selection) {
            return;
        }
        const editing::FieldChange typed = editing::typeField(doc_.work, selection->callout, field,
                                                              text, input_->keepMagnification);
        if (!typed.callout) {
            ui.inspector->refuse(field, typed.refusal);
            return;
        }
        changeSelected(messages::calloutNumbersStep(),
                       [&](document::Callout& callout) { callout = *typed.callout; });
    };
    inspector.onShape = [changeSelected](document::Shape shape) {
        changeSelected(messages::shapeStep(),
                       [shape](document::Callout& callout) { callout.shape = shape; });
    };
    inspector.onSampling = [changeSelected](document::Sampling sampling) {
        changeSelected(messages::samplingStep(),
                       [sampling](document::Callout& callout) { callout.sampling = sampling; });
    };
    StyleInspector& style = *inspector.styleInspector();
    style.onStyle = [changeSelected](const document::CalloutStyle& chosen) {
        changeSelected(messages::calloutStyleStep(),
                       [&chosen](document::Callout& callout) { callout.style = chosen; });
    };
    style.onSpotlight = [this](const document::Spotlight& chosen) {
        if (commands_->busy() || input_->dragging()) {
            return;
        }
        guarded(dialogs_, [&] {
            history_->change(messages::spotlightStep(), [&] { doc_.work.spotlight = chosen; });
            ui.view->paintNow();
        });
    };
    style.chooseColour = [this](platform::Colour initial) {
        return dialogs_.chooseColour(this, initial);
    };
    presets_ = std::make_unique<PresetCommands>(
        doc_, *history_, dialogs_, style, this,
        [this]() -> std::optional<std::size_t> {
            const auto selection = input_->selection();
            if (!selection || commands_->busy() || input_->dragging()) {
                return std::nullopt;
            }
            return selection->callout;
        },
        [this] {
            ui.view->paintNow();
            showSelection();
        });
    input_->styleNewCallout = [this](document::Callout& callout) { presets_->styleNew(callout); };
    inspector.onLabel = [changeSelected](const document::Label& label) {
        changeSelected(messages::labelStep(),
                       [&label](document::Callout& callout) { callout.label = label; });
    };
    // A text typed is the label's, which becomes a text if it was not one.
    inspector.onLabelText = [this, changeSelected](const QString& text) {
        if (!input_->selection()) {
            return;
        }
        if (const std::optional<QString> refusal = archive::labelTextRefusal(text)) {
            ui.inspector->refuseLabelText(*refusal);
            return;
        }
        changeSelected(messages::labelStep(), [&text](document::Callout& callout) {
            callout.label.kind = document::LabelKind::Text;
            callout.label.text = text;
        });
    };
    input_->onSelectionChanged = [this] {
        showSelection();
        ui.view->paintNow();
    };
    // Another action leaves the selection: the panel goes and the handles with it.
    for (QRadioButton* action : ui.actionGroup->buttons()) {
        connect(action, &QRadioButton::toggled, this, [this](bool on) {
            if (on) {
                showSelection();
                ui.view->update();
            }
        });
    }
}

// The panel shows the selected callout, and its magnification is written by its lens.
void MainWindow::showSelection() {
    const auto selection = input_->selection();
    if (!selection) {
        ui.inspector->hide();
        ui.selectionLabel->hide();
        return;
    }
    const document::Callout& callout = doc_.work.callouts[selection->callout];
    ui.inspector->showCallout(callout,
                              editing::detailReachesPastEdge(callout, doc_.work.background.width(),
                                                             doc_.work.background.height()));
    ui.inspector->styleInspector()->showStyle(callout.style, doc_.work.spotlight);
    ui.inspector->show();
    const auto ratio = editing::magnification(callout);
    if (!ratio) {
        ui.selectionLabel->hide();
        return;
    }
    ui.selectionLabel->setText(editing::magnificationText(*ratio));
    ui.selectionLabel->adjustSize();
    // Below the lens's lower right corner, in the view's layout pixels.
    const document::HalfSize half = callout.halfSize(callout.lens);
    const double scale = zoom_->ratio() / ui.view->devicePixelRatio();
    const QPoint corner(static_cast<int>((callout.lens.centre.x + half.width) * scale),
                        static_cast<int>((callout.lens.centre.y + half.height) * scale));
    ui.selectionLabel->move(corner - QPoint(ui.selectionLabel->width(), 0) + QPoint(0, 4));
    ui.selectionLabel->show();
    ui.selectionLabel->raise();
}

// Tab and Maj+Tab select the next or the previous callout, the arrows move the selected part
// by a pixel (ten with Maj), Suppr offers it for deletion: while the view has the keys in
// "Déplacer ou agrandir les cercles".
bool MainWindow::selectionKey(const QKeyEvent& key) {
    if (commands_->busy() || ui.actionGroup->index() != editing::kAdjustCircles) {
        return false;
    }
    const int step = key.modifiers().testFlag(Qt::ShiftModifier) ? 10 : 1;
    // Moves in a row make one step, which the history's index does not tell: the panel is
    // shown again here.
    const auto move = [this](int dx, int dy) {
        input_->moveSelection(dx, dy);
        showSelection();
        return true;
    };
    switch (key.key()) {
        case Qt::Key_Tab:
            return input_->selectNext(key.modifiers().testFlag(Qt::ShiftModifier));
        case Qt::Key_Backtab:
            return input_->selectNext(true);
        case Qt::Key_Left:
            return move(-step, 0);
        case Qt::Key_Right:
            return move(step, 0);
        case Qt::Key_Up:
            return move(0, -step);
        case Qt::Key_Down:
            return move(0, step);
        case Qt::Key_Delete:
            input_->offerSelectedDeletion();
            return true;
        default:
            break;
    }
    return false;
}

void MainWindow::showWork() {
    {
        // The controls follow the work: what they show is no change of it.
        const QSignalBlocker colour(ui.colourList);
        const QSignalBlocker pen(ui.penWidthField);
        ui.colourList->setColour(doc_.work.outline.colour);
        if (ui.penWidthField->value() != doc_.work.outline.penWidth) {
            ui.penWidthField->showValue(doc_.work.outline.penWidth);
        }
    }
    resizeView();
}

// The work's file and a mark while it holds what no archive does, as desktop programs name
// their documents: "*IMG_0042.jpg — Lupora — par l'équipe Lupora". The caption alone until the
// work has a name.
void MainWindow::showTitle() {
    const QString caption = QCoreApplication::translate("MainWindow", kCaption);
    const QString mark = workUnsaved() ? QStringLiteral("*") : QString();
    const QString& name = history_->workName();
    setWindowTitle(name.isEmpty() ? mark + caption
                                  : QStringLiteral("%1%2 — %3").arg(mark, name, caption));
}

void MainWindow::resizeView() {
    zoom_->fitView();
    showStep();
    showSelection();
}

// The step caption is the paint's to say (ViewPainter::prepare), as it always was; a view
// without a pixel is never painted, and then the caption is said here.
void MainWindow::showStep() {
    if (ui.view->deviceWidth() == 0 || ui.view->deviceHeight() == 0) {
        ui.showStep(captionOfStep(doc_.entry.step));
    } else {
        ui.view->paintNow();
    }
}

void MainWindow::showHistory() {
    const QUndoStack& stack = history_->stack();
    ui.undoButton->setText(messages::undoCaption(stack.canUndo() ? stack.undoText() : QString()));
    ui.redoButton->setText(messages::redoCaption(stack.canRedo() ? stack.redoText() : QString()));
    ui.undoButton->setToolTip(
        QCoreApplication::translate("MainWindow", "%1 (Ctrl+Z)").arg(ui.undoButton->text()));
    ui.redoButton->setToolTip(
        QCoreApplication::translate("MainWindow", "%1 (Ctrl+Maj+Z)").arg(ui.redoButton->text()));
    ui.undoButton->setEnabled(stack.canUndo() && !commands_->busy());
    ui.redoButton->setEnabled(stack.canRedo() && !commands_->busy());
}

void MainWindow::undo() {
    if (input_->dragging()) {
        input_->abandon();
        return;
    }
    history_->stack().undo();
}

void MainWindow::redo() {
    if (input_->dragging()) {
        input_->abandon();
        return;
    }
    history_->stack().redo();
}

void MainWindow::abandonEntry() {
    input_->abandon();
}

void MainWindow::entryStepBack() {
    input_->stepBack();
}

// The view is repainted once the change is in the work.
void MainWindow::colourChosen() {
    history_->change(
        messages::colourStep(), [this] { doc_.work.outline.colour = ui.colourList->colour(); },
        kColourKind);
    ui.view->paintNow();
}

void MainWindow::penWidthChosen() {
    history_->change(
        messages::penWidthStep(),
        [this] { doc_.work.outline.penWidth = ui.penWidthField->value(); }, kPenKind);
    ui.view->paintNow();
    hintPenInTheView();
}

// The first time ever the width changes where the view draws it thicker than the saved picture
// (below 100 %, the pen not at the zoom's scale), one line below the view says why; never a box.
void MainWindow::hintPenInTheView() {
    if (ui.zoomSlider->value() >= 100 || pictureOptions_.penFollowsZoom) {
        return;
    }
    QSettings stored = settings();
    if (stored.value(kPenHintShownKey, false).toBool()) {
        return;
    }
    stored.setValue(kPenHintShownKey, true);
    ui.statusBar->showMessage(
        QCoreApplication::translate(
            "MainWindow",
            "Sous 100 % de zoom, les traits paraissent plus épais dans la vue que sur l'image "
            "enregistrée : « Épaisseur à l'échelle du zoom », dans « Options de l'image... », "
            "les montre à l'échelle."),
        kHintMilliseconds);
}

void MainWindow::chooseOptions() {
    const auto choice = dialogs_.chooseOptions(this, pictureOptions_, spokenLanguage());
    if (!choice) {
        return;
    }
    pictureOptions_ = choice->options;
    QSettings stored = settings();
    pictureOptions_.save(stored);
    // A new language is spoken at once: every window says its texts again.
    if (choice->language != spokenLanguage()) {
        if (speak(choice->language)) {
            storeLanguage(stored, choice->language);
        }
    }
    ui.view->paintNow();
}

bool MainWindow::workUnsaved() const {
    return history_->unsaved();
}

void MainWindow::keepRecoveryCopy(const QString& base) {
    recovery_->keep(base);
}

void MainWindow::offerRecovery(const QString& base) {
    recovery_->offer(base);
}

archive::RecoveryCopy* MainWindow::recoveryCopy() {
    return recovery_->copy();
}

void MainWindow::openGiven(const QString& path) {
    guarded(dialogs_, [&] { commands_->openGiven(path); });
    showTitle();
}

void MainWindow::applyToOtherPhotos(const QStringList& photos) {
    guarded(dialogs_, [&] { series_->applyToOtherPhotos(photos); });
    showTitle();
}

// Every text the window set when it was made, in the language spoken now: told by
// QEvent::LanguageChange. The step and history captions follow the work as it stands.
void MainWindow::retranslate() {
    showTitle();
    ui.retranslate();
    showStep();
    showHistory();
    commands_->openPictureDialog.filter = pictures::openPictureFilter();
    commands_->savePictureDialog.filter = pictures::savePictureFilter();
    ui.fitBand(width(), height());
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

// A new width can change the rows the band needs: its height follows at once.
void MainWindow::resizeEvent(QResizeEvent* event) {
    ui.fitBand(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui.view && event->type() == QEvent::KeyPress) {
        bool taken = false;
        guarded(dialogs_, [&] { taken = selectionKey(*static_cast<QKeyEvent*>(event)); });
        if (taken) {
            return true;
        }
    }
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Shift) {
        // The key goes to whichever control has the focus, and some keep it (the pen width's
        // field takes its release), so the window looks at it on the way. The event's
        // modifiers are the keys held once it happened.
        if (const auto* widget = qobject_cast<QWidget*>(watched);
            widget != nullptr && widget->window() == this) {
            guarded(dialogs_,
                    [&] { input_->keysChanged(static_cast<QKeyEvent*>(event)->modifiers()); });
        }
        return false;
    }
    if (watched == ui.scrollArea->viewport() && event->type() == QEvent::Wheel) {
        bool zoomed = false;
        guarded(dialogs_, [&] { zoomed = zoom_->wheel(*static_cast<QWheelEvent*>(event)); });
        if (zoomed) {
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!commands_->busy() && !droppedFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (commands_->busy() || path.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    openGiven(path);
}

// Closing with work that no archive holds asks first; a failed or cancelled export keeps the
// window open, and so does any failure while asking.
void MainWindow::closeEvent(QCloseEvent* event) {
    // File work under way ends first, or is cancelled from its box.
    if (commands_->busy()) {
        event->ignore();
        return;
    }
    bool close = true;
    const auto failure = messages::failureOf([&] {
        close = commands_->offerExport(messages::exportBeforeQuitting(),
                                       messages::quitWithoutExporting());
    });
    if (failure) {
        close = false;
        dialogs_.showError(*failure);
    }
    if (close) {
        recovery_->discard();
        event->accept();
        if (onClosed) {
            onClosed();
        }
    } else {
        event->ignore();
    }
}

}  // namespace lupora::app
