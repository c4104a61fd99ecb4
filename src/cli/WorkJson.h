#pragma once

#include "cli/Json.h"
#include "document/Document.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>

#include <optional>
#include <vector>

// The work as JSON, for scripts: what --describe prints and --pairs-json reads back.
//
//   {
//     "version": 1,
//     "photo": {"width": 6000, "height": 4000},
//     "outline": {"pen": 3, "color": "clBlue"},
//     "spotlight": {"dimming": 40, "blur": 4},
//     "callouts": [
//       {
//         "detail": {"radius": 40, "x": 1210, "y": 830},
//         "lens": {"radius": 260, "x": 600, "y": 500},
//         "shape": "rect", "aspect": 2.5, "sampling": "nearest",
//         "style": {"color": "#1F4E9E", "pen": 6, "dash": "dotted", "halo": "clWhite",
//                   "shadow": true},
//         "picture": {"width": 512, "height": 512}
//       }
//     ]
//   }
//
// Numbers of circles are picture pixels, as in a pair line. "shape" and "sampling" take the
// words of --shape and --sampling; "aspect" is a rectangle's width over its height (1 for the
// other shapes). "picture" is null for a lens that shows the magnified detail, otherwise the size
// of the callout's own picture: its pixels have no place in the text, so a document read back
// needs them from --pair-image. "photo" is the background's size (null without one); read back,
// it is only compared with the photo's. "spotlight" (the work's) and a callout's "style" (its own
// colour, pen, dash, halo and shadow, each given only when chosen) are written only when there
// is one, so that a work without them is described as before.
namespace lupora::cli {

inline constexpr int kWorkJsonVersion = 1;

// The largest document read: about 250,000 callouts as --describe writes them.
inline constexpr qint64 kMaxWorkJsonBytes = qint64{64} << 20;

// The document of a work, indented, ending with a line break.
QByteArray describeWork(const document::Work& work);

// What a document gives. The callouts come with no picture of their own; `pictureSizes` holds,
// for each, the size of the picture it had (empty when it showed its detail).
struct WorkJson {
    std::optional<QSize> photo;
    std::optional<int> penWidth;
    std::optional<platform::Colour> colour;
    std::optional<document::Spotlight> spotlight;
    std::vector<document::Callout> callouts;
    std::vector<std::optional<QSize>> pictureSizes;
};

// Reads a document strictly: every field known, of its type and within its range ("callouts" is
// the only one required, the others keep what the work has). Throws a JsonError naming the
// field, its place and what is wrong.
WorkJson readWorkJson(QByteArrayView text);

}  // namespace lupora::cli
