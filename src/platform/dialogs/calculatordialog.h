// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

// The calculator dialog component: the value accepted last and the memory register, both kept
// from accepted runs only.
class TCalculatorDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double Value MEMBER Value)
    Q_PROPERTY(TCalculatorLayout CalculatorLayout MEMBER CalculatorLayout)
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(int Precision MEMBER Precision)
    Q_PROPERTY(bool BeepOnError MEMBER BeepOnError)

public:
    enum TCalculatorLayout { clNormal, clSimple };
    Q_ENUM(TCalculatorLayout)

    explicit TCalculatorDialog(QObject *owner = nullptr);

    // Shows a new calculator window, centred on the screen, starting from Value and Memory,
    // until the user accepts or cancels. True when accepted: Value then holds the number the
    // display showed and Memory the register as the run left it.
    bool Execute();

    double Value = 0;
    double Memory = 0;
    TCalculatorLayout CalculatorLayout = clNormal;
    QString Title = QStringLiteral("Calculator");
    int Precision = 15;
    // Kept for descriptions that set it: the calculator never makes a sound.
    bool BeepOnError = true;
};
