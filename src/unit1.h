// SPDX-License-Identifier: MIT
#pragma once

// The main window of the program: a heading, ten command buttons, the text area Memo1 and the
// picture area Image1, with eight dialog components. The window, its components and the binding
// of each button to its handler come from the form description unit1.json; this class holds
// one field per component and one handler per button, each a few lines that call the
// components. Everything the components do lives in the platform layer; README's Layout gives
// its folders and the layers they stand in.
//
//   button    caption                          handler        command
//   Button1   "Открыть текстовый файл №1"      Button1Click   open a text file (own file types)
//   Button3   "Открыть текстовый файл №2"      Button3Click   load MyText.txt
//   Button2   "Открыть текстовый файл №3"      Button2Click   open a text file (types as they are)
//   Button4   "Сохранить текстовый файл"       Button4Click   save the text
//   Button5   "Задать цвет фона для текста"    Button5Click   the text area's background colour
//   Button6   "Задать шрифт для текста"        Button6Click   the text area's font
//   Button7   "Добавить дату"                  Button7Click   append a day from the calendar
//   Button8   "Показать калькулятор"           Button8Click   append the calculator's number
//   Button9   "Открыть изображение"            Button9Click   open a picture
//   Button10  "Сохранить изображение"          Button10Click  save the picture
//
// The composition root beside it (componentregistry.h) is the one place that knows every
// component class a description may name.

#include "controls/button.h"
#include "controls/image.h"
#include "controls/label.h"
#include "controls/memo.h"
#include "dialogs/calculatordialog.h"
#include "dialogs/calendardialog.h"
#include "dialogs/colordialog.h"
#include "dialogs/filedialogs.h"
#include "dialogs/fontdialog.h"
#include "dialogs/picturedialogs.h"
#include "forms/form.h"

class TL4_5_Tulimov_Form1 : public TForm
{
    Q_OBJECT
    Q_PROPERTY(TButton *Button1 MEMBER Button1)
    Q_PROPERTY(TButton *Button10 MEMBER Button10)
    Q_PROPERTY(TButton *Button2 MEMBER Button2)
    Q_PROPERTY(TButton *Button3 MEMBER Button3)
    Q_PROPERTY(TButton *Button4 MEMBER Button4)
    Q_PROPERTY(TButton *Button5 MEMBER Button5)
    Q_PROPERTY(TButton *Button6 MEMBER Button6)
    Q_PROPERTY(TButton *Button7 MEMBER Button7)
    Q_PROPERTY(TButton *Button8 MEMBER Button8)
    Q_PROPERTY(TButton *Button9 MEMBER Button9)
    Q_PROPERTY(TCalculatorDialog *CalculatorDialog1 MEMBER CalculatorDialog1)
    Q_PROPERTY(TCalendarDialog *CalendarDialog1 MEMBER CalendarDialog1)
    Q_PROPERTY(TColorDialog *ColorDialog1 MEMBER ColorDialog1)
    Q_PROPERTY(TFontDialog *FontDialog1 MEMBER FontDialog1)
    Q_PROPERTY(TImage *Image1 MEMBER Image1)
    Q_PROPERTY(TLabel *Label1 MEMBER Label1)
    Q_PROPERTY(TMemo *Memo1 MEMBER Memo1)
    Q_PROPERTY(TOpenDialog *OpenDialog1 MEMBER OpenDialog1)
    Q_PROPERTY(TOpenPictureDialog *OpenPictureDialog1 MEMBER OpenPictureDialog1)
    Q_PROPERTY(TSaveDialog *SaveDialog1 MEMBER SaveDialog1)
    Q_PROPERTY(TSavePictureDialog *SavePictureDialog1 MEMBER SavePictureDialog1)

public:
    TButton *Button1 = nullptr;
    TButton *Button10 = nullptr;
    TButton *Button2 = nullptr;
    TButton *Button3 = nullptr;
    TButton *Button4 = nullptr;
    TButton *Button5 = nullptr;
    TButton *Button6 = nullptr;
    TButton *Button7 = nullptr;
    TButton *Button8 = nullptr;
    TButton *Button9 = nullptr;
    TCalculatorDialog *CalculatorDialog1 = nullptr;
    TCalendarDialog *CalendarDialog1 = nullptr;
    TColorDialog *ColorDialog1 = nullptr;
    TFontDialog *FontDialog1 = nullptr;
    TImage *Image1 = nullptr;
    TLabel *Label1 = nullptr;
    TMemo *Memo1 = nullptr;
    TOpenDialog *OpenDialog1 = nullptr;
    TOpenPictureDialog *OpenPictureDialog1 = nullptr;
    TSaveDialog *SaveDialog1 = nullptr;
    TSavePictureDialog *SavePictureDialog1 = nullptr;

    // Click handlers, bound by name in the description.
    Q_INVOKABLE void Button10Click(QObject *Sender);
    Q_INVOKABLE void Button1Click(QObject *Sender);
    Q_INVOKABLE void Button2Click(QObject *Sender);
    Q_INVOKABLE void Button3Click(QObject *Sender);
    Q_INVOKABLE void Button4Click(QObject *Sender);
    Q_INVOKABLE void Button5Click(QObject *Sender);
    Q_INVOKABLE void Button6Click(QObject *Sender);
    Q_INVOKABLE void Button7Click(QObject *Sender);
    Q_INVOKABLE void Button8Click(QObject *Sender);
    Q_INVOKABLE void Button9Click(QObject *Sender);
};

extern TL4_5_Tulimov_Form1 *L4_5_Tulimov_Form1;
