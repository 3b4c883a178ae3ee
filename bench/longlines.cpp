// SPDX-License-Identifier: MIT
#include "longlines.h"

#include <QRandomGenerator>

namespace {

// Words drawn at random from `words`, each followed by a space, now and then by a comma or a
// full stop, until `size` bytes (cut back to a whole character).
QByteArray wordsLine(qsizetype size, const std::vector<const char *> &words, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes;
    bytes.reserve(size + 64);
    while (bytes.size() < size) {
        bytes += words[random.bounded(int(words.size()))];
        const int mark = random.bounded(20);
        bytes += mark == 0 ? ", " : mark == 1 ? ". " : " ";
    }
    bytes.truncate(size);
    while (!bytes.isEmpty() && (uchar(bytes.back()) & 0xC0) == 0x80)
        bytes.chop(1);
    if (!bytes.isEmpty() && uchar(bytes.back()) >= 0xC0)
        bytes.chop(1);
    return bytes;
}

} // namespace

std::vector<LongLine> longLines(qsizetype size)
{
    QRandomGenerator random(23);
    QByteArray letters(size, Qt::Uninitialized);
    const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (char &c : letters)
        c = alphabet[random.bounded(36)];

    // Common English words, those with ligatures among them as often as in prose.
    const std::vector<const char *> english
        = {"the",    "of",     "and",      "to",     "in",     "is",    "that",  "for",
           "it",     "as",     "with",     "was",    "on",     "be",    "by",    "this",
           "first",  "office", "find",     "flow",   "life",   "off",   "file",  "after",
           "waffle", "affair", "official", "effect", "field",  "floor", "often", "staff",
           "from",   "which",  "people",   "would",  "there",  "their", "about", "other",
           "window", "dialog", "picture",  "colour", "text",   "save",  "open",  "button",
           "Yes",    "To",     "Value",    "Aware",  "AVATAR", "LT",    "Type",  "We"};
    // Russian words with a few English ones that hold no ligature.
    const std::vector<const char *> russian
        = {"диалог", "файл",   "текст",  "открыть",   "сохранить", "цвет",   "шрифт",
           "число",  "строка", "окно",   "кнопка",    "и",         "в",      "на",
           "работа", "с",      "один",   "календарь", "Тулимов",   "группа", "Выполнил",
           "text",   "dialog", "colour", "window",    "open",      "save",   "button"};
    QByteArray abc(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        abc[i] = char('a' + i % 26);
    std::vector<LongLine> lines;
    lines.push_back({"random a-z and 0-9, no spaces", letters});
    lines.push_back({"English words", wordsLine(size, english, 17)});
    lines.push_back({"Russian words", wordsLine(size, russian, 19)});
    lines.push_back({"\"abc...xyz\" repeated", abc});
    return lines;
}
