// SPDX-License-Identifier: MIT
#pragma once

#include "forms/formreader.h"

#include <QApplication>
#include <exception>
#include <functional>

class Exception;
class TForm;

// The application object: owns the forms, runs the loop and holds the default error report.
// Every event is delivered under a guard (notify) that hands failures to HandleException, so no
// exception ever crosses Qt's event loop.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    // Runs the program's main sequence. A failure that escapes it is reported; the exit code is
    // then 217 (0 when the user ends the program from the error box).
    int Main(const std::function<void()> &program);

    void Initialize();

    // Creates a form owned by the application; the first one becomes MainForm. On failure
    // `reference` is nullptr and the failure goes on.
    template<class Form>
    void CreateForm(Form *&reference)
    {
        reference = nullptr;
        auto *form = new Form();
        try {
            ReadFormDescriptions(form);
        } catch (...) {
            delete form;
            throw;
        }
        adoptForm(form);
        reference = form;
    }

    // Shows the main form and handles events until Terminate.
    void Run();
    void Terminate();

    // The default error report for a failure caught as `failure`.
    void HandleException(std::exception_ptr failure);
    void ShowException(const Exception &e);

    // The application title, which the program never sets: the program file's name without
    // folder and last extension.
    QString Title() const;

    bool notify(QObject *receiver, QEvent *event) override;

    TForm *MainForm = nullptr;
    bool ShowMainForm = true;

private:
    void adoptForm(TForm *form);
    [[noreturn]] static void halt();

    QList<TForm *> m_forms;
    bool m_initialized = false;
    bool m_terminated = false;
    bool m_handlingException = false;
    bool m_noMoreMessages = false;
};

extern TApplication *Application;

// The simple message box with the application title; returns when the user has closed it.
void ShowMessage(const QString &text);

// The title rule on its own: "C:/lab/my.lab.exe" gives "my.lab".
QString TitleFromProgramFile(const QString &path);
