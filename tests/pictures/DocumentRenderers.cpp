/*
 * Renders SVG and PDF files with external command-line tools and compares the result with an
 * expected picture. Failures travel as text: an empty string means success, and anything else is
 * the message to show. The two render functions find their tool, run it through runProgram and
 * load the PNG it wrote as RGB32, the layout that differsBeyondEdges reads. That comparison is
 * strict away from the work's lines, which linesOf draws as a mask, and lenient on them.
 */
#include "DocumentRenderers.h"

#include "platform/Canvas.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lupora::testing {

// Searches the PATH and gives an empty string when the program is absent, which the callers test
// before running it.
QString program(const QString& name) {
    return QStandardPaths::findExecutable(name);
}

QString runProgram(const QString& path, const QStringList& arguments, const QString& folder) {
    QProcess tool;
    // Without a folder the tool inherits the working directory of the test process.
    if (!folder.isEmpty()) {
        tool.setWorkingDirectory(folder);
    }
    tool.start(path, arguments);
    // False after two minutes, but also at once when the program could not start; errorString
    // tells the two apart.
    if (!tool.waitForFinished(120000)) {
        tool.kill();
        // Waits again so that the killed process has ended before the QProcess is destroyed.
        tool.waitForFinished();
        return QFileInfo(path).fileName() + QStringLiteral(" did not finish: ") +
               tool.errorString();
    }
    // The exit code means something only after a normal exit, so a crash is checked for first.
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        // Keeps the last 2000 bytes of standard output, where the cause is likely to stand, and
        // the whole of standard error.
        return QFileInfo(path).fileName() + QStringLiteral(" failed: ") +
               QString::fromLocal8Bit(tool.readAllStandardOutput().right(2000)) +
               QString::fromLocal8Bit(tool.readAllStandardError());
    }
    return QString();
}

namespace {

QImage readRendered(const QString& png, QString& failure) {
    const QImage image(png);
    if (image.isNull()) {
        failure = QStringLiteral("no picture at ") + png;
        return image;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// Gives the third column for each picture in the PDF. The list is also empty when the tool is
// missing or fails, so a caller cannot tell that from a PDF without pictures.
QStringList pdfPictureKinds(const QString& pdf) {
    const QString tool = program(QStringLiteral("pdfimages"));
    if (tool.isEmpty()) {
        return {};
    }
    QProcess list;
    list.start(tool, {QStringLiteral("-list"), pdf});
    if (!list.waitForFinished(60000) || list.exitCode() != 0) {
        return {};
    }
    QStringList kinds;
    // Two lines of heading, then a row per picture: page, number, kind ...
    const QStringList rows = QString::fromLocal8Bit(list.readAllStandardOutput()).split('\n');
    for (qsizetype i = 2; i < rows.size(); ++i) {
        const QStringList fields = rows[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Skips the empty string that split leaves after the last newline.
        if (fields.size() > 2) {
            kinds << fields[2];
        }
    }
    return kinds;
}

QImage renderSvg(const QString& svg, int width, int height, QString& failure) {
    const QString tool = program(QStringLiteral("rsvg-convert"));
    if (tool.isEmpty()) {
        failure = QStringLiteral("rsvg-convert is missing");
        return {};
    }
    // The PNG lands beside its source: a.svg gives a.svg.png.
    const QString png = svg + QStringLiteral(".png");
    // The white background fills what the SVG leaves transparent, since RGB32 has no alpha to keep
    // it.
    failure = runProgram(tool, {QStringLiteral("-w"), QString::number(width), QStringLiteral("-h"),
                                QString::number(height), QStringLiteral("-b"),
                                QStringLiteral("white"), QStringLiteral("-o"), png, svg});
    return failure.isEmpty() ? readRendered(png, failure) : QImage();
}

QImage renderPdf(const QString& pdf, int width, int height, QString& failure) {
    // poppler's cairo renderer: its other one (pdftoppm's Splash) resamples a picture drawn
    // pixel for pixel, off by up to a pixel.
    const QString tool = program(QStringLiteral("pdftocairo"));
    if (tool.isEmpty()) {
        failure = QStringLiteral("pdftocairo is missing");
        return {};
    }
    // With -singlefile no page number is added, so the output is exactly this stem plus .png.
    const QString stem = pdf + QStringLiteral(".page");
    failure = runProgram(
        tool, {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-f"),
               QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
               QStringLiteral("-scale-to-x"), QString::number(width), QStringLiteral("-scale-to-y"),
               QString::number(height), pdf, stem});
    return failure.isEmpty() ? readRendered(stem + QStringLiteral(".png"), failure) : QImage();
}

// Draws the outlines in white on black at the background's own size. Smoothing is forced on so
// that pixels a line only partly covers are marked too.
QImage linesOf(const document::Work& work, int width, const render::RenderOptions& options) {
    QImage lines(work.background.size(), QImage::Format_RGB32);
    lines.fill(Qt::black);
    platform::Canvas canvas(lines, 0, 0);
    render::RenderOptions smoothly = options;
    smoothly.smooth = true;
    for (const document::Callout& callout : work.callouts) {
        render::drawCalloutLines(callout, canvas, 1.0, document::Outline{width, platform::clWhite},
                                 smoothly);
    }
    return lines;
}

// Returns an empty string when the pictures agree. With a pen of 2 the mask's pen is 3 * 2 + 2 =
// 8, reaching 4 from the line's middle: 1 for half the pen, 2 for its width and 1 for smoothing.
// Both pictures must have 32-bit pixels and the size of the work's background, as rows are read by
// x straight from memory.
QString differsBeyondEdges(const QImage& rendered, const QImage& expected,
                           const document::Work& work, const render::RenderOptions& options) {
    if (rendered.size() != expected.size()) {
        return QStringLiteral("size %1 x %2 instead of %3 x %4")
            .arg(rendered.width())
            .arg(rendered.height())
            .arg(expected.width())
            .arg(expected.height());
    }
    // The edges: every line of the work drawn with a pen wide enough to reach the pen's width
    // beyond each side of the outline, and a pixel more for the anti-aliasing.
    const QImage near = linesOf(work, 3 * std::max(work.outline.penWidth, 1) + 2, options);
    double total = 0;
    for (int y = 0; y < expected.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(rendered.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        const auto* edge = reinterpret_cast<const QRgb*>(near.constScanLine(y));
        for (int x = 0; x < expected.width(); ++x) {
            int worst = 0;
            // Blue, green and red in turn; the top byte is left out.
            for (const int shift : {0, 8, 16}) {
                const int d = std::abs(static_cast<int>((a[x] >> shift) & 0xFF) -
                                       static_cast<int>((b[x] >> shift) & 0xFF));
                total += d;
                worst = std::max(worst, d);
            }
            // A channel may be off by 8 anywhere, and by more only where the mask is not black.
            if (worst > 8 && (edge[x] & 0xFFFFFF) == 0) {
                return QStringLiteral("(%1, %2) away from the edges: 0x%3 vs 0x%4")
                    .arg(x)
                    .arg(y)
                    .arg(a[x] & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(b[x] & 0xFFFFFF, 6, 16, QLatin1Char('0'));
            }
        }
    }
    // Edge pixels count here too, so lines that are badly off still fail. A 100 x 100 picture has
    // 30000 channel values, and its differences must add up to less than that.
    const double mean = total / (3.0 * expected.width() * expected.height());
    // Written as a negation so that an empty picture, whose mean is 0 / 0 and not a number, is
    // reported too.
    if (!(mean < 1)) {
        return QStringLiteral("mean difference %1").arg(mean);
    }
    return QString();
}

// Makes a picture without sharp edges, where neighbouring pixels differ by about 10 levels at
// most. The amplitudes keep red and green within 38 to 218 and blue within 68 to 188, so nothing
// is clipped.
QImage smoothWaves(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int r = static_cast<int>(std::lround(128 + 90 * std::sin(x / 11.0)));
            const int g = static_cast<int>(std::lround(128 + 90 * std::cos(y / 9.0)));
            const int b = static_cast<int>(std::lround(128 + 60 * std::sin((x + y) / 17.0)));
            image.setPixel(x, y, qRgb(r, g, b));
        }
    }
    return image;
}

}  // namespace lupora::testing
