/*
 * Places the callouts of one work on each photo of a series and writes the final pictures, several
 * photos at a time. A caller first derives the targets with seriesTargets, looks at targetClashes,
 * then passes the same two parallel lists to applyToPhotos. There, jobs on several threads draw
 * photo indices from a shared counter; each opens its photo, moves the callouts through
 * workOnPhoto and writes the result. A failure is stored in the photo's own outcome, so it ends
 * that photo and not the series.
 */
#include "series/Series.h"

#include "pictures/ExifJpegRotate.h"
#include "pictures/FinalPicture.h"
#include "pictures/Orientation.h"
#include "pictures/OrientationTag.h"
#include "pictures/PictureCommands.h"
#include "pictures/PictureError.h"
#include "pictures/PictureFormat.h"
#include "platform/Cancellation.h"
#include "platform/LargeImage.h"
#include "platform/Rounding.h"
#include "platform/Workers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

namespace lupora::series {
namespace {

// Saturates instead of casting straight away: a coordinate or radius scaled past 32 bits stops at
// the nearest limit rather than turning into an unrelated value.
std::int32_t clamped(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The centre of pixel `at` on an axis of `from` pixels, at the same fraction of `to` pixels.
std::int32_t placed(std::int32_t at, int from, int to) {
    // Pixel 10 of 100 mapped onto 50 pixels: its centre 10.5 becomes 5.25, and taking the half
    // back gives 4.75 before rounding. The 0.5 also makes the product a double, so large widths do
    // not overflow an int. `from` must not be zero.
    return clamped(platform::rnd((at + 0.5) * to / from - 0.5));
}

document::Circle placedCircle(const document::Circle& circle, QSize reference, QSize size) {
    // The smaller ratio keeps a circle a circle when the proportions change: from 4000x3000 to
    // 2000x2000 the ratios are 0.5 and 0.67, so a radius of 100 becomes 50.
    const double ratio = std::min(static_cast<double>(size.width()) / reference.width(),
                                  static_cast<double>(size.height()) / reference.height());
    document::Circle moved;
    moved.centre = {placed(circle.centre.x, reference.width(), size.width()),
                    placed(circle.centre.y, reference.height(), size.height())};
    moved.radius = clamped(platform::rnd(circle.radius * ratio));
    // A callout that had a size keeps one on the smallest photo.
    if (circle.radius > 0 && moved.radius < 1) {
        moved.radius = 1;
    }
    return moved;
}

// False for a missing or empty size as well as for equal ones. placeCallout relies on this before
// it divides by the reference's width and height.
bool differs(QSize reference, QSize size) {
    return reference.isValid() && !reference.isEmpty() && size.isValid() && !size.isEmpty() &&
           reference != size;
}

}  // namespace

document::Callout placeCallout(const document::Callout& callout, QSize reference, QSize size,
                               Placement placement) {
    if (placement == Placement::Absolute || !differs(reference, size)) {
        return callout;
    }
    document::Callout moved = callout;
    moved.detail = placedCircle(callout.detail, reference, size);
    moved.lens = placedCircle(callout.lens, reference, size);
    return moved;
}

document::Work workOnPhoto(const document::Work& applied, QSize reference, document::Work photo,
                           Placement placement) {
    document::Work work = applied;
    // The new background must be in place before the loop, which takes its size as the one to
    // place the callouts on; until then the work still holds the background of `applied`.
    work.background = std::move(photo.background);
    work.metadata = std::move(photo.metadata);
    for (document::Callout& callout : work.callouts) {
        callout = placeCallout(callout, reference, work.background.size(), placement);
    }
    return work;
}

QString outputName(const QString& photo, const QString& suffix) {
    // Only the last extension goes: "a.b.jpg" with "png" gives "a.b-loupes.png".
    return QFileInfo(photo).completeBaseName() + QStringLiteral("-loupes.") + suffix;
}

QString suffixOf(pictures::SaveFormat format) {
    switch (format) {
        case pictures::SaveFormat::Jpeg:
            return QStringLiteral("jpg");
        case pictures::SaveFormat::Png:
            return QStringLiteral("png");
        case pictures::SaveFormat::Webp:
        case pictures::SaveFormat::WebpLossless:
            return QStringLiteral("webp");
        case pictures::SaveFormat::Tiff:
            return QStringLiteral("tif");
        case pictures::SaveFormat::Bmp:
            return QStringLiteral("bmp");
        case pictures::SaveFormat::Svg:
            return QStringLiteral("svg");
        case pictures::SaveFormat::Pdf:
            return QStringLiteral("pdf");
    }
    // Reached only by a value that none of the cases names.
    return QStringLiteral("jpg");
}

QString seriesSuffix(const std::optional<pictures::SaveFormat>& format, const QString& photo) {
    if (format) {
        return suffixOf(*format);
    }
    // The photo's extension is kept as it is spelled, not normalised through suffixOf. A photo
    // whose name asks for SVG or PDF gets "jpg", so a series writes those two only when the format
    // is given explicitly.
    const auto own = pictures::saveFormatOfName(photo);
    return own && *own != pictures::SaveFormat::Svg && *own != pictures::SaveFormat::Pdf
               ? QFileInfo(photo).suffix()
               : QStringLiteral("jpg");
}

QStringList seriesTargets(const QStringList& photos, const QString& folder,
                          const std::optional<pictures::SaveFormat>& format) {
    QStringList targets;
    const QDir dir(folder);
    for (const QString& photo : photos) {
        targets << dir.filePath(outputName(photo, seriesSuffix(format, photo)));
    }
    return targets;
}

// Paths are compared in absolute form, so a relative and an absolute spelling of one file meet.
// `targets` must not be longer than `photos`, since each target's index also names its photo.
TargetClashes targetClashes(const QStringList& photos, const QStringList& targets) {
    TargetClashes clashes;
    QHash<QString, qsizetype> taken;
    QHash<QString, qsizetype> photoAt;
    for (qsizetype i = 0; i < photos.size(); ++i) {
        // All the photos are recorded before any target is looked at, because an output may fall
        // on a photo that comes later in the list.
        photoAt.insert(QFileInfo(photos[i]).absoluteFilePath(), i);
    }
    for (qsizetype i = 0; i < targets.size(); ++i) {
        const QString target = QFileInfo(targets[i]).absoluteFilePath();
        // The first photo to claim a file stays recorded, and later ones are reported against it:
        // three photos with one target give two messages, first with second and first with third.
        if (const auto first = taken.constFind(target); first != taken.constEnd()) {
            clashes.shared << QCoreApplication::translate(
                                  "Series",
                                  "Les photos « %1 » et « %2 » donneraient le "
                                  "même fichier « %3 ».")
                                  .arg(QDir::toNativeSeparators(photos[*first]),
                                       QDir::toNativeSeparators(photos[i]),
                                       QDir::toNativeSeparators(targets[i]));
        } else {
            taken.insert(target, i);
        }
        // Tested whatever the outcome above, so one target can appear in both lists.
        if (photoAt.contains(target)) {
            clashes.replacingPhotos
                << QCoreApplication::translate("Series",
                                               "L'image finale de « %1 » prendrait la place "
                                               "de la photo « %2 ».")
                       .arg(QDir::toNativeSeparators(photos[i]),
                            QDir::toNativeSeparators(targets[i]));
        }
    }
    return clashes;
}

QSize photoSize(const QString& path) {
    const pictures::PictureFormat format = pictures::pictureFormatOf(path);
    if (format != pictures::PictureFormat::Unknown && !pictures::isHeifFamily(format)) {
        QImageReader reader(path);
        // The size is wanted as stored: the orientation tag is applied just below by uprightSize,
        // with 1, the Exif value for an upright picture, when there is no tag.
        reader.setAutoTransform(false);
        const QSize stored = reader.size();
        if (stored.isValid() && !stored.isEmpty()) {
            return pictures::uprightSize(stored, pictures::readOrientationTag(path).value_or(1));
        }
    }
    // Also reached when the header gave no usable size, at the cost of decoding the whole photo.
    QImage upright;
    pictures::readUpright(path, upright);
    return upright.size();
}

// `targets` needs an entry for each photo. An empty one means that no final picture is written,
// while `written` still receives the work.
std::vector<PhotoOutcome> applyToPhotos(const document::Work& applied, QSize reference,
                                        const QStringList& photos, const QStringList& targets,
                                        const SeriesOptions& options) {
    const std::size_t total = static_cast<std::size_t>(photos.size());
    // Sized once, before any thread starts: each job then writes only to the element it drew,
    // without a lock, and tellWritten can find an index from an element's address.
    std::vector<PhotoOutcome> outcomes(total);
    for (std::size_t i = 0; i < total; ++i) {
        outcomes[i].photo = photos[static_cast<qsizetype>(i)];
        outcomes[i].target = targets[static_cast<qsizetype>(i)];
    }
    // The metadata library's XMP parser sets itself up on first use, which is not safe from
    // several threads at once.
    Exiv2::XmpParser::initialize();
    // Taken on the calling thread, then put in force again inside each job by its
    // CancellationScope.
    const std::atomic<bool>* cancellation = platform::currentCancellation();
    std::atomic<std::size_t> next = 0;
    std::mutex telling;
    int ended = 0;

    // What follows the opening of a photo: its callouts placed, its outputs written.
    const auto write = [&](PhotoOutcome& outcome, document::Work opened,
                           const pictures::UprightJpegReading* decoding) {
        // Read before `opened` is moved into workOnPhoto.
        outcome.size = opened.background.size();
        outcome.placed =
            options.placement == Placement::Relative && differs(reference, outcome.size);
        const document::Work work =
            workOnPhoto(applied, reference, std::move(opened), options.placement);
        // Set ahead of the write, so an exception leaves it true; tellWritten clears it once
        // everything has succeeded.
        outcome.failedWriting = true;
        if (!outcome.target.isEmpty()) {
            pictures::writeFinalPicture(work, outcome.target, options.save, decoding);
        }
        return work;
    };
    const auto tellWritten = [&](PhotoOutcome& outcome, const document::Work& work) {
        // A callback that throws leaves failedWriting true, so trouble with a sheet or a crop
        // counts as a writing failure. The call is made outside the `telling` lock.
        if (options.written) {
            options.written(static_cast<std::size_t>(&outcome - outcomes.data()), work);
        }
        outcome.failedWriting = false;
    };
    const auto refuseDamage = [&](const PhotoOutcome& outcome) {
        if (!outcome.damage.isEmpty() && options.strict) {
            throw pictures::PictureError(
                QCoreApplication::translate("Series", "Photo refusée (--strict) : %1")
                    .arg(outcome.damage));
        }
    };
    // A JPEG saved as a JPEG goes as a single save takes it: the photo decoded on a thread of
    // its own while the picture is composed and encoded behind it (not with --strict, which
    // must know the photo whole before its picture takes its place).
    const auto streamed = [&](PhotoOutcome& outcome) {
        const pictures::PhotoFileState state = pictures::PhotoFileState::of(outcome.photo);
        pictures::UprightJpegReading reading(outcome.photo);
        document::Work opened;
        opened.background = reading.picture();
        opened.metadata = pictures::photoMetadata(outcome.photo, state);
        document::Work work;
        try {
            work = write(outcome, std::move(opened), &reading);
        } catch (...) {
            // A photo that stops decoding is the photo's failure, not its picture's.
            try {
                // Waiting for the decoder tells whose failure it is. If finish throws too, its
                // exception replaces the first one and failedWriting is cleared; otherwise the
                // writing error is rethrown.
                reading.finish();
            } catch (...) {
                outcome.failedWriting = false;
                throw;
            }
            throw;
        }
        // Comes before tellWritten because the callback expects the whole photo, and the damage is
        // known only once decoding has ended.
        outcome.damage = reading.finish();
        tellWritten(outcome, work);
    };
    const auto one = [&](PhotoOutcome& outcome) {
        if (!options.strict && !outcome.target.isEmpty() &&
            pictures::pictureFormatOf(outcome.photo) == pictures::PictureFormat::Jpeg &&
            pictures::saveFormatFor(options.save, outcome.target) == pictures::SaveFormat::Jpeg) {
            streamed(outcome);
            return;
        }
        document::Document opened;
        outcome.damage = pictures::openPicture(opened, outcome.photo);
        // Before write, so a refused photo leaves failedWriting false and no file at its target.
        refuseDamage(outcome);
        platform::throwIfCancelled(cancellation);
        tellWritten(outcome, write(outcome, std::move(opened.work), nullptr));
    };
    const auto job = [&] {
        // CancellationScope needs a flag to refer to even when the caller has none. This one is
        // declared first so that it outlives the scope.
        const std::atomic<bool> never = false;
        const platform::CancellationScope scope(cancellation != nullptr ? *cancellation : never);
        for (;;) {
            // The atomic increment gives each index to one job only. A job that draws an index
            // past the end is done.
            const std::size_t index = next++;
            if (index >= total) {
                return;
            }
            PhotoOutcome& outcome = outcomes[index];
            try {
                // After a cancellation the jobs still draw the remaining photos, and each one
                // fails here, which fills its outcome and counts in the progress.
                platform::throwIfCancelled(cancellation);
                one(outcome);
            } catch (...) {
                // An exception leaving a thread's function would end the whole process.
                outcome.failure = std::current_exception();
            }
            if (options.progress) {
                const std::lock_guard guard(telling);
                // Counting under the same lock as the call makes the reported numbers arrive in
                // order: 1, 2, 3.
                options.progress({++ended, static_cast<int>(total), outcome.photo});
            }
        }
    };
    // The processors this process may run on: fewer than the machine has under taskset.
    const unsigned cores = platform::usableCores();
    // Three photos on eight cores make three jobs. With no photo there are none, and the call to
    // job below returns at once.
    const std::size_t jobs = std::min<std::size_t>(
        total, options.jobs > 0 ? static_cast<std::size_t>(options.jobs) : cores);
    // Each job's photo, and the whole final picture of the formats composed whole: their
    // memory goes from one photo to the next of the same size.
    const platform::LargeImageReuse reuse(2 * jobs);
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread is itself one of the jobs, so the series advances
    // even if no thread can be created.
    for (std::size_t i = 1; i < jobs; ++i) {
        try {
            threads.emplace_back(job);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the jobs there are take every photo
        }
    }
    job();
    // The jobs refer to local variables of this function, so it must not return before they have
    // all ended.
    for (std::thread& thread : threads) {
        thread.join();
    }
    return outcomes;
}

}  // namespace lupora::series
