#pragma once

#include "document/Document.h"
#include "pictures/SaveOptions.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <vector>

namespace lupora::series {

// How the callouts of a work go onto a photo of another size than the one they were placed on:
// at the same relative places and sizes (x by the ratio of the widths, y by that of the
// heights, radii by the smaller of the two), or on the same pixels. On a photo of the same size
// both leave the callouts exactly as they are.
enum class Placement { Relative, Absolute };

// The callout placed on a photo of `size`, the work's callouts having been placed on one of
// `reference`. Relative placement maps pixel centres: the centre of pixel x goes to the same
// fraction of the new width. Every other field of the callout stays as it is.
document::Callout placeCallout(const document::Callout& callout, QSize reference, QSize size,
                               Placement placement);

// The work applied to a photo: `applied` with the photo's background and metadata (from
// `photo`, a work opened from it), its callouts placed on the photo's size. Every other field of
// the work comes along unchanged.
document::Work workOnPhoto(const document::Work& applied, QSize reference, document::Work photo,
                           Placement placement);

// The name a single save proposes for the final picture of `photo`: its base name with
// "-loupes" added, and `suffix` (no dot).
QString outputName(const QString& photo, const QString& suffix);

// The extension of the files of `format` ("jpg", "png", "webp", "tif", "bmp", "svg", "pdf").
QString suffixOf(pictures::SaveFormat format);

// The extension of a series' outputs: the format asked for, or the photo's own extension when
// a save writes that format, "jpg" otherwise (a HEIC photo, a name without extension).
QString seriesSuffix(const std::optional<pictures::SaveFormat>& format, const QString& photo);

// The outputs of a series in `folder`, one for each photo, in the same order.
QStringList seriesTargets(const QStringList& photos, const QString& folder,
                          const std::optional<pictures::SaveFormat>& format);

// What would go wrong with the outputs of a series, in French, each text naming the files:
// two photos whose outputs would take the same file (which the user may allow, one of them then
// kept), and an output that would take the place of a photo of the series (never allowed).
// Nothing should be written while there is one.
struct TargetClashes {
    QStringList shared;
    QStringList replacingPhotos;
};
TargetClashes targetClashes(const QStringList& photos, const QStringList& targets);

// What became of one photo of the series.
struct PhotoOutcome {
    QString photo;
    QString target;
    QSize size;           // the photo's upright size, once it is open
    bool placed = false;  // relative placement changed its callouts (another size)
    QString damage;       // what a damaged photo that still opened is missing, empty if whole
    std::exception_ptr failure;  // null when its final picture is written
    bool failedWriting = false;  // the failure came once the photo was read, writing its outputs
};

// The progress of a series: photos ended (written or failed) out of `total`, the last one's
// file.
struct SeriesProgress {
    int ended = 0;
    int total = 0;
    QString photo;
};

struct SeriesOptions {
    pictures::SaveOptions save;
    Placement placement = Placement::Relative;
    // Photos worked on at once; 0 or less: one per core.
    int jobs = 0;
    // A damaged photo fails instead of being written with what could be read of it.
    bool strict = false;
    // Called from the threads of the series, one call at a time, as each photo ends.
    std::function<void(const SeriesProgress&)> progress;
    // Also called as each photo ends, with the work as it was applied to it (its background
    // the whole photo), before its pixels go: the sheet and the crops take what they need.
    std::function<void(std::size_t index, const document::Work& work)> written;
};

// The callouts of `applied` on each photo, each final picture written at its target through
// writeFinalPicture, as a single save of that work writes it (completely or not at all). A photo
// that fails is noted in its outcome and the others go on; the outcomes come in the photos'
// order. Runs under the caller's cancellation (platform/Cancellation.h): once raised, no photo
// starts and those under way stop, leaving no file of theirs; the outcomes of the photos not
// done say Cancelled. At most two photo-sized pictures per job are held at a time.
std::vector<PhotoOutcome> applyToPhotos(const document::Work& applied, QSize reference,
                                        const QStringList& photos, const QStringList& targets,
                                        const SeriesOptions& options);

// The upright size of the photo at `path`, read from its header where it says it, otherwise by
// opening it. Throws what opening the photo throws.
QSize photoSize(const QString& path);

}  // namespace lupora::series
