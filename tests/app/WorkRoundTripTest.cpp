// Random works through every path that carries a work: a step of the window's history undone
// and redone, the recovery copy written and read back, and an export imported again. A field of
// the work that one of them forgot would come back changed here.

#include "FormFixture.h"
#include "archive/EditableArchive.h"
#include "archive/Recovery.h"
#include "platform/Colour.h"
#include "support/Pixels.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace lupora::testing {
namespace {

int between(std::mt19937& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

QByteArray randomBytes(std::mt19937& random, int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes) {
        byte = static_cast<char>(between(random, 0, 255));
    }
    return bytes;
}

QImage randomPicture(std::mt19937& random, int width, int height) {
    QImage picture = positionCoded(width, height);
    // A few pixels of their own, so that two pictures of one size still differ.
    for (int i = 0; i < 4; ++i) {
        picture.setPixel(
            between(random, 0, width - 1), between(random, 0, height - 1),
            qRgb(between(random, 0, 255), between(random, 0, 255), between(random, 0, 255)));
    }
    return picture;
}

// Every kind of colour the work may hold: one of the list, a system colour, or none of them.
platform::Colour randomColour(std::mt19937& random) {
    switch (between(random, 0, 2)) {
        case 0: {
            const auto entries = platform::colourListEntries();
            return entries[static_cast<std::size_t>(
                               between(random, 0, static_cast<int>(entries.size()) - 1))]
                .value;
        }
        case 1:
            return platform::clBtnFace;
        default:
            return platform::rgbToColour(between(random, 0, 255), between(random, 0, 255),
                                         between(random, 0, 255));
    }
}

document::Circle randomCircle(std::mt19937& random, int width, int height) {
    // Centres off the picture and zero radii are work an archive can hold.
    return {between(random, 0, 60),
            {between(random, -20, width + 20), between(random, -20, height + 20)}};
}

// A photo of its own size, callouts with and without pictures of their own, any outline, and
// now and then the photo's metadata or no photo at all.
document::Work randomWork(std::mt19937& random) {
    document::Work work;
    const int width = between(random, 1, 90);
    const int height = between(random, 1, 70);
    if (between(random, 0, 7) != 0) {
        work.background = randomPicture(random, width, height);
    }
    if (!work.background.isNull() && between(random, 0, 1) == 0) {
        auto metadata = std::make_shared<document::PhotoMetadata>();
        metadata->exif = randomBytes(random, between(random, 0, 300));
        metadata->xmp = randomBytes(random, between(random, 0, 200));
        metadata->icc = randomBytes(random, between(random, 0, 100));
        work.metadata = metadata;
    }
    const int callouts = between(random, 0, 6);
    for (int i = 0; i < callouts; ++i) {
        document::Callout callout;
        callout.detail = randomCircle(random, width, height);
        callout.lens = randomCircle(random, width, height);
        if (between(random, 0, 2) == 0) {
            const int side = between(random, 1, 24);
            callout.picture = randomPicture(random, side, side);
        }
        // Half the callouts in a style of their own, every field of it chosen apart.
        if (between(random, 0, 1) == 0) {
            callout.shape = static_cast<document::Shape>(between(random, 0, 3));
            if (callout.shape == document::Shape::Rectangle) {
                callout.aspect = between(random, 1, 10000) / 100.0;
            }
            callout.sampling = static_cast<document::Sampling>(between(random, 0, 2));
            // A label, with a text that has the archive's separators, accents and a character
            // beyond 16 bits, kept whatever the kind.
            if (between(random, 0, 1) == 0) {
                static const char* const texts[] = {"", "A", "Voir|ici, 50 %",
                                                    "\xC3\xA9t\xC3\xA9 \xF0\x9F\x94\x8D"};
                callout.label = {static_cast<document::LabelKind>(between(random, 0, 3)),
                                 QString::fromUtf8(texts[between(random, 0, 3)]),
                                 static_cast<document::LabelPlace>(between(random, 0, 4)),
                                 between(random, 0, 1) == 0};
            }
        }
        // A third with a look of their own: colour, pen, dash, halo and shadow each chosen apart.
        if (between(random, 0, 2) == 0) {
            document::CalloutStyle& style = callout.style;
            if (between(random, 0, 1) == 0) {
                style.colour = randomColour(random);
            }
            style.penWidth = between(random, 0, 1) == 0 ? 0 : between(random, 1, 100);
            style.dash = static_cast<document::Dash>(between(random, 0, 2));
            if (between(random, 0, 1) == 0) {
                style.halo = randomColour(random);
            }
            style.shadow = between(random, 0, 1) == 0;
        }
        work.callouts.push_back(callout);
    }
    if (between(random, 0, 2) == 0) {
        work.spotlight.dimming = between(random, 0, 100);
        work.spotlight.blur = between(random, 0, document::kMaxSpotlightBlur);
    }
    work.outline = {between(random, document::kMinPenWidth, document::kMaxPenWidth),
                    randomColour(random)};
    return work;
}

// The first difference between two works by value: pixels, circles, outline and, where the
// path keeps them, the photo's metadata.
QString difference(const document::Work& a, const document::Work& b, bool withMetadata) {
    if (const QString d = firstDifference(a.background, b.background); !d.isEmpty()) {
        return QStringLiteral("background: ") + d;
    }
    if (a.callouts.size() != b.callouts.size()) {
        return QStringLiteral("%1 callouts vs %2").arg(a.callouts.size()).arg(b.callouts.size());
    }
    for (std::size_t i = 0; i < a.callouts.size(); ++i) {
        const document::Callout& p = a.callouts[i];
        const document::Callout& q = b.callouts[i];
        if (p.detail != q.detail || p.lens != q.lens) {
            return QStringLiteral("circles of callout %1").arg(i);
        }
        if (p.shape != q.shape || p.aspect != q.aspect || p.sampling != q.sampling ||
            p.style != q.style || p.label != q.label) {
            return QStringLiteral("style of callout %1").arg(i);
        }
        if (p.hasOwnPicture() != q.hasOwnPicture()) {
            return QStringLiteral("picture of callout %1 shown or not").arg(i);
        }
        if (p.hasOwnPicture()) {
            if (const QString d = firstDifference(p.picture, q.picture); !d.isEmpty()) {
                return QStringLiteral("picture of callout %1: ").arg(i) + d;
            }
        }
    }
    if (!(a.outline == b.outline)) {
        return QStringLiteral("outline %1 %2 vs %3 %4")
            .arg(a.outline.penWidth)
            .arg(a.outline.colour)
            .arg(b.outline.penWidth)
            .arg(b.outline.colour);
    }
    if (a.spotlight != b.spotlight) {
        return QStringLiteral("spotlight %1 %2 vs %3 %4")
            .arg(a.spotlight.dimming)
            .arg(a.spotlight.blur)
            .arg(b.spotlight.dimming)
            .arg(b.spotlight.blur);
    }
    if (withMetadata) {
        const document::PhotoMetadata none;
        const document::PhotoMetadata& m = a.metadata ? *a.metadata : none;
        const document::PhotoMetadata& n = b.metadata ? *b.metadata : none;
        if (!(m == n)) {
            return QStringLiteral("metadata");
        }
    }
    return {};
}

class WorkRoundTrip : public ::testing::TestWithParam<unsigned> {};

TEST_P(WorkRoundTrip, EachRandomWorkComesBackThroughHistoryRecoveryAndArchive) {
    std::mt19937 random(GetParam());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ShownForm shown;
    shown.form->commands().scratchFolderBase = folder.filePath(QStringLiteral("program"));
    QDir().mkpath(shown.form->commands().scratchFolderBase);
    shown.form->keepRecoveryCopy(folder.filePath(QStringLiteral("recovery")));
    const platform::ScratchPlace apart{folder.filePath(QStringLiteral("apart")),
                                       folder.filePath(QStringLiteral("apart.lup"))};
    QDir().mkpath(apart.folder);

    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const document::Work work = randomWork(random);
        shown.form->history().change(QStringLiteral("essai"), [&] { shown.doc.replaceWork(work); });
        shown.form->showWork();
        ASSERT_TRUE(shown.doc.work == work);

        shown.form->undo();
        EXPECT_FALSE(shown.doc.work == work) << "the undo gave back the work before";
        shown.form->redo();
        EXPECT_TRUE(shown.doc.work == work) << "the redo gave back another work";
        EXPECT_EQ(shown.form->ui.penWidthField->value(), work.outline.penWidth);
        EXPECT_EQ(shown.form->ui.colourList->colour(), work.outline.colour);

        archive::RecoveryCopy& copy = *shown.form->recoveryCopy();
        copy.flush();
        ASSERT_FALSE(copy.lastFailure());
        const archive::ImportResult kept = archive::readRecoveryCopy(copy.folder());
        ASSERT_FALSE(kept.failure);
        EXPECT_TRUE(kept.faults.empty());
        EXPECT_EQ(difference(kept.work, work, true), QString()) << "through the recovery copy";

        const QString exported = folder.filePath(QStringLiteral("travail-%1.lup").arg(round));
        shown.dialogs.queueFile(exported);
        shown.form->commands().exportWork();
        ASSERT_TRUE(shown.dialogs.errors.isEmpty()) << shown.dialogs.errors.join('|').toStdString();
        EXPECT_FALSE(shown.form->workUnsaved()) << "right after the export";
        const archive::ImportResult imported = archive::importEditable(exported, apart);
        ASSERT_FALSE(imported.failure);
        EXPECT_TRUE(imported.faults.empty());
        EXPECT_EQ(difference(imported.work, work, false), QString()) << "through the archive";
        EXPECT_EQ(imported.work.metadata, nullptr) << "an archive has no place for metadata";
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, WorkRoundTrip, ::testing::Values(1u, 2u, 3u, 4u, 5u));

}  // namespace
}  // namespace lupora::testing
