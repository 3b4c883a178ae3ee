// SPDX-License-Identifier: MIT
#include "errorbox.h"

#include "dialogs/qtdialogparts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <memory>

namespace {

struct ErrorBoxTexts
{
    Q_DECLARE_TR_FUNCTIONS(ErrorBox)
};

// Gives the window and the control that had the focus before a box opened their focus back.
class FocusKeeper
{
public:
    FocusKeeper()
        : m_window(QApplication::activeWindow())
        , m_control(QApplication::focusWidget())
    {}
    ~FocusKeeper()
    {
        if (m_window)
            m_window->activateWindow();
        if (m_control)
            m_control->setFocus(Qt::ActiveWindowFocusReason);
    }

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_control;
};

// What a box's icon stands for, as screen readers read it.
QString iconName(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Information:
        return ErrorBoxTexts::tr("Information");
    case QMessageBox::Warning:
        return ErrorBoxTexts::tr("Warning");
    case QMessageBox::Critical:
        return ErrorBoxTexts::tr("Error");
    case QMessageBox::Question:
        return ErrorBoxTexts::tr("Question");
    case QMessageBox::NoIcon:
        break;
    }
    return {};
}

std::unique_ptr<QMessageBox> newBox(QMessageBox::Icon icon, const QString &title,
                                    const QString &text)
{
    auto box = std::make_unique<QMessageBox>(icon, title, text, QMessageBox::NoButton,
                                             QApplication::activeWindow());
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    if (icon != QMessageBox::NoIcon) {
        if (auto *picture = findQtDialogPart<QLabel>(box.get(), QtDialogParts::messageBoxIcon))
            picture->setAccessibleName(iconName(icon));
    }
    return box;
}

} // namespace

QString errorBoxText(const QString &message)
{
    return QStringLiteral("%1%2Press OK to ignore and risk data corruption.%3Press Cancel to kill "
                          "the program.")
        .arg(message, QStringLiteral("\r\r"), QStringLiteral("\r"));
}

bool showErrorBox(const QString &title, const QString &message)
{
    // The report's carriage returns are its line breaks on screen.
    QString text = errorBoxText(message);
    text.replace(u'\r', u'\n');
    const std::unique_ptr<QMessageBox> box = newBox(QMessageBox::Critical, title, text);
    // One role for both keeps them in this order whatever the platform's button layout.
    QPushButton *ok = box->addButton(QStringLiteral("&OK"), QMessageBox::ActionRole);
    QPushButton *cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::ActionRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(cancel);
    // The keyboard and screen readers start on the first button, whatever takes focus before it.
    ok->setFocus();
    const FocusKeeper focus;
    box->exec();
    return box->clickedButton() == ok;
}

void showMessageBox(const QString &title, const QString &text)
{
    const std::unique_ptr<QMessageBox> box = newBox(QMessageBox::NoIcon, title, text);
    QPushButton *ok = box->addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    ok->setFocus();
    const FocusKeeper focus;
    box->exec();
}
