// SPDX-License-Identifier: MIT
#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {

// Replaces the catalogue `installed` with `name`'s in the first of `locales`' languages that has
// one in `folder`, if any.
void replaceCatalogue(QPointer<QTranslator> &installed, const QList<QLocale> &locales,
                      const QString &name, const QString &folder)
{
    delete installed.data();
    auto *translator = new QTranslator(QCoreApplication::instance());
    for (const QLocale &locale : locales) {
        // Tries the locale's UI languages in turn: qtbase_ru_RU.qm, qtbase_ru.qm, ...
        if (translator->load(locale, name, QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            installed = translator;
            return;
        }
    }
    delete translator;
}

} // namespace

void installTranslations(const QLocale &locale)
{
    static QPointer<QTranslator> qt;
    static QPointer<QTranslator> program;
    replaceCatalogue(qt, {locale}, QStringLiteral("qtbase"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Languages the program has no words in get its English ones, plurals included.
    replaceCatalogue(program, {locale, QLocale(QLocale::English)}, QStringLiteral("project1"),
                     QStringLiteral(":/i18n"));
}
