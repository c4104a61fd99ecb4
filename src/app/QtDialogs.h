#pragma once

#include "app/WindowDialogs.h"

#include <QPointer>
#include <QStringList>

namespace lupora::editing {
class PictureDialog;
}

namespace lupora::app {

// The real dialogs: Qt's file dialog and message boxes, in French, over the window they ask
// for (over a box already open, or the active window, while they have none), and the window's
// own dialogs, modal to it.
class QtDialogs final : public WindowDialogs {
  public:
    void ownedBy(QWidget* window) override { owner_ = window; }
    bool executeOpen(platform::FileDialog& dialog) override;
    bool executeSave(platform::FileDialog& dialog) override;
    void showMessage(const QString& text) override;
    bool confirm(const QString& text) override;
    int choose(const QString& text, const QStringList& choices) override;
    void showError(const QString& text) override;
    void editCalloutPicture(QWidget* parent, document::Work& work, std::size_t index) override;
    std::optional<platform::Colour> chooseColour(QWidget* parent,
                                                 platform::Colour initial) override;
    std::optional<QString> askText(QWidget* parent, const QString& title, const QString& label,
                                   const QString& initial) override;
    std::optional<OptionsChoice> chooseOptions(QWidget* parent, const PictureOptions& current,
                                               Language language) override;
    std::optional<SeriesChoice> chooseSeries(QWidget* parent, SeriesPurpose purpose,
                                             const SeriesChoice& proposed) override;
    std::exception_ptr runLong(QWidget* parent, const QString& label, bool cancellable,
                               const std::function<void()>& work) override;

  private:
    QWidget* parentOfBox() const;

    QPointer<QWidget> owner_;
    // Made at its first showing and kept with its window, so that its file dialog proposes the
    // file chosen last.
    QPointer<editing::PictureDialog> pictureDialog_;
};

// A filter written "Label|*.a;*.b|Label 2|*.c" as Qt's name filters:
// "Label (*.a *.b)", "Label 2 (*.c)". Empty for no filter.
QStringList qtNameFilters(const QString& filter);

}  // namespace lupora::app
