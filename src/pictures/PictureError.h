#pragma once

#include <QString>

#include <stdexcept>

namespace lupora::pictures {

// A failure to read or write a picture file. what() is the French text for the user, in UTF-8;
// the window shows it as it is.
class PictureError : public std::runtime_error {
  public:
    explicit PictureError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// What the JPEG codec refuses ("Erreur JPEG #n"), told apart from the other failures so that the
// opening of a file can say first that it is no picture the program reads.
class JpegCodecError : public PictureError {
  public:
    using PictureError::PictureError;
};

}  // namespace lupora::pictures
