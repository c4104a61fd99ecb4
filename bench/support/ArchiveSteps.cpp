#include "support/ArchiveSteps.h"

#include "archive/EditableArchive.h"
#include "messages/Messages.h"

#include <QStringList>

#include <utility>

namespace lupora::bench {

std::optional<QString> exportAsWindow(const document::Work& work,
                                      const platform::ScratchPlace& place, const QString& archive) {
    // Both halves of the command, as the window runs them once the name is chosen.
    const auto failure = messages::failureOf([&] {
        archive::exportEditable(work, place);
        platform::copyFileAtomically(place.firstCopy, archive);
    });
    if (failure) {
        return messages::exportFailed(*failure);
    }
    return std::nullopt;
}

std::optional<QString> importAsWindow(const QString& archive, const platform::ScratchPlace& place,
                                      document::Document& doc) {
    // The window's steps after the open dialog: bad lines told, then the state adopted.
    archive::ImportResult result = archive::importEditable(archive, place);
    const QStringList told = messages::pairLineMessages(result.faults);
    auto failure =
        result.failure ? std::optional(messages::errorText(result.failure)) : std::nullopt;
    if (!failure) {
        failure = messages::failureOf([&] { doc.replaceWork(std::move(result.work)); });
    }
    if (failure) {
        return (told + QStringList{messages::importFailed(*failure)}).join(u'\n');
    }
    return std::nullopt;
}

}  // namespace lupora::bench
