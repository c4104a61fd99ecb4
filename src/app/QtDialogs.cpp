/*
 * Shows the program's file dialogs, message boxes and questions with Qt, and turns the user's
 * answer into a plain value: a bool, an index, or an optional that is empty on a cancel. Opening
 * and saving share one routine that reads its settings from a platform::FileDialog and writes the
 * chosen name and filter back into it. Message boxes find their parent themselves, whereas the
 * window's own dialogs are given theirs by the caller. Those dialogs live for a single call,
 * except the picture dialog, which is kept from one call to the next.
 */
#include "app/QtDialogs.h"

#include <QColorDialog>
#include <QInputDialog>
#include <QLineEdit>

#include "app/LongWork.h"
#include "app/RecentFiles.h"
#include "editing/PictureDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace lupora::app {
namespace {

QString boxTitle() {
    return QApplication::applicationName();
}

QStringList recentFolders() {
    QStringList folders;
    for (const QString& path : recentFiles::list()) {
        folders << QFileInfo(path).absolutePath();
    }
    // The first of equal entries is the one kept, so the order stays most recent first: files in
    // /a, /b and /a give /a, /b.
    folders.removeDuplicates();
    return folders;
}

// `settings` goes both ways: it fills the dialog, then takes the chosen file and filter. A cancel
// returns false before either is written, so the caller keeps its former values.
bool runFileDialog(QWidget* parent, platform::FileDialog& settings, QFileDialog::AcceptMode mode) {
    const bool save = mode == QFileDialog::AcceptSave;
    QString title = settings.title;
    if (title.isEmpty()) {
        title = save ? QCoreApplication::translate("QtDialogs", "Enregistrer sous")
                     : QCoreApplication::translate("QtDialogs", "Ouvrir");
    }
    QFileDialog dialog(parent, title);
    // Qt's own dialog, so that every text in it is ours, in the language the program speaks.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // As the program's save dialogs always did: the chosen name is taken as it is.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::LookIn,
                        QCoreApplication::translate("QtDialogs", "Rechercher dans :"));
    dialog.setLabelText(QFileDialog::FileName,
                        QCoreApplication::translate("QtDialogs", "Nom du fichier :"));
    dialog.setLabelText(QFileDialog::FileType, QCoreApplication::translate("QtDialogs", "Type :"));
    dialog.setLabelText(QFileDialog::Accept,
                        save ? QCoreApplication::translate("QtDialogs", "Enregistrer")
                             : QCoreApplication::translate("QtDialogs", "Ouvrir"));
    dialog.setLabelText(QFileDialog::Reject, QCoreApplication::translate("QtDialogs", "Annuler"));
    const QStringList filters = qtNameFilters(settings.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // `startFilter` counts from 0 in the list of filters; an index outside the list falls back
        // to the first filter.
        dialog.selectNameFilter(filters.value(settings.startFilter, filters.constFirst()));
    }
    QString suffix = settings.defaultExt;
    // The dot goes before the test for an empty suffix below, so ".png" becomes "png" and a lone
    // "." counts as no suffix.
    if (suffix.startsWith(QLatin1Char('.'))) {
        suffix.remove(0, 1);
    }
    dialog.setDefaultSuffix(suffix);
    // A name typed without an extension takes that of the type chosen in the list.
    if (!suffix.isEmpty()) {
        // Connected after the starting filter is selected, so `defaultExt` holds until the user
        // picks another type. Without a default extension nothing is connected, and a typed name
        // stays bare whatever the type.
        QObject::connect(
            &dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
                // Only the first pattern of the filter counts: "Images (*.jpg *.jpeg)" gives
                // "jpg". "*.*" has no word character after its dot, so it does not match and the
                // previous suffix stays.
                static const QRegularExpression pattern(QStringLiteral(R"(\*\.(\w+))"));
                const QRegularExpressionMatch match = pattern.match(filter);
                if (match.hasMatch()) {
                    dialog.setDefaultSuffix(match.captured(1));
                }
            });
    }
    if (!settings.fileName.isEmpty()) {
        dialog.selectFile(settings.fileName);
    }
    // Its list of recent places holds the folders of the recent files, most recent first.
    dialog.setHistory(recentFolders());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    settings.fileName = dialog.selectedFiles().constFirst();
    // indexOf gives -1 when the dialog has no filters of ours; the index is then brought up to 0,
    // so it is never negative.
    settings.filterIndex = std::max<int>(0, filters.indexOf(dialog.selectedNameFilter()));
    return true;
}

// The texts are shown as they are, never read as markup (they can hold file names), and a
// carriage return alone breaks the line as it does in the program's messages.
void setBoxText(QMessageBox& box, QString text) {
    // The pairs must go first: were lone carriage returns replaced before them, "\r\n" would
    // become two line breaks. "a\r\nb\rc" ends as three lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
}

// The box is made with an empty text and filled by setBoxText, so the plain text format is set
// before there is anything to display.
void runBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, boxTitle(), QString(), QMessageBox::Ok, parent);
    setBoxText(box, text);
    box.exec();
}

}  // namespace

// Labels and patterns alternate, so the loop goes two by two: "PNG|*.png|JPEG|*.jpg" splits into
// four parts and gives two filters. A last label without patterns is dropped, and an empty filter
// splits into a single part, which gives an empty list.
QStringList qtNameFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Both values go in through one arg call, so a "%2" inside a label is not taken for the
        // place of the patterns.
        result << QStringLiteral("%1 (%2)").arg(parts[i], patterns.trimmed());
    }
    return result;
}

// A modal widget comes first, even before the owner: a box opened under it would be blocked by it.
// `owner_` turns null by itself when its window is destroyed, and the active window then serves;
// the result can still be null, which gives a box without a parent.
QWidget* QtDialogs::parentOfBox() const {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    if (owner_ != nullptr) {
        return owner_;
    }
    return QApplication::activeWindow();
}

bool QtDialogs::executeOpen(platform::FileDialog& dialog) {
    return runFileDialog(parentOfBox(), dialog, QFileDialog::AcceptOpen);
}

bool QtDialogs::executeSave(platform::FileDialog& dialog) {
    return runFileDialog(parentOfBox(), dialog, QFileDialog::AcceptSave);
}

void QtDialogs::showMessage(const QString& text) {
    runBox(parentOfBox(), QMessageBox::NoIcon, text);
}

void QtDialogs::showError(const QString& text) {
    runBox(parentOfBox(), QMessageBox::Critical, text);
}

bool QtDialogs::confirm(const QString& text) {
    // A confirmation is titled as such, not with the program's name.
    QMessageBox box(QMessageBox::Question, QCoreApplication::translate("QtDialogs", "Confirmer"),
                    QString(), QMessageBox::NoButton, parentOfBox());
    setBoxText(box, text);
    QPushButton* ok =
        box.addButton(QCoreApplication::translate("QtDialogs", "OK"), QMessageBox::AcceptRole);
    QPushButton* cancel =
        box.addButton(QCoreApplication::translate("QtDialogs", "Annuler"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    // Escape and closing the box count as a click on this button, so only a deliberate OK returns
    // true.
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == ok;
}

// Returns the index of the chosen text in `choices`. The last one must be the harmless choice,
// since it is also the answer to Escape: with three choices, Enter at once gives 0 and Escape
// gives 2. An empty list returns -1 and shows nothing.
int QtDialogs::choose(const QString& text, const QStringList& choices) {
    QMessageBox box(QMessageBox::Question, boxTitle(), QString(), QMessageBox::NoButton,
                    parentOfBox());
    setBoxText(box, text);
    std::vector<QPushButton*> buttons;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        const bool last = i + 1 == choices.size();
        buttons.push_back(
            box.addButton(choices[i], last ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    }
    if (buttons.empty()) {
        return -1;
    }
    box.setDefaultButton(buttons.front());
    box.setEscapeButton(buttons.back());
    box.exec();
    // Should no button of ours be reported as clicked, the answer is the last choice, as for
    // Escape.
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return chosen == buttons.end() ? static_cast<int>(buttons.size()) - 1
                                   : static_cast<int>(chosen - buttons.begin());
}

void QtDialogs::editCalloutPicture(QWidget* parent, document::Work& work, std::size_t index) {
    // The dialog belongs to its parent widget and goes with it, which sets the QPointer to null;
    // it is then made again here. It is also made again for another parent, as it must be modal to
    // the window that asks.
    if (!pictureDialog_ || pictureDialog_->parentWidget() != parent) {
        delete pictureDialog_;
        pictureDialog_ = new editing::PictureDialog(*this, parent);
    }
    pictureDialog_->editCallout(work, static_cast<std::int32_t>(index));
    pictureDialog_->exec();
}

std::optional<platform::Colour> QtDialogs::chooseColour(QWidget* parent, platform::Colour initial) {
    // Qt works on RGB, so the platform's colour is resolved before the dialog and built again from
    // its three components after it. A cancel comes back as an invalid colour, which becomes an
    // empty optional.
    const QColor chosen =
        QColorDialog::getColor(QColor::fromRgb(platform::resolveColour(initial)), parent,
                               QCoreApplication::translate("QtDialogs", "Couleur de la loupe"));
    if (!chosen.isValid()) {
        return std::nullopt;
    }
    return platform::rgbToColour(chosen.red(), chosen.green(), chosen.blue());
}

std::optional<QString> QtDialogs::askText(QWidget* parent, const QString& title,
                                          const QString& label, const QString& initial) {
    bool confirmed = false;
    const QString text =
        QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &confirmed);
    // The flag, not the text, tells a cancel: a field confirmed empty returns an empty string,
    // which is an answer, unlike nullopt.
    if (!confirmed) {
        return std::nullopt;
    }
    return text;
}

std::optional<OptionsChoice> QtDialogs::chooseOptions(QWidget* parent,
                                                      const PictureOptions& current,
                                                      Language language) {
    OptionsDialog dialog(current, parent, language);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // The choices are read from the dialog before it goes out of scope, and only once it has been
    // accepted.
    return OptionsChoice{dialog.chosen(), dialog.chosenLanguage()};
}

std::optional<SeriesChoice> QtDialogs::chooseSeries(QWidget* parent, SeriesPurpose purpose,
                                                    const SeriesChoice& proposed) {
    SeriesDialog dialog(purpose, proposed, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.chosen();
}

std::exception_ptr QtDialogs::runLong(QWidget* parent, const QString& label, bool cancellable,
                                      const std::function<void()>& work) {
    return runLongWork(parent, label, cancellable, work);
}

}  // namespace lupora::app
