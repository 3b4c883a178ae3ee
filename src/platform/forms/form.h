// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QWidget>

// The base of every form. A derived form's window, components and event bindings come from the
// descriptions stored for its class chain, which the description reader (formreader.h) applies
// right after construction; the form only holds one field per component and one method per
// handler.
class TForm : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)

public:
    explicit TForm(QWidget *parent = nullptr);

    // Called by the description reader once the descriptions of the whole class chain are
    // applied: the captions are fitted to the desktop's font.
    void Loaded();

    // The controls that take focus, in the order Tab walks them.
    void SetTabOrderList(const QList<QWidget *> &controls);

signals:
    // The form's window has been closed; its owner decides what that ends (the application ends
    // the run when it is the main form). The form itself lives on.
    void closed(TForm *form);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QList<QWidget *> m_tabOrder;
    // Whether the form took a smaller font than the application's so that captions fit.
    bool m_fittedFont = false;
};
