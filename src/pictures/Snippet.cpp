/*
 * Turns a work into LaTeX or Typst source that includes the photo by its file name and redraws the
 * lenses over it. snippetPhoto refuses what the source could not show and works out the photo's
 * name, stored size and orientation. snippetText then has the scene computed and hands it to one
 * of two writers, which walk its figures in order, so later ones lie on top. Both writers keep the
 * photo's coordinates, with y downwards. The SnippetPhoto given to snippetText must come from the
 * same work and kind, since the checks are made only there.
 */
#include "pictures/Snippet.h"

#include "pictures/DocumentScene.h"
#include "pictures/FinalPicture.h"
#include "pictures/PictureError.h"
#include "pictures/PictureFormat.h"
#include "platform/Colour.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace lupora::pictures {
namespace {

using scene::number;
using scene::Path;

// The names LaTeX reads in \includegraphics as they are: ASCII letters and digits, "-", "_",
// "." and the folders' "/".
bool texReadsName(const QString& name) {
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
               c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('/');
    });
}

// A Typst string of any text: quotes, backslashes and control characters escaped, so that no
// name ends the string or the line.
QByteArray typstString(const QString& text) {
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            out += "\\u{" + QByteArray::number(static_cast<unsigned char>(c), 16) + '}';
        } else {
            out += c;
        }
    }
    return out + '"';
}

// Coordinates above this are more than TeX's arithmetic holds: a larger photo takes a unit of
// several pixels.
constexpr int kTexLargestCoordinate = 16000;

// Turns photo pixels into the picture's units as they are written: with pixelsPerUnit 2, x = 24000
// is written as 12000.
struct Units {
    double pixelsPerUnit = 1;
    QByteArray operator()(double v) const { return number(v / pixelsPerUnit); }
    QByteArray point(double x, double y) const { return '(' + (*this)(x) + ',' + (*this)(y) + ')'; }
};

// Gives the bare path, without command or semicolon, so that the same text serves \draw, \fill and
// \clip.
QByteArray tikzPath(const Path& path, const Units& u) {
    QByteArray text;
    for (const scene::PathPart& part : path) {
        switch (part.op) {
            case 'M':
                // A later 'M' starts a new subpath in the same command: a ring's two outlines must
                // share one \fill for the even-odd rule to leave the hole.
                text += (text.isEmpty() ? "" : " ") + u.point(part.p[0], part.p[1]);
                break;
            case 'L':
                text += " -- " + u.point(part.p[0], part.p[1]);
                break;
            case 'C':
                text += " .. controls " + u.point(part.p[0], part.p[1]) + " and " +
                        u.point(part.p[2], part.p[3]) + " .. " + u.point(part.p[4], part.p[5]);
                break;
            default:
                text += " -- cycle";
                break;
        }
    }
    return text;
}

// The half extents of a callout's circle in its shape.
document::HalfSize extents(const document::Callout& callout, const document::Circle& circle) {
    if (callout.shape == document::Shape::Circle) {
        const double r = static_cast<double>(circle.radius);
        return {r, r};
    }
    return callout.halfSize(circle);
}

// A rectangle of photo pixels, right and bottom excluded.
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// The stored pixels under an upright box: the orientation's inverse at its corners.
Box storedBox(const Box& upright, const SnippetPhoto& photo) {
    const auto m =
        scene::orientationMatrix(photo.orientation, photo.storedWidth, photo.storedHeight);
    // Starts inside out so that the first corner sets all four sides. Minima and maxima are needed
    // because a turn changes which corner is top left: with orientation 6 and a stored 4000 x 3000
    // photo, the upright box (0,0) to (100,200) gives x from 0 to 200 and y from 2900 to 3000.
    Box stored{1e300, 1e300, -1e300, -1e300};
    for (const double X : {upright.left, upright.right}) {
        for (const double Y : {upright.top, upright.bottom}) {
            // The matrix is a turn or a mirror: its inverse is its transpose.
            const double x = m[0] * (X - m[4]) + m[1] * (Y - m[5]);
            const double y = m[2] * (X - m[4]) + m[3] * (Y - m[5]);
            stored = {std::min(stored.left, x), std::min(stored.top, y), std::max(stored.right, x),
                      std::max(stored.bottom, y)};
        }
    }
    return stored;
}

// The stored picture turned upright, for TikZ's y upwards: its `cm` option.
QByteArray tikzTurn(const SnippetPhoto& photo) {
    // The matrix is for y downwards; flipping y before and after it changes the sign of the two
    // mixed terms and leaves m[0] and m[3] alone. The translation is zero because the node is
    // placed by its centre, which the turn does not move.
    const auto m =
        scene::orientationMatrix(photo.orientation, photo.storedWidth, photo.storedHeight);
    return "cm={" + number(m[0]) + ',' + number(-m[1]) + ',' + number(-m[2]) + ',' + number(m[3]) +
           ",(0,0)}";
}

// Writes the group in the order TeX needs: the unit length, the natural size of a stored pixel and
// the cropping macro come before the picture that uses them. \begingroup keeps box 0 and the
// macros from leaking into the document.
QByteArray tikzSnippet(const document::Work& work, const scene::Scene& drawn,
                       const SnippetPhoto& photo) {
    const int W = drawn.width;
    const int H = drawn.height;
    // Rounded up: a longest side of 16000 pixels gives 1, 16001 gives 2 and 40000 gives 3.
    const int k = std::max(1, (std::max(W, H) + kTexLargestCoordinate - 1) / kTexLargestCoordinate);
    const Units u{static_cast<double>(k)};
    const QByteArray name = photo.name.toUtf8();
    const QRgb ink = platform::resolveColour(work.outline.colour);
    QByteArray text;
    text += "% Lupora : la photo " + name + " (" + QByteArray::number(W) + " x " +
            QByteArray::number(H) + " pixels) et ses loupes, " +
            (k == 1 ? QByteArray("une unit\xC3\xA9 par pixel")
                    : "une unit\xC3\xA9 pour " + QByteArray::number(k) + " pixels") +
            ",\n% sur la largeur de la ligne (\\linewidth). Demande \\usepackage{tikz}.\n";
    text += "\\begingroup%\n";
    // The picture is W / k units wide, so a unit is \linewidth * k / W: a 4000-pixel photo on a
    // 400pt line has units of 0.1pt. \edef fixes that length here, once.
    text += "\\edef\\luporapx{\\the\\dimexpr\\linewidth*" + QByteArray::number(k) + "/" +
            QByteArray::number(W) + "\\relax}%\n";
    // The photo is set in a box only to be measured: trim counts in the file's natural size, which
    // depends on its resolution, so the length of one stored pixel is derived from the box's
    // width.
    text += "\\setbox0=\\hbox{\\includegraphics{" + name + "}}%\n";
    text += "\\edef\\luporanat{\\the\\dimexpr\\wd0/" + QByteArray::number(photo.storedWidth) +
            "\\relax}%\n";
    // The part of the stored photo left #1, bottom #2, right #3 and top #4 pixels in from its
    // edges, #5 x #6 thousandths of a unit, resampled smoothly or not (#7).
    text +=
        "\\def\\luporacrop#1#2#3#4#5#6#7{\\edef\\luporapart{\\noexpand\\includegraphics["
        "trim=\\the\\dimexpr\\luporanat*#1\\relax\\space\\the\\dimexpr\\luporanat*#2\\relax"
        "\\space\\the\\dimexpr\\luporanat*#3\\relax\\space\\the\\dimexpr\\luporanat*#4\\relax,"
        "clip,interpolate=#7,width=\\the\\dimexpr\\luporapx*#5/1000\\relax,"
        "height=\\the\\dimexpr\\luporapx*#6/1000\\relax]{" +
        name + "}}\\luporapart}%\n";
    text += "\\definecolor{luporaink}{RGB}{" + QByteArray::number(qRed(ink)) + ',' +
            QByteArray::number(qGreen(ink)) + ',' + QByteArray::number(qBlue(ink)) + "}%\n";
    // The negative y makes coordinates run down as in the photo. It does not mirror what a node
    // holds, which is why the nodes are turned by a matrix for y upwards.
    text += "\\begin{tikzpicture}[x=\\luporapx,y=-\\luporapx,inner sep=0pt,outer sep=0pt]\n";
    text += "\\useasboundingbox (0,0) rectangle " + u.point(W, H) + ";\n";
    // The photo is sized by its stored sides and turned afterwards: at orientation 6 the stored
    // width runs down the page.
    text += "\\node[" + tikzTurn(photo) + "] at " + u.point(W / 2.0, H / 2.0) +
            " {\\includegraphics[width=\\dimexpr\\luporapx*" +
            QByteArray::number(photo.storedWidth) + "/" + QByteArray::number(k) +
            "\\relax,height=\\dimexpr\\luporapx*" + QByteArray::number(photo.storedHeight) + "/" +
            QByteArray::number(k) + "\\relax]{" + name + "}};\n";
    for (const scene::Figure& figure : drawn.figures) {
        // The snippets draw in one ink: the spotlight's darkening and the shadows stay out.
        if (figure.opacity < 1) {
            continue;
        }
        switch (figure.kind) {
            case scene::Figure::Kind::Stroke:
                text += "\\draw[luporaink,line width=" + u(figure.width) + "*\\luporapx" +
                        (figure.roundEnds ? ",line cap=round" : "") + "] " +
                        tikzPath(figure.path, u) + ";\n";
                break;
            case scene::Figure::Kind::Fill:
                text += "\\fill[luporaink,even odd rule] " + tikzPath(figure.path, u) + ";\n";
                break;
            case scene::Figure::Kind::Lens: {
                const document::Callout& callout = *figure.callout;
                const document::HalfSize lens = extents(callout, callout.lens);
                // With a zero radius m would be infinite or 0, and the half sizes are divided by
                // it below.
                if (callout.detail.radius <= 0 || callout.lens.radius <= 0) {
                    break;
                }
                const double m = static_cast<double>(callout.lens.radius) / callout.detail.radius;
                const double dx = callout.detail.centre.x + scene::kCentre;
                const double dy = callout.detail.centre.y + scene::kCentre;
                const double lx = callout.lens.centre.x + scene::kCentre;
                const double ly = callout.lens.centre.y + scene::kCentre;
                // The photo's pixels the lens shows, a pixel more around for the resampling.
                const Box shown{std::max(0.0, std::floor(dx - lens.width / m) - 1),
                                std::max(0.0, std::floor(dy - lens.height / m) - 1),
                                std::min<double>(W, std::ceil(dx + lens.width / m) + 1),
                                std::min<double>(H, std::ceil(dy + lens.height / m) + 1)};
                // Empty when the detail and its margin miss the photo; the lens then gets no
                // picture, while the other figures are still written.
                if (!(shown.left < shown.right && shown.top < shown.bottom)) {
                    break;
                }
                // trim works on the file's own pixels, so the box goes back to the stored
                // orientation before its distances to the edges are taken.
                const Box stored = storedBox(shown, photo);
                const auto whole = [](double v) { return QByteArray::number(std::lround(v)); };
                // The enlarged size in units, as an integer number of thousandths because \dimexpr
                // multiplies a length by integers only: 81 pixels at m = 4 give 324000, or 162000
                // with two pixels per unit.
                const auto thousandths = [&](double v) {
                    return QByteArray::number(std::lround(v * m * 1000 / k));
                };
                // The scope confines the clip to this lens; without it the figures drawn later
                // would be cut to the same shape.
                text += "\\begin{scope}\n\\clip " + tikzPath(figure.path, u) + ";\n";
                // The node is centred on the pixels shown, which near an edge is not the detail's
                // centre. With dx = 30, a lens half width of 200 and m = 4, pixels 0 to 81 are
                // shown; their middle, 40.5, lies 10.5 right of dx, so the node sits 42 pixels
                // right of the lens's centre.
                text += "\\node[" + tikzTurn(photo) + "] at " +
                        u.point(lx + ((shown.left + shown.right) / 2 - dx) * m,
                                ly + ((shown.top + shown.bottom) / 2 - dy) * m) +
                        " {\\luporacrop{" + whole(stored.left) + "}{" +
                        whole(photo.storedHeight - stored.bottom) + "}{" +
                        whole(photo.storedWidth - stored.right) + "}{" + whole(stored.top) + "}{" +
                        thousandths(stored.right - stored.left) + "}{" +
                        thousandths(stored.bottom - stored.top) + "}{" +
                        (callout.sampling == document::Sampling::Nearest ? "false" : "true") +
                        "}};\n\\end{scope}\n";
                break;
            }
        }
    }
    text += "\\end{tikzpicture}%\n\\endgroup\n";
    return text;
}

// A vertex of a Typst path: its point, and the control points of the curves coming in and
// going out, relative to it.
struct Vertex {
    double x = 0, y = 0;
    double inX = 0, inY = 0, outX = 0, outY = 0;
};

// The closed figures of a path, each as Typst's vertices.
std::vector<std::vector<Vertex>> typstFigures(const Path& path) {
    std::vector<std::vector<Vertex>> figures;
    for (const scene::PathPart& part : path) {
        // Parts that come before the first 'M' are dropped, as they have no vertex to start from.
        if (part.op == 'M') {
            figures.push_back({Vertex{part.p[0], part.p[1]}});
        } else if (part.op == 'L' && !figures.empty()) {
            figures.back().push_back(Vertex{part.p[0], part.p[1]});
        } else if (part.op == 'C' && !figures.empty()) {
            // The first control point belongs to the vertex the curve leaves, the second to the
            // one it reaches, and both become offsets. From (10,0) to (20,10) with controls (15,0)
            // and (20,5), the outgoing offset is (5,0) and the incoming one (0,-5).
            Vertex& from = figures.back().back();
            from.outX = part.p[0] - from.x;
            from.outY = part.p[1] - from.y;
            figures.back().push_back(
                Vertex{part.p[4], part.p[5], part.p[2] - part.p[4], part.p[3] - part.p[5]});
        } else if (part.op == 'Z' && !figures.empty() && figures.back().size() > 1) {
            // A figure that ends where it started ends on its first vertex.
            std::vector<Vertex>& figure = figures.back();
            const Vertex& last = figure.back();
            // The first vertex takes over the last one's incoming control, or the final curve
            // would lose its bend. The tolerance absorbs rounding in a computed end point. A
            // figure that ends elsewhere keeps its last vertex and is closed by a further segment.
            if (std::fabs(last.x - figure[0].x) < 1e-9 && std::fabs(last.y - figure[0].y) < 1e-9) {
                figure[0].inX = last.inX;
                figure[0].inY = last.inY;
                figure.pop_back();
            }
        }
    }
    return figures;
}

// Each vertex is written as its point, then the incoming and the outgoing control. The leading
// comma lets the list follow the named arguments of path(...) directly.
QByteArray typstVertices(const std::vector<Vertex>& vertices) {
    QByteArray text;
    const auto point = [](double x, double y) {
        return "(" + number(x) + " * u, " + number(y) + " * u)";
    };
    for (const Vertex& v : vertices) {
        text += ", (" + point(v.x, v.y) + ", " + point(v.inX, v.inY) + ", " +
                point(v.outX, v.outY) + ")";
    }
    return text;
}

// Uses only the photo's name, not its stored size or orientation: the image is given the upright
// size W by H and no turn is written. Coordinates are not scaled down as for TikZ; the document
// multiplies them by u.
QByteArray typstSnippet(const document::Work& work, const scene::Scene& drawn,
                        const SnippetPhoto& photo) {
    const int W = drawn.width;
    const int H = drawn.height;
    const QByteArray name = typstString(photo.name);
    const QRgb ink = platform::resolveColour(work.outline.colour) | 0xFF000000u;
    // Six digits are needed: pure blue is ff in hexadecimal and is padded to 0000ff.
    const QByteArray colour =
        "rgb(\"#" + QByteArray::number(ink & 0xFFFFFFu, 16).rightJustified(6, '0') + "\")";
    QByteArray text;
    // The name is the escaped string here too, so a line break in it cannot end the comment.
    text += "// Lupora : la photo " + name + " (" + QByteArray::number(W) + " x " +
            QByteArray::number(H) +
            " pixels) et ses loupes, une unit\xC3\xA9 (u) par pixel,\n"
            "// sur la largeur disponible.\n";
    // layout passes the width available where the snippet stands, so u is worked out when the
    // document is compiled.
    text += "#layout(size => {\n  let u = size.width / " + QByteArray::number(W) + "\n";
    text += "  let ink = " + colour + "\n";
    // place takes no room in the text; this box reserves the photo's area and is the origin of the
    // dx and dy below.
    text += "  box(width: " + QByteArray::number(W) + " * u, height: " + QByteArray::number(H) +
            " * u, {\n";
    text += "    place(image(" + name + ", width: " + QByteArray::number(W) +
            " * u, height: " + QByteArray::number(H) + " * u))\n";
    for (const scene::Figure& figure : drawn.figures) {
        // The snippets draw in one ink: the spotlight's darkening and the shadows stay out.
        if (figure.opacity < 1) {
            continue;
        }
        switch (figure.kind) {
            case scene::Figure::Kind::Stroke: {
                const auto figures = typstFigures(figure.path);
                if (figures.empty()) {
                    break;
                }
                // An open line must stay open: closing it would draw a segment back to its start.
                const bool closed = figure.path.back().op == 'Z';
                text += "    place(path(stroke: (paint: ink, thickness: " + number(figure.width) +
                        " * u" + (figure.roundEnds ? ", cap: \"round\"" : "") + ")" +
                        (closed ? ", closed: true" : "") + typstVertices(figures[0]) + "))\n";
                break;
            }
            case scene::Figure::Kind::Fill: {
                auto figures = typstFigures(figure.path);
                if (figures.empty()) {
                    break;
                }
                // A ring: its inside taken the other way round, joined to the outside by a
                // bridge of no width, is a hole under the non-zero rule.
                std::vector<Vertex> joined = figures[0];
                if (figures.size() > 1) {
                    std::vector<Vertex> inner = figures[1];
                    // Walking the outline backwards swaps the roles of the control points: what
                    // led into a vertex now leads out of it.
                    std::reverse(inner.begin(), inner.end());
                    for (Vertex& v : inner) {
                        std::swap(v.inX, v.outX);
                        std::swap(v.inY, v.outY);
                    }
                    Vertex back = joined[0];
                    back.inX = back.inY = 0;
                    joined[0].outX = joined[0].outY = 0;
                    Vertex innerBack = inner[0];
                    innerBack.outX = innerBack.outY = 0;
                    inner[0].inX = inner[0].inY = 0;
                    joined.push_back(back);
                    joined.insert(joined.end(), inner.begin(), inner.end());
                    joined.push_back(innerBack);
                }
                text += "    place(path(fill: ink, closed: true" + typstVertices(joined) + "))\n";
                break;
            }
            case scene::Figure::Kind::Lens: {
                const document::Callout& callout = *figure.callout;
                if (callout.detail.radius <= 0 || callout.lens.radius <= 0) {
                    break;
                }
                const document::HalfSize lens = extents(callout, callout.lens);
                const double m = static_cast<double>(callout.lens.radius) / callout.detail.radius;
                const double left = callout.lens.centre.x + scene::kCentre - lens.width;
                const double top = callout.lens.centre.y + scene::kCentre - lens.height;
                // A corner radius of half the width turns the square box of a circle into the
                // circle itself.
                const double corner = callout.shape == document::Shape::Circle
                                          ? lens.width
                                          : callout.cornerRadius(callout.lens);
                // The photo enlarged m times, its detail's centre on the lens's.
                const double photoLeft = callout.lens.centre.x + scene::kCentre -
                                         (callout.detail.centre.x + scene::kCentre) * m;
                const double photoTop = callout.lens.centre.y + scene::kCentre -
                                        (callout.detail.centre.y + scene::kCentre) * m;
                // The photo is placed relative to the clipping box, hence the subtractions. With
                // kCentre counted in, a detail centre at 100, a lens centre at 600, m = 3 and a
                // half width of 150 give photoLeft 300 and left 450: the photo starts at -150 in
                // the box, and its pixel 100 falls at 150, the middle.
                text += "    place(dx: " + number(left) + " * u, dy: " + number(top) +
                        " * u, box(width: " + number(2 * lens.width) +
                        " * u, height: " + number(2 * lens.height) +
                        " * u, radius: " + number(corner >= 1 ? corner : 0) +
                        " * u, clip: true, place(dx: " + number(photoLeft - left) +
                        " * u, dy: " + number(photoTop - top) + " * u, image(" + name +
                        ", width: " + number(W * m) + " * u, height: " + number(H * m) + " * u" +
                        (callout.sampling == document::Sampling::Nearest
                             ? QByteArray(", scaling: \"pixelated\"")
                             : QByteArray()) +
                        "))))\n";
                break;
            }
        }
    }
    text += "  })\n})\n";
    return text;
}

}  // namespace

std::optional<SnippetKind> snippetKindOfName(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("tex")) {
        return SnippetKind::Tikz;
    }
    if (suffix == QLatin1String("typ")) {
        return SnippetKind::Typst;
    }
    return std::nullopt;
}

// Refuses a snippet that would not look like the work; each test throws with its own message. The
// snippet holds no pixels, so the photo's file must still be the one the work shows.
SnippetPhoto snippetPhoto(const document::Work& work, SnippetKind kind, const QString& folder) {
    if (!work.hasPicture()) {
        throw PictureError(
            QCoreApplication::translate("Pictures", "Il n'y a pas d'image à enregistrer."));
    }
    const QString program =
        kind == SnippetKind::Tikz ? QStringLiteral("LaTeX") : QStringLiteral("Typst");
    const QString source = scene::unchangedSourceFile(work);
    if (source.isEmpty()) {
        throw PictureError(
            QCoreApplication::translate(
                "Pictures",
                "Le fragment %1 désigne la photo par son fichier, qui manque ou a changé depuis "
                "son ouverture : ouvrez la photo elle-même avec « Ouvrir une image ».")
                .arg(program));
    }
    // The writers have nothing for labels or a lens's own picture, and a single pair with either
    // refuses the whole snippet.
    for (std::size_t i = 0; i < work.callouts.size(); ++i) {
        if (!work.labelText(i).isEmpty()) {
            throw PictureError(QCoreApplication::translate(
                                   "Pictures",
                                   "Le fragment %1 ne montre pas les étiquettes des loupes (paire "
                                   "%2) : enregistrez plutôt l'image finale en PDF ou en SVG.")
                                   .arg(program)
                                   .arg(i));
        }
        if (work.callouts[i].hasOwnPicture()) {
            throw PictureError(QCoreApplication::translate(
                                   "Pictures",
                                   "Le fragment %1 ne montre pas l'image propre d'une loupe (paire "
                                   "%2) : enregistrez plutôt l'image finale en PDF ou en SVG.")
                                   .arg(program)
                                   .arg(i));
        }
    }
    const PictureFormat format = pictureFormatOf(source);
    if (format != PictureFormat::Jpeg && format != PictureFormat::Png) {
        throw PictureError(QCoreApplication::translate(
                               "Pictures",
                               "%1 ne lit pas les images %2 : enregistrez la photo en JPEG ou en "
                               "PNG, puis ouvrez-la.")
                               .arg(program, formatName(format)));
    }
    SnippetPhoto photo;
    // The orientation is taken from a JPEG only; a value of 0 counts as 1, as does a PNG.
    photo.orientation = format == PictureFormat::Jpeg && work.metadata->jpegOrientation != 0
                            ? work.metadata->jpegOrientation
                            : 1;
    // The background is the upright photo, and orientations 5 to 8 swap the sides: with 6, an
    // upright 3000 x 4000 comes from a stored 4000 x 3000.
    const QSize upright = work.background.size();
    const QSize stored = photo.orientation >= 5 ? upright.transposed() : upright;
    photo.storedWidth = stored.width();
    photo.storedHeight = stored.height();
    // A PNG turned by an orientation of its own is seen unturned by the other programs.
    if (format == PictureFormat::Png && QImageReader(source).size() != stored) {
        throw PictureError(QCoreApplication::translate(
                               "Pictures",
                               "%1 ne tourne pas la photo selon son orientation : enregistrez-la "
                               "redressée, puis ouvrez-la.")
                               .arg(program));
    }
    // The relative path holds as long as the snippet and the photo keep their places to each
    // other.
    photo.name =
        folder.isEmpty() ? QFileInfo(source).fileName() : QDir(folder).relativeFilePath(source);
    // The name is tested as it will be written, folders included, so an accent in a folder's name
    // is enough to refuse it. Typst is exempt because typstString can write such names.
    if (kind == SnippetKind::Tikz && !texReadsName(photo.name)) {
        throw PictureError(QCoreApplication::translate(
                               "Pictures",
                               "LaTeX ne lit pas le nom « %1 » : renommez la photo avec des "
                               "lettres sans accent, des chiffres, « - », « _ » et « . » "
                               "seulement (ni espace, ni #, ni %), puis ouvrez-la.")
                               .arg(photo.name));
    }
    return photo;
}

QByteArray snippetText(const document::Work& work, SnippetKind kind, const SnippetPhoto& photo,
                       render::Connector connector) {
    const scene::Scene drawn = scene::sceneOf(work, connector, false);
    return kind == SnippetKind::Tikz ? tikzSnippet(work, drawn, photo)
                                     : typstSnippet(work, drawn, photo);
}

void writeSnippet(const document::Work& work, SnippetKind kind, const QString& path,
                  render::Connector connector) {
    // The checks and the text come before the file is opened, so a refused snippet leaves an
    // existing file at this path as it was.
    const SnippetPhoto photo = snippetPhoto(work, kind, QFileInfo(path).absolutePath());
    const QByteArray text = snippetText(work, kind, photo, connector);
    writeFileAtomically(path, [&](QIODevice& file) {
        if (file.write(text) != text.size()) {
            throw PictureError(QCoreApplication::translate(
                "Pictures",
                "Erreur d'écriture du document : disque plein ou support "
                "inaccessible ?"));
        }
    });
}

}  // namespace lupora::pictures
