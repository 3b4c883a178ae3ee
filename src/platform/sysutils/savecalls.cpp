// SPDX-License-Identifier: MIT
#include "savecalls.h"

#include <QRandomGenerator>

namespace SaveCalls {

QString takeFreeName(const QString &folder, const QString &targetName, const QString &suffix,
                     const std::function<Attempt(const QString &)> &make)
{
    // 26 + 26 + 10 = 62 characters, the bound of the draw below, which so never picks the closing
    // null.
    static constexpr char letters[]
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString kept = targetName;
    // The dot and the suffix count towards the limit too; a surrogate pair goes whole, both units
    // at once.
    while (!kept.isEmpty() && !nameFits(folder, u'.' + kept + suffix))
        kept.chop(kept.size() >= 2 && kept.back().isLowSurrogate() ? 2 : 1);
    const QString pattern = folder + QStringLiteral("/.") + kept + suffix;
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = pattern;
        // The suffix comes last, so ".old-XXXXXX" keeps its ".old-" and only the X's change.
        for (qsizetype i = name.size() - 6; i < name.size(); ++i)
            name[i] = QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
        const Attempt made = make(name);
        if (made == Attempt::Made)
            return name;
        // Only a taken name is worth another draw.
        if (made == Attempt::Failed)
            break;
    }
    return QString();
}

} // namespace SaveCalls
