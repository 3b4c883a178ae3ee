// SPDX-License-Identifier: MIT
// Another program on the same X display: reads the primary selection ("primary") or the clipboard
// ("clipboard") as any program pasting from it would, and writes its text to stdout as UTF-8.
// Exit codes: 0 with the text, 2 when the selection holds no text, 64 on a wrong argument.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2
        || (arguments[1] != QLatin1String("primary")
            && arguments[1] != QLatin1String("clipboard"))) {
        std::fputs("usage: selectionreader primary|clipboard\n", stderr);
        return 64;
    }
    const QClipboard::Mode mode
        = arguments[1] == QLatin1String("primary") ? QClipboard::Selection : QClipboard::Clipboard;
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData(mode);
    if (!mime || !mime->hasText())
        return 2;
    const QByteArray text = mime->text().toUtf8();
    return std::fwrite(text.constData(), 1, size_t(text.size()), stdout) == size_t(text.size())
            && std::fflush(stdout) == 0
        ? 0
        : 1;
}
