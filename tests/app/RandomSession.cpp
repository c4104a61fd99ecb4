/*
 * Plays long lists of user actions on a real main window and checks the whole program after each
 * one. randomActions turns a seed into a list; the actions hold the random choices themselves, so
 * the same list can be played again or cut down. runSession makes a Session in a temporary folder
 * and hands it the actions in order; Session::run acts, then checks the document, the painting,
 * the messages and the files. A broken rule is thrown as an exception, which runSession turns into
 * the action's index and a text. shortenFailing then looks for a smaller list that still fails,
 * and describe puts a list into words.
 */
#include "RandomSession.h"

#include "BandFaults.h"
#include "ScriptedWindowDialogs.h"
#include "ViewEvents.h"
#include "app/CalloutInspector.h"
#include "app/ColourList.h"
#include "app/FileCommands.h"
#include "app/History.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "app/PictureView.h"
#include "app/QtFrench.h"
#include "app/RadioGroup.h"
#include "app/SpinEdit.h"
#include "app/StepCaption.h"
#include "app/ViewInput.h"
#include "app/ViewZoom.h"
#include "app/ZoomField.h"
#include "archive/ArchiveFixtures.h"
#include "archive/EditableArchive.h"
#include "archive/Recovery.h"
#include "editing/ClickEditing.h"
#include "editing/PictureDialog.h"
#include "messages/Messages.h"
#include "pictures/FinalPicture.h"
#include "pictures/PictureCommands.h"
#include "platform/Dialogs.h"
#include "support/Pixels.h"
#include "support/Works.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>

namespace lupora::testing {
namespace {

using Kind = SessionAction::Kind;

// The pictures a session opens, made in its folder: good ones of a few sizes, upright or turned
// by their EXIF orientation, and bad ones.
enum class Opening { Opens, Refused, Either };  // Either: a picture cut short
// One row serves both sides of the test: the file name to open, and what opening it must lead to.
// The size is left empty for a file that is refused, since it is then not compared.
struct Input {
    const char* name;
    Opening opening;
    QSize size;  // the upright size it opens at
};
// The positions matter: the picture dialog browses to number 1 as a good picture and to number 6
// as a bad one, and a random session starts with one of the first three.
const Input kInputs[] = {
    {"photo-40x30.jpg", Opening::Opens, {40, 30}},
    {"photo-120x80.jpg", Opening::Opens, {120, 80}},
    {"photo-300x200.jpg", Opening::Opens, {300, 200}},
    {"tourne-6.jpg", Opening::Opens, {120, 80}},
    {"retourne-3.jpg", Opening::Opens, {90, 60}},
    {"image.png", Opening::Opens, {64, 40}},
    {"notes.jpg", Opening::Refused, {}},
    {"coupe.jpg", Opening::Either, {300, 200}},
};
constexpr int kInputCount = static_cast<int>(std::size(kInputs));  // one more: the dialog cancelled

// Save targets: 0 new JPEG, 1 new PNG, 2 an existing file, 3 a folder where the file should be,
// 4 in a missing folder, 5 the dialog cancelled.
constexpr int kSaveTargets = 6;
// Export targets: 0 new, 1 an existing file, 2 a folder, 3 a missing folder, 4 cancelled.
constexpr int kExportTargets = 5;
// Archives to import: 0 one this session exported (the fixture while there is none), 1 the
// fixture, 2 bad pair lines, 3 an entry "../evil.txt", 4 truncated, 5 text, 6 cancelled.
constexpr int kImports = 7;

// Indexed by the archive's number, so the order must stay that of Session::archive.
const char* const kArchiveNames[kImports] = {"an archive exported earlier",
                                             "modele.lup",
                                             "lignes.lup (bad pair lines)",
                                             "evil.lup (entry ../evil.txt)",
                                             "coupe.lup (truncated)",
                                             "texte.lup (not an archive)",
                                             "(cancelled)"};

// Picture dialog steps, one per turn of its loop.
enum DialogStep { kCancel, kOk, kBrowseGood, kBrowseBad, kToggle, kBrowseCancelled, kDialogSteps };

// Indexed by the value of a Press action, which is also the position of the button that press
// clicks in the action group. Position 3 is the one dragging and inspecting choose.
const char* const kActionNames[] = {"Ajouter", "Supprimer", "Image du grand cercle", "Déplacer"};
// viewPoint relies on this order: numbers below 2 mean the detail circle, the others the lens, and
// an odd number means a point on the outline.
const char* const kPartNames[] = {"small centre", "small outline", "big centre", "big outline"};

// The standard leaves the algorithm of its distributions to the library, so a seed gives the same
// actions again only with the same standard library.
double uniform(std::mt19937& random, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
}

// Both ends are included, so an index into a table needs its size less one as the upper end.
int between(std::mt19937& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

// A probability of 0 is never met, since the number drawn is at least 0; place uses that for
// actions that must not be aimed.
bool chance(std::mt19937& random, double p) {
    return uniform(random, 0, 1) < p;
}

// The fractions go a tenth beyond each edge, so some places fall outside the picture: -0.1 on a
// width of 300 is 30 pixels to the left of it. The pair and the part are drawn even when the
// action is not aimed, so the number of values drawn here does not depend on the aim.
void place(SessionAction& a, std::mt19937& random, double aimedChance) {
    a.x = uniform(random, -0.1, 1.1);
    a.y = uniform(random, -0.1, 1.1);
    a.aimed = chance(random, aimedChance);
    a.pair = between(random, 0, 7);
    a.part = between(random, 0, 3);
}

// What the session types in the inspector's fields: numbers that go in, and texts that are
// refused in some field or in all.
const char* const kInspectorTexts[] = {"0",   "1",     "7",  "25",    "2,5", "1.5", "100",
                                       "-3",  "abc",   "",   "0,5",   "1e9", "39",  "3",
                                       "299", "12345", "40", "0,004", "2"};
constexpr int kInspectorTextCount = static_cast<int>(std::size(kInspectorTexts));

// The field an Inspect action types in: its y, which an aimed action does not use otherwise.
int inspectedField(const SessionAction& a) {
    // Generated actions hold y as a whole number of eighths, which a double stores exactly: 5/8
    // times 8 gives field 5. The clamp keeps a y of 1 or more, or a negative one, inside the eight
    // fields.
    return std::clamp(static_cast<int>(a.y * 8), 0, 7);
}

// One roll picks the kind, and the width of its band is its weight: of 118 rolls, 24 press with
// the first button, 10 drag and 1 switches the language. Each kind then draws the fields it needs.
// Adding a draw or moving a bound changes the later actions a seed gives.
SessionAction randomAction(std::mt19937& random) {
    SessionAction a;
    const int roll = between(random, 0, 117);
    // The eight highest rolls, 110 to 117, inspect. They return here, so the last branch below is
    // left with 108 and 109.
    if (roll >= 110) {
        a.kind = Kind::Inspect;
        a.variant = between(random, 0, 6);
        a.value = between(random, 0, kInspectorTextCount - 1);
        a.pair = between(random, 0, 7);
        a.part = between(random, 0, 3);
        // Eighths of a turn: viewPoint reads x as the angle on the outline, so 2/8 is a quarter
        // turn.
        a.x = between(random, 0, 7) / 8.0;
        a.y = between(random, 0, 7) / 8.0;
        a.aimed = true;
        a.shift = chance(random, 0.3);
        a.yes = chance(random, 0.5);
        return a;
    }
    if (roll < 24) {
        a.kind = Kind::Press;
        a.value = 0;
        // Seldom aimed, as a press with this button enters new circles and may fall anywhere.
        place(a, random, 0.2);
    } else if (roll < 29) {
        a.kind = Kind::Press;
        a.value = 1;
        place(a, random, 0.7);
        a.yes = chance(random, 0.5);
    } else if (roll < 34) {
        a.kind = Kind::Press;
        a.value = 2;
        place(a, random, 0.7);
        // Half the time the first showing takes a picture, as the dialog is mostly used.
        if (chance(random, 0.5)) {
            a.dialogSteps = {kBrowseGood, kOk};
        }
        // These come after the two steps set above, if they were, so a press holds from 1 to 8
        // steps. press spreads them over as many showings of the dialog as there are.
        const int steps = between(random, 1, 6);
        for (int i = 0; i < steps; ++i) {
            a.dialogSteps.push_back(between(random, 0, kDialogSteps - 1));
        }
    } else if (roll < 44) {
        a.kind = Kind::Drag;
        place(a, random, 0.8);
        const int moves = between(random, 1, 4);
        for (int i = 0; i < moves; ++i) {
            // Offsets in view pixels from the point pressed, not from the move before.
            a.moves.emplace_back(between(random, -40, 40), between(random, -40, 40));
        }
        a.shift = chance(random, 0.2);
        // 0 lets the drag run through, 1 presses Escape during it and 2 presses Ctrl+Z.
        a.interrupt = chance(random, 0.15) ? between(random, 1, 2) : 0;
    } else if (roll < 48) {
        a.kind = Kind::Pointer;
        place(a, random, 0.3);
    } else if (roll < 54) {
        a.kind = Kind::Zoom;
        // 100 comes up far more often than other values because checkPaint compares the view with
        // the final picture only at that zoom.
        a.value = chance(random, 0.3) ? 100 : between(random, 15, 100);
    } else if (roll < 58) {
        a.kind = Kind::Colour;
        // -1 sets a colour by its value; the other numbers are positions, brought into the list by
        // a remainder.
        a.value = between(random, -1, 20);
    } else if (roll < 62) {
        a.kind = Kind::PenWidth;
        a.value = chance(random, 0.8) ? between(random, 1, 12) : between(random, 1, 100);
    } else if (roll < 70) {
        a.kind = Kind::Undo;
        a.variant = between(random, 0, 1);
    } else if (roll < 75) {
        a.kind = Kind::Redo;
        a.variant = between(random, 0, 2);
    } else if (roll < 78) {
        a.kind = Kind::Escape;
    } else if (roll < 82) {
        a.kind = Kind::Backspace;
    } else if (roll < 86) {
        a.kind = Kind::Open;
        // The upper end is one past the last input and leaves the file dialog without an answer,
        // which cancels it.
        a.value = between(random, 0, kInputCount);
        a.variant = chance(random, 0.4) ? 1 : 0;
    } else if (roll < 91) {
        a.kind = Kind::Save;
        a.value = between(random, 0, kSaveTargets - 1);
        a.yes = chance(random, 0.7);
        a.variant = chance(random, 0.4) ? 1 : 0;
    } else if (roll < 95) {
        a.kind = Kind::Export;
        a.value = between(random, 0, kExportTargets - 1);
        a.yes = chance(random, 0.7);
        a.variant = chance(random, 0.4) ? 1 : 0;
    } else if (roll < 100) {
        a.kind = Kind::Import;
        a.value = between(random, 0, kImports - 1);
        a.pair = between(random, 0, 7);
        a.variant = chance(random, 0.4) ? 1 : 0;
    } else if (roll < 103) {
        a.kind = Kind::ZoomKeys;
        a.variant = between(random, 0, 4);
        // Only the wheel uses the value: 1 to 3 notches, up or down. The keys move by one step or
        // go to 100.
        a.value = a.variant == 0 ? (chance(random, 0.5) ? 1 : -1) * between(random, 1, 3) : 0;
        place(a, random, 0);
    } else if (roll < 105) {
        a.kind = Kind::Resize;
        // Narrow widths down to the smallest the band is designed for, as often as wide ones.
        a.value = chance(random, 0.5) ? between(random, 640, 800) : between(random, 800, 1600);
        a.variant = between(random, 480, 1000);
    } else if (roll < 107) {
        a.kind = Kind::Drop;
        a.variant = chance(random, 0.5) ? 1 : 0;
        // A drop has no dialog to cancel, so both ranges end one short of those of opening and
        // importing: inputs 0 to 7, archives 0 to 5.
        a.value =
            a.variant == 0 ? between(random, 0, kInputCount - 1) : between(random, 0, kImports - 2);
        a.pair = between(random, 0, 7);
    } else if (roll < 108) {
        a.kind = Kind::Language;
    } else {
        a.kind = Kind::Cancel;
        a.variant = between(random, 0, 1);
        // The delay in milliseconds before the progress box is cancelled, short enough to fall at
        // different moments of the work.
        a.value = between(random, 0, 8);
        a.pair = between(random, 0, 7);
    }
    return a;
}

// Gives the fractions even for an aimed action, because viewPoint falls back on them while there
// is no callout to aim at.
std::string where(const SessionAction& a) {
    std::ostringstream out;
    out.precision(2);
    out << std::fixed << "at (" << a.x << ", " << a.y << ")";
    if (a.aimed) {
        out << " or on pair " << a.pair << "'s " << kPartNames[a.part];
    }
    return out.str();
}

// ---- The window's side -------------------------------------------------------------------

// Answers of the session's dialogs: set for each action, and recorded.
class SessionDialogs final : public app::WindowDialogs {
  public:
    std::optional<QString> nextFile;  // consumed by the next file dialog; none cancels it
    // run sets it from the action before acting, so the questions of one action get the same
    // answer.
    bool yes = true;                  // every question of the action
    QStringList messages, errors, questions;
    int fileDialogs = 0;

    bool executeOpen(platform::FileDialog& dialog) override { return answer(dialog); }
    bool executeSave(platform::FileDialog& dialog) override { return answer(dialog); }
    void showMessage(const QString& text) override { messages << text; }
    bool confirm(const QString& text) override {
        questions << text;
        return yes;
    }
    // An open or an import over unexported work goes on without exporting, as the session's
    // model of each action expects; any other question is cancelled.
    int choose(const QString& text, const QStringList& choices) override {
        questions << text;
        // Compared with the message as the program words it now, not with a fixed text, since a
        // session may switch the language. Index 1 goes on without exporting.
        if (text == messages::exportBeforeReplacing()) {
            return 1;
        }
        // The last choice is the one that cancels, whatever their number.
        return static_cast<int>(choices.size()) - 1;
    }
    void showError(const QString& text) override { errors << text; }

    // The real picture dialog, shown for the callout and answered by `pictureAnswer`; one left
    // open is cancelled.
    void editCalloutPicture(QWidget* parent, document::Work& work, std::size_t index) override {
        // One dialog is kept and shown again as long as the parent is the same. The pointer turns
        // null by itself if the dialog is destroyed along with its parent, so the test for null
        // also covers that case.
        if (!pictureDialog || pictureDialog->parentWidget() != parent) {
            delete pictureDialog;
            pictureDialog = new editing::PictureDialog(*this, parent);
        }
        pictureDialog->editCallout(work, static_cast<std::int32_t>(index));
        pictureDialog->show();
        // The dialog is shown without a loop of its own, so the answer drives it right here,
        // before this method returns.
        if (pictureAnswer) {
            pictureAnswer(*pictureDialog);
        }
        // Tested again because the answer may have closed the dialog or brought about its end.
        if (pictureDialog && pictureDialog->isVisible()) {
            pictureDialog->cancelButton->click();
        }
    }
    std::optional<app::OptionsChoice> chooseOptions(QWidget*, const app::PictureOptions&,
                                                    app::Language) override {
        // No options are chosen, so the session keeps the ones the window has.
        return std::nullopt;
    }
    std::exception_ptr runLong(QWidget* parent, const QString& label, bool cancellable,
                               const std::function<void()>& work) override {
        // The program's own long-work function, so that its real progress box exists for
        // cancelLong to find and click.
        return app::runLongWork(parent, label, cancellable, work);
    }

    QPointer<editing::PictureDialog> pictureDialog;
    std::function<void(editing::PictureDialog&)> pictureAnswer;

  private:
    bool answer(platform::FileDialog& dialog) {
        ++fileDialogs;
        // Taking the file out leaves nothing for a second dialog of the same action, which is then
        // cancelled. A cancelled dialog keeps the file name it was given.
        const std::optional<QString> file = std::exchange(nextFile, std::nullopt);
        if (!file) {
            return false;
        }
        dialog.fileName = *file;
        return true;
    }
};

// The work as it stands, with copies of the pairs' pictures of its own.
struct Snapshot {
    document::Document doc;
    int penWidth = 0;
    platform::Colour colour = 0;
    QImage picture;
};

// Composed afresh from the work and the render options at each call. Without a picture there is
// nothing to compose and an empty image stands for the result, so a snapshot can be taken at any
// time.
QImage finalPicture(app::MainWindow& form) {
    if (!form.document().work.hasPicture()) {
        return {};
    }
    return pictures::composeFinalPicture(form.document().work, form.pictureOptions().render);
}

Snapshot snapshot(app::MainWindow& form) {
    // The pen width and the colour are read from the window's controls, not from the work, so a
    // comparison also notices a control that moved.
    Snapshot s{form.document(), form.ui.penWidthField->value(), form.ui.colourList->colour(),
               finalPicture(form)};
    // Images share their pixels when copied, so each pair gets a deep copy that later edits cannot
    // reach. The copy also has its own identity, which is why sameWork compares pixels instead.
    for (document::Callout& pair : s.doc.work.callouts) {
        pair.picture = pair.picture.copy();
    }
    return s;
}

// Gives the first difference found, from the document down to the final picture, and an empty text
// when there is none.
QString snapshotDifference(const Snapshot& a, const Snapshot& b) {
    if (QString d = documentDifference(a.doc, b.doc); !d.isEmpty()) {
        return d;
    }
    if (a.penWidth != b.penWidth) {
        return QStringLiteral("pen width %1 vs %2").arg(a.penWidth).arg(b.penWidth);
    }
    if (a.colour != b.colour) {
        return QStringLiteral("colour %1 vs %2").arg(a.colour).arg(b.colour);
    }
    if (QString d = firstDifference(a.picture, b.picture); !d.isEmpty()) {
        return QStringLiteral("final picture ") + d;
    }
    return {};
}

// Every entry below a folder with its size and, for files, a hash of its bytes.
std::map<QString, QByteArray> fingerprint(const QString& folder) {
    // Keyed by the path relative to the folder, so comparing two maps shows an entry added,
    // removed, renamed or changed.
    std::map<QString, QByteArray> entries;
    const QDir dir(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        QByteArray mark = info.isDir() ? QByteArray("dir") : QByteArray::number(info.size());
        // The bytes of a symbolic link's target are not read; a link is marked by a size alone.
        if (info.isFile() && !info.isSymLink()) {
            mark +=
                ' ' + QCryptographicHash::hash(readBytes(path), QCryptographicHash::Md5).toHex();
        }
        entries[dir.relativeFilePath(path)] = mark;
    }
    return entries;
}

QByteArray exifOrientation(std::uint16_t orientation) {
    QByteArray tiff = QByteArray::fromHex("4d4d002a00000008000101120003000000010000000000000000");
    // The high byte goes first: orientation 6 puts 0 at position 18 and 6 at position 19.
    tiff[18] = static_cast<char>(orientation >> 8);
    tiff[19] = static_cast<char>(orientation & 0xFF);
    // The length is given because a text built without it would stop at the first zero byte and
    // lose both zeros.
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment = QByteArray::fromHex("ffe1");
    // A JPEG segment's length counts its own two bytes but not the marker before it. Here the body
    // is 6 + 26 = 32 bytes, so 34 is written, high byte first, as 0 and 34.
    const int length = static_cast<int>(body.size()) + 2;
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    return segment + body;
}

// JPEG loses detail, so pictures made this way are checked by size when opened, not against the
// pixels they were made from. A failure to write throws, which runSession reports like a broken
// rule.
QByteArray jpegBytes(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPEG", 92)) {
        throw std::runtime_error("JPEG fixture");
    }
    return bytes;
}

// A JPEG stored as `stored`, tagged with an EXIF orientation right after its start marker.
QByteArray turnedJpeg(const QImage& stored, std::uint16_t orientation) {
    QByteArray bytes = jpegBytes(stored);
    bytes.insert(2, exifOrientation(orientation));
    return bytes;
}

// Being a runtime_error, it is caught in runSession together with exceptions the program itself
// lets out, so both end the session as a failure of the current action.
struct Failed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Does not return, so a check can call it and the code after it may rely on the rule holding.
[[noreturn]] void fail(const QString& what) {
    throw Failed(what.toStdString());
}

// One window with its document, its scripted dialogs and its folder, kept through the whole list,
// so each action starts from what the ones before it left. act leaves notes in the members, such
// as the snapshot before the action and the errors it must tell, and settle reads them afterwards.
// A note that act does not renew still holds the value of an earlier action.
class Session {
  public:
    // The order matters: the folders and the inputs come first, then the window, and its scratch
    // and recovery folders are set before it is shown or used, so that what it writes stays inside
    // the session's folder.
    Session() {
        if (!root_.isValid()) {
            fail(QStringLiteral("no temporary folder"));
        }
        // checkFiles expects exactly these five names at the top, so a folder added here has to be
        // added there.
        for (const char* folder : {"in", "out", "program", "recovery", "tmp"}) {
            QDir(root_.path()).mkpath(QString::fromLatin1(folder));
        }
        // Qt's own temporary files go in the session's folder, where they are looked for.
        oldTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(path("tmp")));
        makeInputs();
        form_ = std::make_unique<app::MainWindow>(doc_, dialogs_);
        form_->commands().scratchFolderBase = path("program");
        form_->keepRecoveryCopy(path("recovery"));
        form_->show();
        QApplication::setActiveWindow(form_.get());
        (void)QTest::qWaitForWindowExposed(form_.get());
        // Taken once the inputs are written; checkFiles compares the folder with it after each
        // action.
        inputs_ = fingerprint(path("in"));
        // Kept from before any switch of language, so that later texts can be told to be French or
        // not by comparing with it.
        frenchOpen_ = form_->ui.openButton->text();
        // The two folders standing in the way of targets, and the file inside each, are there from
        // the start. target adds the other names as they are chosen.
        outAllowed_ = {QStringLiteral("dossier.jpg"), QStringLiteral("dossier.jpg/garde.txt"),
                       QStringLiteral("dossier.lup"), QStringLiteral("dossier.lup/garde.txt")};
    }

    ~Session() {
        // The window goes first, while the document and the dialogs it was built on still exist
        // and before the language is put back.
        form_.reset();
        // The process speaks as it did before the session.
        if (languageSwitched_) {
            app::speak(app::Language::French);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
            // Qt's own French is taken out again only if it was not there before the session.
            if (!qtFrenchBefore_) {
                app::stopQtInFrench();
            }
        }
        // A null value means the variable was not set at all, which differs from set but empty, so
        // it is removed instead of being given an empty value.
        if (oldTmp_.isNull()) {
            qunsetenv("TMPDIR");
        } else {
            qputenv("TMPDIR", oldTmp_);
        }
    }

    // Acts, then checks from the general to the particular: the document and the painting, the
    // number of errors, what this kind of action had to do, the recovery copy and the files. The
    // first broken rule throws and ends the session, so the later checks can count on the earlier
    // ones.
    void run(const SessionAction& a) {
        // The member serves the checks called from settle; the local copy decides at the end
        // whether the work changed.
        const document::Work workBefore = form_->document().work;
        workBefore_ = workBefore;
        fileDialogsBefore_ = dialogs_.fileDialogs;
        const int errorsBefore = static_cast<int>(dialogs_.errors.size());
        const int messagesBefore = static_cast<int>(dialogs_.messages.size());
        // Reset before acting, because act and the steps of the picture dialog raise these as they
        // learn what must go wrong.
        expectedErrors_ = 0;
        extraErrorAllowed_ = false;
        dialogs_.yes = a.yes;
        dialogs_.nextFile.reset();
        act(a);
        // Lets work posted by the action run before anything is judged.
        QApplication::processEvents();
        checkWellFormed();
        // The limit is a total over the session: with 3 errors told before and 1 expected from
        // this action, 4 may be there after painting and a fifth is put down to the painting.
        checkPaint(errorsBefore + expectedErrors_ + (extraErrorAllowed_ ? 1 : 0));
        const QStringList errors = dialogs_.errors.mid(errorsBefore);
        actionErrors_ = static_cast<int>(errors.size());
        // Exactly the expected number is required, except for the cut picture, where 0 are
        // expected and 1 is accepted as well.
        if (errors.size() != expectedErrors_ &&
            !(extraErrorAllowed_ && errors.size() == expectedErrors_ + 1)) {
            fail(QStringLiteral("%1 error(s) told, %2 expected: %3")
                     .arg(errors.size())
                     .arg(expectedErrors_)
                     .arg(errors.join(QStringLiteral(" | "))));
        }
        newMessages_ = dialogs_.messages.mid(messagesBefore);
        // Comes after the count of errors, as settleOpening decides by that count whether the
        // picture was refused or opened.
        settle(a);
        // The copy is checked only when the action changed the work.
        if (!(form_->document().work == workBefore)) {
            checkRecoveryCopy();
        }
        checkFiles();
    }

  private:
    QString path(const QString& name) const { return root_.filePath(name); }
    QString input(int index) const {
        return path(QStringLiteral("in/") + QString::fromLatin1(kInputs[index].name));
    }

    // Writes the files that the tables of inputs and archives name; a name changed in one place
    // has to change in the other.
    void makeInputs() {
        const auto put = [this](const char* name, const QByteArray& bytes) {
            writeBytes(path(QStringLiteral("in/") + QString::fromLatin1(name)), bytes);
        };
        put("photo-40x30.jpg", jpegBytes(positionCoded(40, 30)));
        put("photo-120x80.jpg", jpegBytes(positionCoded(120, 80)));
        const QByteArray big = jpegBytes(positionCoded(300, 200));
        put("photo-300x200.jpg", big);
        // Orientation 6 is a quarter turn, so a picture stored as 80x120 opens as 120x80.
        // Orientation 3 below is a half turn and keeps 90x60.
        put("tourne-6.jpg", turnedJpeg(positionCoded(80, 120), 6));
        put("retourne-3.jpg", turnedJpeg(positionCoded(90, 60), 3));
        {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            positionCoded(64, 40).save(&buffer, "PNG");
            put("image.png", png);
        }
        put("notes.jpg", "pas une image\n");
        // The first three fifths of the file keep its beginning and lose its end, so a reader may
        // show what there is or refuse it. The table accepts both.
        put("coupe.jpg", big.left(big.size() * 3 / 5));

        const QString in = path(QStringLiteral("in/"));
        std::vector<ZipEntry> entries = exportedEntries();
        writeZip(in + "modele.lup", entries);
        // The second of the two lines is not a pair. The archive still counts as a good one in
        // settleImport.
        entries[1].data = "2/3/4|5/15/6\r\nabc\r\n";
        writeZip(in + "lignes.lup", entries);
        // Taken afresh because the list above was altered; this archive then differs from the good
        // one by its added entry alone.
        entries = exportedEntries();
        entries.push_back({QStringLiteral("../evil.txt"), "evil"});
        writeZip(in + "evil.lup", entries);
        const QByteArray whole = readBytes(in + "modele.lup");
        // A zip file keeps its directory at the end, so the first half has none.
        put("coupe.lup", whole.left(whole.size() / 2));
        put("texte.lup", "pas une archive\n");

        // Folders named like a target, each with a file inside, so that checkFiles notices if a
        // save or an export replaces or empties one.
        for (const char* folder : {"out/dossier.jpg", "out/dossier.lup"}) {
            QDir(root_.path()).mkpath(QString::fromLatin1(folder));
            writeBytes(path(QString::fromLatin1(folder) + "/garde.txt"), "garde");
        }
    }

    // The view pixel of the action's place: aimed at a pair's part when asked and there is one,
    // else the fraction of the picture.
    QPoint viewPoint(const SessionAction& a) const {
        // Places are worked out in picture pixels and scaled by the zoom at the very end: the
        // middle of a 300x200 picture at ratio 0.5 is (150, 100), then (75, 50) in the view.
        const double ratio = form_->zoom().ratio();
        double px = a.x * std::max(doc_.work.background.width(), 100);
        // Without a picture the width is 0, which would put every place at the same point. At
        // least 100 pixels are used, so places stay spread out, and on a 40x30 picture many of
        // them fall outside it.
        double py = a.y * std::max(doc_.work.background.height(), 100);
        if (a.aimed && !doc_.work.callouts.empty()) {
            // The remainder brings the number drawn into the list: pair 5 among 3 callouts is
            // number 2.
            const document::Callout& pair =
                doc_.work.callouts[static_cast<std::size_t>(a.pair) % doc_.work.callouts.size()];
            const document::Circle& c = a.part < 2 ? pair.detail : pair.lens;
            // An aimed action uses x as the part of a full turn. With x = 0.25, centre (50, 40)
            // and radius 10, the point is (50, 50), straight below the centre as y grows
            // downwards. For a centre the radius is taken as 0 and the angle does not matter.
            const double angle = a.x * 2 * M_PI;
            const double r = (a.part % 2 == 1) ? c.radius : 0;
            px = c.centre.x + r * std::cos(angle);
            py = c.centre.y + r * std::sin(angle);
        }
        return {static_cast<int>(std::lround(px * ratio)),
                static_cast<int>(std::lround(py * ratio))};
    }

    // A key pressed in the main window. The offscreen platform gives the window back its focus
    // after a dialog only when told, as a window manager would.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        if (QApplication::activeWindow() != form_.get()) {
            QApplication::setActiveWindow(form_.get());
        }
        QTest::keyClick(form_.get(), k, modifiers);
    }

    // Does the action through the window's controls, keys and events, and notes what settle needs.
    // A kind whose check calls unchanged has to take its snapshot here, before the window is
    // touched.
    void act(const SessionAction& a) {
        // Dropped first, so that no check can compare with the snapshot of an earlier action.
        before_.reset();
        switch (a.kind) {
            case Kind::Zoom:
                form_->ui.zoomSlider->setValue(a.value);
                break;
            case Kind::Press:
                press(a);
                break;
            case Kind::Drag:
                drag(a);
                break;
            case Kind::Pointer: {
                const QPoint p = viewPoint(a);
                moveOverView(*form_, p.x(), p.y());
                break;
            }
            case Kind::Colour:
                // Sets the colour by its value, a path the choice of an entry by position does not
                // take.
                if (a.value < 0) {
                    form_->ui.colourList->setColour(0x00123456);
                } else {
                    form_->ui.colourList->setCurrentIndex(a.value % form_->ui.colourList->count());
                }
                break;
            case Kind::PenWidth:
                form_->ui.penWidthField->setValue(a.value);
                break;
            case Kind::Undo:
                before_ = snapshot(*form_);
                // Read before the key or the button, since the undo itself moves the stack. settle
                // expects the index to be one lower if there was a step to undo.
                undoable_ = form_->history().stack().canUndo();
                indexBefore_ = form_->history().stack().index();
                if (a.variant == 0) {
                    key(Qt::Key_Z, Qt::ControlModifier);
                } else {
                    form_->ui.undoButton->click();
                }
                break;
            case Kind::Redo:
                if (a.variant == 0) {
                    key(Qt::Key_Y, Qt::ControlModifier);
                } else if (a.variant == 1) {
                    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                } else {
                    form_->ui.redoButton->click();
                }
                break;
            case Kind::Escape:
                key(Qt::Key_Escape);
                break;
            case Kind::Backspace:
                key(Qt::Key_Backspace);
                break;
            case Kind::Open:
                before_ = snapshot(*form_);
                // With the value one past the last input, no file is set and the dialog is
                // cancelled.
                if (a.value < kInputCount) {
                    dialogs_.nextFile = input(a.value);
                    expectOpening(a.value);
                }
                command(form_->ui.openButton, Qt::Key_O, a.variant);
                break;
            case Kind::Save:
                save(a);
                break;
            case Kind::Export:
                exportTo(a);
                break;
            case Kind::Import:
                import(a);
                break;
            case Kind::ZoomKeys:
                zoomKeys(a);
                break;
            case Kind::Resize:
                form_->resize(a.value, a.variant);
                QApplication::processEvents();
                break;
            case Kind::Drop:
                drop(a);
                break;
            case Kind::Language:
                // Noted before the switch is tried, so the destructor puts the language back even
                // if this action fails.
                languageSwitched_ = true;
                if (!app::speak(app::spokenLanguage() == app::Language::French
                                    ? app::Language::English
                                    : app::Language::French)) {
                    fail(QStringLiteral("the English translation could not be loaded"));
                }
                // Delivers the posted language changes at once, so that the texts are renewed
                // before they are checked.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
                break;
            case Kind::Cancel:
                cancelLong(a);
                break;
            case Kind::Inspect:
                inspect(a);
                break;
        }
    }

    // Selects the callout by a press on its part (unless an earlier action left one selected
    // and this one is Tab), then does what the inspector or the keys do to it.
    void inspect(const SessionAction& a) {
        // Position 3 is the mode in which a press selects a callout instead of adding or deleting
        // one.
        form_->ui.actionGroup->buttons()[3]->click();
        if (!form_->input().selection() || a.variant != 3) {
            const QPoint p = viewPoint(a);
            pressView(*form_, p.x(), p.y());
        }
        // Taken after the press, so that only the step in the panel or on the keys is judged
        // against it.
        before_ = snapshot(*form_);
        inspectorTyped_.reset();
        app::CalloutInspector& inspector = *form_->ui.inspector;
        if (form_->input().selection() && !inspector.isVisible()) {
            fail(QStringLiteral("a callout is selected and its panel is not shown"));
        }
        switch (a.variant) {
            case 0: {
                const auto field = static_cast<editing::Field>(inspectedField(a));
                QLineEdit* edit = inspector.field(field);
                // The place may have missed every callout, or the field may be closed to typing.
                // Nothing is typed then, and the empty inspectorTyped_ tells settleInspect to skip
                // the checks of a typed text.
                if (!inspector.isVisible() || !edit->isEnabled()) {
                    break;
                }
                edit->setText(QString::fromUtf8(kInspectorTexts[a.value]));
                inspectorTyped_ = field;
                // Return is what hands the text in; setting it alone leaves it as an entry being
                // typed.
                QTest::keyClick(edit, Qt::Key_Return);
                break;
            }
            case 1:
            case 2: {
                QComboBox* list = a.variant == 1 ? inspector.shapeList() : inspector.samplingList();
                if (inspector.isVisible()) {
                    list->setCurrentIndex(a.value % list->count());
                    // Qt sends activated only for a choice made by the user, not for an index set
                    // by code, so it is sent by hand.
                    emit list->activated(list->currentIndex());
                }
                break;
            }
            case 3:
                QTest::keyClick(form_->ui.view, Qt::Key_Tab);
                break;
            case 4: {
                static constexpr Qt::Key kArrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
                                                      Qt::Key_Down};
                QTest::keyClick(form_->ui.view, kArrows[a.value % 4],
                                a.shift ? Qt::ShiftModifier : Qt::NoModifier);
                break;
            }
            case 5:
                // The question this may raise is answered by the action's yes, which settleInspect
                // looks at again.
                QTest::keyClick(form_->ui.view, Qt::Key_Delete);
                break;
            default:
                inspector.lock()->click();
                break;
        }
    }

    // A command by its button, or by its shortcut.
    void command(QPushButton* button, Qt::Key shortcut, int variant) {
        if (variant == 1) {
            key(shortcut, Qt::ControlModifier);
        } else {
            button->click();
        }
    }

    // The errors opening input `index` tells.
    void expectOpening(int index) {
        // A refused input must tell one error. The cut one expects none but may tell one, so both
        // of its outcomes pass.
        expectedErrors_ = kInputs[index].opening == Opening::Refused ? 1 : 0;
        extraErrorAllowed_ = kInputs[index].opening == Opening::Either;
    }

    // Works out where the zoom has to land from the value before the keys or the wheel, and leaves
    // it in expectedZoom_ for settle to compare.
    void zoomKeys(const SessionAction& a) {
        const int before = form_->zoom().zoom();
        int expected = before;
        switch (a.variant) {
            case 0: {
                QWidget& viewport = *form_->ui.scrollArea->viewport();
                // The fractions may lie beyond the edges, so they are brought back inside the
                // viewport: -0.1 gives 0 and 1.1 gives the last pixel.
                const QPoint at(
                    std::clamp(static_cast<int>(a.x * viewport.width()), 0, viewport.width() - 1),
                    std::clamp(static_cast<int>(a.y * viewport.height()), 0,
                               viewport.height() - 1));
                // Qt counts 120 for one notch of a wheel, so -2 notches are sent as -240 in a
                // single event.
                QWheelEvent wheel(at, viewport.mapToGlobal(at), QPoint(), QPoint(0, 120 * a.value),
                                  Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(&viewport, &wheel);
                expected = before;
                // One event of several notches has to land where as many single steps would.
                for (int notch = 0; notch < std::abs(a.value); ++notch) {
                    expected = app::steppedZoom(expected, a.value > 0);
                }
                break;
            }
            case 1:
                key(Qt::Key_Plus, Qt::ControlModifier);
                expected = app::steppedZoom(before, true);
                break;
            case 2:
                key(Qt::Key_Minus, Qt::ControlModifier);
                expected = app::steppedZoom(before, false);
                break;
            case 3:
                key(Qt::Key_0, Qt::ControlModifier);
                expected = 100;
                break;
            default:
                key(Qt::Key_Equal, Qt::ControlModifier);
                expected = app::steppedZoom(before, true);
                break;
        }
        expectedZoom_ = expected;
    }

    // Sends the two events a real drop is made of. The same file names and expectations serve as
    // for opening and importing, and settle checks that no file dialog was used.
    void drop(const SessionAction& a) {
        before_ = snapshot(*form_);
        QString file;
        if (a.variant == 0) {
            file = input(a.value);
            expectOpening(a.value);
        } else {
            file = archive(a.value, a.pair);
        }
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        // Cleared first, so that the event can only come out accepted if the window accepted it.
        enter.setAccepted(false);
        QApplication::sendEvent(form_.get(), &enter);
        if (!enter.isAccepted()) {
            fail(QStringLiteral("a drop of one file was refused"));
        }
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form_.get(), &dropped);
    }

    // An export to a new archive, or an import of an archive that imports, whose progress box is
    // cancelled as the user does once `value` milliseconds have passed: by then the work may
    // have ended.
    void cancelLong(const SessionAction& a) {
        before_ = snapshot(*form_);
        QElapsedTimer clock;
        QTimer canceller;
        // With an interval of 0 the timer fires whenever events are processed, also while the work
        // shows its progress box, so it can act from inside the click made below.
        canceller.setInterval(0);
        QObject::connect(&canceller, &QTimer::timeout, [&] {
            if (clock.elapsed() < a.value) {
                return;
            }
            // Before the box appears and after it has gone there is nothing to click, and the
            // timer simply tries again until this method ends.
            if (auto* box = form_->findChild<QProgressDialog*>(QStringLiteral("ProgressBox"))) {
                if (auto* button = box->findChild<QPushButton*>()) {
                    // Set before the click, so the flag is right whatever the click sets going.
                    // settleCancel accepts silence only if it is set.
                    cancelClicked_ = true;
                    button->click();
                }
            }
        });
        cancelClicked_ = false;
        canceller.start();
        clock.start();
        if (a.variant == 0) {
            dialogs_.nextFile =
                target(QStringLiteral("travail-%1.lup").arg(QString::number(++serial_)));
            chosen_ = *dialogs_.nextFile;
            // The name is new, so there are no former bytes to compare with.
            chosenBefore_.clear();
            form_->ui.exportButton->click();
        } else {
            // Number 0 is an archive this session exported, or the good fixture while there is
            // none.
            dialogs_.nextFile = archive(0, a.pair);
            form_->ui.importButton->click();
        }
    }

    // Clicks the button for the mode, then presses in the view. The picture dialog may open during
    // the press, so its answers are put in place beforehand.
    void press(const SessionAction& a) {
        form_->ui.actionGroup->buttons()[a.value]->click();
        // Adding a circle is checked by the general rules alone and needs no snapshot.
        if (a.value != 0) {
            before_ = snapshot(*form_);
        }
        okClicked_ = false;
        // Each showing of the picture dialog takes the action's next steps until it closes, six
        // at most, then Annuler.
        std::size_t step = 0;
        dialogs_.pictureAnswer = [&](editing::PictureDialog& dialog) {
            for (int turns = 0; dialog.isVisible(); ++turns) {
                // The position in the list runs on from one showing to the next, while the turns
                // start again at 0. Of 8 steps, one showing takes 6 at most and is then cancelled;
                // a second showing would go on with the seventh. Once the steps are used up, each
                // showing is cancelled at once.
                const int next = (step < a.dialogSteps.size() && turns < 6)
                                     ? a.dialogSteps[step++]
                                     : static_cast<int>(kCancel);
                dialogStep(dialog, next);
            }
        };
        const QPoint p = viewPoint(a);
        pressView(*form_, p.x(), p.y());
        // The answer refers to locals of this method, so it must not outlive it.
        dialogs_.pictureAnswer = nullptr;
    }

    // Does one step on the open dialog. A step that browses sets the answer of the file dialog
    // first, because the click asks for it at once.
    void dialogStep(editing::PictureDialog& dialog, int step) {
        switch (step) {
            case kCancel:
                dialog.cancelButton->click();
                break;
            case kOk:
                // settle requires the work to be unchanged when this was never set during the
                // press.
                okClicked_ = true;
                dialog.okButton->click();
                break;
            case kBrowseGood:
                dialogs_.nextFile = input(1);
                dialog.browseButton->click();
                break;
            case kBrowseBad:
                dialogs_.nextFile = input(6);
                // Each attempt with the file that is not a picture must tell one error, so the
                // number expected grows with the steps taken.
                ++expectedErrors_;
                dialog.browseButton->click();
                break;
            case kToggle:
                dialog.ownPictureBox->toggle();
                break;
            default:
                // No file set means the file dialog is cancelled.
                dialogs_.nextFile.reset();
                dialog.browseButton->click();
                break;
        }
    }

    // Sends press, moves and release as separate events with the same modifiers. The moves and the
    // release still come after an interruption, as a user holding the button would cause.
    void drag(const SessionAction& a) {
        form_->ui.actionGroup->buttons()[3]->click();
        const Qt::KeyboardModifiers modifiers = a.shift ? Qt::ShiftModifier : Qt::NoModifier;
        const QPoint from = viewPoint(a);
        sendToView(*form_, from.x(), from.y(), QEvent::MouseButtonPress, Qt::LeftButton,
                   Qt::LeftButton, modifiers);
        QPoint at = from;
        for (std::size_t i = 0; i < a.moves.size(); ++i) {
            // Measured from the press, so a move of (10, 0) followed by one of (-5, 0) ends 5
            // pixels to the left of the start.
            at = from + QPoint(a.moves[i].first, a.moves[i].second);
            sendToView(*form_, at.x(), at.y(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton,
                       modifiers);
            // Falls just past the middle: after the third of four moves, or after the only one.
            if (a.interrupt != 0 && i + 1 == a.moves.size() / 2 + 1) {
                if (a.interrupt == 1) {
                    key(Qt::Key_Escape);
                } else {
                    key(Qt::Key_Z, Qt::ControlModifier);
                }
            }
        }
        sendToView(*form_, at.x(), at.y(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton,
                   modifiers);
        if (form_->ui.magnificationLabel->isVisible()) {
            fail(QStringLiteral("the magnification still shows after the release"));
        }
    }

    // A target in `out`: fresh names are numbered by the action.
    QString target(const QString& name) {
        // Registered even if the dialog or the question is then cancelled; checkFiles allows these
        // names but does not require them.
        outAllowed_.insert(name);
        return path(QStringLiteral("out/") + name);
    }

    // Chooses the target, notes its name and former bytes for settleSave, and gives the command
    // last.
    void save(const SessionAction& a) {
        before_ = snapshot(*form_);
        // Counts up even for targets that do not use it, and is shared with the exports, so a
        // numbered name does not come back within the session.
        const QString n = QString::number(++serial_);
        switch (a.value) {
            case 0:
                dialogs_.nextFile = target(QStringLiteral("finale-%1.jpg").arg(n));
                break;
            case 1:
                dialogs_.nextFile = target(QStringLiteral("finale-%1.png").arg(n));
                break;
            case 2:
                // This name is new until a save to it succeeds. From then on the file exists and
                // the action's answer decides whether it is replaced.
                dialogs_.nextFile = target(QStringLiteral("finale.png"));
                break;
            case 3:
                // Not registered through target: the folder is allowed from the start, and the
                // missing folder below must not appear.
                dialogs_.nextFile = path(QStringLiteral("out/dossier.jpg"));
                break;
            case 4:
                dialogs_.nextFile = path(QStringLiteral("absent/finale.jpg"));
                break;
            default:
                break;
        }
        chosen_ = dialogs_.nextFile.value_or(QString());
        chosenBefore_ = chosen_.isEmpty() ? QByteArray() : readBytes(chosen_);
        // Without a picture the save stops at its message that there is nothing to save, before
        // the bad place could matter.
        if (doc_.work.hasPicture() && (a.value == 3 || a.value == 4)) {
            expectedErrors_ = 1;
        }
        command(form_->ui.saveButton, Qt::Key_S, a.variant);
    }

    // Works like save, but a bad place is told as a message and not as an error, so the number of
    // expected errors stays 0.
    void exportTo(const SessionAction& a) {
        before_ = snapshot(*form_);
        const QString n = QString::number(++serial_);
        switch (a.value) {
            case 0:
                dialogs_.nextFile = target(QStringLiteral("travail-%1.lup").arg(n));
                break;
            case 1:
                dialogs_.nextFile = target(QStringLiteral("travail.lup"));
                break;
            case 2:
                dialogs_.nextFile = path(QStringLiteral("out/dossier.lup"));
                break;
            case 3:
                dialogs_.nextFile = path(QStringLiteral("absent/travail.lup"));
                break;
            default:
                break;
        }
        chosen_ = dialogs_.nextFile.value_or(QString());
        chosenBefore_ = chosen_.isEmpty() ? QByteArray() : readBytes(chosen_);
        command(form_->ui.exportButton, Qt::Key_E, a.variant);
    }

    void import(const SessionAction& a) {
        before_ = snapshot(*form_);
        if (a.value < kImports - 1) {
            dialogs_.nextFile = archive(a.value, a.pair);
        } else {
            // The cancelled import does not go through archive, which would otherwise clear the
            // name of the last one.
            importedFrom_.clear();
        }
        command(form_->ui.importButton, Qt::Key_I, a.variant);
    }

    // Archive `value` as Import numbers them (not the cancelled dialog); for an archive this
    // session exported, `importedFrom_` names it.
    QString archive(int value, int pair) {
        const QString in = path(QStringLiteral("in/"));
        importedFrom_.clear();
        switch (value) {
            case 0:
                if (!exported_.empty()) {
                    auto it = exported_.begin();
                    // The remainder picks one of those exported so far, in the order of their
                    // paths: number 5 among 3 is the third.
                    std::advance(it, pair % static_cast<int>(exported_.size()));
                    importedFrom_ = it->first;
                    return importedFrom_;
                }
                [[fallthrough]];
            case 1:
                return in + "modele.lup";
            case 2:
                return in + "lignes.lup";
            case 3:
                return in + "evil.lup";
            case 4:
                return in + "coupe.lup";
            default:
                return in + "texte.lup";
        }
    }

    // A text typed goes in, changing nothing else than the callout selected, or is refused
    // with its reason and changes nothing; Suppr answered Annuler spares the callout; the panel
    // shows the callout as the work now holds it.
    template <typename Expect>
    void settleInspect(const SessionAction& a, const Expect& expect) {
        app::CalloutInspector& inspector = *form_->ui.inspector;
        const auto selection = form_->input().selection();
        if (inspectorTyped_) {
            // Asked relative to the panel, so the answer does not depend on whether the panel
            // itself is on screen.
            const bool refused = inspector.refusalLabel()->isVisibleTo(&inspector);
            if (refused) {
                unchanged(QStringLiteral("a refused text"));
                expect(!inspector.refusalLabel()->text().isEmpty(), "a refusal says nothing");
            } else if (selection) {
                const document::Callout& now = doc_.work.callouts[selection->callout];
                expect(inspector.field(*inspectorTyped_)->text() ==
                           editing::fieldText(now, *inspectorTyped_),
                       "the field typed does not show the callout's value");
                // Typing does not add or remove callouts, so the same position means the same
                // callout before and after.
                for (std::size_t i = 0; i < doc_.work.callouts.size(); ++i) {
                    expect(
                        i == selection->callout || doc_.work.callouts[i] == workBefore_.callouts[i],
                        "typing in the panel changed another callout");
                }
            }
        }
        if (a.variant == 5 && !a.yes) {
            unchanged(QStringLiteral("a deletion by Suppr answered Annuler"));
        }
        // After Tab, an arrow, a deletion or a choice in a list, one field is compared as a sign
        // that the panel follows the selection. With nothing selected there is nothing to compare.
        if (selection && !inspectorTyped_) {
            const document::Callout& now = doc_.work.callouts[selection->callout];
            expect(inspector.field(editing::Field::LensX)->text() ==
                       editing::fieldText(now, editing::Field::LensX),
                   "the panel does not show the selected callout");
        }
    }

    // Needs the snapshot that act takes; a kind that takes none has to use untouched. It compares
    // the document, the pen, the colour and the final picture by value.
    void unchanged(const QString& why) {
        const QString d = snapshotDifference(*before_, snapshot(*form_));
        if (!d.isEmpty()) {
            fail(why + QStringLiteral(" changed the work: ") + d);
        }
    }

    // What the action told, against what it had to: and a failure leaves the work as it was.
    void settle(const SessionAction& a) {
        const QString told = newMessages_.join(QStringLiteral(" | "));
        // Adds the messages of the action to the text of a failure. It is handed to the helpers
        // below, which is why they are templates on its type.
        const auto expect = [&](bool ok, const char* what) {
            if (!ok) {
                fail(QString::fromUtf8(what) + QStringLiteral(" (told: ") + told +
                     QStringLiteral(")"));
            }
        };
        switch (a.kind) {
            case Kind::Press:
                if (a.value == 1 && !a.yes) {
                    unchanged(QStringLiteral("a deletion answered Annuler"));
                }
                if (a.value == 2 && !okClicked_) {
                    unchanged(QStringLiteral("a picture dialog never confirmed"));
                }
                break;
            case Kind::Open: {
                expect(dialogs_.fileDialogs == fileDialogsBefore_ + 1, "opening asked for no file");
                if (a.value == kInputCount) {
                    unchanged(QStringLiteral("a cancelled open"));
                    break;
                }
                settleOpening(a.value, expect);
                break;
            }
            case Kind::Undo:
                // With nothing to undo the action is allowed to do nothing, and only the general
                // rules apply.
                if (undoable_) {
                    expect(form_->history().stack().index() == indexBefore_ - 1,
                           "an undo with a step to undo did nothing");
                    undoneAndRedone();
                }
                break;
            case Kind::Save:
                // A file is asked for only when there is a picture, so the count of dialogs must
                // have grown by 1 or stayed the same.
                expect(
                    dialogs_.fileDialogs == fileDialogsBefore_ + (doc_.work.hasPicture() ? 1 : 0),
                    "saving asked for a file or not as it should");
                settleSave(a, expect);
                break;
            case Kind::Export:
                expect(dialogs_.fileDialogs == fileDialogsBefore_ + 1 || !newMessages_.isEmpty(),
                       "exporting neither asked for a name nor said why");
                settleExport(a, expect);
                break;
            case Kind::Import:
                expect(dialogs_.fileDialogs == fileDialogsBefore_ + 1,
                       "importing asked for no file");
                settleImport(a, expect);
                break;
            case Kind::ZoomKeys:
                untouched(QStringLiteral("zooming"));
                expect(form_->zoom().zoom() == expectedZoom_,
                       "the zoom from the keyboard or the wheel is not where it should be");
                break;
            case Kind::Resize:
                untouched(QStringLiteral("resizing the window"));
                // The window's minimum wins over the size asked: a width of 640 under a minimum of
                // 700 has to give 700.
                expect(form_->width() == std::max(a.value, form_->minimumWidth()) &&
                           form_->height() == std::max(a.variant, form_->minimumHeight()),
                       "the window did not take its new size");
                checkBand();
                break;
            case Kind::Drop:
                expect(dialogs_.fileDialogs == fileDialogsBefore_, "a drop asked for a file");
                if (a.variant == 0) {
                    settleOpening(a.value, expect);
                } else {
                    settleImport(a, expect);
                }
                break;
            case Kind::Language: {
                untouched(QStringLiteral("switching the language"));
                const bool french = app::spokenLanguage() == app::Language::French;
                // Both sides must agree: the French text exactly when the program speaks French. A
                // switch that did nothing fails in either direction.
                expect((form_->ui.openButton->text() == frenchOpen_) == french,
                       "the window does not speak the language asked");
                checkBand();
                break;
            }
            case Kind::Cancel:
                settleCancel(a, expect);
                break;
            case Kind::Inspect:
                settleInspect(a, expect);
                break;
            // Zooming by the slider, dragging, moving the pointer, colour, pen width, redo, Escape
            // and Backspace have no rule of their own here; the general checks in run cover them.
            default:
                break;
        }
    }

    // Decided by the errors actually told, so the cut picture is held to whichever outcome it had:
    // refused with the work unchanged, or opened at its full size, ready for the first circle. For
    // the other inputs, run has already checked that the number of errors is the right one.
    template <typename Expect>
    void settleOpening(int index, const Expect& expect) {
        if (actionErrors_ > 0) {
            unchanged(QStringLiteral("a refused picture"));
        } else {
            expect(QSize(doc_.work.background.width(), doc_.work.background.height()) ==
                           kInputs[index].size &&
                       doc_.entry.step == 1,
                   "a good picture did not open at its upright size");
        }
    }

    // A cancelled work says nothing, leaves no file and the work as it was; one that ended
    // before the cancel is checked as any export or import.
    template <typename Expect>
    void settleCancel(const SessionAction& a, const Expect& expect) {
        // Silence is the sign of a cancelled work, as a finished one tells its result.
        if (newMessages_.isEmpty()) {
            expect(cancelClicked_, "an export or import said nothing without being cancelled");
            unchanged(a.variant == 0 ? QStringLiteral("a cancelled export")
                                     : QStringLiteral("a cancelled import"));
            if (a.variant == 0) {
                expect(!QFileInfo::exists(chosen_), "a cancelled export left its file");
            }
            return;
        }
        // The value holds milliseconds here, while the helpers read it as the number of a target
        // or an archive. 0 means a new archive or one exported earlier, which is what cancelLong
        // chose.
        SessionAction asCommand = a;
        asCommand.value = 0;
        if (a.variant == 0) {
            settleExport(asCommand, expect);
        } else {
            settleImport(asCommand, expect);
        }
    }

    // The work as it was before the action, by identity.
    void untouched(const QString& why) {
        // Needs no snapshot, so it serves the kinds that take none. It compares the work alone,
        // not the controls or the final picture.
        if (!(form_->document().work == workBefore_)) {
            fail(why + QStringLiteral(" changed the work"));
        }
    }

    // Every control of the band inside the window, none over another, and the view keeps room.
    void checkBand() {
        // The first fault ends the session, as fail throws.
        for (const QString& fault : bandFaults(*form_)) {
            fail(fault);
        }
    }

    // An undo, then a redo, gives back the work as it was before the undo; undoing again gives
    // back the work as the undo left it.
    void undoneAndRedone() {
        // Kept as the undo left it, to compare with after the redo and the second undo. The window
        // ends in that same state, so the next action starts from the result of the undo and not
        // from this check.
        const document::Work undone = form_->document().work;
        const QImage undonePicture = finalPicture(*form_);
        form_->redo();
        const document::Work redone = form_->document().work;
        // The document before the undo is given the pen and colour its controls showed, since the
        // redone work is expected to carry them. If it is not equal that way, comparing by value
        // may still accept it.
        if (!(redone == withOutline(before_->doc, {before_->penWidth, before_->colour})) &&
            !sameWork(redone, *before_)) {
            fail(QStringLiteral("a redo after the undo did not give back the work"));
        }
        if (const QString d = firstDifference(finalPicture(*form_), before_->picture);
            !d.isEmpty()) {
            fail(QStringLiteral("a redo after the undo gave another final picture: ") + d);
        }
        form_->undo();
        if (!(form_->document().work == undone)) {
            fail(QStringLiteral("undoing again did not give back the undone work: ") +
                 workDifference(form_->document().work, undone));
        }
        if (const QString d = firstDifference(finalPicture(*form_), undonePicture); !d.isEmpty()) {
            fail(QStringLiteral("undoing again gave another final picture: ") + d);
        }
    }

    // Called for two works already known to differ, so when background, pairs and metadata match,
    // the settings are what is left. For images it also gives the cache keys, which tell a
    // replaced image with equal pixels from a changed one.
    static QString workDifference(const document::Work& a, const document::Work& b) {
        if (!(a.background == b.background)) {
            return QStringLiteral("background %1 vs %2 (pixels %3)")
                .arg(a.background.cacheKey())
                .arg(b.background.cacheKey())
                .arg(samePixels(a.background, b.background) ? "equal" : "different");
        }
        if (a.callouts.size() != b.callouts.size()) {
            return QStringLiteral("%1 pairs vs %2").arg(a.callouts.size()).arg(b.callouts.size());
        }
        for (std::size_t i = 0; i < a.callouts.size(); ++i) {
            const document::Callout& p = a.callouts[i];
            const document::Callout& q = b.callouts[i];
            if (p.detail != q.detail || p.lens != q.lens) {
                return QStringLiteral("circles of pair %1").arg(i);
            }
            if (!(p.picture == q.picture)) {
                return QStringLiteral("picture of pair %1: %2 vs %3 (pixels %4)")
                    .arg(i)
                    .arg(p.picture.cacheKey())
                    .arg(q.picture.cacheKey())
                    .arg(samePixels(p.picture, q.picture) ? "equal" : "different");
            }
        }
        if (!(a.metadata == b.metadata)) {
            return QStringLiteral("metadata");
        }
        return QStringLiteral("settings");
    }

    // QImage compares contents, so two separate copies count as equal.
    static bool samePixels(const QImage& a, const QImage& b) { return a == b; }

    // The same background, pairs and settings by value (the snapshot holds copies of the pairs'
    // pictures, so identity cannot tell).
    static bool sameWork(const document::Work& work, const Snapshot& s) {
        // The snapshot's pen and colour come from the controls, so this also requires the work to
        // hold what the controls showed.
        if (work.outline.penWidth != s.penWidth || work.outline.colour != s.colour ||
            work.callouts.size() != s.doc.work.callouts.size() ||
            !samePixels(work.background, s.doc.work.background)) {
            return false;
        }
        for (std::size_t i = 0; i < work.callouts.size(); ++i) {
            const document::Callout& pair = s.doc.work.callouts[i];
            if (work.callouts[i].detail != pair.detail || work.callouts[i].lens != pair.lens ||
                !samePixels(work.callouts[i].picture, pair.picture)) {
                return false;
            }
        }
        return true;
    }

    // Goes through the outcomes in order and returns at each: nothing to save, cancelled, a bad
    // place, then a good save. Whatever the outcome, saving must not change the work.
    template <typename Expect>
    void settleSave(const SessionAction& a, const Expect& expect) {
        unchanged(QStringLiteral("saving"));
        const bool picture = doc_.work.hasPicture();
        if (!picture) {
            expect(newMessages_ == QStringList{messages::nothingToSave()},
                   "saving nothing was not refused");
            return;
        }
        // An answer of no matters only when the file already had bytes. The first save to
        // finale.png asks nothing and must succeed even with that answer.
        const bool cancelled = a.value == 5 || (a.value == 2 && !chosenBefore_.isEmpty() && !a.yes);
        if (cancelled) {
            expect(newMessages_.isEmpty(), "a cancelled save said something");
            if (!chosen_.isEmpty()) {
                expect(readBytes(chosen_) == chosenBefore_, "a cancelled save touched the file");
            }
            return;
        }
        // The cancelled dialog, number 5, has already returned, so 3 and 4 are left here: the
        // folder and the missing folder.
        if (a.value >= 3) {
            expect(newMessages_.isEmpty() && actionErrors_ == 1,
                   "a save to a bad place was not told as an error");
            return;
        }
        expect(newMessages_ == QStringList{messages::saved()}, "a good save did not succeed");
        const QImage written(chosen_);
        expect(written.size() == QSize(doc_.work.background.width(), doc_.work.background.height()),
               "the saved picture has another size");
        // PNG keeps pixels exactly, so the file can be compared with the final picture. JPEG does
        // not, and its size is all that is checked. Both images are brought to one format first,
        // so that a different storage does not count as a difference.
        if (chosen_.endsWith(QLatin1String(".png"))) {
            const QString d =
                firstDifference(written.convertToFormat(QImage::Format_RGB32),
                                before_->picture.convertToFormat(QImage::Format_RGB32));
            if (!d.isEmpty()) {
                fail(QStringLiteral("the saved PNG is not the final picture: ") + d);
            }
        }
    }

    // Follows the same order as settleSave. An export that succeeds is read back at once and its
    // final picture kept, so that a later import of the same file can be compared with it.
    template <typename Expect>
    void settleExport(const SessionAction& a, const Expect& expect) {
        unchanged(QStringLiteral("exporting"));
        const bool cancelled = a.value == 4 || (a.value == 1 && !chosenBefore_.isEmpty() && !a.yes);
        if (cancelled) {
            expect(newMessages_.isEmpty(), "a cancelled export said something");
            if (!chosen_.isEmpty()) {
                expect(readBytes(chosen_) == chosenBefore_, "a cancelled export touched the file");
            }
            return;
        }
        if (a.value >= 2) {
            // Only the beginning of the message is compared, so the reason that follows is free to
            // vary.
            expect(newMessages_.size() == 1 &&
                       newMessages_[0].startsWith(messages::exportFailed(QString())),
                   "an export to a bad place was not told as failed");
            return;
        }
        if (newMessages_ == QStringList{messages::exported()}) {
            checkArchiveGivesBack(chosen_, *before_);
            // Exporting to the same name again replaces the picture kept, as the file was replaced
            // too.
            exported_[chosen_] = before_->picture;
            return;
        }
        // A work without a picture may be refused; anything else must be exported.
        expect(!doc_.work.hasPicture() && newMessages_.size() == 1 &&
                   newMessages_[0].startsWith(messages::exportFailed(QString())),
               "a good export did not succeed");
        // Reached only by a refused export, whose target must hold the bytes it had before.
        expect(readBytes(chosen_) == chosenBefore_, "a failed export touched the file");
    }

    // Serves imports, drops and works that ended before their cancel, so it looks at the archive's
    // number and not at how the import was started.
    template <typename Expect>
    void settleImport(const SessionAction& a, const Expect& expect) {
        // Number 2, the archive with a bad pair line, counts as good: its import goes through.
        const bool good = a.value <= 2;
        if (a.value == 6) {
            expect(newMessages_.isEmpty(), "a cancelled import said something");
            unchanged(QStringLiteral("a cancelled import"));
            return;
        }
        if (!good) {
            expect(newMessages_.size() == 1 &&
                       newMessages_[0].startsWith(messages::importFailed(QString())),
                   "a hostile archive was not refused");
            unchanged(QStringLiteral("a refused archive"));
            return;
        }
        // Looks at the last message, because others may come before it, and does not require a
        // particular number of them.
        expect(!newMessages_.isEmpty() && newMessages_.last() == messages::imported(),
               "a good archive was not imported");
        // Empty for the fixtures, whose final picture is not known here.
        if (!importedFrom_.isEmpty()) {
            const QImage now = finalPicture(*form_);
            const QString d = firstDifference(now, exported_.at(importedFrom_));
            if (!d.isEmpty()) {
                fail(QStringLiteral("the imported work is not the one exported: ") + d);
            }
        }
    }

    // The archive just exported, imported apart from the window, gives the work's final picture,
    // its pairs and its outline settings.
    void checkArchiveGivesBack(const QString& file, const Snapshot& work) {
        if (!check_.isValid()) {
            fail(QStringLiteral("no folder to import apart in"));
        }
        // Lies in a folder of its own, so reading the archive back leaves nothing that checkFiles
        // would find beside the session's folders.
        const platform::ScratchPlace place{check_.filePath(QStringLiteral("scratch")),
                                           check_.filePath(QStringLiteral("scratch.lup"))};
        QDir().mkpath(place.folder);
        archive::ImportResult read = archive::importEditable(file, place);
        if (read.failure) {
            fail(QStringLiteral("the archive just exported does not import: ") +
                 messages::errorText(read.failure));
        }
        if (!read.faults.empty()) {
            fail(QStringLiteral("the archive just exported has %1 bad pair line(s)")
                     .arg(read.faults.size()));
        }
        // Copied before the work is moved into the document below, after which the result must not
        // be read for it.
        const document::Outline settings = read.work.outline;
        if (settings.penWidth != work.penWidth || settings.colour != work.colour) {
            fail(QStringLiteral("the archive just exported holds pen %1 and colour %2, the work "
                                "pen %3 and colour %4")
                     .arg(settings.penWidth)
                     .arg(settings.colour)
                     .arg(work.penWidth)
                     .arg(work.colour));
        }
        document::Document imported;
        imported.replaceWork(std::move(read.work));
        if (imported.work.callouts.size() != work.doc.work.callouts.size()) {
            fail(QStringLiteral("the archive just exported holds %1 pairs, the work %2")
                     .arg(imported.work.callouts.size())
                     .arg(work.doc.work.callouts.size()));
        }
        QImage picture;
        // An archive may hold no picture. The empty image is then compared with the empty one of
        // the snapshot.
        if (imported.work.hasPicture()) {
            picture = pictures::composeFinalPicture(imported.work, form_->pictureOptions().render);
        }
        if (const QString d = firstDifference(picture, work.picture); !d.isEmpty()) {
            fail(QStringLiteral("the archive just exported gives another final picture: ") + d);
        }
    }

    // Rules that have to hold between any two actions, whatever was done: how far the entry of a
    // pair has come, what it may hold by then, and the controls that must agree with the document
    // and the history.
    void checkWellFormed() {
        const document::Document& d = doc_;
        const auto require = [](bool ok, const char* what) {
            if (!ok) {
                fail(QStringLiteral("ill-formed document: ") + QString::fromUtf8(what));
            }
        };
        require(d.entry.step >= document::kNoPicture && d.entry.step <= document::kBigRadius,
                "the entry's step");
        // An archive without a picture comes back at step 1, as the import leaves it
        // (RoundTripTest pins it); no further step is ever reached without a picture.
        require(d.entry.step != document::kNoPicture || d.work.background.isNull(),
                "no entry step with a picture");
        require(!d.work.background.isNull() || d.entry.step <= document::kSmallCentre,
                "a pair entered on no picture");
        require(d.entry.detail.radius >= 0 && d.entry.lens.radius >= 0, "entry radii");
        // The small radius is defined by the step before the big centre, so until then it must be
        // 0.
        require(d.entry.step >= document::kBigCentre || d.entry.detail.radius == 0,
                "a small radius before it is defined");
        // Once the big radius is known the pair is complete and goes into the work, so the entry
        // must not keep it.
        require(d.entry.step == document::kNoPicture || d.entry.lens.radius == 0,
                "a big radius left in the entry");
        for (const document::Callout& pair : d.work.callouts) {
            require(pair.detail.radius >= 0 && pair.lens.radius >= 0, "a pair's radii");
        }
        // The casts give the braces one common type to loop over. No long work is running between
        // actions, so a command still disabled was not given back.
        for (QWidget* command : {static_cast<QWidget*>(form_->ui.openButton),
                                 static_cast<QWidget*>(form_->ui.saveButton),
                                 static_cast<QWidget*>(form_->ui.exportButton),
                                 static_cast<QWidget*>(form_->ui.importButton),
                                 static_cast<QWidget*>(form_->ui.actionGroup)}) {
            require(command->isEnabled(), "a command left disabled");
        }
        // The number and the sign are parted by a no-break space, so at a zoom of 75 an ordinary
        // space in the field would fail.
        require(
            form_->ui.zoomField->text() == QStringLiteral("%1\u00a0%").arg(form_->zoom().zoom()),
            "the zoom's value beside its slider");
        const QUndoStack& stack = form_->history().stack();
        require(form_->ui.undoButton->isEnabled() == stack.canUndo(), "the undo button");
        require(form_->ui.redoButton->isEnabled() == stack.canRedo(), "the redo button");
    }

    // The view paints with no failure told, and its caption says the entry step.
    void checkPaint(int errorsAllowed) {
        // Grabbing paints the view at once, and the events processed next let a failure reach the
        // dialogs before the errors are counted.
        const QImage view = form_->ui.view->grab().toImage();
        QApplication::processEvents();
        if (dialogs_.errors.size() > errorsAllowed) {
            fail(QStringLiteral("painting the view failed: ") + dialogs_.errors.last());
        }
        // A grab is in device pixels: a view 300 wide at a ratio of 2 gives an image 600 wide.
        if (view.size() != form_->ui.view->size() * form_->ui.view->devicePixelRatio()) {
            fail(QStringLiteral("the view's grab has another size"));
        }
        // At 100 %, with no pair being entered and none selected (whose handles and
        // magnification the view shows over it), the view shows the final picture exactly.
        if (form_->zoom().zoom() == 100 && doc_.entry.step == document::kSmallCentre &&
            !form_->input().selection() && form_->ui.view->devicePixelRatio() == 1) {
            const QString d =
                firstDifference(view.convertToFormat(QImage::Format_RGB32),
                                finalPicture(*form_).convertToFormat(QImage::Format_RGB32));
            if (!d.isEmpty()) {
                fail(QStringLiteral("the view at 100 % is not the final picture: ") + d);
            }
        }
        // A step without a caption gives nothing to compare.
        if (const auto caption = app::stepCaption(doc_.entry.step)) {
            if (form_->ui.stepLabel->text() != *caption) {
                fail(QStringLiteral("caption \"%1\" at step %2")
                         .arg(form_->ui.stepLabel->text())
                         .arg(doc_.entry.step));
            }
        }
    }

    // The recovery copy holds the work as it now stands, and gives back its final picture.
    void checkRecoveryCopy() {
        archive::RecoveryCopy& copy = *form_->recoveryCopy();
        // Makes the copy complete before it is read, as writing may still be under way. The
        // failure is asked for after that, so that it covers the latest write.
        copy.flush();
        if (const std::exception_ptr failure = copy.lastFailure()) {
            fail(QStringLiteral("the recovery copy was not written: ") +
                 messages::errorText(failure));
        }
        archive::ImportResult read = archive::readRecoveryCopy(copy.folder());
        if (read.failure) {
            fail(QStringLiteral("the recovery copy cannot be read: ") +
                 messages::errorText(read.failure));
        }
        // Read before the work is moved out of the result. The pen and the colour are compared
        // with the controls, and the final picture with one composed now.
        const document::Outline settings = read.work.outline;
        document::Document kept;
        kept.replaceWork(std::move(read.work));
        if (settings.penWidth != form_->ui.penWidthField->value() ||
            settings.colour != form_->ui.colourList->colour()) {
            fail(QStringLiteral("the recovery copy holds another pen or colour"));
        }
        QImage picture;
        if (kept.work.hasPicture()) {
            picture = pictures::composeFinalPicture(kept.work, form_->pictureOptions().render);
        }
        if (const QString d = firstDifference(picture, finalPicture(*form_)); !d.isEmpty()) {
            fail(QStringLiteral("the recovery copy gives another final picture: ") + d);
        }
        if (kept.work.callouts.size() != doc_.work.callouts.size()) {
            fail(QStringLiteral("the recovery copy holds %1 pairs, the work %2")
                     .arg(kept.work.callouts.size())
                     .arg(doc_.work.callouts.size()));
        }
    }

    // Nothing written but the chosen targets and the program's own folders.
    void checkFiles() {
        // Listed by name, so it can be compared with a sorted list; a folder that is missing fails
        // as well as one too many.
        const QStringList top =
            QDir(root_.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                           QDir::Name);
        if (top != QStringList({"in", "out", "program", "recovery", "tmp"})) {
            fail(QStringLiteral("written beside the session's folders: ") +
                 top.join(QStringLiteral(", ")));
        }
        if (fingerprint(path("in")) != inputs_) {
            fail(QStringLiteral("an input file was changed"));
        }
        for (const QString& entry : treeBelow(path("out"))) {
            // Goes one way only: a name that is allowed but absent is fine, since a cancelled or
            // refused save leaves no file.
            if (!outAllowed_.count(entry)) {
                fail(QStringLiteral("unexpected file among the targets: ") + entry);
            }
        }
        if (readBytes(path("out/dossier.jpg/garde.txt")) != "garde" ||
            readBytes(path("out/dossier.lup/garde.txt")) != "garde") {
            fail(QStringLiteral("a folder in the way of a target was changed"));
        }
        if (const QStringList left = treeBelow(path("tmp")); !left.isEmpty()) {
            fail(QStringLiteral("temporary files left: ") + left.join(QStringLiteral(", ")));
        }
        for (const QString& entry :
             QDir(path("program"))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            // An old scratch folder set aside ("export.old.XXXX") is deleted on a thread of its
            // own, which may still run when the action is over.
            if (entry != QLatin1String("export") && entry != QLatin1String("export.lup") &&
                entry != QLatin1String("export.lock") &&
                !entry.startsWith(QLatin1String("export.old."))) {
                fail(QStringLiteral("unexpected file in the program's folder: ") + entry);
            }
        }
    }

    // Declared first, so the folder is removed last, after the window and the dialogs are gone.
    QTemporaryDir root_;
    // Where an archive just exported is imported apart, away from the session's folders.
    QTemporaryDir check_;
    QByteArray oldTmp_;
    // The window works on this very document, so reading it here shows the window's current state.
    document::Document doc_;
    SessionDialogs dialogs_;
    // Declared after the document and the dialogs it is built on, so it would be destroyed before
    // them even without the reset in the destructor.
    std::unique_ptr<app::MainWindow> form_;
    std::map<QString, QByteArray> inputs_;
    std::set<QString> outAllowed_;
    std::map<QString, QImage> exported_;  // the final picture each archive was exported with
    // Empty for the kinds of action that act takes no snapshot for.
    std::optional<Snapshot> before_;
    QStringList newMessages_;
    QString chosen_;
    // Empty for a new target, which is how the checks know that no question about replacing was
    // due.
    QByteArray chosenBefore_;
    QString importedFrom_;
    int serial_ = 0;
    // The errors the action must tell, and whether one more may come (a picture that opens
    // as far as it goes, or not at all).
    int expectedErrors_ = 0;
    bool extraErrorAllowed_ = false;
    int actionErrors_ = 0;  // the errors the last action told
    bool okClicked_ = false;
    bool undoable_ = false;
    int indexBefore_ = 0;
    document::Work workBefore_;
    int fileDialogsBefore_ = 0;
    int expectedZoom_ = 0;
    QString frenchOpen_;  // "Ouvrir une image" as the window says it in French
    bool languageSwitched_ = false;
    // Set before the body of the constructor makes the window, so it tells how the process was
    // before the session.
    bool qtFrenchBefore_ = app::qtSpeaksFrench();
    bool cancelClicked_ = false;
    std::optional<editing::Field> inspectorTyped_;
};

}  // namespace

// Gives exactly `count` actions for a seed, the first being the opening of one of three plain
// pictures when there is room for one. An action is drawn even for the first place and then
// replaced.
std::vector<SessionAction> randomActions(std::uint32_t seed, int count) {
    std::mt19937 random(seed);
    std::vector<SessionAction> actions;
    actions.reserve(static_cast<std::size_t>(count));
    while (static_cast<int>(actions.size()) < count) {
        SessionAction a = randomAction(random);
        // A session starts by opening a picture, as most do.
        if (actions.empty()) {
            a = SessionAction{};
            a.kind = Kind::Open;
            a.value = between(random, 0, 2);
        }
        // Pairs are mostly entered with four presses in a row, each an action of its own.
        const bool run = a.kind == Kind::Press && a.value == 0 && chance(random, 0.6);
        actions.push_back(std::move(a));
        // Three more presses complete the four a pair needs: small centre, small outline, big
        // centre, big outline.
        for (int i = 0; run && i < 3 && static_cast<int>(actions.size()) < count; ++i) {
            SessionAction next;
            // Now and then a press is taken back, or the half-made pair abandoned.
            if (chance(random, 0.1)) {
                next.kind = chance(random, 0.5) ? Kind::Backspace : Kind::Escape;
                actions.push_back(next);
            }
            // The same action is used again after a copy of it, as Backspace or Escape, has gone
            // into the list.
            next.kind = Kind::Press;
            place(next, random, 0.1);
            actions.push_back(std::move(next));
        }
        // A turn of the loop above may add two actions after one look at the count: with 9 of 10
        // present it can reach 11, and the surplus is cut here.
        actions.resize(std::min(actions.size(), static_cast<std::size_t>(count)));
    }
    return actions;
}

// Reads the same fields as Session::act and gives each the same meaning. The tables of words are
// indexed by the action's numbers, so a number given a new meaning there has to change here too.
std::string describe(const SessionAction& a) {
    std::ostringstream out;
    switch (a.kind) {
        case Kind::Zoom:
            out << "zoom " << a.value;
            break;
        case Kind::Press:
            out << "press \"" << kActionNames[a.value] << "\" " << where(a);
            if (a.value == 1) {
                out << ", answer " << (a.yes ? "Oui" : "Annuler");
            }
            if (a.value == 2) {
                static const char* const steps[] = {"Annuler",
                                                    "OK",
                                                    "Parcourir (bonne image)",
                                                    "Parcourir (pas une image)",
                                                    "case cochée/décochée",
                                                    "Parcourir annulé"};
                out << ", dialog:";
                for (const int s : a.dialogSteps) {
                    out << ' ' << steps[s] << ';';
                }
            }
            break;
        case Kind::Drag:
            out << "drag " << where(a) << (a.shift ? " with Maj" : "") << ", moves";
            for (const auto& [dx, dy] : a.moves) {
                out << " (" << dx << ", " << dy << ")";
            }
            if (a.interrupt != 0) {
                out << (a.interrupt == 1 ? ", Escape" : ", Ctrl+Z") << " half-way";
            }
            break;
        case Kind::Pointer:
            out << "pointer over the view " << where(a);
            break;
        case Kind::Colour:
            if (a.value < 0) {
                out << "colour $00123456";
            } else {
                out << "colour entry " << a.value;
            }
            break;
        case Kind::PenWidth:
            out << "pen width " << a.value;
            break;
        case Kind::Undo:
            out << "undo (" << (a.variant == 0 ? "Ctrl+Z" : "button") << ")";
            break;
        case Kind::Redo:
            out << "redo ("
                << (a.variant == 0   ? "Ctrl+Y"
                    : a.variant == 1 ? "Ctrl+Maj+Z"
                                     : "button")
                << ")";
            break;
        case Kind::Escape:
            out << "Escape";
            break;
        case Kind::Backspace:
            out << "Backspace";
            break;
        case Kind::Open:
            out << "open " << (a.value < kInputCount ? kInputs[a.value].name : "(cancelled)");
            break;
        case Kind::ZoomKeys: {
            // The first entry stays empty because the wheel, variant 0, is worded apart.
            static const char* const keys[] = {"", "Ctrl+plus", "Ctrl+minus", "Ctrl+0", "Ctrl+="};
            if (a.variant == 0) {
                out.precision(2);
                out << std::fixed << "Ctrl+wheel " << a.value << " notch(es) at (" << a.x << ", "
                    << a.y << ") of the view";
            } else {
                out << keys[a.variant];
            }
            break;
        }
        case Kind::Resize:
            out << "resize the window to " << a.value << "x" << a.variant;
            break;
        case Kind::Drop:
            out << "drop ";
            if (a.variant == 0) {
                out << kInputs[a.value].name;
            } else {
                out << kArchiveNames[a.value];
                if (a.value == 0) {
                    out << " #" << a.pair;
                }
            }
            out << " on the window";
            break;
        case Kind::Language:
            out << "switch the language";
            break;
        case Kind::Cancel:
            out << (a.variant == 0 ? "export to a new archive"
                                   : "import an archive exported earlier")
                << ", its box cancelled after " << a.value << " ms";
            break;
        case Kind::Inspect: {
            static const char* const fields[] = {"detail x",      "detail y", "detail radius",
                                                 "lens x",        "lens y",   "lens radius",
                                                 "magnification", "ratio"};
            static const char* const arrows[] = {"Left", "Right", "Up", "Down"};
            out << "select " << where(a) << ", then ";
            switch (a.variant) {
                case 0:
                    out << "type \"" << kInspectorTexts[a.value] << "\" in "
                        << fields[inspectedField(a)];
                    break;
                case 1:
                    // inspect takes the remainder by the list's own length. The number printed is
                    // the entry chosen only while the shapes are 4 and, below, the samplings 3.
                    out << "shape " << a.value % 4;
                    break;
                case 2:
                    out << "sampling " << a.value % 3;
                    break;
                case 3:
                    out << "Tab";
                    break;
                case 4:
                    out << (a.shift ? "Maj+" : "") << arrows[a.value % 4];
                    break;
                case 5:
                    out << "Suppr, answer " << (a.yes ? "Oui" : "Annuler");
                    break;
                default:
                    out << "turn the lock over";
                    break;
            }
            break;
        }
        case Kind::Save: {
            static const char* const targets[] = {"a new JPEG",       "a new PNG",
                                                  "finale.png",       "a folder named dossier.jpg",
                                                  "a missing folder", "(cancelled)"};
            out << "save the final picture to " << targets[a.value];
            if (a.value == 2) {
                out << ", replace: " << (a.yes ? "Oui" : "Annuler");
            }
            break;
        }
        case Kind::Export: {
            static const char* const targets[] = {"a new archive", "travail.lup",
                                                  "a folder named dossier.lup", "a missing folder",
                                                  "(cancelled)"};
            out << "export to " << targets[a.value];
            if (a.value == 1) {
                out << ", replace: " << (a.yes ? "Oui" : "Annuler");
            }
            break;
        }
        case Kind::Import: {
            out << "import " << kArchiveNames[a.value];
            if (a.value == 0) {
                out << " #" << a.pair;
            }
            break;
        }
    }
    const bool command = a.kind == Kind::Open || a.kind == Kind::Save || a.kind == Kind::Export ||
                         a.kind == Kind::Import;
    if (command && a.variant == 1) {
        static const char* const shortcuts[] = {"Ctrl+O", "Ctrl+S", "Ctrl+E", "Ctrl+I"};
        // Counts from Open, so Open, Save, Export and Import must follow each other in this order
        // in the enumeration: Export less Open is 2, which gives Ctrl+E.
        out << " (by " << shortcuts[a.kind - Kind::Open] << ")";
    }
    return out.str();
}

// Numbers the actions from 0, as the index of a SessionFailure does.
std::string describe(const std::vector<SessionAction>& actions) {
    std::ostringstream out;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        out << "  " << i << ": " << describe(actions[i]) << '\n';
    }
    return out.str();
}

// Each call plays on a fresh Session, which is destroyed before the call returns, also after a
// failure, so lists can be played one after another.
std::optional<SessionFailure> runSession(const std::vector<SessionAction>& actions) {
    // Declared outside the try block so that the handler can tell which action failed. A failure
    // while the session is being set up is reported as action 0.
    int index = 0;
    try {
        Session session;
        for (; index < static_cast<int>(actions.size()); ++index) {
            session.run(actions[static_cast<std::size_t>(index)]);
        }
    } catch (const std::exception& e) {
        return SessionFailure{index, e.what()};
    }
    return std::nullopt;
}

// Cuts a failing list down by leaving out one chunk at a time and keeping what still fails. With 8
// items it leaves out halves of 4, then chunks of 2, then single items. The order of the items is
// kept. The list given is taken to fail and is not tried itself.
std::vector<int> shortenFailing(std::vector<int> kept,
                                const std::function<bool(const std::vector<int>&)>& fails) {
    std::size_t chunks = 2;
    while (kept.size() >= 2) {
        // Rounded up, so the chunks cover the whole list and the size is never 0: 5 items in 2
        // chunks make 3 and 2.
        const std::size_t size = (kept.size() + chunks - 1) / chunks;
        bool shortened = false;
        for (std::size_t start = 0; start < kept.size(); start += size) {
            std::vector<int> rest(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(start));
            rest.insert(
                rest.end(),
                kept.begin() + static_cast<std::ptrdiff_t>(std::min(start + size, kept.size())),
                kept.end());
            // The empty list is not tried, so at least one item is left.
            if (!rest.empty() && fails(rest)) {
                kept = std::move(rest);
                // One chunk is gone, so one fewer keeps the size about the same: from 8 items in 4
                // chunks to 6 in 3, still 2 each. At least 2 are needed, as leaving out the only
                // chunk would leave nothing.
                chunks = std::max<std::size_t>(chunks - 1, 2);
                shortened = true;
                // The list has changed, so the positions of this pass no longer hold and a new
                // pass starts.
                break;
            }
        }
        if (!shortened) {
            // Single items were tried and none could be left out, so the list cannot be shortened
            // further this way.
            if (size == 1) {
                break;
            }
            // Finer chunks, but no more than there are items, where each chunk is a single one.
            chunks = std::min(chunks * 2, kept.size());
        }
    }
    return kept;
}

}  // namespace lupora::testing
