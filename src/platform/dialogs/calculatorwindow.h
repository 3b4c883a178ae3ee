// SPDX-License-Identifier: MIT
#pragma once

#include "dialogs/calculatorengine.h"
#include "dialogs/calculatorpictures.h"

#include <QDialog>
#include <utility>
#include <vector>

class CalculatorAnnouncement;
class CalculatorDisplay;
class QLabel;
class QPushButton;

// The window of one calculator dialog run: the display, the memory indicator and the keys, all
// driving one CalculatorEngine. Keys are clicked or typed: digits, + - * / %, the decimal key
// ("." or "," or the regional separator), Enter or "=" for "=", Esc for "C", Backspace for "<-".
// Tab and Shift+Tab move the focus from key to key in reading order, Space presses the focused
// key. OK (or Ctrl+Enter) accepts unless the calculator shows an error; Cancel and the close box
// cancel.
class CalculatorWindow : public QDialog
{
    Q_OBJECT

public:
    CalculatorWindow(const QString &title, double value, double memory, QChar decimalSeparator,
                     int precision, QWidget *owner);

    // The accepted number; meaningful once the window was accepted.
    double value() const { return m_value; }
    double memory() const { return m_engine.memory(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void addKeys();
    QPushButton *addKey(const QString &caption, const QString &name, int row, int column,
                        int span = 1);
    void orderTabsByPlace();
    void drawKeyPictures();
    void press(CalculatorEngine::Key key);
    void ok();
    void refresh();

    CalculatorEngine m_engine;
    CalculatorDisplay *m_display;
    QLabel *m_memoryIndicator;
    CalculatorAnnouncement *m_announcement;
    QPushButton *m_equalsKey = nullptr;
    // The keys that show a picture in place of a caption, drawn in the colours of the palette.
    std::vector<std::pair<QPushButton *, CalculatorPicture>> m_pictured;
    double m_value = 0;
};
