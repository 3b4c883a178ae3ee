// SPDX-License-Identifier: MIT
#include "unit1.h"

#include "application/application.h"
#include "application/waitcursor.h"
#include "graphics/picture.h"
#include "sysutils/datetext.h"
#include "sysutils/fileexists.h"
#include "sysutils/numbertext.h"

// Carries out the form's button commands: a handler with a dialog runs it, returns without a
// change when Execute() is false, and otherwise passes the result to Memo1 or Image1. Button1Click
// and Button2Click share OpenDialog1, so what one sets there the other finds.
TL4_5_Tulimov_Form1 *L4_5_Tulimov_Form1 = nullptr;

// Text file commands.

void TL4_5_Tulimov_Form1::Button1Click(QObject *)
{
    // Set before Execute() so that the dialog opens with these types; each caption is followed by
    // its pattern.
    OpenDialog1->Filter = QStringLiteral("Текстовые файлы|*.txt|Файлы Паскаля|*.pas");
    if (!OpenDialog1->Execute())
        return;
    if (!FileExists(OpenDialog1->FileName))
        return;
    // Made only once the dialog has closed, and lives until the handler returns, so it spans the
    // whole load.
    const TWaitCursor busy;
    Memo1->Lines->LoadFromFile(OpenDialog1->FileName);
}

void TL4_5_Tulimov_Form1::Button3Click(QObject *)
{
    if (FileExists(QStringLiteral("MyText.txt"))) {
        // Scoped to this branch, so it does not exist while the message in the other one is shown.
        const TWaitCursor busy;
        Memo1->Lines->LoadFromFile(QStringLiteral("MyText.txt"));
    } else {
        ShowMessage(QStringLiteral("Файл MyText.txt не существует"));
    }
}

void TL4_5_Tulimov_Form1::Button2Click(QObject *)
{
    // The filter is left alone: after Button1Click it is still the one set there.
    if (!OpenDialog1->Execute())
        return;
    const TWaitCursor busy;
    Memo1->Lines->LoadFromFile(OpenDialog1->FileName);
}

void TL4_5_Tulimov_Form1::Button4Click(QObject *)
{
    if (!SaveDialog1->Execute())
        return;
    const TWaitCursor busy;
    Memo1->Lines->SaveToFile(SaveDialog1->FileName);
}

// Text appearance commands.

void TL4_5_Tulimov_Form1::Button5Click(QObject *)
{
    if (!ColorDialog1->Execute())
        return;
    Memo1->SetColor(ColorDialog1->Color);
}

void TL4_5_Tulimov_Form1::Button6Click(QObject *)
{
    if (!FontDialog1->Execute())
        return;
    Memo1->SetFont(FontDialog1->Font);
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
    if (!OpenPictureDialog1->Execute())
        return;
    // The dialog also returns typed names under which there is no file.
    if (!FileExists(OpenPictureDialog1->FileName))
        return;
    const TWaitCursor busy;
    Image1->Picture->LoadFromFile(OpenPictureDialog1->FileName);
}

void TL4_5_Tulimov_Form1::Button10Click(QObject *)
{
    if (!SavePictureDialog1->Execute())
        return;
    const TWaitCursor busy;
    Image1->Picture->SaveToFile(SavePictureDialog1->FileName);
}
