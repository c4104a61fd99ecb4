// The clipboard through the window's keys, and the work kept inside a saved PNG: what is copied
// is the final picture, what is pasted is a new background undone in one step, and a PNG saved
// with the choice opens with its callouts editable.

#include "FormFixture.h"
#include "ViewEvents.h"
#include "app/ClipboardCommands.h"
#include "app/PictureOptions.h"
#include "archive/ArchiveFixtures.h"
#include "archive/PngWork.h"
#include "messages/Messages.h"
#include "pictures/FinalPicture.h"
#include "platform/ErrorTexts.h"
#include "support/Pixels.h"

#include <QAbstractSpinBox>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>

#include <gtest/gtest.h>

#include <zlib.h>

namespace lupora::testing {
namespace {

// A key pressed in the main window. The offscreen platform gives the window back its focus
// after a dialog or a progress box only when told, as a window manager would.
void keys(ShownForm& shown, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    // Without an active window the key would not reach the window's shortcuts, and the test would
    // see no effect at all.
    if (QApplication::activeWindow() != shown.form.get()) {
        QApplication::setActiveWindow(shown.form.get());
    }
    QTest::keyClick(shown.form.get(), key, modifiers);
}

// Puts `data` on the clipboard, as another program would.
void offer(QMimeData* data) {
    // The clipboard takes ownership of the data, so callers allocate it with new and must neither
    // delete nor reuse it.
    QGuiApplication::clipboard()->setMimeData(data);
}

void offerText(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    offer(data);
}

// Offers the files as local URLs, the form in which file managers hand over copied files.
void offerFiles(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    data->setUrls(urls);
    offer(data);
}

// Each test gets its own window and temporary folder, but the clipboard belongs to the whole
// process and keeps what an earlier test left there.
class Clipboard : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running without a folder.
        ASSERT_TRUE(folder.isValid());
        // The scratch files go into this test's own folder, so that expectNoPastedFileLeft sees no
        // file of another run.
        shown.form->commands().scratchFolderBase = folder.filePath("program");
        QDir().mkpath(shown.form->commands().scratchFolderBase);
        // A known start: a text that is neither picture nor file. Tests later look for it to show
        // that a refused copy left the clipboard alone.
        offerText(QStringLiteral("rien"));
        // These tests replace the work on purpose: the question before an open or an import over
        // unexported work is answered "Continuer sans exporter".
        shown.dialogs.choiceWhenNoneQueued = 1;
    }

    // Writes a picture of the given size into the test's folder, replacing one of the same name.
    // PNG loses nothing, so the pixels can be compared exactly once it is opened.
    QString photo(const char* name, int width, int height) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        // Not an ASSERT, which can only be used in a function returning void.
        EXPECT_TRUE(positionCoded(width, height).save(path, "PNG"));
        return path;
    }

    // A photo opened by its command, and one pair pressed on it at zoom 35.
    void photoWithAPair() {
        // The answer is queued before the click, because the file dialog asks for it while the
        // click is being handled.
        shown.dialogs.queueFile(photo("photo.png", 120, 80));
        shown.form->ui.openButton->click();
        // Four presses make a pair: small centre, small radius, big centre, big radius. Divided by
        // 0.35 they fall near picture (20, 20), (26, 20), (80, 49) and (89, 49), well inside the
        // 120 x 80 photo.
        for (const auto& [x, y] : {std::pair{7, 7}, {9, 7}, {28, 17}, {31, 17}}) {
            pressView(*shown.form, x, y);
        }
        // A fatal failure here leaves only this helper; the calling test goes on.
        ASSERT_EQ(shown.doc.work.callouts.size(), 1u);
    }

    // What the window's work and history are, to check that nothing changed.
    struct State {
        QImage background;
        std::size_t callouts;
        int steps;
    };
    State state() const {
        // The copy has pixels of its own, so nothing done later to the document's background can
        // reach it.
        return {shown.doc.work.background.copy(), shown.doc.work.callouts.size(),
                shown.form->history().stack().count()};
    }
    void expectUnchanged(const State& before) {
        // firstDifference gives an empty text when two pictures are the same.
        EXPECT_EQ(firstDifference(shown.doc.work.background, before.background), QString());
        // Only the number of callouts is compared, not their circles.
        EXPECT_EQ(shown.doc.work.callouts.size(), before.callouts);
        EXPECT_EQ(shown.form->history().stack().count(), before.steps);
    }

    // Nothing is left beside the scratch folder once a paste is over.
    void expectNoPastedFileLeft() {
        QStringList left = QDir(shown.form->commands().scratchFolderBase)
                               .entryList(QDir::Files | QDir::NoDotAndDotDot);
        // These two may be present and are left out of the check; another file left in the folder
        // fails it.
        left.removeAll(QStringLiteral("export.lock"));
        left.removeAll(QStringLiteral("export.lup"));
        EXPECT_EQ(left, QStringList());
    }

    // Declared before the window, hence destroyed after it: the folder still exists while the
    // window closes.
    QTemporaryDir folder;
    ShownForm shown;
};

TEST_F(Clipboard, CopyThenPasteGivesTheFinalPicturesPixelsAndOneUndoBringsTheWorkBack) {
    photoWithAPair();
    const QImage photoPixels = shown.doc.work.background.copy();
    // The expected result, composed before the copy from the same work. It serves both for what is
    // copied and, later, for the background after the paste.
    const QImage final = pictures::composeFinalPicture(shown.doc.work);

    keys(shown, Qt::Key_C);
    // The clipboard keeps ownership of this object, and replacing its content makes the pointer
    // stale, so it is fetched again after the next copy.
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->hasFormat(QStringLiteral("image/png")));
    EXPECT_TRUE(copied->hasImage());
    // The copy offers the picture twice, as PNG bytes and as Qt's own image; both are brought to
    // RGB32 before the comparison, since decoding may give another format.
    const QImage asPng = QImage::fromData(copied->data(QStringLiteral("image/png")), "PNG");
    EXPECT_EQ(firstDifference(asPng.convertToFormat(QImage::Format_RGB32), final), QString());
    EXPECT_EQ(firstDifference(
                  qvariant_cast<QImage>(copied->imageData()).convertToFormat(QImage::Format_RGB32),
                  final),
              QString());
    EXPECT_TRUE(shown.dialogs.messages.isEmpty()) << shown.dialogs.messages.join('|').toStdString();
    // Ctrl+Maj+C copies the same picture, with the SVG document beside it, as its type and as
    // text: the one the save as .svg writes.
    offerText(QStringLiteral("rien"));
    // The clipboard was given a plain text just before, so what is found now can only come from
    // this second copy.
    keys(shown, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QMimeData* withSvg = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(firstDifference(QImage::fromData(withSvg->data(QStringLiteral("image/png")), "PNG")
                                  .convertToFormat(QImage::Format_RGB32),
                              final),
              QString());
    const QByteArray svg = withSvg->data(QStringLiteral("image/svg+xml"));
    EXPECT_TRUE(svg.contains("<svg")) << svg.left(200).toStdString();
    EXPECT_TRUE(svg.contains("<path")) << "the outlines and connectors as paths";
    // The text is the same document as the SVG type, so it can be pasted into a text editor.
    EXPECT_EQ(withSvg->text(), QString::fromUtf8(svg));

    // The work has a callout: the paste asks first, and a "no" changes nothing.
    const State before = state();
    // No answer is queued for this question, and the scripted dialogs then count it as a "no".
    keys(shown, Qt::Key_V);
    EXPECT_EQ(shown.dialogs.questions, QStringList{messages::pasteOverCalloutsQuestion()});
    expectUnchanged(before);

    shown.dialogs.queueConfirm(true);
    keys(shown, Qt::Key_V);
    ASSERT_TRUE(shown.dialogs.errors.isEmpty()) << shown.dialogs.errors.join('|').toStdString();
    // The clipboard still holds the SVG and its text beside the PNG; the paste takes the picture.
    EXPECT_EQ(firstDifference(shown.doc.work.background, final), QString());
    EXPECT_TRUE(shown.doc.work.callouts.empty());
    EXPECT_EQ(shown.doc.entry.step, 1);
    // Replacing the background and dropping the callouts make one step together, so one undo
    // brings both back.
    EXPECT_EQ(shown.form->history().stack().count(), before.steps + 1);
    EXPECT_EQ(shown.form->ui.undoButton->text(), "Annuler : collage d'une image");
    expectNoPastedFileLeft();

    keys(shown, Qt::Key_Z);
    EXPECT_EQ(firstDifference(shown.doc.work.background, photoPixels), QString());
    ASSERT_EQ(shown.doc.work.callouts.size(), 1u) << "the work before the paste, in one step";
    // Redo needs no clipboard: the pasted picture comes back from the history.
    keys(shown, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(firstDifference(shown.doc.work.background, final), QString());
    EXPECT_TRUE(shown.doc.work.callouts.empty());
}

// A picture that only the platform's own type holds (a bitmap on Windows) pastes too, and a
// work without callouts is replaced without a question, as opening a photo replaces it.
TEST_F(Clipboard, APictureOfThePlatformsTypeIsPastedWithoutAQuestionOverAPlainPhoto) {
    shown.dialogs.queueFile(photo("photo.png", 60, 40));
    shown.form->ui.openButton->click();
    auto* data = new QMimeData;
    // Only Qt's image is set, with no PNG bytes beside it, so the paste cannot rely on an
    // image/png entry.
    data->setImageData(positionCoded(33, 22));
    offer(data);
    keys(shown, Qt::Key_V);
    EXPECT_TRUE(shown.dialogs.questions.isEmpty());
    ASSERT_TRUE(shown.dialogs.errors.isEmpty()) << shown.dialogs.errors.join('|').toStdString();
    EXPECT_EQ(firstDifference(shown.doc.work.background, positionCoded(33, 22)), QString());
    // 33 x 0.35 = 11.55, rounded to 12: the view has taken the size of the pasted picture.
    EXPECT_EQ(shown.form->ui.view->deviceWidth(), 12) << "the view sized at zoom 35";
    expectNoPastedFileLeft();

    // A JPEG offered as such goes through the photo reader too.
    QByteArray jpeg;
    // The buffer writes into the byte array above, which must outlive it.
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(positionCoded(40, 24).save(&buffer, "JPEG", 95));
    auto* photoData = new QMimeData;
    photoData->setData(QStringLiteral("image/jpeg"), jpeg);
    offer(photoData);
    keys(shown, Qt::Key_V);
    ASSERT_TRUE(shown.dialogs.errors.isEmpty()) << shown.dialogs.errors.join('|').toStdString();
    // JPEG loses detail, so only the size is compared, not the pixels.
    EXPECT_EQ(shown.doc.work.background.width(), 40);
    EXPECT_EQ(shown.doc.work.background.height(), 24);
}

TEST_F(Clipboard, NothingUsableIsToldAndTheWorkStaysAsItWas) {
    // No picture is open yet, so there is nothing to copy.
    keys(shown, Qt::Key_C);
    EXPECT_EQ(shown.dialogs.messages, QStringList{"Erreur ! Pas d'image à copier !"});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "rien") << "the clipboard left alone";

    photoWithAPair();
    const State before = state();
    shown.dialogs.messages.clear();
    // The clipboard still holds the text "rien" from the start of the test, which is not something
    // to paste.
    keys(shown, Qt::Key_V);
    EXPECT_EQ(shown.dialogs.messages,
              QStringList{"Rien à coller : le presse-papiers ne contient ni image, ni photo ou "
                          "fichier modifiable (.lup) copié depuis le gestionnaire de fichiers."});
    // What the clipboard holds is looked at before the question about the callouts, so the user is
    // not asked in vain.
    EXPECT_TRUE(shown.dialogs.questions.isEmpty()) << "nothing to ask about";
    expectUnchanged(before);

    // Two files are refused as a whole; neither of them is opened.
    offerFiles({photo("a.png", 10, 10), photo("b.png", 20, 20)});
    shown.dialogs.messages.clear();
    keys(shown, Qt::Key_V);
    EXPECT_EQ(shown.dialogs.messages,
              QStringList{"Le presse-papiers contient 2 fichiers : copiez-en un seul pour le "
                          "coller."});
    expectUnchanged(before);

    // Bytes that call themselves a picture: the picture reader's own message.
    auto* garbage = new QMimeData;
    garbage->setData(QStringLiteral("image/png"), QByteArray(500, 'x'));
    offer(garbage);
    // The type alone makes the paste look possible, so the question comes first and needs a "yes"
    // for the bytes to be read at all.
    shown.dialogs.queueConfirm(true);
    keys(shown, Qt::Key_V);
    EXPECT_EQ(shown.dialogs.errors, QStringList{platform::texts::unknownPictureFormat()});
    expectUnchanged(before);
    expectNoPastedFileLeft();

    // A picture too big for the program, told by its header before any pixel is made: a PNG
    // that says 60000 x 60000.
    const auto chunk = [](const QByteArray& typeAndData) {
        QByteArray bytes(4, '\0');
        // The length counts the data without the type: "IEND" alone gives 4 - 4 = 0.
        qToBigEndian(static_cast<quint32>(typeAndData.size() - 4), bytes.data());
        QByteArray crc(4, '\0');
        qToBigEndian(
            static_cast<quint32>(crc32(0L, reinterpret_cast<const Bytef*>(typeAndData.constData()),
                                       static_cast<uInt>(typeAndData.size()))),
            crc.data());
        return bytes + typeAndData + crc;
    };
    const QByteArray huge = QByteArray::fromHex("89504e470d0a1a0a") +
                            chunk(QByteArray::fromHex("494844520000ea600000ea600802000000")) +
                            chunk(QByteArray("IDAT") + qCompress(QByteArray(64, '\0')).mid(4)) +
                            chunk("IEND");
    auto* tooBig = new QMimeData;
    tooBig->setData(QStringLiteral("image/png"), huge);
    offer(tooBig);
    shown.dialogs.errors.clear();
    shown.dialogs.queueConfirm(true);
    keys(shown, Qt::Key_V);
    // Fatal, because the next check reads the first error.
    ASSERT_EQ(shown.dialogs.errors.size(), 1);
    EXPECT_TRUE(shown.dialogs.errors[0].startsWith(
        QString::fromUtf8("L'image est trop grande : 60000 × 60000 pixels")))
        << shown.dialogs.errors[0].toStdString();
    expectUnchanged(before);
    expectNoPastedFileLeft();
}

// The limit is lowered to meet it with a small picture: the same road a 480-megapixel panorama
// takes at 200 million.
TEST_F(Clipboard, APictureBeyondTheLimitIsNotCopiedAndTheMessageSaysSo) {
    // 2000 x 1001 is 2,002,000 pixels, just over the lowered limit of 2,000,000.
    shown.dialogs.queueFile(photo("wide.png", 2000, 1001));
    shown.form->ui.openButton->click();
    shown.form->clipboard().maxPixels = 2'000'000;
    keys(shown, Qt::Key_C);
    ASSERT_EQ(shown.dialogs.messages.size(), 1);
    EXPECT_EQ(shown.dialogs.messages[0],
              QString::fromUtf8("L'image finale est trop grande pour le presse-papiers : 2000 × "
                                "1001 pixels, au plus 2 millions de pixels. Enregistrez-la plutôt "
                                "avec « Enregistrer l'image finale »."));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "rien");

    // The limit itself is allowed: a picture of exactly that many pixels is copied.
    shown.form->clipboard().maxPixels = 2000 * 1001;
    keys(shown, Qt::Key_C);
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage()) << "just within the limit";
    // The lowered value belongs to this window only; this checks the limit the program really
    // uses.
    EXPECT_EQ(app::kMaxClipboardPixels, 200'000'000);
}

// A field being typed in keeps the keys for its own text: the work and the clipboard's picture
// are left alone.
TEST_F(Clipboard, InATextFieldTheKeysCopyAndPasteItsText) {
    photoWithAPair();
    const State before = state();
    // A text the pen width accepts, so that the paste shows in the field.
    offerText(QStringLiteral("7"));
    QAbstractSpinBox* field = shown.form->ui.penWidthField;
    field->setFocus();
    // Selecting everything first makes the paste replace the old value instead of adding to it.
    // The keys go to the field, not to the window as with keys().
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "7");
    EXPECT_TRUE(shown.dialogs.questions.isEmpty());
    EXPECT_TRUE(shown.dialogs.messages.isEmpty()) << shown.dialogs.messages.join('|').toStdString();
    EXPECT_EQ(firstDifference(shown.doc.work.background, before.background), QString());
    EXPECT_EQ(shown.doc.work.callouts.size(), 1u);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    // Copying in the field puts its text on the clipboard and not the final picture, although a
    // picture is open.
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasImage());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "7");
}

TEST_F(Clipboard, AFileCopiedInTheFileManagerOpensAsIfDropped) {
    offerFiles({photo("photo.png", 50, 40)});
    keys(shown, Qt::Key_V);
    ASSERT_TRUE(shown.dialogs.errors.isEmpty()) << shown.dialogs.errors.join('|').toStdString();
    EXPECT_EQ(shown.doc.work.background.width(), 50);

    // GNOME's own form of the same.
    auto* gnome = new QMimeData;
    // Here the first line names the operation and the file's URL follows it; no ordinary URL list
    // is set beside it.
    gnome->setData(QStringLiteral("x-special/gnome-copied-files"),
                   "copy\n" + QUrl::fromLocalFile(photo("other.png", 30, 20)).toEncoded());
    offer(gnome);
    keys(shown, Qt::Key_V);
    EXPECT_EQ(shown.doc.work.background.width(), 30);

    // Writes photo.png again, now 120 x 80; that width tells further down that the archive's work
    // has come back.
    photoWithAPair();
    const QString archive = folder.filePath("travail.lup");
    shown.dialogs.queueFile(archive);
    shown.form->ui.exportButton->click();
    // Another photo replaces the exported work, so a callout found after the paste can only come
    // from the archive.
    shown.dialogs.queueFile(photo("third.png", 70, 20));
    shown.form->ui.openButton->click();
    ASSERT_TRUE(shown.doc.work.callouts.empty());
    offerFiles({archive});
    keys(shown, Qt::Key_V);
    // A pasted archive goes through the import, with the import's own message.
    EXPECT_EQ(shown.dialogs.messages.last(), QString::fromUtf8("Importé !"));
    EXPECT_EQ(shown.doc.work.background.width(), 120);
    EXPECT_EQ(shown.doc.work.callouts.size(), 1u);
}

// "Garder le travail modifiable dans les images PNG", chosen in the options.
class WorkInPng : public Clipboard {
  protected:
    void keepWorkInPngs(bool keep) {
        // The function runs on the options dialog when it opens, ticking or clearing the box and
        // accepting as a user would.
        shown.dialogs.queueOptionsAnswer([keep](app::OptionsDialog& dialog) {
            dialog.embedWorkBox->setChecked(keep);
            dialog.accept();
        });
        shown.form->ui.optionsButton->click();
        ASSERT_EQ(shown.form->pictureOptions().embedWork, keep);
    }

    // Saves the final picture under this name and returns its full path. Nothing but the extension
    // in the name tells a PNG save from a JPEG one.
    QString save(const char* name) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        shown.dialogs.queueFile(path);
        shown.form->ui.saveButton->click();
        EXPECT_EQ(shown.dialogs.messages.last(), QString::fromUtf8("Enregistré !"));
        return path;
    }

    // Opens through the picture command, not the import, so a PNG that carries a work has to be
    // recognised by its content.
    void open(const QString& path) {
        shown.dialogs.queueFile(path);
        shown.form->ui.openButton->click();
    }
};

TEST_F(WorkInPng, IsOffByDefaultThenTheSavedPngOpensWithItsCalloutsEditable) {
    EXPECT_FALSE(shown.form->pictureOptions().embedWork);
    photoWithAPair();
    const QString plain = save("plain.png");
    EXPECT_FALSE(archive::carriesWork(plain));

    keepWorkInPngs(true);
    // Changed before the save, so that the reopened file is checked for the pen width as well as
    // for the circles.
    shown.form->ui.penWidthField->setValue(6);
    // Copied by value, since opening other files replaces the document's callouts.
    const document::Callout pair = shown.doc.work.callouts[0];
    const QImage final = pictures::composeFinalPicture(shown.doc.work);
    const QString carrier = save("carrier.png");
    EXPECT_TRUE(archive::carriesWork(carrier));
    EXPECT_FALSE(shown.form->history().unsaved()) << "the PNG holds the work as an export does";
    EXPECT_EQ(firstDifference(QImage(carrier).convertToFormat(QImage::Format_RGB32), final),
              QString());
    // The option is still on here, so it is the format that keeps the work out.
    const QString jpeg = save("carrier.jpg");
    EXPECT_FALSE(archive::carriesWork(jpeg)) << "only a PNG carries the work";

    // Empties the callouts, so that the pair found after the next open comes from the carrier.
    open(plain);
    EXPECT_TRUE(shown.doc.work.callouts.empty()) << "a plain PNG is a photo";
    open(carrier);
    ASSERT_TRUE(shown.dialogs.errors.isEmpty()) << shown.dialogs.errors.join('|').toStdString();
    ASSERT_EQ(shown.doc.work.callouts.size(), 1u);
    EXPECT_EQ(shown.doc.work.callouts[0], pair);
    EXPECT_EQ(shown.form->ui.penWidthField->value(), 6);
    EXPECT_EQ(firstDifference(pictures::composeFinalPicture(shown.doc.work), final), QString());
    // Recorded as an import although the open command was used, as the whole work is replaced and
    // not only the photo.
    EXPECT_EQ(shown.form->ui.undoButton->text(), "Annuler : import");
    EXPECT_FALSE(shown.form->history().unsaved());
    EXPECT_EQ(shown.form->commands().savePictureDialog.fileName, carrier)
        << "saving again proposes the same picture";

    // The import command and a file handed over read it the same way.
    open(plain);
    shown.dialogs.queueFile(carrier);
    shown.form->ui.importButton->click();
    EXPECT_EQ(shown.dialogs.messages.last(), QString::fromUtf8("Importé !"));
    EXPECT_EQ(shown.doc.work.callouts.size(), 1u);
    open(plain);
    shown.form->openGiven(carrier);
    EXPECT_EQ(shown.doc.work.callouts.size(), 1u);

    // With the option off again the same work is saved as a plain picture.
    keepWorkInPngs(false);
    EXPECT_FALSE(archive::carriesWork(save("again.png")));
}

TEST_F(WorkInPng, ADamagedWorkIsToldAndThePictureOpensAsAPhotoOneStepAway) {
    keepWorkInPngs(true);
    photoWithAPair();
    const QString carrier = save("carrier.png");
    QByteArray bytes = readBytes(carrier);
    // Finds the chunk by its type in the raw bytes; -1 would mean that the PNG carries no work,
    // which the next check turns into a failure.
    const qsizetype work = bytes.indexOf(archive::kWorkChunkType);
    ASSERT_GT(work, 0);
    // Flips one bit inside the chunk's data. The lengths stay right, so the rest of the PNG can
    // still be read, but the chunk's checksum no longer matches.
    bytes[work + 200] = static_cast<char>(bytes[work + 200] ^ 0x40);
    writeBytes(carrier, bytes);

    // Puts another photo in place, so that the undo at the end has a different picture to return
    // to.
    open(photo("other.png", 50, 40));
    const QImage before = shown.doc.work.background.copy();
    shown.dialogs.messages.clear();
    open(carrier);
    // One message tells of the damage, and the picture opens all the same, without an error.
    ASSERT_EQ(shown.dialogs.messages.size(), 1) << shown.dialogs.messages.join('|').toStdString();
    EXPECT_EQ(shown.dialogs.messages[0],
              QString::fromUtf8("Le travail modifiable gardé dans cette image n'a pas pu être lu : "
                                "l'image est ouverte comme une photo.\rLe travail modifiable "
                                "contenu dans l'image est endommagé (erreur de CRC dans un bloc "
                                "« loUP »)."));
    EXPECT_EQ(shown.doc.work.background.width(), 120) << "the final picture, as a photo";
    EXPECT_TRUE(shown.doc.work.callouts.empty());
    // Named as the opening of a photo, where a readable work would have given "import".
    EXPECT_EQ(shown.form->ui.undoButton->text(), "Annuler : ouverture d'une image");
    keys(shown, Qt::Key_Z);
    EXPECT_EQ(firstDifference(shown.doc.work.background, before), QString()) << "nothing lost";
    QStringList beside = QDir(shown.form->commands().scratchFolderBase)
                             .entryList(QDir::Files | QDir::NoDotAndDotDot);
    // The archive taken out of the PNG for reading must be removed even when reading it fails.
    EXPECT_FALSE(beside.contains(QStringLiteral("travail-png.lup")))
        << beside.join(' ').toStdString();
}

}  // namespace
}  // namespace lupora::testing
