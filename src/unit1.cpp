#include "unit1.h"

#include "sysutils/datetext.h"
#include "sysutils/numbertext.h"

TL4_5_Tulimov_Form1 *L4_5_Tulimov_Form1 = nullptr;

// Text file commands.

void TL4_5_Tulimov_Form1::Button1Click(QObject *)
{
}

void TL4_5_Tulimov_Form1::Button3Click(QObject *)
{
}

void TL4_5_Tulimov_Form1::Button2Click(QObject *)
{
}

void TL4_5_Tulimov_Form1::Button4Click(QObject *)
{
}

// Text appearance commands.

void TL4_5_Tulimov_Form1::Button5Click(QObject *)
{
}

void TL4_5_Tulimov_Form1::Button6Click(QObject *)
{
}

// Date and calculator commands.

void TL4_5_Tulimov_Form1::Button7Click(QObject *)
{
    if (!CalendarDialog1->Execute())
        return;
    Memo1->Lines->Add(DateToStr(CalendarDialog1->Date));
}

void TL4_5_Tulimov_Form1::Button8Click(QObject *)
{
    if (!CalculatorDialog1->Execute())
        return;
    Memo1->Lines->Add(FloatToStr(CalculatorDialog1->Value));
}

// Picture file commands.

void TL4_5_Tulimov_Form1::Button9Click(QObject *)
{
}

void TL4_5_Tulimov_Form1::Button10Click(QObject *)
{
}
