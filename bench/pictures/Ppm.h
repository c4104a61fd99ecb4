#pragma once

#include <QImage>
#include <QString>

namespace lupora::bench {

// Binary PPM (P6, 8 bits) to and from 32-bit pictures, the form cjpeg reads. Reading streams
// the file into a large-page picture, as a photo loader of the program would.
void writePpm(const QImage& picture, const QString& path);
QImage readPpm(const QString& path);

}  // namespace lupora::bench
