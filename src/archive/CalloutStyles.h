#pragma once

#include "document/Document.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// "loupes.txt": what each callout has beyond its two circles and its picture (its shape, a
// rectangle's ratio, its sampling, its label), one line a callout in the order of "cercles.txt".
// The archive and the recovery copy's states hold it only when some callout differs from what
// presses make, so that the archive of a work of circles stays what it always was; a reader that
// knows only the other entries sees every callout as a circle.
namespace lupora::archive {

inline const QString kCalloutStylesEntry = QStringLiteral("loupes.txt");

// The first line of the entry.
inline const QString kCalloutStylesHeader = QStringLiteral("lupora-loupes 1");

// The largest entry read; anything bigger is ignored unread. Far beyond a million callouts.
inline constexpr qint64 kMaxCalloutStylesBytes = qint64{16} << 20;

// The entry's words: "circle", "square", "rounded", "rect"; "design", "smooth", "nearest".
QString shapeWord(document::Shape shape);
std::optional<document::Shape> shapeOfWord(const QString& word);
QString samplingWord(document::Sampling sampling);
std::optional<document::Sampling> samplingOfWord(const QString& word);

// The words of a label's kind ("none", "number", "letter", "text") and place ("auto", "nw",
// "ne", "sw", "se"), in the entry and on the command line.
QString labelKindWord(document::LabelKind kind);
std::optional<document::LabelKind> labelKindOfWord(const QString& word);
QString labelPlaceWord(document::LabelPlace place);
std::optional<document::LabelPlace> labelPlaceOfWord(const QString& word);

// Why `text` cannot be a label's text (document::isLabelText), in French; nothing when it can.
std::optional<QString> labelTextRefusal(const QString& text);

// A ratio as the entry writes it: C-locale decimal, the shortest text that reads back the same
// double ("1", "2.5", "0.01").
QString aspectText(double aspect);
// A ratio read from such a text (an exponent is allowed, a sign, a space or a comma is not);
// nothing unless it is a finite number within kMinAspect..kMaxAspect.
std::optional<double> aspectOfText(const QString& text);

// The French names of a shape and of a sampling, for whatever shows them to the user.
QString shapeName(document::Shape shape);
QString samplingName(document::Sampling sampling);

// "solid", "dashed", "dotted".
QString dashWord(document::Dash dash);
std::optional<document::Dash> dashOfWord(const QString& word);

// A colour as the entry, the presets and the command line write it: one of the colour list's
// names ("clRed"), else "#RRGGBB", else (a system colour) "$" and its 8 hexadecimal digits.
QString styleColourText(platform::Colour colour);
// A colour read from such a text: a name of the colour list in any case or "#RRGGBB", and with
// `anyValue` also "$XXXXXXXX"; nothing for anything else.
std::optional<platform::Colour> styleColourOfText(const QString& text, bool anyValue = false);

// A spotlight's dimming read from its decimal text: 0 to 100, nothing otherwise.
std::optional<int> spotlightOfText(const QString& text);
// A spotlight's blur read from its decimal text: 0 to kMaxSpotlightBlur, nothing otherwise.
std::optional<int> spotlightBlurOfText(const QString& text);

// Whether a work's callouts need the entry: some callout whose style is not the default.
bool needsCalloutStyles(const std::vector<document::Callout>& callouts);
// Whether the work needs it: its callouts do, or the work has a choice of its own (the
// spotlight), which the entry keeps in lines "key=value" after the callouts' lines.
bool needsCalloutStyles(const document::Work& work);

// The entry's lines for these callouts, ASCII: the header, then one line a callout. They are
// written as the other text entries are (writeTextLines), each followed by CR LF.
QStringList calloutStylesLines(const std::vector<document::Callout>& callouts);
// The same, with the lines of the work's own choices after the callouts' ones.
QStringList calloutStylesLines(const document::Work& work);

// Reads the entry's bytes into the styles of `callouts` (their circles and pictures are left
// alone). The entry is taken whole or not at all: on any fault no callout is changed, and the
// message that tells what was ignored and why is returned. Never throws but for lack of memory.
std::optional<QString> readCalloutStyles(QByteArrayView bytes,
                                         std::vector<document::Callout>& callouts);
// The same into a work's callouts and its own choices (left alone on any fault).
std::optional<QString> readCalloutStyles(QByteArrayView bytes, document::Work& work);

// readCalloutStyles on the file at `path`; a file that cannot be opened, or larger than
// kMaxCalloutStylesBytes (found so without reading it), is ignored the same way.
std::optional<QString> readCalloutStylesFile(const QString& path,
                                             std::vector<document::Callout>& callouts);
std::optional<QString> readCalloutStylesFile(const QString& path, document::Work& work);

}  // namespace lupora::archive
