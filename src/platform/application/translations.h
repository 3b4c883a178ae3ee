// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>

// The texts of Qt and of the program in the language of `locale`: Qt's own (the buttons and
// labels of its file, colour and message dialogs, the labels the font dialog shares with Qt's)
// from Qt's translations folder, the program's own words (what screen readers are told, the font
// window's labels, the program's own messages) from the catalogues built into the program. Takes
// the place of the translations installed before. A language without a catalogue leaves Qt's
// English texts and gives the program's English words. The captions and messages that the form
// and the components give never change.
void installTranslations(const QLocale &locale);
