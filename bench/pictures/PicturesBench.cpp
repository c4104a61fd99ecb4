// One step of the picture benchmarks per process, so that run.sh can time each whole process
// next to djpeg and cjpeg and read its peak memory:
//   pictures_bench start                the process alone, starting and ending
//   pictures_bench make-photo DIR        photo.jpg (6000 x 4000, quality 90, 4:2:0),
//                                        photo-o6.jpg (the same tagged 6) and photo.ppm
//   pictures_bench open FILE             "Ouvrir une image" on FILE
//   pictures_bench load PPM              the picture of PPM with 20 pairs, as a document
//   pictures_bench save PPM OUT          the same, then saved as OUT
//   pictures_bench save-smooth PPM OUT   the same in the smooth rendering
//   pictures_bench open-save FILE OUT    both, as a user would
//   pictures_bench metadata FILE DIR     opens FILE, a photo with a camera's metadata, then times
//                                        in this one process what keeping its metadata costs a
//                                        save: making the blocks, and saves with and without them
#include "Ppm.h"

#include "pictures/FinalPicture.h"
#include "pictures/PictureCommands.h"
#include "pictures/Snippet.h"
#include "support/Scene.h"

#include "pictures/SourceMetadata.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace {

using namespace lupora;

// Twenty pairs spread over the picture, the same on every run.
void addPairs(document::Document& doc) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> bigRadius(150, 600);
    std::uniform_int_distribution<int> smallRadius(20, 120);
    std::uniform_int_distribution<int> xs(0, doc.work.background.width() - 1);
    std::uniform_int_distribution<int> ys(0, doc.work.background.height() - 1);
    for (int i = 0; i < 20; ++i) {
        document::Callout pair;
        pair.detail = {smallRadius(random), {xs(random), ys(random)}};
        pair.lens = {bigRadius(random), {xs(random), ys(random)}};
        doc.work.callouts.push_back(pair);
    }
}

void open(document::Document& doc, const QString& path) {
    pictures::openPicture(doc, path);
}

// "Enregistrer l'image finale" once the name is chosen; the window refuses a save without a
// picture, and a figure made of that refusal would mean nothing.
void save(const document::Document& doc, const QString& path,
          const pictures::SaveOptions& options = {}) {
    if (!doc.work.hasPicture()) {
        throw std::runtime_error("no picture to save");
    }
    document::Work work = doc.work;
    work.outline = {3, platform::clRed};
    pictures::writeFinalPicture(work, path, options);
}

// A camera's metadata as it comes: EXIF with maker notes, position and a thumbnail, XMP, and an
// ICC profile of a usual size.
void addCameraMetadata(const QString& path, const QString& thumbnailFrom) {
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    exif["Exif.Image.Make"] = "Lumix";
    exif["Exif.Image.Model"] = "DMC-GX80";
    exif["Exif.Image.Orientation"] = std::uint16_t{1};
    exif["Exif.Photo.DateTimeOriginal"] = "2026:07:14 10:31:05";
    exif["Exif.Photo.LensModel"] = "LUMIX G VARIO 12-32";
    exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
    exif["Exif.GPSInfo.GPSLatitude"] = "48/1 51/1 24/1";
    exif["Exif.GPSInfo.GPSLongitude"] = "2/1 21/1 3/1";
    Exiv2::DataValue notes(Exiv2::undefined);
    std::vector<Exiv2::byte> bytes(30000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<Exiv2::byte>(i * 7);
    }
    notes.read(bytes.data(), static_cast<long>(bytes.size()));
    exif.add(Exiv2::ExifKey("Exif.Photo.MakerNote"), &notes);
    QFile thumb(thumbnailFrom);
    thumb.open(QIODevice::ReadOnly);
    const QByteArray jpeg = thumb.readAll();
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()),
                                            jpeg.size(), Exiv2::URational(72, 1),
                                            Exiv2::URational(72, 1), 2);
    image->xmpData()["Xmp.dc.title"] = "lang=\"x-default\" Le pont";
    image->xmpData()["Xmp.xmp.Rating"] = "4";
    QByteArray icc(3144, '\0');
    icc[2] = static_cast<char>(3144 >> 8);
    icc[3] = static_cast<char>(3144 & 0xFF);
    icc.replace(36, 4, "acsp");
    Exiv2::DataBuf profile(reinterpret_cast<const Exiv2::byte*>(icc.constData()), icc.size());
    image->setIccProfile(profile, false);
    image->writeMetadata();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What keeping the metadata costs a save of FILE: the blocks made anew each time, and whole
// saves with and without them, interleaved, in milliseconds.
void metadataCost(const QString& photo, const QString& dir) {
    document::Document doc;
    open(doc, photo);
    addPairs(doc);
    const auto source = doc.work.metadata;
    if (source == nullptr) {
        throw std::runtime_error("the photo has no metadata");
    }
    std::vector<double> blocks, kept, stripped;
    QElapsedTimer timer;
    std::size_t size = 0;
    for (int i = 0; i < 51; ++i) {
        timer.start();
        const pictures::MetadataBlocks made = pictures::metadataBlocks(
            source.get(), QSize(doc.work.background.width(), doc.work.background.height()),
            pictures::MetadataChoice::Keep);
        blocks.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        size = static_cast<std::size_t>(made.exif.size() + made.xmp.size() + made.icc.size());
    }
    for (int i = 0; i < 9; ++i) {
        for (const bool keep : {true, false}) {
            pictures::SaveOptions options;
            options.metadata =
                keep ? pictures::MetadataChoice::Keep : pictures::MetadataChoice::StripAll;
            timer.start();
            save(doc, dir + "/metadata.jpg", options);
            (keep ? kept : stripped).push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::printf("blocks %.3f kept %.1f stripped %.1f bytes %zu\n", median(blocks), median(kept),
                median(stripped), size);
}

void makePhoto(const QString& dir) {
    const document::Document scene = bench::photoScene(6000, 4000, 0);
    pictures::writeJpegFile(dir + "/photo.jpg", scene.work.background);
    bench::writePpm(scene.work.background, dir + "/photo.ppm");
    QFile::remove(dir + "/photo-o6.jpg");
    QFile::copy(dir + "/photo.jpg", dir + "/photo-o6.jpg");
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(dir + "/photo-o6.jpg").toStdString());
    image->readMetadata();
    image->exifData()["Exif.Image.Orientation"] = std::uint16_t{6};
    image->writeMetadata();
    QFile::remove(dir + "/photo-camera.jpg");
    QFile::copy(dir + "/photo.jpg", dir + "/photo-camera.jpg");
    const document::Document small = bench::photoScene(160, 120, 0);
    pictures::writeJpegFile(dir + "/thumbnail.jpg", small.work.background);
    addCameraMetadata(dir + "/photo-camera.jpg", dir + "/thumbnail.jpg");
}

int run(int argc, char** argv) {
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto arg = [&](int i) { return QString::fromLocal8Bit(argv[i]); };
    document::Document doc;
    if (mode == "start" && argc == 2) {
        return 0;
    }
    if (mode == "make-photo" && argc == 3) {
        makePhoto(arg(2));
    } else if (mode == "open" && argc == 3) {
        open(doc, arg(2));
    } else if ((mode == "load" && argc == 3) ||
               ((mode == "save" || mode == "save-smooth") && argc == 4)) {
        doc.replaceBackground(bench::readPpm(arg(2)));
        addPairs(doc);
        if (mode != "load") {
            pictures::SaveOptions options;
            options.render.smooth = mode == "save-smooth";
            save(doc, arg(3), options);
        }
    } else if (mode == "metadata" && argc == 4) {
        metadataCost(arg(2), arg(3));
    } else if (mode == "open-save" && argc == 4) {
        open(doc, arg(2));
        addPairs(doc);
        save(doc, arg(3));
    } else if (mode == "open-save-smooth" && argc == 4) {
        // In the format OUT's name asks for: the documents draw the smooth rendering.
        open(doc, arg(2));
        addPairs(doc);
        pictures::SaveOptions options;
        options.render.smooth = true;
        save(doc, arg(3), options);
    } else if (mode == "open-snippet" && argc == 4) {
        open(doc, arg(2));
        addPairs(doc);
        pictures::writeSnippet(doc.work, pictures::SnippetKind::Tikz, arg(3),
                               render::Connector::Line);
    } else {
        std::fprintf(stderr,
                     "usage: pictures_bench start | make-photo DIR | open FILE | load PPM | "
                     "save PPM OUT | save-smooth PPM OUT | open-save FILE OUT | "
                     "open-save-smooth FILE OUT | open-snippet FILE OUT | metadata FILE DIR\n");
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
