#include "app/StepCaption.h"

#include "document/Document.h"

namespace lupora::app {

std::optional<QString> stepCaption(int etape) {
    switch (etape) {
        case document::kSmallCentre:
            return QStringLiteral("Etape 1 : définition du centre du petit cercle");
        case document::kSmallRadius:
            return QStringLiteral("Etape 2 : définition du rayon du petit cercle");
        case document::kBigCentre:
            return QStringLiteral("Etape 3 : définition du centre du grand cercle");
        case document::kBigRadius:
            return QStringLiteral("Etape 4 : définition du rayon du grand cercle");
        default:
            return std::nullopt;
    }
}

}  // namespace lupora::app
