#pragma once

#include "archive/EditableArchive.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <vector>

// The texts the program shows for what its commands did. The core returns values and throws
// failures; the window turns them into message boxes with these texts, and lupora-render into
// lines on standard error, so both say the same thing in the same words.
namespace lupora::messages {

// The most messages about bad pair lines one import shows one by one. An archive with more bad
// lines than anyone could click through must not hold the user: the lines after these are
// counted and told in one last message.
inline constexpr int kMaxPairLineMessages = 20;

// The French text of any failure: a failure of ours says its own text, running out of memory
// says so in French, any other exception its own text, anything else "Erreur inattendue".
QString errorText(std::exception_ptr failure);

// Runs `work` and gives the text of the failure that left it, if any. The text is made once the
// catch block is left, so that the caller may show it in a box that runs an event loop.
template <typename Work>
std::optional<QString> failureOf(Work&& work) {
    std::exception_ptr failure;
    try {
        work();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        return std::nullopt;
    }
    return errorText(failure);
}

// The messages of an import's bad pair lines, in order: each reason as "Erreur à l'import :"
// + CR + reason, kMaxPairLineMessages of them at most, then one message counting the bad lines
// none of whose reasons was told. The faults of whole entries (archive::kWholeEntry) come last,
// each reason told whatever the count: they are no bad lines.
QStringList pairLineMessages(const std::vector<archive::PairLineFault>& faults);

QString exported();
QString exportFailed(const QString& reason);
QString imported();
QString importFailed(const QString& reason);
QString saved();
// The TikZ snippet is on the clipboard; it includes the photo under this name.
QString snippetCopied(const QString& photoName);
QString nothingToSave();
QString nothingToAssign();
QString deletePairQuestion();
QString exportBeforeQuitting();
QString exportChoice();
QString quitWithoutExporting();
// Opening a photo or importing an archive over work that no archive holds.
QString exportBeforeReplacing();
QString goOnWithoutExporting();
QString cancelChoice();
// Before a save replaces a file that is there.
QString replaceQuestion(const QString& path);

// The undo and redo buttons: "Annuler : <what>" and "Rétablir : <what>", the bare verb when
// there is nothing to do.
QString undoCaption(const QString& what);
QString redoCaption(const QString& what);
// What each step of the work is called on those buttons: its French source, which the history
// keeps and the two captions above give in the language spoken when they are made, so that a
// change of language renames the steps already done.
QString addPairStep();
QString deletePairStep();
QString pairPictureStep();
QString openPictureStep();
QString importStep();
QString colourStep();
QString penWidthStep();
QString moveSmallStep();
QString moveBigStep();
QString resizeSmallStep();
QString resizeBigStep();
QString movePairStep();
// The inspector's: a number typed, a shape or a sampling chosen.
QString calloutNumbersStep();
QString shapeStep();
QString samplingStep();
QString calloutStyleStep();
QString spotlightStep();
QString presetStep();
QString labelStep();
// Starting again after a run that did not end normally: the question, its answers, the step
// the restored work makes, and the boxes of a failure.
QString resumeQuestion();
QString yesChoice();
QString noChoice();
QString laterChoice();
QString resumeStep();
QString resumeFailed(const QString& reason);
QString recoveryFailed(const QString& reason);
// The settings file could not be read as settings and starts again from the defaults.
QString settingsReset(const QString& path);
// Long work shown in a progress box: what it is doing, and what it says once asked to stop.
QString openingPicture();
QString savingPicture();
QString exportingArchive();
QString importingArchive();
QString stopping();

// A PNG whose work could not be read: told, and the picture opened as a photo instead.
QString workInPictureUnread(const QString& reason);

// The clipboard: copying the final picture, pasting a picture or a file.
QString nothingToCopy();
QString copyingPicture();
QString pastingPicture();
// The final picture beyond what the clipboard is given (`limit` pixels).
QString tooLargeToCopy(qint64 width, qint64 height, qint64 limit);
QString nothingToPaste();
QString severalFilesToPaste(qsizetype count);
// Before a paste takes the place of a work with callouts.
QString pasteOverCalloutsQuestion();
QString pastePictureStep();

}  // namespace lupora::messages
