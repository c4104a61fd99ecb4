#include "archive/EditableArchive.h"

#include "archive/CircleText.h"
#include "archive/TextFile.h"
#include "archive/Zip.h"
#include "platform/Bmp.h"
#include "platform/ColourText.h"
#include "platform/Dialogs.h"
#include "platform/ErrorTexts.h"
#include "platform/Strings.h"

#include <QDir>

#include <algorithm>
#include <new>

namespace lupora::archive {
namespace {

// Entries an archive may hold besides one picture per pair line.
constexpr qint64 kOtherEntries = 64;

const QString kBackground = QStringLiteral("fond.bmp");
const QString kPairLines = QStringLiteral("cercles.txt");
const QString kParameters = QStringLiteral("params.txt");
const QString kPictures = QStringLiteral("images");

QString pictureEntry(qsizetype index) {
    return kPictures + QLatin1Char('/') + platform::IntToStr(index) + QLatin1String(".bmp");
}

// Starts the scratch folder afresh. One that cannot be emptied is an error: its old files would
// otherwise be taken for the new ones.
void emptyScratch(const QString& folder) {
    if (!platform::DelDir(folder)) {
        throw platform::Failure(
            platform::texts::cannotDeleteFolder(QDir::toNativeSeparators(folder)));
    }
    platform::createFolder(folder);
}

// Reads a picture into what is left of the memory budget of one import.
document::Bitmap readPicture(const QString& path, std::uint64_t& budget) {
    document::Bitmap picture = platform::readBmpFile(path, budget);
    budget -= std::min<std::uint64_t>(budget, static_cast<std::uint64_t>(picture.sizeInBytes()));
    return picture;
}

// Passes the first kMaxPairLineMessages messages about bad pair lines on to the window, and
// counts the bad lines whose messages come after them.
class PairLineMessages final : public platform::Dialogs {
  public:
    explicit PairLineMessages(platform::Dialogs& window) : window_(window) {}

    bool executeOpen(platform::FileDialog& dialog) override { return window_.executeOpen(dialog); }
    bool executeSave(platform::FileDialog& dialog) override { return window_.executeSave(dialog); }
    bool confirm(const QString& text) override { return window_.confirm(text); }
    void showError(const QString& text) override { window_.showError(text); }

    void showMessage(const QString& text) override {
        if (shown_ < kMaxPairLineMessages) {
            ++shown_;
            lineShown_ = true;
            window_.showMessage(text);
        } else {
            lineHeld_ = true;
        }
    }

    // Ends a line: one whose messages were all held back counts as one more bad line untold.
    void lineDone() {
        if (lineHeld_ && !lineShown_) {
            ++untold_;
        }
        lineHeld_ = lineShown_ = false;
    }

    // The one last message for the bad lines that were not told, if any.
    void tellTheRest() {
        if (untold_ == 0) {
            return;
        }
        const QString rest =
            untold_ == 1
                ? QString::fromUtf8("… et 1 autre ligne incorrecte dans \"cercles.txt\".")
                : QString::fromUtf8("… et %1 autres lignes incorrectes dans \"cercles.txt\".")
                      .arg(untold_);
        window_.showMessage(QString::fromUtf8("Erreur à l'import :") + QChar(13) + rest);
    }

  private:
    platform::Dialogs& window_;
    int shown_ = 0;
    qsizetype untold_ = 0;
    bool lineShown_ = false;
    bool lineHeld_ = false;
};

OutlineSettings readSettings(const QString& path) {
    const QStringList lines = readTextLines(path);
    OutlineSettings settings;
    settings.penWidth =
        std::clamp(platform::StrToInt(platform::stringAt(lines, 0)), kMinPenWidth, kMaxPenWidth);
    settings.colour = platform::StringToColor(platform::stringAt(lines, 1));
    return settings;
}

// Runs one command, turning any failure into the command's message box.
template <typename Work>
bool reportingFailures(platform::Dialogs& dialogs, const char* prefix, Work&& work) {
    QString reason;
    try {
        return work();
    } catch (const platform::Failure& failure) {
        reason = failure.text();
    } catch (const std::bad_alloc&) {
        reason = platform::texts::outOfMemory();
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
    }
    dialogs.showMessage(QString::fromUtf8(prefix) + QChar(13) + reason);
    return false;
}

}  // namespace

void writeScratch(const document::Document& doc, const OutlineSettings& settings,
                  const QString& folder) {
    const QDir dir(folder);
    platform::writeBmpFile(doc.bb, dir.filePath(kBackground));
    platform::createFolder(dir.filePath(kPictures));
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(doc.cercles.size()));
    for (std::size_t i = 0; i < doc.cercles.size(); ++i) {
        const document::lupora& pair = doc.cercles[i];
        lines.append(lupora2string(pair));
        if (pair.image) {
            platform::writeBmpFile(*pair.image,
                                   dir.filePath(pictureEntry(static_cast<qsizetype>(i))));
        }
    }
    writeTextLines(dir.filePath(kPairLines), lines);
    writeTextLines(dir.filePath(kParameters), {platform::IntToStr(settings.penWidth),
                                               platform::ColorToString(settings.colour)});
}

EditableState readScratch(const QString& folder, const QSet<QString>& files,
                          platform::Dialogs& dialogs) {
    const QDir dir(folder);
    std::uint64_t budget = platform::defaultPictureBudget();
    EditableState state;
    state.background = readPicture(dir.filePath(kBackground), budget);

    const QStringList lines = readTextLines(dir.filePath(kPairLines));
    if (lines.size() > kMaxPairLines) {
        throw platform::Failure(platform::texts::tooManyPairLines(kMaxPairLines));
    }
    state.pairs.reserve(static_cast<std::size_t>(lines.size()));
    // One working pair serves every line: a line rejected as a whole repeats the circles of the
    // line before it (zero circles on the first line), and still adds a pair.
    document::lupora working;
    PairLineMessages messages(dialogs);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        string2lupora(lines[i], working, messages);
        messages.lineDone();
        document::lupora pair{working.petitcercle, working.grandcercle,
                              std::make_shared<document::Bitmap>()};
        const QString picture = pictureEntry(i);
        if (files.contains(picture)) {
            *pair.image = readPicture(dir.filePath(picture), budget);
        }
        state.pairs.push_back(std::move(pair));
    }
    messages.tellTheRest();

    state.settings = readSettings(dir.filePath(kParameters));
    return state;
}

bool exportEditable(const document::Document& doc, int penWidth, platform::TColor colour,
                    platform::Dialogs& dialogs, platform::FileDialog& saveDialog,
                    const platform::ScratchPlace& place) {
    return reportingFailures(dialogs, "Erreur à l'export !", [&] {
        emptyScratch(place.folder);
        writeScratch(doc, OutlineSettings{penWidth, colour}, place.folder);
        ZipFolder(place.folder, place.firstCopy);
        saveDialog.fileName = QStringLiteral("export");
        if (!dialogs.executeSave(saveDialog)) {
            return false;
        }
        platform::copyFileAtomically(place.firstCopy, saveDialog.fileName);
        dialogs.showMessage(QString::fromUtf8("Exporté !"));
        return true;
    });
}

bool importEditable(document::Document& doc, platform::Dialogs& dialogs,
                    platform::FileDialog& openDialog, const platform::ScratchPlace& place,
                    const ShowImported& show) {
    if (!dialogs.executeOpen(openDialog)) {
        return false;
    }
    return reportingFailures(dialogs, "Erreur à l'import !", [&] {
        emptyScratch(place.folder);
        const QSet<QString> files =
            unZipFolder(place.folder, openDialog.fileName,
                        defaultExtractLimits(place.folder, kMaxPairLines + kOtherEntries));
        EditableState state = readScratch(place.folder, files, dialogs);
        // Everything is read: only now does the document change.
        doc.replaceBackground(std::move(state.background));
        doc.cercles = std::move(state.pairs);
        if (show) {
            show(state.settings);
        }
        dialogs.showMessage(QString::fromUtf8("Importé !"));
        return true;
    });
}

}  // namespace lupora::archive
