#include "app/Form1.h"

#include "app/BandLayout.h"
#include "app/HandlerGuard.h"
#include "app/StepCaption.h"
#include "app/ViewGeometry.h"
#include "archive/Recovery.h"
#include "editing/ClickEditing.h"
#include "messages/Messages.h"
#include "pictures/PictureCommands.h"
#include "platform/Rounding.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <utility>

namespace lupora::app {
namespace {

const char* const kCaption = QT_TRANSLATE_NOOP("TForm1", "Lupora — par l'équipe Lupora");

// The layout is designed in pixels at 96 per inch; Qt's logical pixels are exactly those, and
// it scales them with the screen.
constexpr QSize kDesignedClient(1173, 723);
constexpr int kBandHeight = 129;

QFont designedFont() {
    // Tahoma where it exists; elsewhere a face of close width, so that the captions keep to the
    // places they were designed for.
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("Liberation Sans Narrow")});
    font.setPixelSize(11);
    return font;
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

// A pair's outlines and connector over a halo of the opposite colour, for the view only: it
// shows which pair a question is about, and the saved picture never has it.
void drawHalo(const document::lupora& pair, platform::Canvas& canvas, double ratio,
              const render::OutlineStyle& style, render::Connector connector) {
    const QRgb outline = platform::resolveColour(style.outlineColour());
    const render::FixedOutline halo(
        platform::rgbToColour(255 - qRed(outline), 255 - qGreen(outline), 255 - qBlue(outline)),
        style.penWidth() + 4);
    for (const render::OutlineStyle* pen :
         {static_cast<const render::OutlineStyle*>(&halo), &style}) {
        render::drawCircle(pair.petitcercle, canvas, ratio, *pen);
        render::drawCircle(pair.grandcercle, canvas, ratio, *pen);
        std::vector<render::Segment> lines;
        if (connector == render::Connector::Tangents) {
            if (const auto tangents = render::outerTangents(pair, ratio)) {
                lines.assign(tangents->begin(), tangents->end());
            }
        } else if (render::Segment line; render::joiningLine(pair, ratio, line)) {
            lines.push_back(line);
        }
        canvas.Pen.Color = pen->outlineColour();
        canvas.Pen.Width = pen->penWidth();
        for (const render::Segment& line : lines) {
            canvas.MoveTo(line.x0, line.y0);
            canvas.LineTo(line.x1, line.y1);
        }
    }
}

// The file of a drop: one local file at a time, as the open commands take one.
QString droppedFile(const QMimeData* data) {
    if (data == nullptr || data->urls().size() != 1 || !data->urls().front().isLocalFile()) {
        return {};
    }
    return data->urls().front().toLocalFile();
}

// Steps that merge with the one before them when they follow it.
constexpr int kPenKind = 1;
constexpr int kColourKind = 2;

// A zoom as its value reads beside the slider, with the French space before the sign.
QString zoomText(int zoom) {
    return QStringLiteral("%1\u00a0%").arg(zoom);
}

int viewSide(int zoom, std::int32_t pictureExtent) {
    return static_cast<int>(std::min<std::int64_t>(viewExtent(zoom, pictureExtent), INT_MAX));
}

// The step caption of the work: its entry's step, or "Etape :" as at the start while there is
// no picture to enter a pair on.
QString captionOfStep(int etape) {
    return stepCaption(etape).value_or(QCoreApplication::translate("TForm1", "Etape :"));
}

}  // namespace

platform::TColor TForm1::ControlsOutline::outlineColour() const {
    return form_.ColorBox1->Selected();
}

int TForm1::ControlsOutline::penWidth() const {
    return form_.SpinEdit1->Value();
}

TForm1::TForm1(document::Document& doc, platform::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent),
      OpenPictureDialog1{pictures::openPictureFilter(), {}, {}, {}},
      SavePictureDialog1{pictures::savePictureFilter(),
                         QStringLiteral(".jpg"),
                         QStringLiteral("resultat.jpg"),
                         {}},
      SaveDialog1{{}, QStringLiteral("lup"), QStringLiteral("export.lup"), {}},
      OpenDialog1{{}, QStringLiteral(".lup"), QStringLiteral("export.lup"), {}},
      doc_(doc),
      dialogs_(dialogs) {
    setWindowTitle(QCoreApplication::translate("TForm1", kCaption));
    setFont(designedFont());
    QPalette face = palette();
    face.setColor(QPalette::Window, QColor::fromRgb(platform::resolveColour(platform::clBtnFace)));
    setPalette(face);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedHeight(kBandHeight);  // until the band's layout decides
    layout->addWidget(Panel1);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(ScrollBox1, 1);
    PaintBox1 = new TPaintBox;
    ScrollBox1->setWidget(PaintBox1);
    history_ = std::make_unique<History>([this](const Work& work) { applyWork(work); });
    buildBand();
    nameControls();
    describeControls();
    wireEvents();

    // Centred on the screen when restored, and never larger than it; it opens maximized.
    const QRect available = screen()->availableGeometry();
    QRect restored(QPoint(0, 0), kDesignedClient.boundedTo(available.size()));
    restored.moveCenter(available.center());
    setGeometry(restored);
    setWindowState(Qt::WindowMaximized);
    setAcceptDrops(true);
    {
        QSettings stored = settings();
        pictureOptions_ = PictureOptions::load(stored);
    }
    shownPenWidth_ = SpinEdit1->Value();
    shownColour_ = ColorBox1->Selected();
    showHistory();
    markSaved();
}

TForm1::~TForm1() {
    recovery_.reset();
    FormDestroy();
}

void TForm1::buildBand() {
    Button1 =
        button(QCoreApplication::translate("TForm1", "Ouvrir une image"), Panel1, 40, 27, 137, 41);
    Label1 = label(QCoreApplication::translate("TForm1", "Zoom : "), Panel1, 8, 104);
    // Its lower part reaches below the band, which hides it.
    TrackBar1 = placed(new QSlider(Qt::Horizontal, Panel1), 50, 104, 1007, 45);
    TrackBar1->setRange(15, 100);
    TrackBar1->setPageStep(2);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(1);
    TrackBar1->setValue(35);
    ColorBox1 = placed(new TColorBox(Panel1), 785, 16, 145, 22);
    ColorBox1->setSelected(platform::clRed);
    Label2 = label(QCoreApplication::translate("TForm1", "Couleur des contours des cercles"),
                   Panel1, 621, 19);
    SpinEdit1 = placed(new TSpinEdit(document::kMinPenWidth, document::kMaxPenWidth, Panel1), 790,
                       44, 121, 22);
    SpinEdit1->setValue(document::kMinPenWidth);
    Label3 = label(QCoreApplication::translate("TForm1", "Epaisseur des cercles et des traits"),
                   Panel1, 621, 44);
    Label4 = label(QCoreApplication::translate("TForm1", "Etape :"), Panel1, 464, 73);
    // The design's three actions keep their places; the fourth, added below them, makes the
    // group taller, and its longer text a little wider, up to the next button.
    RadioGroup1 = placed(
        new TRadioGroup(QCoreApplication::translate("TForm1", "Action"),
                        {QCoreApplication::translate("TForm1", "Ajouter des cercles"),
                         QCoreApplication::translate("TForm1", "Supprimer des cercles"),
                         QCoreApplication::translate("TForm1", "Préciser l'image du grand cercle"),
                         QCoreApplication::translate("TForm1", "Déplacer ou agrandir les cercles")},
                        Panel1),
        248, 15, 190, 89);
    RadioGroup1->setItemIndex(0);
    Button2 = button(QCoreApplication::translate("TForm1", "Enregistrer l'image finale"), Panel1,
                     439, 35, 170, 25);
    Button3 = button(QCoreApplication::translate("TForm1", "Exporter un fichier modifiable"),
                     Panel1, 952, 14, 177, 25);
    Button4 = button(QCoreApplication::translate("TForm1", "Importer un fichier modifiable"),
                     Panel1, 952, 45, 177, 25);
    // Below the settings, clear of the longest step caption on their left.
    UndoButton = button(messages::undoCaption({}), Panel1, 700, 76, 212, 23);
    RedoButton = button(messages::redoCaption({}), Panel1, 917, 76, 212, 23);
    ZoomValueLabel = label(zoomText(TrackBar1->value()), Panel1, 1062, 104);
    // Under the open button, in the band's one free place.
    OptionsButton = button(QCoreApplication::translate("TForm1", "Options de l'image..."), Panel1,
                           40, 74, 137, 23);
    layOutBand();
    MagnificationLabel = new QLabel(ScrollBox1->viewport());
    MagnificationLabel->setAutoFillBackground(true);
    MagnificationLabel->setMargin(2);
    MagnificationLabel->hide();

    QWidget* const order[] = {Button1, TrackBar1, ColorBox1,  SpinEdit1,  RadioGroup1,  Button2,
                              Button3, Button4,   UndoButton, RedoButton, OptionsButton};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }
}

// The band's controls stay where the design puts them, in groups that flow onto more rows when
// the window is too narrow for them or a wider font would make them overlap.
void TForm1::layOutBand() {
    auto* band = new BandLayout(Panel1, kBandHeight);
    const std::pair<QWidget*, int> groups[] = {
        {Button1, 0},    {OptionsButton, 0}, {RadioGroup1, 1}, {Button2, 2},
        {Label4, 2},     {Label2, 3},        {ColorBox1, 3},   {Label3, 3},
        {SpinEdit1, 3},  {Button3, 4},       {Button4, 4},     {UndoButton, 5},
        {RedoButton, 6}, {Label1, 7},        {TrackBar1, 7},   {ZoomValueLabel, 7}};
    for (const auto& [control, group] : groups) {
        band->addControl(control, control->geometry(), group);
    }
    band->setFullRow(7, TrackBar1);
    band_ = band;
}

// A new width can change the rows the band needs: its height follows at once.
void TForm1::resizeEvent(QResizeEvent* event) {
    Panel1->setFixedHeight(band_->heightForWidth(event->size().width()));
    QWidget::resizeEvent(event);
}

// What a screen reader announces for each control, in the language spoken.
void TForm1::describeControls() {
    const std::pair<QWidget*, const char*> names[] = {
        {Button1, QT_TRANSLATE_NOOP("TForm1", "Ouvrir une image")},
        {TrackBar1, QT_TRANSLATE_NOOP("TForm1", "Zoom")},
        {ColorBox1, QT_TRANSLATE_NOOP("TForm1", "Couleur des contours des cercles")},
        {SpinEdit1, QT_TRANSLATE_NOOP("TForm1", "Epaisseur des cercles et des traits")},
        {RadioGroup1, QT_TRANSLATE_NOOP("TForm1", "Action")},
        {Button2, QT_TRANSLATE_NOOP("TForm1", "Enregistrer l'image finale")},
        {Button3, QT_TRANSLATE_NOOP("TForm1", "Exporter un fichier modifiable")},
        {Button4, QT_TRANSLATE_NOOP("TForm1", "Importer un fichier modifiable")},
        {UndoButton, QT_TRANSLATE_NOOP("TForm1", "Annuler")},
        {OptionsButton, QT_TRANSLATE_NOOP("TForm1", "Options de l'image")},
        {RedoButton, QT_TRANSLATE_NOOP("TForm1", "Rétablir")},
        {PaintBox1, QT_TRANSLATE_NOOP("TForm1", "Image et cercles")}};
    for (const auto& [control, name] : names) {
        control->setAccessibleName(QCoreApplication::translate("TForm1", name));
    }
}

// Every text the window set when it was made, in the language spoken now: told by
// QEvent::LanguageChange. The step and history captions follow the work as it stands, and the
// band lays out its controls again for their new widths.
void TForm1::retranslate() {
    setWindowTitle(QCoreApplication::translate("TForm1", kCaption));
    const std::pair<QPushButton*, const char*> buttons[] = {
        {Button1, QT_TRANSLATE_NOOP("TForm1", "Ouvrir une image")},
        {Button2, QT_TRANSLATE_NOOP("TForm1", "Enregistrer l'image finale")},
        {Button3, QT_TRANSLATE_NOOP("TForm1", "Exporter un fichier modifiable")},
        {Button4, QT_TRANSLATE_NOOP("TForm1", "Importer un fichier modifiable")},
        {OptionsButton, QT_TRANSLATE_NOOP("TForm1", "Options de l'image...")}};
    for (const auto& [command, text] : buttons) {
        // The tooltip ends with the command's shortcut, which stays.
        const QString tip = command->toolTip();
        const qsizetype keys = tip.lastIndexOf(QLatin1String(" ("));
        command->setText(QCoreApplication::translate("TForm1", text));
        if (keys >= 0) {
            command->setToolTip(command->text() + tip.mid(keys));
        }
    }
    const std::pair<QLabel*, const char*> labels[] = {
        {Label1, QT_TRANSLATE_NOOP("TForm1", "Zoom : ")},
        {Label2, QT_TRANSLATE_NOOP("TForm1", "Couleur des contours des cercles")},
        {Label3, QT_TRANSLATE_NOOP("TForm1", "Epaisseur des cercles et des traits")}};
    for (const auto& [caption, text] : labels) {
        caption->setText(QCoreApplication::translate("TForm1", text));
        fitToText(caption);
    }
    setStepCaption(captionOfStep(doc_.etape));
    RadioGroup1->setTitle(QCoreApplication::translate("TForm1", "Action"));
    const char* const actions[] = {QT_TRANSLATE_NOOP("TForm1", "Ajouter des cercles"),
                                   QT_TRANSLATE_NOOP("TForm1", "Supprimer des cercles"),
                                   QT_TRANSLATE_NOOP("TForm1", "Préciser l'image du grand cercle"),
                                   QT_TRANSLATE_NOOP("TForm1", "Déplacer ou agrandir les cercles")};
    for (qsizetype i = 0; i < RadioGroup1->buttons().size() && i < qsizetype(std::size(actions));
         ++i) {
        RadioGroup1->buttons()[i]->setText(QCoreApplication::translate("TForm1", actions[i]));
    }
    showHistory();
    describeControls();
    OpenPictureDialog1.filter = pictures::openPictureFilter();
    SavePictureDialog1.filter = pictures::savePictureFilter();
    band_->invalidate();
    Panel1->setFixedHeight(band_->heightForWidth(width()));
}

void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

// Named as in the design, for tests and for anyone inspecting the running window.
void TForm1::nameControls() {
    const std::pair<QWidget*, const char*> names[] = {{Panel1, "Panel1"},
                                                      {ScrollBox1, "ScrollBox1"},
                                                      {PaintBox1, "PaintBox1"},
                                                      {Button1, "Button1"},
                                                      {Label1, "Label1"},
                                                      {TrackBar1, "TrackBar1"},
                                                      {ColorBox1, "ColorBox1"},
                                                      {Label2, "Label2"},
                                                      {SpinEdit1, "SpinEdit1"},
                                                      {Label3, "Label3"},
                                                      {Label4, "Label4"},
                                                      {RadioGroup1, "RadioGroup1"},
                                                      {Button2, "Button2"},
                                                      {Button3, "Button3"},
                                                      {Button4, "Button4"},
                                                      {UndoButton, "UndoButton"},
                                                      {RedoButton, "RedoButton"},
                                                      {MagnificationLabel, "MagnificationLabel"},
                                                      {ZoomValueLabel, "ZoomValueLabel"},
                                                      {OptionsButton, "OptionsButton"}};
    for (const auto& [control, name] : names) {
        control->setObjectName(QLatin1String(name));
    }
}

void TForm1::wireEvents() {
    // While file work runs, only the zoom answers.
    const auto handler = [this](void (TForm1::*method)()) {
        return [this, method] {
            if (busy_ && method != &TForm1::TrackBar1Change) {
                return;
            }
            guarded(dialogs_, [this, method] { (this->*method)(); });
        };
    };
    // The commands' shortcuts, named in their buttons' tooltips.
    const std::pair<QPushButton*, QKeySequence> commands[] = {
        {Button1, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {Button2, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {Button3, QKeySequence(Qt::CTRL | Qt::Key_E)},
        {Button4, QKeySequence(Qt::CTRL | Qt::Key_I)}};
    for (const auto& [command, keys] : commands) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [command] {
            if (command->isEnabled()) {
                command->click();
            }
        });
        command->setToolTip(QStringLiteral("%1 (%2)").arg(command->text(),
                                                          keys.toString(QKeySequence::NativeText)));
    }
    const auto zoomKeys = [this](int steps) {
        return [this, steps] {
            const QPoint centre = ScrollBox1->viewport()->rect().center();
            if (steps == 0) {
                zoomTo(100, centre);
            } else {
                zoomBy(steps, centre);
            }
        };
    };
    for (const auto& [keys, steps] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Plus), 1},
                                      std::pair{QKeySequence(Qt::CTRL | Qt::Key_Equal), 1},
                                      std::pair{QKeySequence(Qt::CTRL | Qt::Key_Minus), -1},
                                      std::pair{QKeySequence(Qt::CTRL | Qt::Key_0), 0}}) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, zoomKeys(steps));
    }
    ScrollBox1->viewport()->installEventFilter(this);
    // Maj for the pointer's shape, whichever control of this window it goes to.
    QCoreApplication::instance()->installEventFilter(this);
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int zoom) {
        ZoomValueLabel->setText(zoomText(zoom));
        fitToText(ZoomValueLabel);
    });
    connect(Button1, &QPushButton::clicked, this, handler(&TForm1::Button1Click));
    connect(Button2, &QPushButton::clicked, this, handler(&TForm1::Button2Click));
    connect(Button3, &QPushButton::clicked, this, handler(&TForm1::Button3Click));
    connect(Button4, &QPushButton::clicked, this, handler(&TForm1::Button4Click));
    connect(TrackBar1, &QSlider::valueChanged, this, handler(&TForm1::TrackBar1Change));
    connect(ColorBox1, &QComboBox::currentIndexChanged, this, handler(&TForm1::ColorBox1Change));
    connect(SpinEdit1, &TSpinEdit::OnChange, this, handler(&TForm1::SpinEdit1Change));
    // Window shortcuts: a field that uses these keys itself (the pen width's text) keeps them.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            handler(&TForm1::abandonEntry));
    connect(new QShortcut(QKeySequence(Qt::Key_Backspace), this), &QShortcut::activated, this,
            handler(&TForm1::entryStepBack));
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this), &QShortcut::activated, this,
            handler(&TForm1::undo));
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, handler(&TForm1::redo));
    }
    connect(UndoButton, &QPushButton::clicked, this, handler(&TForm1::undo));
    connect(OptionsButton, &QPushButton::clicked, this, handler(&TForm1::OptionsButtonClick));
    connect(RedoButton, &QPushButton::clicked, this, handler(&TForm1::redo));
    QUndoStack& stack = history_->stack();
    // Every change of the work is a step, done, undone or redone: each goes to the recovery
    // copy.
    connect(&stack, &QUndoStack::indexChanged, this, [this] { recordRecovery(); });
    for (const auto signal : {&QUndoStack::canUndoChanged, &QUndoStack::canRedoChanged}) {
        connect(&stack, signal, this, [this] { showHistory(); });
    }
    for (const auto signal : {&QUndoStack::undoTextChanged, &QUndoStack::redoTextChanged}) {
        connect(&stack, signal, this, [this] { showHistory(); });
    }

    PaintBox1->OnPaint = [this] { PaintBox1Paint(); };
    PaintBox1->OnCompose = [this](platform::Canvas& canvas) { composeView(canvas); };
    PaintBox1->OnOpaqueArea = [this] { return opaqueViewArea(); };
    PaintBox1->OnPainted = [this] { paintFailureShown_ = false; };
    PaintBox1->OnPaintFailure = [this](std::exception_ptr error) { reportPaintFailure(error); };
    PaintBox1->OnMouseMove = [this](Qt::KeyboardModifiers keys, int x, int y) {
        guarded(dialogs_, [&] { pointerAt(keys, x, y); });
    };
    PaintBox1->OnMouseLeave = [this] { guarded(dialogs_, [&] { pointerGone(); }); };
    PaintBox1->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                    int y) {
        if (!busy_) {
            guarded(dialogs_, [&] { PaintBox1MouseDown(button, shift, x, y); });
        }
    };
    PaintBox1->OnMouseDrag = [this](int x, int y) {
        if (!busy_) {
            guarded(dialogs_, [&] { dragMove(x, y); });
        }
    };
    PaintBox1->OnMouseUp = [this](int x, int y) {
        if (!busy_) {
            guarded(dialogs_, [&] { dragEnd(x, y); });
        }
    };
}

// A box opened inside a paint would be painted over by the paints it causes, so it waits for
// the paint to end; and a scene that keeps failing is reported once, not at every paint.
void TForm1::reportPaintFailure(std::exception_ptr error) {
    if (paintFailureShown_) {
        return;
    }
    paintFailureShown_ = true;
    QTimer::singleShot(0, this,
                       [this, text = messages::errorText(error)] { dialogs_.showError(text); });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Shift) {
        // The event's modifiers are the keys held once it happened.
        if (const auto* widget = qobject_cast<QWidget*>(watched);
            widget != nullptr && widget->window() == this) {
            guarded(dialogs_, [&] { shiftChanged(static_cast<QKeyEvent*>(event)->modifiers()); });
        }
        return false;
    }
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers().testFlag(Qt::ControlModifier)) {
            // A notch of a wheel is 120; touchpads send less, which adds up.
            wheelAngle_ += wheel->angleDelta().y();
            const int steps = wheelAngle_ / 120;
            wheelAngle_ -= steps * 120;
            if (steps != 0) {
                guarded(dialogs_, [&] { zoomBy(steps, wheel->position().toPoint()); });
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::zoomBy(int steps, QPoint anchor) {
    zoomTo(TrackBar1->value() + 5 * steps, anchor);
}

void TForm1::zoomTo(int zoom, QPoint anchor) {
    zoom = std::clamp(zoom, TrackBar1->minimum(), TrackBar1->maximum());
    const int before = TrackBar1->value();
    if (zoom == before) {
        return;
    }
    QScrollBar& across = *ScrollBox1->horizontalScrollBar();
    QScrollBar& down = *ScrollBox1->verticalScrollBar();
    // The point of the view under the anchor, which the new zoom moves by its ratio; the view
    // is then scrolled to bring it back under the anchor.
    const QPointF under = QPointF(anchor - PaintBox1->pos());
    const double scale = static_cast<double>(zoom) / before;
    TrackBar1->setValue(zoom);  // sizes the view and repaints it
    across.setValue(static_cast<int>(std::lround(under.x() * scale - anchor.x())));
    down.setValue(static_cast<int>(std::lround(under.y() * scale - anchor.y())));
}

void TForm1::TrackBar1Change() {
    PaintBox1->setHeight(viewSide(TrackBar1->value(), doc_.height_));
    PaintBox1->setWidth(viewSide(TrackBar1->value(), doc_.width_));
    PaintBox1->Repaint();
    // A view without a pixel is never painted: the caption then follows the work here.
    if (PaintBox1->Width() == 0 || PaintBox1->Height() == 0) {
        setStepCaption(captionOfStep(doc_.etape));
    }
}

namespace {

// The view's pen: the chosen width, or with "Épaisseur à l'échelle du zoom" that width at the
// zoom, as it will be in the saved picture (at least one pixel).
class ViewOutline final : public render::OutlineStyle {
  public:
    ViewOutline(const render::OutlineStyle& chosen, double ratio, bool scaled)
        : chosen_(chosen), ratio_(ratio), scaled_(scaled) {}
    platform::TColor outlineColour() const override { return chosen_.outlineColour(); }
    int penWidth() const override {
        const int width = chosen_.penWidth();
        return scaled_ ? std::max(1, static_cast<int>(platform::rnd(width * ratio_))) : width;
    }

  private:
    const render::OutlineStyle& chosen_;
    double ratio_;
    bool scaled_;
};

}  // namespace

void TForm1::OptionsButtonClick() {
    TFormOptions dialog(pictureOptions_, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    pictureOptions_ = dialog.chosen();
    QSettings stored = settings();
    pictureOptions_.save(stored);
    // A new language is spoken at once: every window says its texts again.
    if (const Language language = dialog.chosenLanguage(); language != spokenLanguage()) {
        if (speak(language)) {
            storeLanguage(stored, language);
        }
    }
    PaintBox1->Repaint();
}

// What the view's bands draw, read on the window's thread before they start: they run on other
// threads, and the controls may be read on this one only.
struct TForm1::ViewScene {
    double ratio = 1;
    render::FixedOutline chosen{platform::clRed, 1};
    bool penFollowsZoom = false;
    render::RenderOptions rendering;
    std::optional<document::lupora> preview;
    std::optional<std::size_t> halo;
};

void TForm1::PaintBox1Paint() {
    auto scene = std::make_unique<ViewScene>();
    scene->ratio = TrackBar1->value() / 100.0;
    scene->chosen = render::FixedOutline(outline_.outlineColour(), outline_.penWidth());
    scene->penFollowsZoom = pictureOptions_.penFollowsZoom;
    scene->rendering = pictureOptions_.render;
    if (pointer_ && RadioGroup1->ItemIndex() == editing::kAddCircles) {
        scene->preview = editing::entryPreview(doc_, *pointer_);
    }
    if (offeredForDeletion_ && *offeredForDeletion_ < doc_.cercles.size()) {
        scene->halo = offeredForDeletion_;
    }
    scene_ = std::move(scene);
    if (const auto caption = stepCaption(doc_.etape)) {
        setStepCaption(*caption);
    }
}

// The picture, where there is one, covers its whole extent at the zoom with opaque pixels:
// the discs over it draw what they hide of it.
QRect TForm1::opaqueViewArea() const {
    if (doc_.bb.isNull() || doc_.bb.format() != QImage::Format_RGB32) {
        return {};
    }
    const double ratio = TrackBar1->value() / 100.0;
    const auto extent = [ratio](std::int32_t length) {
        return static_cast<int>(std::clamp<std::int64_t>(platform::rnd(ratio * length), 0,
                                                         std::numeric_limits<int>::max()));
    };
    return {0, 0, extent(doc_.width_), extent(doc_.height_)};
}

void TForm1::composeView(platform::Canvas& canvas) const {
    const ViewScene& scene = *scene_;
    const ViewOutline outline(scene.chosen, scene.ratio, scene.penFollowsZoom);
    render::drawCircles(doc_, canvas, scene.ratio, outline, scene.rendering);
    // What the view shows beyond the scene: the view's canvas keeps its pen and brush for the
    // next paint, so they are left as the scene left them.
    const platform::PenState pen = canvas.Pen;
    const platform::BrushState brush = canvas.Brush;
    if (scene.preview) {
        render::drawPair(*scene.preview, doc_.bb, canvas, scene.ratio, outline, scene.rendering);
    }
    if (scene.halo) {
        drawHalo(doc_.cercles[*scene.halo], canvas, scene.ratio, outline,
                 scene.rendering.connector);
    }
    canvas.Pen = pen;
    canvas.Brush = brush;
}

// The preview follows the pointer only while a pair is being entered; elsewhere a move costs no
// paint.
void TForm1::pointerAt(Qt::KeyboardModifiers keys, int X, int Y) {
    const bool shown = pointer_ && editing::entryPreview(doc_, *pointer_);
    pointer_ = editing::viewToPicture(X, Y, TrackBar1->value());
    pointerInView_ = QPoint(X, Y);
    if (shown || editing::entryPreview(doc_, *pointer_)) {
        PaintBox1->update();
    }
    updatePointerShape(X, Y, keys);
}

// Maj alone, without a move of the mouse: the pointer where it last was says what a drag from
// there would now do. The key goes to whichever control has the focus, and some keep it (the
// pen width's field takes its release), so the window looks at it on the way (eventFilter).
void TForm1::shiftChanged(Qt::KeyboardModifiers keys) {
    if (pointerInView_ && !hold_) {
        updatePointerShape(pointerInView_->x(), pointerInView_->y(), keys);
    }
}

// In "Déplacer ou agrandir les cercles" the pointer says what a drag from it would do: a
// four-way arrow to move, a two-way arrow along the radius to resize.
void TForm1::updatePointerShape(int X, int Y, Qt::KeyboardModifiers keys) {
    if (RadioGroup1->ItemIndex() != editing::kAdjustCircles) {
        PaintBox1->unsetCursor();
        return;
    }
    const document::TPoint p = editing::viewToPicture(X, Y, TrackBar1->value());
    const bool whole = keys.testFlag(Qt::ShiftModifier);
    const auto hold = editing::holdAt(doc_, p, gripTolerance(), whole);
    if (!hold) {
        PaintBox1->unsetCursor();
        return;
    }
    const bool small = hold->grip == editing::Grip::ResizeSmall;
    if (!small && hold->grip != editing::Grip::ResizeBig) {
        PaintBox1->setCursor(Qt::SizeAllCursor);
        return;
    }
    const document::TPoint c =
        small ? hold->original.petitcercle.centre : hold->original.grandcercle.centre;
    // The angle of the pointer seen from the centre, in eighths of a turn.
    const double angle = std::atan2(static_cast<double>(p.Y) - c.Y, static_cast<double>(p.X) - c.X);
    const int octant = static_cast<int>(std::lround(angle / (M_PI / 4))) & 3;
    static constexpr Qt::CursorShape kShapes[] = {Qt::SizeHorCursor, Qt::SizeFDiagCursor,
                                                  Qt::SizeVerCursor, Qt::SizeBDiagCursor};
    PaintBox1->setCursor(kShapes[octant]);
}

// A few screen pixels around an outline, and the half of the outline's pen, in picture pixels.
double TForm1::gripTolerance() const {
    return (4.0 + SpinEdit1->Value() / 2.0) / (TrackBar1->value() / 100.0);
}

Work TForm1::currentWork() const {
    return Work::of(doc_, SpinEdit1->Value(), ColorBox1->Selected());
}

void TForm1::replaceWork(const std::function<void()>& changeDocument, int penWidth,
                         platform::TColor colour) {
    {
        restoring_ = true;
        const auto restored = qScopeGuard([this] { restoring_ = false; });
        changeDocument();
        SpinEdit1->setValue(penWidth);
        ColorBox1->setSelected(colour);
    }
    shownPenWidth_ = penWidth;
    shownColour_ = colour;
}

void TForm1::applyWork(const Work& work) {
    replaceWork([&] { work.restoreTo(doc_); }, work.penWidth, work.colour);
    TrackBar1Change();
}

void TForm1::showHistory() {
    const QUndoStack& stack = history_->stack();
    UndoButton->setText(messages::undoCaption(stack.canUndo() ? stack.undoText() : QString()));
    RedoButton->setText(messages::redoCaption(stack.canRedo() ? stack.redoText() : QString()));
    UndoButton->setToolTip(
        QCoreApplication::translate("TForm1", "%1 (Ctrl+Z)").arg(UndoButton->text()));
    RedoButton->setToolTip(
        QCoreApplication::translate("TForm1", "%1 (Ctrl+Maj+Z)").arg(RedoButton->text()));
    UndoButton->setEnabled(stack.canUndo());
    RedoButton->setEnabled(stack.canRedo());
}

void TForm1::undo() {
    if (hold_) {
        abandonEntry();
        return;
    }
    history_->stack().undo();
}

void TForm1::redo() {
    if (hold_) {
        abandonEntry();
        return;
    }
    history_->stack().redo();
}

void TForm1::dragStart(Qt::KeyboardModifiers Shift, int X, int Y) {
    const document::TPoint p = editing::viewToPicture(X, Y, TrackBar1->value());
    hold_ = editing::holdAt(doc_, p, gripTolerance(), Shift.testFlag(Qt::ShiftModifier));
    if (hold_) {
        beforeDrag_ = currentWork();
        PaintBox1->setCursor(Qt::ClosedHandCursor);
        dragMove(X, Y);
    }
}

void TForm1::dragMove(int X, int Y) {
    if (!hold_ || hold_->pair >= doc_.cercles.size()) {
        return;
    }
    const document::TPoint p = editing::viewToPicture(X, Y, TrackBar1->value());
    document::lupora& pair = doc_.cercles[hold_->pair];
    const document::lupora moved = editing::dragTo(doc_, *hold_, p);
    pair.petitcercle = moved.petitcercle;
    pair.grandcercle = moved.grandcercle;
    if (const auto ratio = editing::magnification(pair)) {
        MagnificationLabel->setText(editing::magnificationText(*ratio));
        MagnificationLabel->adjustSize();
        const qreal dpr = PaintBox1->devicePixelRatio();
        const QPoint at = PaintBox1->mapTo(
            ScrollBox1->viewport(), QPoint(static_cast<int>(X / dpr), static_cast<int>(Y / dpr)));
        MagnificationLabel->move(at + QPoint(16, 16));
        MagnificationLabel->show();
        MagnificationLabel->raise();
    } else {
        MagnificationLabel->hide();
    }
    PaintBox1->update();
}

void TForm1::dragEnd(int X, int Y) {
    if (!hold_) {
        return;
    }
    dragMove(X, Y);
    const editing::Grip grip = hold_->grip;
    hold_.reset();
    MagnificationLabel->hide();
    PaintBox1->unsetCursor();
    const QString what = [grip] {
        switch (grip) {
            case editing::Grip::MoveSmall:
                return messages::moveSmallStep();
            case editing::Grip::MoveBig:
                return messages::moveBigStep();
            case editing::Grip::ResizeSmall:
                return messages::resizeSmallStep();
            case editing::Grip::ResizeBig:
                return messages::resizeBigStep();
            case editing::Grip::MovePair:
                break;
        }
        return messages::movePairStep();
    }();
    if (beforeDrag_) {
        history_->done(what, std::move(*beforeDrag_), currentWork());
        beforeDrag_.reset();
    }
    PaintBox1->Repaint();
}

void TForm1::pointerGone() {
    pointerInView_.reset();
    if (!hold_) {
        PaintBox1->unsetCursor();
    }
    if (pointer_) {
        pointer_.reset();
        PaintBox1->update();
    }
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!busy_ && !droppedFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void TForm1::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (busy_ || path.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    openGiven(path);
}

void TForm1::setStepCaption(const QString& caption) {
    Label4->setText(caption);
    fitToText(Label4);
}

// While a step's work is put back, the view is repainted once, when all of it is in place
// (replaceWork's callers): not once more for each control that follows.
void TForm1::ColorBox1Change() {
    if (restoring_) {
        return;
    }
    Work before = currentWork();
    before.colour = shownColour_;
    shownColour_ = ColorBox1->Selected();
    history_->done(messages::colourStep(), std::move(before), currentWork(), kColourKind);
    PaintBox1->Repaint();
}

void TForm1::SpinEdit1Change() {
    if (restoring_) {
        return;
    }
    Work before = currentWork();
    before.penWidth = shownPenWidth_;
    shownPenWidth_ = SpinEdit1->Value();
    history_->done(messages::penWidthStep(), std::move(before), currentWork(), kPenKind);
    PaintBox1->Repaint();
}

void TForm1::FormDestroy() {
    // A pair's picture lives as long as the pair; the entry's staging pair only refers to one.
    doc_.cercles.clear();
    doc_.lu = {};
}

}  // namespace lupora::app
