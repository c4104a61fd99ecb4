/*
 * Maps each of the four entry steps of the document to the translated sentence that tells which
 * centre or radius comes next, the small circle before the big one.
 */
#include "app/StepCaption.h"

#include "document/Document.h"

#include <QCoreApplication>

namespace lupora::app {

std::optional<QString> stepCaption(int step) {
    switch (step) {
        case document::kSmallCentre:
            return QCoreApplication::translate("StepCaption",
                                               "Etape 1 : définition du centre du petit cercle");
        case document::kSmallRadius:
            return QCoreApplication::translate("StepCaption",
                                               "Etape 2 : définition du rayon du petit cercle");
        case document::kBigCentre:
            return QCoreApplication::translate("StepCaption",
                                               "Etape 3 : définition du centre du grand cercle");
        case document::kBigRadius:
            return QCoreApplication::translate("StepCaption",
                                               "Etape 4 : définition du rayon du grand cercle");
        // Returning nothing, rather than an empty text, lets a caller tell "no caption for this
        // step" from a caption to show.
        default:
            return std::nullopt;
    }
}

}  // namespace lupora::app
