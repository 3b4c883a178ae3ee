// SPDX-License-Identifier: MIT
#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

// Replaces the translator of the previous call; the old one goes first, so a failed load leaves
// none installed.
void InstallQtTranslations(const QLocale &locale)
{
    // Turns null if the application deletes its child translator first, so the delete below never
    // meets a dangling pointer.
    static QPointer<QTranslator> installed;
    delete installed.data();
    auto *translator = new QTranslator(QCoreApplication::instance());
    // Tries the locale's UI languages in turn: qtbase_ru_RU.qm, qtbase_ru.qm, ...
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
}
