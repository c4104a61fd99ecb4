// One step of the picture benchmarks per process, so that run.sh can time each whole process
// next to djpeg and cjpeg and read its peak memory:
//   pictures_bench start                the process alone, starting and ending
//   pictures_bench make-photo DIR        photo.jpg (6000 x 4000, quality 90, 4:2:0),
//                                        photo-o6.jpg (the same tagged 6) and photo.ppm
//   pictures_bench open FILE             "Ouvrir une image" on FILE
//   pictures_bench load PPM              the picture of PPM with 20 pairs, as a document
//   pictures_bench save PPM OUT          the same, then saved as OUT
//   pictures_bench open-save FILE OUT    both, as a user would
#include "Ppm.h"

#include "pictures/FinalPicture.h"
#include "pictures/PictureCommands.h"
#include "support/Scene.h"

#include <QFile>

#include <cstdio>
#include <random>
#include <stdexcept>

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
    std::uniform_int_distribution<int> xs(0, doc.width_ - 1);
    std::uniform_int_distribution<int> ys(0, doc.height_ - 1);
    for (int i = 0; i < 20; ++i) {
        document::lupora pair;
        pair.petitcercle = {smallRadius(random), {xs(random), ys(random)}};
        pair.grandcercle = {bigRadius(random), {xs(random), ys(random)}};
        doc.cercles.push_back(pair);
    }
}

void open(document::Document& doc, const QString& path) {
    pictures::openPicture(doc, path);
}

// "Enregistrer l'image finale" once the name is chosen; the window refuses a save without a
// picture, and a figure made of that refusal would mean nothing.
void save(const document::Document& doc, const QString& path) {
    if (!pictures::hasPicture(doc)) {
        throw std::runtime_error("no picture to save");
    }
    pictures::writeFinalPicture(doc, render::FixedOutline(platform::clRed, 3), path);
}

void makePhoto(const QString& dir) {
    const document::Document scene = bench::photoScene(6000, 4000, 0);
    pictures::writeJpegFile(dir + "/photo.jpg", scene.bb);
    bench::writePpm(scene.bb, dir + "/photo.ppm");
    QFile::remove(dir + "/photo-o6.jpg");
    QFile::copy(dir + "/photo.jpg", dir + "/photo-o6.jpg");
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(dir + "/photo-o6.jpg").toStdString());
    image->readMetadata();
    image->exifData()["Exif.Image.Orientation"] = std::uint16_t{6};
    image->writeMetadata();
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
    } else if ((mode == "load" && argc == 3) || (mode == "save" && argc == 4)) {
        doc.replaceBackground(bench::readPpm(arg(2)));
        addPairs(doc);
        if (mode == "save") {
            save(doc, arg(3));
        }
    } else if (mode == "open-save" && argc == 4) {
        open(doc, arg(2));
        addPairs(doc);
        save(doc, arg(3));
    } else {
        std::fprintf(stderr,
                     "usage: pictures_bench start | make-photo DIR | open FILE | load PPM | "
                     "save PPM OUT | "
                     "open-save FILE OUT\n");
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
