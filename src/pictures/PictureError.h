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

}  // namespace lupora::pictures
