#include "app/StepCaption.h"

namespace lupora::app {

std::optional<QString> stepCaption(int etape) {
    switch (etape) {
        case 1:
            return QStringLiteral("Etape 1 : définition du centre du petit cercle");
        case 2:
            return QStringLiteral("Etape 2 : définition du rayon du petit cercle");
        case 3:
            return QStringLiteral("Etape 3 : définition du centre du grand cercle");
        case 4:
            return QStringLiteral("Etape 4 : définition du rayon du grand cercle");
        default:
            return std::nullopt;
    }
}

}  // namespace lupora::app
