// SPDX-License-Identifier: MIT
#include "application/errorbox.h"
#include "application/windowsystemstart.h"
#include "forms/formreader.h"
#include "messageboxwatch.h"
#include "modal.h"
#include "sysutils/exceptions.h"
#include "testmain.h"
#include "testsystem.h"
#include "unit1.h"

#include <QDir>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <stdexcept>

namespace {

// A form of the tests' own, built from descriptions given in the test.
class TTestForm : public TForm
{
    Q_OBJECT
    Q_PROPERTY(TButton *Button1 MEMBER Button1)
    Q_PROPERTY(TLabel *Label1 MEMBER Label1)

public:
    // Declared as a property with MEMBER so that ReadFormDescription can find the field by its
    // name in the JSON and fill it. The declared type counts too: a description that offers a
    // TLabel as Button1 is refused.
    TButton *Button1 = nullptr;
    TLabel *Label1 = nullptr;
    // Raised by CountClick alone, so a test can tell how many clicks really reached the handler.
    int clicks = 0;

    // Q_INVOKABLE puts the method into the meta-object, where a description's "OnClick" finds it
    // by name. A plain method would be reported as a handler not found.
    Q_INVOKABLE void CountClick(QObject *) { ++clicks; }
    // Fails from inside a click, to show that an exception leaving a bound handler ends in the
    // report box.
    Q_INVOKABLE void FailClick(QObject *) { throw EFOpenError(QStringLiteral("/no/such.txt")); }
};

// A form class with no description stored for it.
class TUndescribedForm : public TForm
{
    Q_OBJECT
};

// The helper program is looked for beside the test program. The macro is joined to the "/" as
// adjacent literals, so it has to be defined as a string literal.
QString framechild()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" FRAMECHILD_FILE_NAME);
}

// The report's box for `failure`, answered with OK; a null text when nothing was shown.
QString reportOf(std::exception_ptr failure)
{
    // The watch has to exist before the call: the box is modal and holds HandleException until
    // something answers it.
    const MessageBoxWatch watch;
    Application->HandleException(failure);
    return watch.text();
}

// Null both when nothing modal is open and when the modal window is something other than a message
// box.
QMessageBox *openBox()
{
    return qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
}

} // namespace

// Checks the main form as it is read from its stored description, then the description reader on
// small JSON forms, then the report and message boxes, and last the program's start and end. Exit
// codes and missing displays are tested in child processes, since they end the program. Where a
// box is expected, its answer is arranged first with Modal::whenOpen or a MessageBoxWatch, because
// the call that opens it returns only once the box is closed.
class TestFrame : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and before each row of a table, so a form that
    // one test has resized or clicked is not what the next one measures.
    void init() { form = Modal::freshMainForm(); }

    void formSettings();
    void controlGeometry_data();
    void controlGeometry();
    void heading();
    void textAreaAndPicture();
    void dialogSettings();
    void resizingMovesNothing();
    void focusAndTabOrder();

    void descriptionErrors_data();
    void descriptionErrors();
    void missingDescription();
    void fontHeightsAreBounded_data();
    void fontHeightsAreBounded();
    void boundHandlerFailureIsReported();

    void errorReport_data();
    void errorReport();
    void errorBoxLayout();
    void guardCatchesEventFailures();
    void boxesAreModalAndRestoreFocus();
    void showMessage_data();
    void showMessage();

    void titleRule_data();
    void titleRule();
    void programTitle();
    void exitCodes_data();
    void exitCodes();
    void noDisplay_data();
    void noDisplay();

private:
    // Set anew by init(); the tests use it and do not delete it.
    TL4_5_Tulimov_Form1 *form = nullptr;
};

void TestFrame::formSettings()
{
    QCOMPARE(form->objectName(), QString("L4_5_Tulimov_Form1"));
    QCOMPARE(form->windowTitle(),
             QString("Лаб 4.5. Выполнил Тулимов Т.Т., группа 31-И, Работа с диалогами"));
    // For a window, pos() is the corner with the frame while size() leaves the frame out, so these
    // two lines do not describe one rectangle.
    QCOMPARE(form->pos(), QPoint(137, 126));
    QCOMPARE(form->size(), QSize(1080, 457));
    QCOMPARE(form->windowState(), Qt::WindowNoState);
}

// The buttons come in two widths that end at the same edge: 16 + 224 and 17 + 223 are both 240.
// Button10 breaks the step of 40 pixels so that its bottom, 420 + 27 = 447, meets those of Memo1
// (64 + 383) and Image1 (63 + 384).
void TestFrame::controlGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");

    QTest::newRow("Button1") << "Button1" << QRect(16, 64, 224, 25) << "Открыть текстовый файл №1";
    // The empty caption is a filler: controlGeometry() compares captions of TButton controls only,
    // so it is not looked at here or for Image1.
    QTest::newRow("Memo1") << "Memo1" << QRect(264, 64, 288, 383) << "";
    QTest::newRow("Button2") << "Button2" << QRect(16, 144, 224, 25) << "Открыть текстовый файл №3";
    QTest::newRow("Button3") << "Button3" << QRect(16, 104, 224, 25) << "Открыть текстовый файл №2";
    QTest::newRow("Button4") << "Button4" << QRect(16, 184, 224, 25) << "Сохранить текстовый файл";
    QTest::newRow("Image1") << "Image1" << QRect(560, 63, 512, 384) << "";
    QTest::newRow("Button5") << "Button5" << QRect(17, 224, 223, 27)
                             << "Задать цвет фона для текста";
    QTest::newRow("Button6") << "Button6" << QRect(17, 264, 223, 27) << "Задать шрифт для текста";
    QTest::newRow("Button7") << "Button7" << QRect(17, 304, 223, 27) << "Добавить дату";
    QTest::newRow("Button8") << "Button8" << QRect(17, 344, 223, 27) << "Показать калькулятор";
    QTest::newRow("Button9") << "Button9" << QRect(17, 384, 223, 27) << "Открыть изображение";
    QTest::newRow("Button10") << "Button10" << QRect(17, 420, 223, 27) << "Сохранить изображение";
}

void TestFrame::controlGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    auto *control = form->findChild<QWidget *>(name);
    // findChild gives null for a name the form lacks; stopping here keeps the lines below from
    // using it.
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    // A child counts as visible only when its window is shown too, so this also needs the form to
    // be up.
    QVERIFY(control->isVisible());
    if (auto *button = qobject_cast<TButton *>(control)) {
        QCOMPARE(button->text(), caption);
        QVERIFY(!button->isDefault() && !button->autoDefault());
    }
}

void TestFrame::heading()
{
    TLabel *label = form->Label1;
    QCOMPARE(label->text(), QString("Работа с диалогами"));
    QCOMPARE(label->pos(), QPoint(408, 16));
    // Sized to its text in its own font.
    QCOMPARE(label->size(), label->sizeHint());
    const TFont &font = label->Font();
    QCOMPARE(font.Name, QString("Courier New"));
    // A negative height is the height of the characters in pixels, so -27 has to come out as the
    // pixelSize() of 27 checked below.
    QCOMPARE(font.Height, -27);
    QCOMPARE(font.Style, TFont::TFontStyles(TFont::fsBold));
    QCOMPARE(font.Color, clBlue);
    QCOMPARE(font.CharSet, RUSSIAN_CHARSET);
    QCOMPARE(font.Pitch, TFont::fpFixed);
    QCOMPARE(font.Quality, TFont::fqDraft);
    QVERIFY(!label->ParentFont && !label->ParentColor);
    QCOMPARE(label->font().pixelSize(), 27);
    QVERIFY(label->font().bold());
    // QFontInfo tells about the font the system really chose, where QFont would only repeat what
    // was asked for. A proportional substitute for Courier New fails here.
    QVERIFY(QFontInfo(label->font()).fixedPitch());
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QVERIFY(!label->autoFillBackground());
    QVERIFY(!label->wordWrap());
}

void TestFrame::textAreaAndPicture()
{
    TMemo *memo = form->Memo1;
    QVERIFY(memo->Lines->Text().isEmpty());
    QVERIFY(!memo->isReadOnly());
    QVERIFY(memo->WordWrap());
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // With this off, Tab leaves the text area instead of being typed into it; focusAndTabOrder()
    // depends on that for its step from Memo1 to Button2.
    QVERIFY(!memo->WantTabs());
    QCOMPARE(memo->Color(), clDefault);
    QVERIFY(form->Image1->Stretch);
    QVERIFY(!form->Image1->Proportional && !form->Image1->Center && !form->Image1->Transparent);
}

void TestFrame::dialogSettings()
{
    // Labels and patterns alternate between the bars, so this text holds two file types: the *.txt
    // one first, then the one for all files.
    const QString filter = "Текстовый документ|*.txt|Все|*.*";
    QCOMPARE(form->OpenDialog1->Filter, filter);
    QCOMPARE(form->SaveDialog1->Filter, filter);
    QCOMPARE(form->ColorDialog1->Color, clBlack);
    const QStringList colors = form->ColorDialog1->CustomColors;
    // One entry for each letter from ColorA to ColorT, the first to the twentieth of the alphabet;
    // index 9 below is therefore the tenth, ColorJ.
    QCOMPARE(colors.size(), 20);
    QCOMPARE(colors.first(), QString("ColorA=000000"));
    QCOMPARE(colors.at(9), QString("ColorJ=0000FF"));
    QCOMPARE(colors.last(), QString("ColorT=A4A0A0"));
    QCOMPARE(form->FontDialog1->MinFontSize, 0);
    QCOMPARE(form->FontDialog1->MaxFontSize, 0);
    QCOMPARE(form->CalendarDialog1->Date, 42032.0);
    // The escapes spell the two letters in Cyrillic. Typed as Latin "OK" the text would look the
    // same and fail the comparison.
    QCOMPARE(form->CalendarDialog1->OKCaption, QString::fromUtf16(u"&\u041E\u041A"));
    QCOMPARE(form->CalendarDialog1->CancelCaption, QString("Отмена"));
    QCOMPARE(form->CalculatorDialog1->CalculatorLayout, TCalculatorDialog::clNormal);
    QCOMPARE(form->CalculatorDialog1->Value, 0.0);
    QVERIFY(form->OpenPictureDialog1 && form->SavePictureDialog1);
}

// Tries a window larger than the design and one smaller, since anchors or a layout could move the
// controls in either case.
void TestFrame::resizingMovesNothing()
{
    const QRect memo = form->Memo1->geometry();
    const QRect image = form->Image1->geometry();
    form->resize(1600, 900);
    QCOMPARE(form->Memo1->geometry(), memo);
    QCOMPARE(form->Image1->geometry(), image);
    // Image1 reaches to x = 560 + 512 = 1072, well past this width of 700: it is to be cut off by
    // the window, not shrunk or moved.
    form->resize(700, 300);
    QCOMPARE(form->Image1->geometry(), image);
}

void TestFrame::focusAndTabOrder()
{
    form->activateWindow();
    // Keyboard focus belongs to the active window, so focusWidget() means nothing until the window
    // system has activated the form.
    QVERIFY(QTest::qWaitForWindowActive(form));
    QCOMPARE(QApplication::focusWidget(), form->Button1);

    // Starts after Button1, which has the focus already, and ends with it to prove that the order
    // wraps round. Button2 comes before Button3 although it lies lower in the window (144 against
    // 104): the order is not that of the positions.
    const QList<QWidget *> order{form->Memo1,   form->Button2,  form->Button3, form->Button4,
                                 form->Button5, form->Button6,  form->Button7, form->Button8,
                                 form->Button9, form->Button10, form->Button1};
    for (QWidget *next : order) {
        // The key goes to whichever widget holds the focus now, so each step depends on the one
        // before it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QCOMPARE(form->Image1->focusPolicy(), Qt::NoFocus);
    QCOMPARE(form->Label1->focusPolicy(), Qt::NoFocus);
}

// The messages begin with "test", the source name that descriptionErrors() passes to the reader,
// and leave out the "Form description " that it adds when comparing.
void TestFrame::descriptionErrors_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");

    QTest::newRow("not JSON") << QByteArray("{") << "test: unterminated object at offset 1";
    QTest::newRow("unknown class")
        << QByteArray(R"({"Components":[{"Class":"TNoSuch","Name":"Button1"}]})")
        << "test: class \"TNoSuch\" of Button1 not found";
    // TButton is a known class, but TTestForm has no property called Button9, so it is the missing
    // field that is reported.
    QTest::newRow("no field") << QByteArray(
        R"({"Components":[{"Class":"TButton","Name":"Button9"}]})")
                              << "test: the form has no field Button9";
    QTest::newRow("field of another class")
        << QByteArray(R"({"Components":[{"Class":"TLabel","Name":"Button1"}]})")
        << "test: field Button1 cannot refer to a TLabel";
    QTest::newRow("unknown property")
        << QByteArray(R"({"Components":[{"Class":"TButton","Name":"Button1","Colour":1}]})")
        << "test: Button1 has no property Colour";
    QTest::newRow("unknown handler")
        << QByteArray(R"({"Components":[{"Class":"TButton","Name":"Button1","OnClick":"Nope"}]})")
        << "test: handler \"Nope\" of Button1 not found";
    QTest::newRow("text expected")
        << QByteArray(R"({"Components":[{"Class":"TButton","Name":"Button1","Caption":5}]})")
        << "test: Caption must be a text";
    QTest::newRow("whole number expected")
        << QByteArray(R"({"Components":[{"Class":"TButton","Name":"Button1","Left":1.5}]})")
        << "test: Left must be a whole number";
    // 1e300 has no fraction, yet it is far beyond an int; it gets the same message as 1.5 in the
    // row above.
    QTest::newRow("number out of range")
        << QByteArray(R"({"Components":[{"Class":"TButton","Name":"Button1","Top":1e300}]})")
        << "test: Top must be a whole number";
    // An error inside a nested object is reported with its path, here Font.Color, rather than with
    // the component's name.
    QTest::newRow("unknown constant") << QByteArray(
        R"({"Components":[{"Class":"TLabel","Name":"Label1","Font":{"Color":"clPink"}}]})")
                                      << "test: Font.Color: unknown constant clPink";
    QTest::newRow("unknown font setting")
        << QByteArray(R"({"Components":[{"Class":"TLabel","Name":"Label1","Font":{"Weight":7}}]})")
        << "test: Font.Weight is not a setting";
    QTest::newRow("bad enum") << QByteArray(
        R"({"Components":[{"Class":"TLabel","Name":"Label1","Font":{"Pitch":"fpWide"}}]})")
                              << "test: Font.Pitch: not a value of TFontPitch";
}

void TestFrame::descriptionErrors()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    TTestForm testForm;
    try {
        ReadFormDescription(&testForm, json, QStringLiteral("test"));
        // Reached only if nothing was thrown. An exception of another type is not caught below and
        // so cannot pass for the expected one.
        QFAIL("the description was accepted");
    } catch (const EFormDescriptionError &e) {
        QCOMPARE(e.Message, "Form description " + message);
    }
}

void TestFrame::missingDescription()
{
    // Any pointer that is not null will do, and it is never followed. Starting from null, the last
    // check could not tell whether CreateForm had reset the variable after the failure.
    TUndescribedForm *reference = reinterpret_cast<TUndescribedForm *>(this);
    try {
        Application->CreateForm(reference);
        QFAIL("a form without a description was created");
    } catch (const EResNotFound &e) {
        QCOMPARE(e.Message,
                 QString("Form resource TUndescribedForm not found. For resourceless forms "
                         "CreateNew constructor must be used. See the global variable "
                         "RequireDerivedFormResource."));
    }
    QCOMPARE(reference, nullptr);
}

// Negative heights measure the characters, positive ones the whole cell. The table covers both
// ends of int, where INT_MIN is special: its negation does not fit an int, so it cannot simply
// have its sign turned.
void TestFrame::fontHeightsAreBounded_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("pixels");
    QTest::newRow("character height") << -27 << 27;
    QTest::newRow("largest") << -TFont::MaxPixelHeight << TFont::MaxPixelHeight;
    QTest::newRow("beyond the largest") << -100000 << TFont::MaxPixelHeight;
    QTest::newRow("most negative") << INT_MIN << TFont::MaxPixelHeight;
    // The -1 stands for "no exact size": the result depends on the font's metrics, so the test
    // only asks for a size above zero and within the limit.
    QTest::newRow("largest cell") << INT_MAX << -1; // scaled down to fit the cell
}

void TestFrame::fontHeightsAreBounded()
{
    QFETCH(int, height);
    QFETCH(int, pixels);
    TTestForm testForm;
    ReadFormDescription(&testForm,
                        QStringLiteral(R"({"Components":[{"Class":"TLabel","Name":"Label1",
                                       "Caption":"x","Font":{"Height":%1}}]})")
                            .arg(height)
                            .toUtf8(),
                        QStringLiteral("test"));
    // The setting keeps the height just as it was given; only the font that is shown is held
    // within the limit.
    QCOMPARE(testForm.Label1->Font().Height, height);
    const int shown = testForm.Label1->font().pixelSize();
    if (pixels > 0)
        QCOMPARE(shown, pixels);
    else
        QVERIFY(shown > 0 && shown <= TFont::MaxPixelHeight);
}

void TestFrame::boundHandlerFailureIsReported()
{
    TTestForm testForm;
    ReadFormDescription(
        &testForm,
        R"({"Components":[{"Class":"TButton","Name":"Button1","OnClick":"FailClick"},
                          {"Class":"TLabel","Name":"Label1","Caption":"x"}]})",
        QStringLiteral("test"));
    testForm.show();
    {
        // The inner block ends the watch before the second click, which is expected to open no
        // box.
        const MessageBoxWatch watch;
        Modal::click(testForm.Button1);
        // The leading :: is needed: inside the class the plain name means the test function
        // errorReport(), which hides the helper.
        QCOMPARE(watch.text(),
                 ::errorReport("Unable to open file \"" + QDir::toNativeSeparators("/no/such.txt")
                               + "\""));
    }

    // Describes the same form again with another handler for Button1. One counted click shows that
    // the new binding works after the earlier failure; the button is read from the field again for
    // it.
    ReadFormDescription(
        &testForm,
        R"({"Components":[{"Class":"TButton","Name":"Button1","OnClick":"CountClick"}]})",
        QStringLiteral("test"));
    Modal::click(testForm.Button1);
    QCOMPARE(testForm.clicks, 1);
}

void TestFrame::errorReport_data()
{
    // An exception_ptr can carry whatever was thrown, so the rows can hold exceptions of different
    // classes and even a plain int.
    QTest::addColumn<std::exception_ptr>("failure");
    QTest::addColumn<QString>("shown"); // null: nothing shown

    const QString tail = "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill "
                         "the program.";
    QTest::newRow("full stop added")
        << std::make_exception_ptr(Exception("Stream write error")) << "Stream write error." + tail;
    QTest::newRow("ends with a full stop")
        << std::make_exception_ptr(Exception("Done.")) << "Done." + tail;
    // No full stop is added to an empty message, so the text starts directly with the two line
    // breaks of the tail.
    QTest::newRow("empty message") << std::make_exception_ptr(Exception("")) << tail;
    // A closing quote does not count as the end of a sentence: the full stop is added after it.
    QTest::newRow("ends with a quote")
        << std::make_exception_ptr(EFOpenError("C:/a b.txt"))
        << "Unable to open file \"" + QDir::toNativeSeparators("C:/a b.txt") + "\"." + tail;
    QTest::newRow("standard exception")
        << std::make_exception_ptr(std::runtime_error("bad thing")) << "bad thing." + tail;
    QTest::newRow("abort is silent") << std::make_exception_ptr(EAbort("x")) << QString();
    QTest::newRow("not an Exception") << std::make_exception_ptr(42) << QString();
}

void TestFrame::errorReport()
{
    QFETCH(std::exception_ptr, failure);
    QFETCH(QString, shown);
    const QString text = reportOf(failure);
    QCOMPARE(text, shown);
    // QString compares a null text and an empty one as equal, so the line above cannot tell "no
    // box" from "a box without text". This one does.
    QCOMPARE(text.isNull(), shown.isNull());
    if (shown.isNull())
        QTRY_VERIFY(!QApplication::activeModalWidget()); // and nothing pops up later
}

void TestFrame::errorBoxLayout()
{
    // errorBoxText separates its lines with \r, while the text read from the box has \n, as the
    // rows of errorReport_data() show.
    QCOMPARE(errorBoxText("m."),
             QString("m.\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the "
                     "program."));
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::WindowModality modality = Qt::NonModal;
    QStringList buttons;
    bool okIsDefault = false;
    bool cancelIsEscape = false;
    bool okLeftOfCancel = false;
    // Registered before the failure is raised, because HandleException does not return while the
    // box is open. What the box shows is copied into locals here, to be compared once it is
    // closed.
    Modal::whenOpen([&](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        title = box->windowTitle();
        icon = box->icon();
        modality = box->windowModality();
        QList<QAbstractButton *> list = box->buttons();
        // buttons() promises no order on the screen, so the list is sorted by global x. From here
        // on list[0] is the leftmost button, and the texts compared below prove that OK stands
        // left of Cancel.
        std::sort(list.begin(), list.end(), [](QAbstractButton *a, QAbstractButton *b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        for (QAbstractButton *button : std::as_const(list))
            buttons.append(button->text());
        okIsDefault = list.size() == 2 && box->defaultButton() == list[0];
        cancelIsEscape = list.size() == 2 && box->escapeButton() == list[1];
        okLeftOfCancel = true;
        // Enter presses the default button: the program goes on.
        QTest::keyClick(box, Qt::Key_Return);
    });
    Application->HandleException(std::make_exception_ptr(Exception("x")));
    // Shows that the callback ran to its end; otherwise the lines below would compare nothing but
    // starting values.
    QVERIFY(okLeftOfCancel);
    // The title is the program file's name without its extension, here that of the test program
    // itself.
    QCOMPARE(title, QString("tst_frame"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(modality, Qt::ApplicationModal);
    QCOMPARE(buttons, QStringList({"&OK", "Cancel"}));
    QVERIFY(okIsDefault);
    QVERIFY(cancelIsEscape);
}

void TestFrame::guardCatchesEventFailures()
{
    QString text;
    Modal::whenOpen([&](QWidget *window) {
        text = qobject_cast<QMessageBox *>(window)->text();
        // Any answer would do, but one is needed: the box runs a loop of its own and would hold up
        // the test.
        qobject_cast<QMessageBox *>(window)->buttons().constFirst()->click();
    });
    // Thrown from a timer, the exception leaves an event handler of the running loop, with no call
    // in the test to catch it. The waiting QTRY_VERIFY below runs that loop.
    QTimer::singleShot(0, this, [] { throw EWriteError(); });
    QTRY_VERIFY(!text.isEmpty());
    QVERIFY(text.startsWith("Stream write error.\n\n"));
}

void TestFrame::boxesAreModalAndRestoreFocus()
{
    TTestForm testForm;
    ReadFormDescription(&testForm, R"({"Components":[
        {"Class":"TButton","Name":"Button1","Left":10,"Top":10,"Width":80,"Height":25,
         "OnClick":"CountClick","TabOrder":0},
        {"Class":"TLabel","Name":"Label1","Caption":"x"}]})",
                        QStringLiteral("test"));
    // A second button to hold the focus. Were Button1 focused from the start, the test could not
    // tell a restored focus from one that a stray click had set. The form is its parent and
    // deletes it.
    auto *other = new TButton(&testForm);
    other->setGeometry(10, 50, 80, 25);
    testForm.show();
    testForm.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&testForm));
    other->setFocus();
    // Button1 covers x 10 to 89 and y 10 to 34, so this is (49, 22), clear of the other button,
    // which starts at y = 50. geometry() is relative to the form, as a click on its window needs.
    const QPoint at = testForm.Button1->geometry().center();
    Modal::whenOpen([&](QWidget *box) {
        // A click on the main window, delivered as the window system would.
        QTest::mouseClick(testForm.windowHandle(), Qt::LeftButton, {}, at);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // Returns only after the Esc sent from the callback, so the click on the blocked window is
    // already over when the count is checked.
    ShowMessage("modal");
    QCOMPARE(testForm.clicks, 0);
    QTRY_COMPARE(QApplication::focusWidget(), other);
    // The same click with no box open does reach the button.
    QTest::mouseClick(testForm.windowHandle(), Qt::LeftButton, {}, at);
    QCOMPARE(testForm.clicks, 1);
}

void TestFrame::showMessage_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK") << "OK";
    QTest::newRow("Enter") << "Enter";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("close button") << "Close";
}

void TestFrame::showMessage()
{
    QFETCH(QString, how);
    QString title;
    QString text;
    // Starts with a different icon from the expected one, so that NoIcon can only have come from
    // the box.
    QMessageBox::Icon icon = QMessageBox::Critical;
    QStringList buttons;
    Modal::whenOpen([&](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            buttons.append(button->text());
        if (how == "OK")
            box->buttons().constFirst()->click();
        else if (how == "Enter")
            QTest::keyClick(box, Qt::Key_Return);
        else if (how == "Esc")
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
    });
    ShowMessage("Файл MyText.txt не существует");
    // Whichever way the box was answered, it must be gone by the time ShowMessage returns.
    QVERIFY(!openBox());
    QCOMPARE(title, QString("tst_frame"));
    QCOMPARE(text, QString("Файл MyText.txt не существует"));
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(buttons, QStringList{"&OK"});
}

// Both kinds of slash separate folders, and only the last extension is dropped: my.lab.exe gives
// my.lab. A dot in a folder's name, as in v1.2, is not taken for an extension.
void TestFrame::titleRule_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("exe") << "C:\\lab\\project1.exe"
                         << "project1";
    QTest::newRow("demo") << "C:/lab/demo.exe"
                          << "demo";
    QTest::newRow("two dots") << "C:\\lab\\my.lab.exe"
                              << "my.lab";
    QTest::newRow("no extension") << "/usr/bin/project1"
                                  << "project1";
    QTest::newRow("dot in folder") << "/opt/v1.2/demo"
                                   << "demo";
}

void TestFrame::titleRule()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(TitleFromProgramFile(path), title);
}

void TestFrame::programTitle()
{
    // The title follows the program file's own name.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString copy = dir.filePath("demo.exe");
    // The program is copied under another name, because its title comes from the file it is
    // started from. The "title" scenario prints and returns before any form is created.
    QVERIFY(QFile::copy(framechild(), copy));
    QProcess child;
    child.start(copy, {"title"});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("demo"));
}

// The output lists the lines in order, each by its beginning only. A missing "exit ..." line is a
// result too: it means that the process ended inside the report, before main() could print its
// last line.
void TestFrame::exitCodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("output");

    const QString report
        = "box: framechild|Unable to open file \"" + QDir::toNativeSeparators("/tmp/x.txt") + "\".";
    const QString end = "exit 0, form set";
    QTest::newRow("main window closed")
        << QStringList{"close"} << 0 << QStringList{"loop ended", end};
    QTest::newRow("Alt+F4") << QStringList{"altf4"} << 0 << QStringList{"loop ended", end};
    QTest::newRow("OK goes on") << QStringList{"fail", "&OK"} << 0
                                << QStringList{report, "still running", "loop ended", end};
    QTest::newRow("Cancel ends at once")
        << QStringList{"fail", "Cancel"} << 0 << QStringList{report};
    QTest::newRow("Esc ends at once") << QStringList{"fail", "Esc"} << 0 << QStringList{report};
    QTest::newRow("close button ends at once")
        << QStringList{"fail", "Close"} << 0 << QStringList{report};
    // This scenario sets no watch, so no box is printed, and the second exception ends the program
    // with code 0 before the loop can end normally.
    QTest::newRow("failure during a report") << QStringList{"nested"} << 0 << QStringList{};
    const QString missing = "box: framechild|Form resource TUndescribedForm not found. For "
                            "resourceless forms CreateNew constructor must be used. See the global "
                            "variable RequireDerivedFormResource.";
    // After OK, Main returns 217 and main() still prints its last line. "loop ended" is absent
    // because the failure comes before Run, and the form variable is nil.
    QTest::newRow("start-up failure, OK")
        << QStringList{"undescribed", "&OK"} << 217 << QStringList{missing, "exit 217, form nil"};
    QTest::newRow("start-up failure, Cancel")
        << QStringList{"undescribed", "Cancel"} << 0 << QStringList{missing};
}

void TestFrame::exitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, output);
    QProcess child;
    child.start(framechild(), arguments);
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), exitCode);
    QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n');
    // Splitting "a\nb\n" leaves an empty text at the end, which would upset the count.
    lines.removeAll(QString());
    // The count is compared first: it catches lines too many, and it keeps the index below within
    // the list.
    QCOMPARE(lines.size(), output.size());
    for (qsizetype i = 0; i < output.size(); ++i)
        QVERIFY2(lines[i].startsWith(output[i]), qPrintable(lines[i]));
}

// Each setting is one NAME=value text, and the program's message names the settings in the order
// given here. A message that ends in ": " is only the beginning of the line.
void TestFrame::noDisplay_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("message");

    QTest::newRow("none named") << QStringList{}
                                << "project1: no display to show the window on: neither DISPLAY "
                                   "nor WAYLAND_DISPLAY is set";
    // No X server listens on a display of this number.
    QTest::newRow("X display without a server")
        << QStringList{"DISPLAY=:193"}
        << "project1: cannot connect to a display to show the window on (DISPLAY=:193)";
    QTest::newRow("Wayland display without a compositor")
        << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=no-such-socket"}
        << "project1: cannot connect to a display to show the window on "
           "(QT_QPA_PLATFORM=wayland, WAYLAND_DISPLAY=no-such-socket)";
    // The line goes on with the plugins there are.
    QTest::newRow("unknown platform")
        << QStringList{"QT_QPA_PLATFORM=bogus"}
        << "project1: the platform plugin \"bogus\" is not available to show the window on "
           "(QT_QPA_PLATFORM=bogus); available platform plugins: ";
}

void TestFrame::noDisplay()
{
    if (TestSystem::onWindows())
        QSKIP("a Windows session always has its desktop to show the window on: there is no "
              "display to be missing");
    QFETCH(QStringList, environment);
    QFETCH(QString, message);
    // The row with DISPLAY=:193 needs that display to be absent; a socket of this name would mean
    // that a server may be using the number.
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/.X11-unix/X193")));
    if (environment.contains("QT_QPA_PLATFORM=wayland")
        && QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms")
               .entryList({"*wayland*"})
               .isEmpty())
        QSKIP("Qt's Wayland plugin is not installed: the program finds no such platform, as in "
              "the unknown platform's row");

    // With the test's own runtime folder (PLATFORM_TEST_MAIN): without one the system's
    // libraries add lines of their own.
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    // The test runs on a display of its own, whose variables the child would inherit. With all
    // three removed, a row's settings are the only ones that count.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        variables.remove(QLatin1String(name));
    // Split at the first "=" only: "DISPLAY=:193" gives the name DISPLAY and the value ":193", and
    // a further "=" would stay in the value.
    for (const QString &setting : environment)
        variables.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    QProcess program;
    program.setProcessEnvironment(variables);
    program.start(QStringLiteral(PROJECT1_PROGRAM), QStringList{});
    QVERIFY(program.waitForFinished(30000));
    // Not Qt's abort: an exit of the program's own, with one line that says why.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), NoDisplayExitCode);
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    // The open-ended row. Which plugins are listed depends on the Qt installed, so only the start,
    // the single line and two expected names are checked.
    if (message.endsWith(": ")) {
        QVERIFY2(said.startsWith(message) && said.count(u'\n') == 1 && said.endsWith(u'\n'),
                 qPrintable(said));
        const QStringList plugins = said.mid(message.size()).trimmed().split(", ");
        QVERIFY2(plugins.contains("offscreen") && plugins.contains("xcb"), qPrintable(said));
    } else {
        // The whole of the error output has to be this one line, so a warning from Qt or a library
        // before it fails the test as well.
        QCOMPARE(said, message + u'\n');
    }
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
}

PLATFORM_TEST_MAIN(TestFrame)
#include "tst_frame.moc"
