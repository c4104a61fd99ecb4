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
        installed = false;
    }
    if (!installed) {
        QCoreApplication::installTranslator(translator);
        installed = true;
    }
    // Numbers, dates and sizes in the dialogs follow too ("2,03 Mio", "16 déc.").
    QLocale::setDefault(french);
    return true;
}

void stopQtInFrench() {
    if (installed && !qtFrench().isNull()) {
        QCoreApplication::removeTranslator(qtFrench());
    }
    installed = false;
}

bool qtSpeaksFrench() {
    return installed && !qtFrench().isNull();
}

}  // namespace lupora::app
