// SPDX-License-Identifier: MIT
#include "application.h"

#include "application/errorbox.h"
#include "application/filesizelimit.h"
#include "application/qtusersettings.h"
#include "application/translations.h"
#include "application/windowsystemstart.h"
#include "controls/imageaccessible.h"
#include "forms/form.h"
#include "graphics/picturereader.h"
#include "sysutils/exceptions.h"
#include "sysutils/formatsettings.h"

#include <QFileInfo>
#include <QIcon>
#include <cstdio>
#include <cstdlib>

TApplication *Application = nullptr;

namespace {

constexpr int startupFailureExitCode = 217;

// Passes `argc` on to QApplication, which starts the window system, once the start is watched.
int &watchingWindowSystemStart(int &argc, char **argv)
{
    WatchWindowSystemStart(argc > 0 ? argv[0] : "project1");
    return argc;
}

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : QApplication(watchingWindowSystemStart(argc, argv), argv)
{
    EndWindowSystemStartWatch();
    Application = this;
    // A save beyond the file-size limit fails with its message instead of ending the program.
    keepRunningPastFileSizeLimit();
    // Nothing is kept between runs: not even Qt's own dialogs may store their history.
    SuppressQtUserSettings();
    // The user's regional settings, as they are now, for the whole run.
    GetFormatSettings();
    // Qt's dialogs and boxes, and the program's own words, in the user's language.
    installTranslations(QLocale());
    initPictureDecoding();
    RegisterImageAccessible();
    // Only closing the main form ends the loop.
    setQuitOnLastWindowClosed(false);
    // A failure in a bound handler is reported as one anywhere else in the loop would be.
    setHandlerFailureHook([this](std::exception_ptr failure) { HandleException(failure); });
}

TApplication::~TApplication()
{
    setHandlerFailureHook({});
    qDeleteAll(m_forms);
    Application = nullptr;
}

int TApplication::Main(const std::function<void()> &program)
{
    try {
        program();
    } catch (...) {
        HandleException(std::current_exception());
        return startupFailureExitCode;
    }
    return 0;
}

void TApplication::Initialize()
{
    setWindowIcon(QIcon(QStringLiteral(":/icons/MAINICON.ico")));
    // Wayland compositors find the taskbar icon through the installed desktop entry.
    setDesktopFileName(QStringLiteral("io.github.tulimov.DialogsLab"));
    m_initialized = true;
}

void TApplication::adoptForm(TForm *form)
{
    m_forms.append(form);
    if (!MainForm)
        MainForm = form;
    // Closing the main form ends the run; the form itself lives on until the end.
    connect(form, &TForm::closed, this, [this](TForm *closed) {
        if (closed == MainForm)
            Terminate();
    });
}

void TApplication::Run()
{
    if (MainForm && ShowMainForm) {
        MainForm->setWindowState(Qt::WindowNoState);
        MainForm->show();
        MainForm->raise();
        MainForm->activateWindow();
    }
    while (!m_terminated)
        exec();
}

void TApplication::Terminate()
{
    m_terminated = true;
    quit();
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}

void TApplication::halt()
{
    std::fflush(nullptr);
    std::_Exit(0);
}

void TApplication::HandleException(std::exception_ptr failure)
{
    // A failure while a report is open cannot be reported safely.
    if (m_handlingException)
        halt();
    m_handlingException = true;
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    try {
        std::rethrow_exception(failure);
    } catch (const EAbort &) {
        // The silent failure.
    } catch (const Exception &e) {
        ShowException(e);
    } catch (const std::exception &e) {
        ShowException(Exception(QString::fromUtf8(e.what())));
    } catch (...) {
        // Not an Exception at all: nothing to show.
    }
    m_handlingException = false;
}

void TApplication::ShowException(const Exception &e)
{
    if (m_noMoreMessages || !m_initialized || m_terminated)
        return;
    QString message = e.Message;
    if (!message.isEmpty() && !message.endsWith(u'.'))
        message += u'.';
    if (!showErrorBox(Title(), message)) {
        m_noMoreMessages = true;
        halt();
    }
}

QString TApplication::Title() const
{
    return TitleFromProgramFile(applicationFilePath());
}

void ShowMessage(const QString &text)
{
    showMessageBox(Application ? Application->Title() : QString(), text);
}

QString TitleFromProgramFile(const QString &path)
{
    QString name = path;
    name.replace(u'\\', u'/');
    name = name.mid(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}
