// SPDX-License-Identifier: MIT
// The text appearance commands: the background colour (Button5) and the font (Button6) of the
// text area, through the real colour and font dialogs.

#include "modal.h"
#include "testmain.h"
#include "unit1.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>

namespace {

// Opens the dialog behind `button`, runs `step` in it and returns once it is closed. `step` must
// close the dialog; a window of another kind is closed unseen.
template<class Dialog>
void runDialog(QWidget *button, const std::function<void(Dialog *)> &step)
{
    // The step is armed before the click because the click does not come back until the dialog has
    // closed; set afterwards, it would find nothing open. It is captured by value, so the stored
    // callback does not depend on the caller's reference.
    Modal::whenOpen([step](QWidget *window) {
        if (auto *dialog = qobject_cast<Dialog *>(window))
            step(dialog);
        else
            window->close();
    });
    Modal::click(button);
}

// Expects a dialog with a button box that holds the standard button asked for. Neither lookup is
// tested for null, so this fits only dialogs known to have both.
void press(QDialog *dialog, QDialogButtonBox::StandardButton which)
{
    QPushButton *button = dialog->findChild<QDialogButtonBox *>()->button(which);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Ticks or clears a check box from the keyboard.
void toggle(QCheckBox *box)
{
    // Space flips the box, so the outcome depends on its state before the call: callers that want
    // a tick must start from a clear box.
    QTest::keyClick(box, Qt::Key_Space);
}

void retype(QLineEdit *edit, const QString &text)
{
    // Selecting everything first makes the typed text replace the old contents instead of being
    // added to them.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Typing an empty string sends no key at all and would leave the old text in place, hence the
    // separate Delete.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// The colour dialog's "HTML" field, the one that shows "#rrggbb".
QLineEdit *htmlEdit(QColorDialog *dialog)
{
    // The field is recognised by its contents, so look it up while it still shows a colour. A null
    // result means that the dialog has no such field, which customColorBoxes() uses as a sign that
    // it is not Qt's own widget dialog.
    for (QLineEdit *edit : dialog->findChildren<QLineEdit *>()) {
        if (edit->text().startsWith(QLatin1Char('#')))
            return edit;
    }
    return nullptr;
}

// The colour dialog's grid of custom colour boxes: of its two grids of boxes, the one of two rows.
QWidget *customColorBoxesOf(QColorDialog *dialog)
{
    QWidget *custom = nullptr;
    for (QWidget *grid : dialog->findChildren<QWidget *>()) {
        // The grid's class is private to Qt and cannot be named in a cast, so it is matched by its
        // class name. Of the matches, the one with the lower size hint is kept, since fewer rows
        // make a lower grid.
        if (grid->inherits("QWellArray")
            && (!custom || grid->sizeHint().height() < custom->sizeHint().height()))
            custom = grid;
    }
    // Stops the whole test program, because the caller goes on to use the grid without testing it
    // for null.
    if (!custom)
        qFatal("the colour dialog has no custom colour boxes");
    return custom;
}

// Finds a child by both type and object name, at any depth. It returns null when either differs,
// and the tests use the result directly, so a renamed child shows up as a crash in the step.
template<class T>
T *part(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

void clickItem(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    // A missing item is passed over without a failure. The selection then stays as it was, and it
    // is left to the caller's later comparisons to notice.
    if (found.isEmpty())
        return;
    // The item's rectangle is in viewport coordinates, so an item scrolled out of sight would have
    // its centre outside the viewport and the click would miss it.
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found.first()).center());
}

QColor textColor(QWidget *widget)
{
    // The group is named outright so that the answer does not depend on whether the window happens
    // to be active during the test.
    return widget->palette().color(QPalette::Active, QPalette::Text);
}

QColor backgroundColor(QWidget *widget)
{
    // Base is the palette role that text entry widgets paint behind their text; Window would give
    // the colour of the surrounding form.
    return widget->palette().color(QPalette::Active, QPalette::Base);
}

// A copy of DejaVu Sans under another 11-letter family name whose face declares `weight`.
QString addFaceWithWeight(int weight)
{
    QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    // An unreadable font file gives an empty name, which boldFromWeight600() checks before it goes
    // on.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray data = file.readAll();
    // The new name must be exactly as long as "DejaVu Sans", 11 characters, so that no table in
    // the font moves: "Test Wt 599" fits, and so does any other three-digit weight.
    const QString family = QStringLiteral("Test Wt %1").arg(weight);
    // Font names are stored in big-endian UTF-16, and in single bytes for some platforms, so the
    // name is replaced below in both forms.
    const auto utf16 = [](const QString &text) {
        QByteArray bytes;
        for (QChar c : text) {
            bytes.append(char(c.unicode() >> 8));
            bytes.append(char(c.unicode() & 0xFF));
        }
        return bytes;
    };
    auto *bytes = reinterpret_cast<uchar *>(data.data());
    // The table count sits at byte 4 of the font header. The 16-byte table records start at byte
    // 12, each with its tag first, the table's offset at 8 and its length at 12.
    const int tables = qFromBigEndian<quint16>(bytes + 4);
    for (int i = 0; i < tables; ++i) {
        const uchar *record = bytes + 12 + 16 * i;
        const QByteArray tag(reinterpret_cast<const char *>(record), 4);
        const quint32 offset = qFromBigEndian<quint32>(record + 8);
        const quint32 length = qFromBigEndian<quint32>(record + 12);
        if (tag == "OS/2") {
            qToBigEndian<quint16>(quint16(weight), bytes + offset + 4); // usWeightClass
        } else if (tag == "name") {
            // Only the name table is searched, so bytes elsewhere in the font that happen to spell
            // the name stay untouched.
            QByteArray names = data.mid(offset, length);
            names.replace(utf16("DejaVu Sans"), utf16(family));
            names.replace("DejaVu Sans", family.toLatin1());
            data.replace(offset, length, names);
            // Replacing bytes may move the array's storage, so the pointer is fetched again before
            // the next record is read through it.
            bytes = reinterpret_cast<uchar *>(data.data());
        }
    }
    // When the font is refused the id is -1, its family list is empty and value(0) yields an empty
    // string, the same failure result as for an unreadable file.
    const int id = QFontDatabase::addApplicationFontFromData(data);
    return QFontDatabase::applicationFontFamilies(id).value(0);
}

// Counts the font and palette changes a widget goes through.
class ChangeCounter : public QObject
{
public:
    int changes = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
            ++changes;
        // False lets the event travel on to the widget, so that counting does not alter how the
        // widget reacts.
        return false;
    }
};

} // namespace

// Drives the main form through its buttons and then compares what the dialog components and Memo1
// hold. Qt Test runs the private slots in the order of declaration and feeds each test the rows of
// the slot with the same name and "_data".
class TestAppearance : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void customColorBoxes_data();
    void customColorBoxes();
    void customColorsDefinedInARunAreDropped();
    void firstColorRunGivesBlack();
    void colorRunPreselectsTheLastColor();
    void colorCancelChangesNothing_data();
    void colorCancelChangesNothing();
    void noSettingsFileIsWritten();

    void redBoldFontReachesTheTextArea();
    void fontCancelChangesNothing_data();
    void fontCancelChangesNothing();
    void fontDialogInput_data();
    void fontDialogInput();
    void boldFromWeight600_data();
    void boldFromWeight600();
    void equalFontChangesNothing();
    void fontFromQFont_data();
    void fontFromQFont();

private:
    // Set by init() before each test and each data row, so no test needs to open the form itself.
    TL4_5_Tulimov_Form1 *form = nullptr;
};

void TestAppearance::init()
{
    // The tests count on starting values: the cancel tests, for example, expect Memo1 to have
    // clDefault and a default TFont without setting them first.
    form = Modal::freshMainForm();
}

// Colour dialog ----------------------------------------------------------------------------------

void TestAppearance::customColorBoxes_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QList<QRgb>>("boxes");

    // The entries are empty because this row leaves CustomColors as the form brings it; the
    // sixteen colours are what the form's own list must produce.
    QTest::newRow("stored twenty entries")
        << true << QStringList()
        << QList<QRgb>{
               qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
               qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(128, 128, 128),
               qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
               qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};

    // The letter picks the box, A for the first and P for the sixteenth, and a box without a
    // usable entry stays black. The digits are read as blue, green, red, so "0000FF" is red, and
    // "ff" with its leading zeros left out is red too.
    QList<QRgb> malformed(16, qRgb(0, 0, 0));
    malformed[0] = qRgb(255, 0, 0); // ColorA
    malformed[7] = qRgb(255, 0, 0); // ColorH, lower-case digits
    malformed[12] = qRgb(0, 255, 0); // ColorM, its malformed repeat skipped
    // The entries with FFFFFF have a fault in the name: a letter past P, lower case, two letters
    // or a space before the equals sign. Were one accepted for a box, that box would turn up white
    // instead of black.
    QTest::newRow("malformed entries skipped, missing boxes black")
        << false
        << QStringList{"ColorA=0000FF",  "ColorB=00FF0G", "ColorC=",          "ColorD=0x00FF",
                       "ColorE= FF0000", "ColorF=-1",     "ColorG=123456789", "ColorH=ff",
                       "ColorQ=FFFFFF",  "Colori=FFFFFF", "ColorJJ=FFFFFF",   "colorK=FFFFFF",
                       "ColorL",         "ColorM=00FF00", "ColorM=zz",        "ColorN =FFFFFF"}
        << malformed;
}

void TestAppearance::customColorBoxes()
{
    QFETCH(bool, stored);
    QFETCH(QStringList, entries);
    QFETCH(QList<QRgb>, boxes);
    if (!stored)
        form->ColorDialog1->CustomColors = entries;

    // Results are carried out of the step and compared after the dialog has closed. A failing
    // QCOMPARE inside the lambda would return from the lambda alone and skip the press that closes
    // the dialog.
    QList<QRgb> shown;
    bool widgetDialog = false;
    Qt::WindowModality modality = Qt::NonModal;
    runDialog<QColorDialog>(form->Button5, [&](QColorDialog *dialog) {
        // The option tells only what was asked for; finding the HTML field as well shows that Qt's
        // widget dialog was really built.
        widgetDialog = dialog->testOption(QColorDialog::DontUseNativeDialog) && htmlEdit(dialog);
        modality = dialog->windowModality();
        // Box by box, row by row, left to right: a click makes the box's colour the current one.
        QWidget *grid = customColorBoxesOf(dialog);
        // The grid is eight boxes wide and two high, so these divisions give one box. Half a box
        // is added to hit the centre: the box for ColorM, number 12 from zero, is row 1, column 4,
        // clicked at 4.5 widths and 1.5 heights.
        const QSize box(grid->sizeHint().width() / 8, grid->sizeHint().height() / 2);
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 8; ++column) {
                QTest::mouseClick(grid, Qt::LeftButton, {},
                                  QPoint(column * box.width() + box.width() / 2,
                                         row * box.height() + box.height() / 2));
                shown.append(dialog->currentColor().rgb());
            }
        }
        press(dialog, QDialogButtonBox::Cancel);
    });
    QVERIFY(widgetDialog);
    QCOMPARE(modality, Qt::ApplicationModal);
    QCOMPARE(shown, boxes);
}

void TestAppearance::customColorsDefinedInARunAreDropped()
{
    runDialog<QColorDialog>(form->Button5, [](QColorDialog *dialog) {
        retype(htmlEdit(dialog), "#ff8000");
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            // The button that adds a custom colour is picked by part of its caption, which holds
            // as long as the dialog is shown in English.
            if (button->text().contains("Custom"))
                QTest::mouseClick(button, Qt::LeftButton);
        }
        press(dialog, QDialogButtonBox::Ok);
    });
    // Qt keeps custom colours for the whole process, not per dialog, so the colour is still there
    // after the run has ended. This also proves that the button was really pressed, without which
    // the next check would mean nothing.
    QCOMPARE(QColorDialog::customColor(0).rgb(), qRgb(255, 128, 0)); // the user's, in the run

    QRgb first = 0;
    runDialog<QColorDialog>(form->Button5, [&](QColorDialog *dialog) {
        // Read while the second dialog is open, since the point is what that run starts with, not
        // what the first one left behind.
        first = QColorDialog::customColor(0).rgb();
        press(dialog, QDialogButtonBox::Cancel);
    });
    QCOMPARE(first, qRgb(0, 0, 0));
}

void TestAppearance::firstColorRunGivesBlack()
{
    // Taken before the run to show that the background command leaves the text colour alone, even
    // when that makes the text as dark as its background.
    const QColor text = textColor(form->Memo1);
    runDialog<QColorDialog>(form->Button5,
                            [](QColorDialog *dialog) { press(dialog, QDialogButtonBox::Ok); });
    QCOMPARE(form->ColorDialog1->Color, clBlack);
    QCOMPARE(form->Memo1->Color(), clBlack);
    QCOMPARE(backgroundColor(form->Memo1), QColor(Qt::black));
    QCOMPARE(textColor(form->Memo1), text);
}

void TestAppearance::colorRunPreselectsTheLastColor()
{
    runDialog<QColorDialog>(form->Button5, [](QColorDialog *dialog) {
        retype(htmlEdit(dialog), "#336699");
        press(dialog, QDialogButtonBox::Ok);
    });
    // A TColor has red in its lowest byte and blue in its highest of three, so "#336699" turns
    // round into 0x996633.
    QCOMPARE(form->ColorDialog1->Color, TColor(0x996633));
    QCOMPARE(backgroundColor(form->Memo1), QColor(0x33, 0x66, 0x99));

    QColor preselected;
    runDialog<QColorDialog>(form->Button5, [&](QColorDialog *dialog) {
        preselected = dialog->currentColor();
        press(dialog, QDialogButtonBox::Cancel);
    });
    QCOMPARE(preselected, QColor(0x33, 0x66, 0x99));
}

void TestAppearance::colorCancelChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("close button") << "close";
}

void TestAppearance::colorCancelChangesNothing()
{
    QFETCH(QString, how);
    // Three different colours are in play: blue remembered by the dialog, the default in Memo1 and
    // red typed by the user. Whichever is wrongly copied on cancelling can thus be told from the
    // others.
    form->ColorDialog1->Color = clBlue;
    const QColor background = backgroundColor(form->Memo1);
    runDialog<QColorDialog>(form->Button5, [&](QColorDialog *dialog) {
        retype(htmlEdit(dialog), "#ff0000");
        if (how == "Cancel")
            press(dialog, QDialogButtonBox::Cancel);
        else if (how == "Esc")
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
    });
    QCOMPARE(form->ColorDialog1->Color, clBlue);
    QCOMPARE(form->Memo1->Color(), clDefault);
    QCOMPARE(backgroundColor(form->Memo1), background);
}

void TestAppearance::noSettingsFileIsWritten()
{
    // A run of the program in a child, with a home and configuration folder of its own, that
    // defines a custom colour, confirms both dialogs and opens a file dialog.
    QTemporaryDir home;
    QTemporaryDir config;
    QVERIFY(home.isValid() && config.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both variables are redirected, since settings may go to the configuration folder or straight
    // into the home folder.
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", config.path());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // The child is this same executable; main() sees the switch and calls runDialogsAsUser()
    // instead of running the tests.
    child.start(QCoreApplication::applicationFilePath(), {"--run-dialogs"});
    QVERIFY(child.waitForFinished(120000));
    // Checked before the exit code, which has no meaning after a crash.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // Without this check, a child that never got through its dialogs would leave the folders empty
    // and pass.
    QCOMPARE(child.exitCode(), 0);

    QStringList written;
    for (const QString &folder : {home.path(), config.path()}) {
        // Hidden entries are included because settings usually live in folders whose names start
        // with a dot. The "." and ".." entries must be left out, or the list could never be empty.
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            written.append(it.next());
    }
    // Comparing lists rather than testing for emptiness makes a failure report give details of
    // what was written.
    QCOMPARE(written, QStringList());
}

// Run in the child of noSettingsFileIsWritten. Exit code 0 when both dialogs were confirmed.
static int runDialogsAsUser()
{
    // Qt Test is not running in the child, so init() is not called and the form has to be fetched
    // here.
    TL4_5_Tulimov_Form1 *form = Modal::freshMainForm();
    runDialog<QColorDialog>(form->Button5, [](QColorDialog *dialog) {
        retype(htmlEdit(dialog), "#ff8000");
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text().contains("Custom"))
                QTest::mouseClick(button, Qt::LeftButton);
        }
        press(dialog, QDialogButtonBox::Ok);
    });
    runDialog<QDialog>(form->Button6, [](QDialog *dialog) {
        toggle(part<QCheckBox>(dialog, "underline"));
        press(dialog, QDialogButtonBox::Ok);
    });
    // Qt's file dialog stores its history when it closes, unless kept from it.
    Modal::whenOpen([](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->reject(); });
    Modal::click(form->Button4);
    // "#ff8000" as a TColor is 0x0080FF. The colour is read from the dialog component and the
    // underline from Memo1.
    const bool confirmed = form->ColorDialog1->Color == TColor(0x0080FF)
        && form->Memo1->Font().Style.testFlag(TFont::fsUnderline);
    delete form;
    // Cleared together with the deletion so that the global pointer is not left pointing at a form
    // that is gone.
    L4_5_Tulimov_Form1 = nullptr;
    return confirmed ? 0 : 1;
}

// Font dialog ------------------------------------------------------------------------------------

void TestAppearance::redBoldFontReachesTheTextArea()
{
    // A background chosen first stays.
    runDialog<QColorDialog>(form->Button5, [](QColorDialog *dialog) {
        retype(htmlEdit(dialog), "#ffffc0");
        press(dialog, QDialogButtonBox::Ok);
    });

    QString firstFamily, firstSize, firstColor;
    Qt::WindowModality modality = Qt::NonModal;
    runDialog<QDialog>(form->Button6, [&](QDialog *dialog) {
        modality = dialog->windowModality();
        // The first run shows the platform's default font and text colour.
        firstFamily = part<QLineEdit>(dialog, "familyEdit")->text();
        firstSize = part<QLineEdit>(dialog, "sizeEdit")->text();
        firstColor = part<QComboBox>(dialog, "colorBox")->currentText();
        retype(part<QLineEdit>(dialog, "familyEdit"), "Liberation Sans");
        // The style is picked after the family has been typed, so that it is looked for among that
        // family's styles; clickItem() does nothing when the style is not listed.
        clickItem(part<QListWidget>(dialog, "styleList"), "Bold");
        retype(part<QLineEdit>(dialog, "sizeEdit"), "14");
        QTest::keyClicks(part<QComboBox>(dialog, "colorBox"), "Red");
        press(dialog, QDialogButtonBox::Ok);
    });
    QCOMPARE(modality, Qt::ApplicationModal);
    QCOMPARE(firstFamily, QApplication::font().family());
    QCOMPARE(firstSize, QString::number(qRound(QApplication::font().pointSizeF())));
    QCOMPARE(firstColor, QString("Black"));

    const TFont &font = form->Memo1->Font();
    QCOMPARE(font.Name, QString("Liberation Sans"));
    QCOMPARE(font.Style, TFont::TFontStyles(TFont::fsBold));
    // 14 * 96 / 72 is 18.67, rounded to 19; the minus sign is part of the stored value, while the
    // font on screen reports a plain 19 pixels.
    QCOMPARE(font.Height, -19); // 14 points at 96 pixels per inch
    QCOMPARE(font.Color, clRed);
    QCOMPARE(font.Pitch, TFont::fpVariable);
    QCOMPARE(form->FontDialog1->Font, font);
    // QFontInfo describes the font the system actually found, so a substitute for a missing face
    // would be noticed here although the requested name is right.
    const QFontInfo shown(form->Memo1->font());
    QCOMPARE(shown.family(), QString("Liberation Sans"));
    QVERIFY(shown.bold());
    QCOMPARE(shown.pixelSize(), 19);
    QCOMPARE(textColor(form->Memo1), QColor(Qt::red));
    QCOMPARE(backgroundColor(form->Memo1), QColor(0xff, 0xff, 0xc0));

    QString family, style, size, color;
    bool bold = false;
    runDialog<QDialog>(form->Button6, [&](QDialog *dialog) {
        family = part<QLineEdit>(dialog, "familyEdit")->text();
        style = part<QLineEdit>(dialog, "styleEdit")->text();
        size = part<QLineEdit>(dialog, "sizeEdit")->text();
        color = part<QComboBox>(dialog, "colorBox")->currentText();
        bold = QFontInfo(part<QLabel>(dialog, "sample")->font()).bold();
        press(dialog, QDialogButtonBox::Cancel);
    });
    QCOMPARE(family, QString("Liberation Sans"));
    QCOMPARE(style, QString("Bold"));
    // The height of 19 pixels is 14.25 points, so the dialog has to round in order to show the 14
    // that was typed.
    QCOMPARE(size, QString("14"));
    QCOMPARE(color, QString("Red"));
    QVERIFY(bold);
}

void TestAppearance::fontCancelChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("close button") << "close";
}

void TestAppearance::fontCancelChangesNothing()
{
    QFETCH(QString, how);
    // Differs both from Memo1's default font and from what is typed below, so a copy in either
    // direction on cancelling would fail a check.
    TFont remembered;
    remembered.Name = "Liberation Serif";
    remembered.Height = -20;
    remembered.Style = TFont::fsBold;
    remembered.Color = clRed;
    form->FontDialog1->Font = remembered;
    const QFont shown = form->Memo1->font();
    const QColor text = textColor(form->Memo1);
    runDialog<QDialog>(form->Button6, [&](QDialog *dialog) {
        retype(part<QLineEdit>(dialog, "familyEdit"), "Liberation Mono");
        toggle(part<QCheckBox>(dialog, "strikeOut"));
        QTest::keyClicks(part<QComboBox>(dialog, "colorBox"), "Blue");
        if (how == "Cancel")
            press(dialog, QDialogButtonBox::Cancel);
        else if (how == "Esc")
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
    });
    QCOMPARE(form->FontDialog1->Font, remembered);
    QCOMPARE(form->Memo1->Font(), TFont());
    QCOMPARE(form->Memo1->font(), shown);
    QCOMPARE(textColor(form->Memo1), text);
}

void TestAppearance::fontDialogInput_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("height");

    // The letters "se" are what tells Serif from Sans, and the stored name has the spelling of the
    // installed face. Heights in these rows are points * 96 / 72, rounded and negated: 12 gives
    // -16.
    QTest::newRow("face by its first letters") << "liberation se"
                                               << "12" << true << "Liberation Serif" << -16;
    QTest::newRow("fixed face") << "Liberation Mono"
                                << "9" << true << "Liberation Mono" << -12;
    QTest::newRow("size with a point") << "Liberation Sans"
                                       << "10.5" << true << "Liberation Sans" << -14;
    // 12.5 points are 16.67 pixels, rounded to 17. A comma has to count as a decimal point
    // whatever the locale.
    QTest::newRow("size with a comma") << "Liberation Sans"
                                       << "12,5" << true << "Liberation Sans" << -17;
    // The upper limit itself is still accepted: 1638 * 96 / 72 is exactly 2184. The row with 1639
    // tests the other side of the limit.
    QTest::newRow("largest size") << "Liberation Sans"
                                  << "1638" << true << "Liberation Sans" << -2184;
    // In the rows that are not accepted, name and height are mere fillers; fontDialogInput()
    // returns before it compares them.
    QTest::newRow("unknown face") << "No Such Face"
                                  << "12" << false << "" << 0;
    QTest::newRow("no face") << ""
                             << "12" << false << "" << 0;
    QTest::newRow("size 0") << "Liberation Sans"
                            << "0" << false << "" << 0;
    QTest::newRow("no size") << "Liberation Sans"
                             << "" << false << "" << 0;
    QTest::newRow("size too large") << "Liberation Sans"
                                    << "1639" << false << "" << 0;
    // The letter does not get into the field, which leaves "12" and thus the height of 12 points.
    QTest::newRow("letters in the size") << "Liberation Sans"
                                         << "1x2" << true << "Liberation Sans" << -16;
}

void TestAppearance::fontDialogInput()
{
    QFETCH(QString, family);
    QFETCH(QString, size);
    QFETCH(bool, accepted);
    QFETCH(QString, name);
    QFETCH(int, height);

    bool okEnabled = false;
    runDialog<QDialog>(form->Button6, [&](QDialog *dialog) {
        retype(part<QLineEdit>(dialog, "familyEdit"), family);
        retype(part<QLineEdit>(dialog, "sizeEdit"), size);
        QPushButton *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        okEnabled = ok->isEnabled();
        // Confirms with Return from within the size field, so accepted rows also cover the
        // keyboard way out. A refused row must be cancelled, or the dialog would stay open and the
        // test would hang.
        if (okEnabled)
            QTest::keyClick(part<QLineEdit>(dialog, "sizeEdit"), Qt::Key_Return);
        else
            press(dialog, QDialogButtonBox::Cancel);
    });
    QCOMPARE(okEnabled, accepted);
    if (!accepted) {
        QCOMPARE(form->FontDialog1->Font, TFont());
        return;
    }
    QCOMPARE(form->FontDialog1->Font.Name, name);
    QCOMPARE(form->FontDialog1->Font.Height, height);
    QCOMPARE(form->FontDialog1->Font.Pitch,
             name.endsWith("Mono") ? TFont::fpFixed : TFont::fpVariable);
}

void TestAppearance::boldFromWeight600_data()
{
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("bold");
    QTest::newRow("599") << 599 << false;
    QTest::newRow("600") << 600 << true;
}

void TestAppearance::boldFromWeight600()
{
    QFETCH(int, weight);
    QFETCH(bool, bold);
    const QString family = addFaceWithWeight(weight);
    QVERIFY(!family.isEmpty());
    // The fixture as the font database reads it (599 may come out a little lighter).
    QCOMPARE(QFontDatabase::weight(family, "Book") >= 600, bold);

    runDialog<QDialog>(form->Button6, [&](QDialog *dialog) {
        retype(part<QLineEdit>(dialog, "familyEdit"), family);
        // The altered copy is still called "Book" because only the family name was replaced. The
        // bold flag must therefore come from the weight and not from the style's name.
        clickItem(part<QListWidget>(dialog, "styleList"), "Book");
        press(dialog, QDialogButtonBox::Ok);
    });
    QCOMPARE(form->FontDialog1->Font.Name, family);
    QCOMPARE(form->FontDialog1->Font.Style.testFlag(TFont::fsBold), bold);
    QCOMPARE(QFontInfo(form->Memo1->font()).bold(), bold);
}

void TestAppearance::equalFontChangesNothing()
{
    runDialog<QDialog>(form->Button6, [](QDialog *dialog) {
        retype(part<QLineEdit>(dialog, "familyEdit"), "DejaVu Serif");
        clickItem(part<QListWidget>(dialog, "styleList"), "Italic");
        toggle(part<QCheckBox>(dialog, "underline"));
        QTest::keyClicks(part<QComboBox>(dialog, "colorBox"), "Teal");
        // Shown as 8 points next time, which would be 11 pixels.
        retype(part<QLineEdit>(dialog, "sizeEdit"), "7.5");
        press(dialog, QDialogButtonBox::Ok);
    });
    const TFont chosen = form->Memo1->Font();
    QCOMPARE(chosen.Style, TFont::fsItalic | TFont::fsUnderline);
    // 7.5 * 96 / 72 is exactly 10 pixels, a height that no whole number of points gives.
    QCOMPARE(chosen.Height, -10);

    ChangeCounter counter;
    // Installed after the first run, whose changes are wanted and must not be counted.
    form->Memo1->installEventFilter(&counter);
    runDialog<QDialog>(form->Button6, [](QDialog *dialog) { press(dialog, QDialogButtonBox::Ok); });
    form->Memo1->removeEventFilter(&counter);
    // Confirming an untouched dialog must keep the height of -10; working it out again from the
    // rounded size shown would give -11.
    QCOMPARE(form->FontDialog1->Font, chosen);
    QCOMPARE(counter.changes, 0);
}

// QFont to font description -----------------------------------------------------------------------

void TestAppearance::fontFromQFont_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("pitch");

    // One QFont is altered step by step, and each row stores a copy of it as it stands, so later
    // rows inherit earlier settings until a new QFont is assigned.
    QFont font("Liberation Sans");
    font.setPointSize(9);
    QTest::newRow("9 points") << font << -12 << 0 << int(TFont::fpVariable);
    font.setWeight(QFont::Weight(599));
    QTest::newRow("weight 599") << font << -12 << 0 << int(TFont::fpVariable);
    // DemiBold is 600, the lowest weight that counts as bold; the row before it stays just below.
    font.setWeight(QFont::DemiBold);
    QTest::newRow("weight 600") << font << -12 << int(TFont::fsBold) << int(TFont::fpVariable);
    font = QFont("DejaVu Sans");
    // A size in pixels is taken over as it is, 27 to -27, with no conversion from points.
    font.setPixelSize(27);
    font.setStyle(QFont::StyleOblique);
    font.setStrikeOut(true);
    QTest::newRow("oblique, pixels")
        << font << -27 << int(TFont::fsItalic | TFont::fsStrikeOut) << int(TFont::fpVariable);
    font = QFont("DejaVu Sans Mono");
    font.setPointSizeF(10.5);
    font.setUnderline(true);
    QTest::newRow("fixed face") << font << -14 << int(TFont::fsUnderline) << int(TFont::fpFixed);
}

void TestAppearance::fontFromQFont()
{
    QFETCH(QFont, font);
    QFETCH(int, height);
    QFETCH(int, style);
    QFETCH(int, pitch);

    TFont others;
    others.Color = clRed;
    others.CharSet = RUSSIAN_CHARSET;
    others.Quality = TFont::fqDraft;
    others.Orientation = 900;
    // These styles must not leak into the result: the rows that expect a style of 0 would fail if
    // the other description's bold or underline were kept.
    others.Style = TFont::fsBold | TFont::fsUnderline;
    const TFont converted = QFontToFont(font, others);
    QCOMPARE(converted.Name, font.family());
    QCOMPARE(converted.Height, height);
    QCOMPARE(int(converted.Style), style);
    QCOMPARE(int(converted.Pitch), pitch);
    // What a QFont does not carry comes from the other description.
    QCOMPARE(converted.Color, clRed);
    QCOMPARE(converted.CharSet, RUSSIAN_CHARSET);
    QCOMPARE(converted.Quality, TFont::fqDraft);
    QCOMPARE(converted.Orientation, 900);
}

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    // Set before Initialize() and before either path below asks for a form, so that it holds for
    // both the tests and the child run.
    RequireDerivedFormResource = true;
    app.Initialize();
    // The switch is handled here, ahead of Qt Test, which would reject it as an unknown option.
    if (argc > 1 && qstrcmp(argv[1], "--run-dialogs") == 0)
        return runDialogsAsUser();
    TestAppearance tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_appearance.moc"
