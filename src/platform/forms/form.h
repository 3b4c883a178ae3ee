#pragma once

#include <QList>
#include <QWidget>

// The base of every form. A derived form's window, components and event bindings come from the
// descriptions stored for its class chain (see formreader.h); the form only holds one field per
// component and one method per handler.
class TForm : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)

public:
    explicit TForm(QWidget *parent = nullptr);

    // Builds the window from the descriptions of the class chain. Called once, right after
    // construction, by TApplication::CreateForm.
    void InitInheritedComponent();

    // The controls that take focus, in the order Tab walks them.
    const QList<QWidget *> &TabOrderList() const { return m_tabOrder; }
    void SetTabOrderList(const QList<QWidget *> &controls);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QList<QWidget *> m_tabOrder;
    // Whether the form took a smaller font than the application's so that captions fit.
    bool m_fittedFont = false;
};
