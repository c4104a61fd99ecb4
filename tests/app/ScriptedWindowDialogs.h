#pragma once

#include "app/LongWork.h"
#include "app/WindowDialogs.h"
#include "editing/PictureDialog.h"
#include "support/ScriptedDialogs.h"

#include <QPointer>
#include <QPushButton>

#include <deque>
#include <functional>
#include <utility>

namespace lupora::testing {

// The window's dialogs answered by the test. The picture dialog and the options dialog are the
// real ones, shown without a modal loop of their own: what a test queues acts on them as a user
// would (ticks, clicks, OK or Annuler), and one left open is cancelled. Long work runs as the
// program runs it, its progress box included.
class ScriptedWindowDialogs final : public BasicScriptedDialogs<app::WindowDialogs> {
  public:
    void queuePictureAnswer(std::function<void(editing::PictureDialog&)> answer) {
        pictureAnswers_.push_back(std::move(answer));
    }
    void queueOptionsAnswer(std::function<void(app::OptionsDialog&)> answer) {
        optionsAnswers_.push_back(std::move(answer));
    }

    void editCalloutPicture(QWidget* parent, document::Work& work, std::size_t index) override {
        if (!pictureDialog_ || pictureDialog_->parentWidget() != parent) {
            delete pictureDialog_;
            pictureDialog_ = new editing::PictureDialog(*this, parent);
        }
        ++pictureShowings;
        pictureDialog_->editCallout(work, static_cast<std::int32_t>(index));
        pictureDialog_->setResult(QDialog::Rejected);
        // Its showing places it and ticks its box, as the modal one does.
        pictureDialog_->show();
        if (!pictureAnswers_.empty()) {
            const auto answer = std::move(pictureAnswers_.front());
            pictureAnswers_.pop_front();
            answer(*pictureDialog_);
        } else if (answerEveryPicture) {
            answerEveryPicture(*pictureDialog_);
        }
        if (pictureDialog_ && pictureDialog_->isVisible()) {
            pictureDialog_->cancelButton->click();
        }
    }

    std::optional<app::OptionsChoice> chooseOptions(QWidget* parent,
                                                    const app::PictureOptions& current,
                                                    app::Language language) override {
        ++optionsShowings;
        app::OptionsDialog dialog(current, parent, language);
        if (optionsAnswers_.empty()) {
            return std::nullopt;
        }
        const auto answer = std::move(optionsAnswers_.front());
        optionsAnswers_.pop_front();
        dialog.show();
        answer(dialog);
        if (dialog.result() != QDialog::Accepted) {
            return std::nullopt;
        }
        return app::OptionsChoice{dialog.chosen(), dialog.chosenLanguage()};
    }

    // The colour dialog's answers in turn: a colour chosen, or nothing for Annuler.
    std::deque<std::optional<platform::Colour>> colourAnswers;
    std::optional<platform::Colour> chooseColour(QWidget* parent,
                                                 platform::Colour initial) override {
        (void)parent;
        (void)initial;
        if (colourAnswers.empty()) {
            return std::nullopt;
        }
        const std::optional<platform::Colour> answer = colourAnswers.front();
        colourAnswers.pop_front();
        return answer;
    }

    // The answers to askText in turn: a text confirmed, or nothing for Annuler.
    std::deque<std::optional<QString>> textAnswers;
    std::optional<QString> askText(QWidget* parent, const QString& title, const QString& label,
                                   const QString& initial) override {
        (void)parent;
        (void)title;
        (void)label;
        (void)initial;
        if (textAnswers.empty()) {
            return std::nullopt;
        }
        const std::optional<QString> answer = textAnswers.front();
        textAnswers.pop_front();
        return answer;
    }

    std::exception_ptr runLong(QWidget* parent, const QString& label, bool cancellable,
                               const std::function<void()>& work) override {
        return app::runLongWork(parent, label, cancellable, work);
    }

    // The series dialog, shown without a modal loop: the answer acts on it (photos added,
    // choices made, OK clicked); with none queued, it is cancelled.
    void queueSeriesAnswer(std::function<void(app::SeriesDialog&)> answer) {
        seriesAnswers_.push_back(std::move(answer));
    }
    std::optional<app::SeriesChoice> chooseSeries(QWidget* parent, app::SeriesPurpose purpose,
                                                  const app::SeriesChoice& proposed) override {
        ++seriesShowings;
        app::SeriesDialog dialog(purpose, proposed, parent);
        if (seriesAnswers_.empty()) {
            return std::nullopt;
        }
        const auto answer = std::move(seriesAnswers_.front());
        seriesAnswers_.pop_front();
        dialog.show();
        answer(dialog);
        if (dialog.result() != QDialog::Accepted) {
            return std::nullopt;
        }
        return dialog.chosen();
    }
    int seriesShowings = 0;

    // Answers each showing of the picture dialog that has no answer queued.
    std::function<void(editing::PictureDialog&)> answerEveryPicture;

    // The picture dialog of the last showing; null before the first.
    editing::PictureDialog* pictureDialog() const { return pictureDialog_; }
    int pictureShowings = 0;
    int optionsShowings = 0;

  private:
    QPointer<editing::PictureDialog> pictureDialog_;
    std::deque<std::function<void(editing::PictureDialog&)>> pictureAnswers_;
    std::deque<std::function<void(app::OptionsDialog&)>> optionsAnswers_;
    std::deque<std::function<void(app::SeriesDialog&)>> seriesAnswers_;
};

}  // namespace lupora::testing
