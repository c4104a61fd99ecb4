#pragma once

#include "document/Document.h"
#include "platform/Dialogs.h"
#include "render/Composition.h"

#include <QString>

#include <functional>

namespace lupora::pictures {

// The settings of the main window's picture dialogs, for its OpenPictureDialog1 and
// SavePictureDialog1. The window keeps these objects, so a second save proposes the name
// chosen in the first.
platform::FileDialog openPictureDialog();
platform::FileDialog savePictureDialog();

// "Ouvrir une image": asks for a file, reads it upright, and only with the new picture in hand
// starts a new document on it (pairs emptied, background and size replaced, entry reset).
// Returns true when the document changed and the view must be sized to the new picture; false
// when the user cancelled. A file that cannot be read throws a PictureError and leaves the
// document exactly as it was.
bool openPicture(document::Document& doc, platform::Dialogs& dialogs, platform::FileDialog& dialog);

// "Enregistrer l'image finale": with no picture open, says so and writes nothing. Otherwise
// asks for a file name, composes the scene at full resolution with the outline style, writes
// it as JPEG in place of any file of that name (completely or not at all), calls `written`
// (the window refreshes its view there), then says "Enregistré !". Returns true when a file
// was written. A failed write throws a PictureError; an existing file of that name is then
// left untouched and no partial file remains.
bool savePicture(const document::Document& doc, platform::Dialogs& dialogs,
                 platform::FileDialog& dialog, const render::OutlineStyle& style,
                 const std::function<void()>& written = {});

}  // namespace lupora::pictures
