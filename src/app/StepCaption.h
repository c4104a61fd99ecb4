#pragma once

#include <QString>

#include <optional>

namespace lupora::app {

// What the next press in "Ajouter des cercles" defines, for an entry step 1 to 4; nothing for
// any other step (before a picture the label keeps its designed text).
std::optional<QString> stepCaption(int step);

}  // namespace lupora::app
