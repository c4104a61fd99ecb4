// cli_bench DIR: writes DIR/P.jpg, a 24-megapixel photo (6000 x 4000, quality 90, 4:2:0), and
// DIR/pairs.txt, twenty pairs over it, one line each as --pair takes them.
#include "archive/CircleText.h"
#include "pictures/FinalPicture.h"
#include "support/Scene.h"

#include <QFile>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    using namespace lupora;
    if (argc != 2) {
        std::fprintf(stderr, "usage: cli_bench DIR\n");
        return 2;
    }
    try {
        const QString dir = QString::fromLocal8Bit(argv[1]);
        const document::Document scene = bench::photoScene(6000, 4000, 20);
        pictures::writeJpegFile(dir + "/P.jpg", scene.work.background);
        QFile pairs(dir + "/pairs.txt");
        if (!pairs.open(QIODevice::WriteOnly)) {
            throw std::runtime_error("cannot write pairs.txt");
        }
        for (const document::Callout& pair : scene.work.callouts) {
            pairs.write(archive::calloutText(pair).toUtf8() + '\n');
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
