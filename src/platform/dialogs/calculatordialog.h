#pragma once

#include <QObject>
#include <QString>

// The calculator dialog component: the value accepted last.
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

    double Value = 0;
    TCalculatorLayout CalculatorLayout = clNormal;
    QString Title = QStringLiteral("Calculator");
    int Precision = 15;
    bool BeepOnError = true;
};
