#pragma once

#include "document/Document.h"

#include <QImage>
#include <QString>

#include <memory>

namespace lupora::pictures {

// Fills `upright` with the upright picture of the file `image`, at full resolution, in 32 bits,
// opaque (transparency laid on white). The format is told by the file's content, whatever its
// name: JPEG (always read by our JPEG decoder), PNG, TIFF, WebP and BMP (Qt's readers), each
// turned as its EXIF orientation says; HEIC, HEIF and AVIF (libheif), turned by their own
// rotation and mirror only. Throws a PictureError with a French text when the file cannot be
// read: anything else is no picture the program reads, and a JPEG that the decoder refuses is
// said to be so too, followed by the decoder's own "Erreur JPEG #n". `upright` is then left as it
// was. A JPEG read past damage (cut short, corrupt data) fills `upright` with what could be read
// and gives back a French warning that says so and how many rows are missing or damaged; a
// whole file gives back an empty text.
QString readUpright(const QString& image, QImage& upright);

class JpegDecoding;

// A JPEG file read as readUpright reads it, its rows decoded on a thread of their own so that
// the top of the picture can be used while the rest is decoded. The constructor throws what
// readUpright throws for a file it cannot open, a header it refuses or a picture too large.
class UprightJpegReading {
  public:
    explicit UprightJpegReading(const QString& path);
    // Stops the decoding early when finish() was not reached.
    ~UprightJpegReading();
    UprightJpegReading(const UprightJpegReading&) = delete;
    UprightJpegReading& operator=(const UprightJpegReading&) = delete;

    // The upright picture, its rows readable once waitForRows has said they are there.
    const QImage& picture() const;
    // Waits until the upright rows [0, rows) are decoded; throws readUpright's PictureError when
    // the decoding stopped on an error.
    void waitForRows(int rows) const;
    // The upright rows from the top decoded so far, without waiting.
    int rowsDecoded() const;
    // Waits for the whole picture: readUpright's warning, or its PictureError.
    QString finish();

  private:
    QString path_;
    std::unique_ptr<JpegDecoding> decoding_;
};

}  // namespace lupora::pictures
