#pragma once

#include "app/Language.h"
#include "app/PictureOptions.h"
#include "app/SeriesDialog.h"
#include "document/Document.h"
#include "platform/Dialogs.h"

#include <QString>

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>

class QWidget;

namespace lupora::app {

// What "Options de l'image" gives back when it is confirmed.
struct OptionsChoice {
    PictureOptions options;
    Language language = Language::French;
};

// Everything modal the main window asks of the user: the file dialogs and boxes of
// platform::Dialogs, and the window's own dialogs. The window calls this interface only: the
// program's implementation shows the real dialogs (QtDialogs), and tests answer them headless.
class WindowDialogs : public platform::Dialogs {
  public:
    // The window these dialogs ask for: their boxes show over it unless another box is open.
    virtual void ownedBy(QWidget* window) { (void)window; }

    // "Précision de l'image du grand cercle" over `parent`, for the callout at `index` of
    // `work`: OK gives the callout the picture chosen, or gives it back its magnified detail;
    // Annuler changes nothing.
    virtual void editCalloutPicture(QWidget* parent, document::Work& work, std::size_t index) = 0;

    // "Options de l'image" over `parent`, showing `current` and `language`; the choices made,
    // or nothing when the dialog is cancelled.
    virtual std::optional<OptionsChoice> chooseOptions(QWidget* parent,
                                                       const PictureOptions& current,
                                                       Language language) = 0;

    // The dialog of a series command (SeriesDialog) over `parent`, proposing `proposed`: the
    // choice made, or nothing when it is cancelled.
    virtual std::optional<SeriesChoice> chooseSeries(QWidget* parent, SeriesPurpose purpose,
                                                     const SeriesChoice& proposed) {
        (void)parent;
        (void)purpose;
        (void)proposed;
        return std::nullopt;
    }

    // The colour dialog over `parent`, starting from `initial`: the colour chosen, or nothing
    // when it is cancelled (and where no dialog is shown).
    virtual std::optional<platform::Colour> chooseColour(QWidget* parent,
                                                         platform::Colour initial) {
        (void)parent;
        (void)initial;
        return std::nullopt;
    }

    // A line of text asked over `parent` (a preset's name): the text confirmed, or nothing when
    // the question is cancelled (and where none is asked).
    virtual std::optional<QString> askText(QWidget* parent, const QString& title,
                                           const QString& label, const QString& initial) {
        (void)parent;
        (void)title;
        (void)label;
        (void)initial;
        return std::nullopt;
    }

    // File work away from the window's thread, with its progress box over `parent` once it
    // takes a while (see LongWork.h); what the work ended with, null when it succeeded.
    virtual std::exception_ptr runLong(QWidget* parent, const QString& label, bool cancellable,
                                       const std::function<void()>& work) = 0;
};

}  // namespace lupora::app
