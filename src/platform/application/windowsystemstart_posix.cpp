// SPDX-License-Identifier: MIT
#include "windowsystemstart.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Puts a message handler in place while Qt starts the window system, and keeps each non-fatal
// message in a list. A fatal message ends the process with one line composed from the environment,
// the held messages and the fatal text itself. If the start succeeds, the end call restores the
// former handler and replays the list in order. State is global because a message handler is a
// plain function; the two calls must come as a pair.
struct HeldMessage
{
    QtMsgType type;
    // A copy, because the context's pointer need not outlive the handler call.
    QByteArray category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
QByteArray programName;
QList<HeldMessage> heldMessages;

// What the user asked for, in the variables that name a display.
QString displayNamed()
{
    QStringList named;
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        // A variable set to an empty value counts too and is listed as "DISPLAY=".
        if (qEnvironmentVariableIsSet(name))
            named << QStringLiteral("%1=%2").arg(QLatin1String(name), qEnvironmentVariable(name));
    }
    return named.join(QStringLiteral(", "));
}

// The platform plugin that was asked for and not found, as Qt named it; empty when it was found.
QString missingPlugin()
{
    static const QRegularExpression notFound(
        QStringLiteral("^Could not find the Qt platform plugin \"([^\"]*)\""));
    // Qt reports the missing plugin in a message before the fatal one, so it is looked for among
    // those held.
    for (const HeldMessage &message : std::as_const(heldMessages)) {
        const QRegularExpressionMatch match = notFound.match(message.text);
        if (match.hasMatch())
            return match.captured(1);
    }
    return {};
}

// The platform plugins Qt says it has, from its last words, in alphabetical order.
QString availablePlugins(const QString &fatalText)
{
    static const QRegularExpression available(
        QStringLiteral("Available platform plugins are: ([^\n]*)"));
    QStringList plugins = available.match(fatalText).captured(1).split(u',', Qt::SkipEmptyParts);
    // The list ends in a full stop: "xcb, wayland." splits into "xcb" and " wayland.", and comes
    // out as "wayland, xcb". Without a match the list is empty and the result is "none".
    for (QString &plugin : plugins) {
        plugin = plugin.trimmed();
        if (plugin.endsWith(u'.'))
            plugin.chop(1);
    }
    plugins.sort();
    return plugins.isEmpty() ? QStringLiteral("none") : plugins.join(QStringLiteral(", "));
}

void watch(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        heldMessages.append({type, QByteArray(context.category), text});
        return;
    }
    const QString named = displayNamed();
    const QString plugin = missingPlugin();
    // A missing plugin is named first, since then no display was tried. Otherwise the text depends
    // on whether any of the variables is set.
    const QString line = !plugin.isEmpty()
        ? QStringLiteral("%1: the platform plugin \"%2\" is not available to show the window on%3; "
                         "available platform plugins: %4")
              .arg(QString::fromLocal8Bit(programName), plugin,
                   named.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(named),
                   availablePlugins(text))
        : named.isEmpty()
        ? QStringLiteral("%1: no display to show the window on: neither DISPLAY nor "
                         "WAYLAND_DISPLAY is set")
              .arg(QString::fromLocal8Bit(programName))
        : QStringLiteral("%1: cannot connect to a display to show the window on (%2)")
              .arg(QString::fromLocal8Bit(programName), named);
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    // Nothing of the half-started application may run any more: no exit handlers either.
    std::_Exit(NoDisplayExitCode);
}

} // namespace

void WatchWindowSystemStart(const char *programPath)
{
    // Keeps the file name alone: "/opt/lab/demo" gives "demo".
    programName = QFileInfo(QString::fromLocal8Bit(programPath)).fileName().toLocal8Bit();
    heldMessages.clear();
    previousHandler = qInstallMessageHandler(watch);
}

void EndWindowSystemStartWatch()
{
    // Restored before the replay, so that replayed messages are not caught and held again.
    qInstallMessageHandler(previousHandler);
    const QList<HeldMessage> held = std::exchange(heldMessages, {});
    for (const HeldMessage &message : held) {
        // File, line and function were not kept; the category was, so filtering and formatting by
        // category still work.
        const QMessageLogContext context(nullptr, 0, nullptr,
                                         message.category.isEmpty() ? nullptr
                                                                    : message.category.constData());
        if (previousHandler)
            previousHandler(message.type, context, message.text);
        else
            std::fprintf(stderr, "%s\n", message.text.toLocal8Bit().constData());
    }
}
