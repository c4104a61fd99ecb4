#include "app/QtFrench.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace lupora::app {

bool speakQtInFrench(QCoreApplication& application) {
    auto* translator = new QTranslator(&application);
    const QLocale french(QLocale::French, QLocale::France);
    if (!translator->load(french, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    // Numbers, dates and sizes in the dialogs follow too ("2,03 Mio", "16 déc.").
    QLocale::setDefault(french);
    return true;
}

}  // namespace lupora::app
