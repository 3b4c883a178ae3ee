// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>

// Qt's own texts (the buttons and labels of its file, colour and message dialogs, the labels the
// font dialog shares with Qt's) in the language of `locale`, from Qt's translations folder. Takes
// the place of the translation installed before; a language Qt has no translation for leaves
// Qt's English texts. The program's own captions and messages are never translated.
void InstallQtTranslations(const QLocale &locale);
