#include "app/Language.h"

#include "app/QtFrench.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QSettings>
#include <QTranslator>

namespace lupora::app {
namespace {

const QString kLanguageKey = QStringLiteral("langue");

Language spoken = Language::French;

// The program's English texts, loaded the first time they are asked for from the translation
// built into the program, and kept by the application.
QPointer<QTranslator>& englishTranslator() {
    static QPointer<QTranslator> translator;
    return translator;
}

QTranslator* loadedEnglish() {
    QPointer<QTranslator>& translator = englishTranslator();
    if (translator.isNull()) {
        auto* loaded = new QTranslator(QCoreApplication::instance());
        if (!loaded->load(QStringLiteral(":/i18n/lupora_en.qm"))) {
            delete loaded;
            return nullptr;
        }
        translator = loaded;
    }
    return translator;
}

}  // namespace

Language storedLanguage(const QSettings& settings) {
    // Only the text the program writes: a value of another type is no choice.
    const QVariant value = settings.value(kLanguageKey);
    return value.typeId() == QMetaType::QString && value.toString() == QLatin1String("en")
               ? Language::English
               : Language::French;
}

void storeLanguage(QSettings& settings, Language language) {
    settings.setValue(kLanguageKey,
                      language == Language::English ? QStringLiteral("en") : QStringLiteral("fr"));
}

bool speak(Language language) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        return false;
    }
    if (language == Language::English) {
        if (QTranslator* translator = loadedEnglish()) {
            stopQtInFrench();
            // Installed once: a second installation would only stack the same texts.
            QCoreApplication::removeTranslator(translator);
            QCoreApplication::installTranslator(translator);
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
            spoken = Language::English;
            return true;
        }
    }
    if (!englishTranslator().isNull()) {
        QCoreApplication::removeTranslator(englishTranslator());
    }
    spoken = Language::French;
    if (!speakQtInFrench(*application)) {
        // Qt speaks English, as it does when its French translations are missing.
        QLocale::setDefault(QLocale::system());
    }
    return language == Language::French;
}

Language spokenLanguage() {
    return spoken;
}

}  // namespace lupora::app
