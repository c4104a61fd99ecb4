#pragma once

#include "document/Document.h"
#include "render/Composition.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace lupora::testing {

// The path of a program on this machine, empty when it is missing.
QString program(const QString& name);

// Runs a program in `folder` and waits for it (at most two minutes); an empty string when it
// ends well, otherwise what it said.
QString runProgram(const QString& path, const QStringList& arguments, const QString& folder = {});

// The kinds of the pictures a PDF holds as `pdfimages -list` tells them, one a row ("image",
// "smask" ...); empty when the tool is missing or fails.
QStringList pdfPictureKinds(const QString& pdf);

// A document rendered back to pixels at `width` x `height` by the renderers other programs use:
// rsvg-convert for an SVG, poppler's pdftocairo for a PDF (its first page). A null picture when
// rendering failed; `failure` then says why.
QImage renderSvg(const QString& svg, int width, int height, QString& failure);
QImage renderPdf(const QString& pdf, int width, int height, QString& failure);

// Black, but white where the work's outlines and connectors drawn smoothly with a pen `width`
// wide touch a pixel.
QImage linesOf(const document::Work& work, int width, const render::RenderOptions& options);

// Whether `rendered` shows the final picture `expected` of `work` but along the anti-aliased
// edges: a mean absolute difference per channel under 1 level, and no pixel farther than the
// pen's width from an outline, a connector or a lens's rim differing by more than 8 levels in a
// channel. An empty string when it does, otherwise the first fault.
QString differsBeyondEdges(const QImage& rendered, const QImage& expected,
                           const document::Work& work, const render::RenderOptions& options);

// A photo of smooth colour waves, which every renderer's resampling shows alike.
QImage smoothWaves(int width, int height);

}  // namespace lupora::testing
