#pragma once

#include "app/SeriesDialog.h"
#include "document/Document.h"
#include "platform/Dialogs.h"
#include "series/Series.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QWidget;

namespace lupora::app {

class FileCommands;
class WindowDialogs;
struct PictureOptions;

// The window's series commands: the work's callouts and settings applied to other photos
// ("Appliquer à d'autres photos..."), the comparison sheet of their lenses ("Planche de
// comparaison...") and each lens as a file of its own ("Loupes en fichiers..."). Each asks its
// photos and choices in a SeriesDialog, runs away from the window's thread with a progress box
// that names the photo and counts them, and can be cancelled: what is finished stays, whole, and
// no half file is left. A report says at the end what was done, what failed and why.
class SeriesCommands {
  public:
    SeriesCommands(const document::Document& doc, WindowDialogs& dialogs, FileCommands& commands,
                   const PictureOptions& options, QWidget* window);

    // `given`: photos proposed in the dialog (the program's command line with --series).
    void applyToOtherPhotos(const QStringList& given = {});
    void comparisonSheet();
    void writeCrops();

    // Photos worked on at once; 0: one per core.
    int jobs = 0;
    // The sheet's file dialog, which proposes the file chosen last.
    platform::FileDialog sheetDialog;

  private:
    std::optional<SeriesChoice> ask(SeriesPurpose purpose, const QStringList& given);
    bool prepareFolder(const QString& folder);
    std::vector<series::PhotoOutcome> run(const QString& label, const SeriesChoice& choice,
                                          const QStringList& targets,
                                          series::SeriesOptions options);

    const document::Document& doc_;
    WindowDialogs& dialogs_;
    FileCommands& commands_;
    const PictureOptions& options_;
    QWidget* window_;
};

}  // namespace lupora::app
