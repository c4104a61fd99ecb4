#include "app/QtFrench.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace lupora::app {
namespace {

// Loaded once and kept by the application; installed while the program speaks French.
QPointer<QTranslator>& qtFrench() {
    static QPointer<QTranslator> translator;
    return translator;
}

// Qt 6 says a file's kind ("Folder", "Drive") under a context of its own that the French file
// Debian ships does not have yet; it has the same texts under the file dialog's.
class MovedTexts final : public QTranslator {
  public:
    MovedTexts(const QTranslator& french, QObject* parent) : QTranslator(parent), french_(french) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) {
            return {};
        }
        return french_.translate("QFileDialog", source, disambiguation, n);
    }

  private:
    const QTranslator& french_;
};

QPointer<QTranslator>& movedTexts() {
    static QPointer<QTranslator> translator;
    return translator;
}

bool installed = false;

}  // namespace

bool speakQtInFrench(QCoreApplication& application) {
    QPointer<QTranslator>& translator = qtFrench();
    const QLocale french(QLocale::French, QLocale::France);
    if (translator.isNull()) {
        auto* loaded = new QTranslator(&application);
        if (!loaded->load(french, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete loaded;
            return false;
        }
        translator = loaded;
        movedTexts() = new MovedTexts(*loaded, loaded);
        installed = false;
    }
    if (!installed) {
        QCoreApplication::installTranslator(translator);
        QCoreApplication::installTranslator(movedTexts());
        installed = true;
    }
    // Numbers, dates and sizes in the dialogs follow too ("2,03 Mio", "16 déc.").
    QLocale::setDefault(french);
    return true;
}

void stopQtInFrench() {
    if (installed && !qtFrench().isNull()) {
        QCoreApplication::removeTranslator(movedTexts());
        QCoreApplication::removeTranslator(qtFrench());
    }
    installed = false;
}

bool qtSpeaksFrench() {
    return installed && !qtFrench().isNull();
}

}  // namespace lupora::app
