// SPDX-License-Identifier: MIT
#include "filecommand.h"
#include "filedialogdriver.h"
#include "files.h"
#include "fixtures.h"
#include "graphics/picture.h"
#include "hugepictures.h"
#include "messageboxwatch.h"
#include "modal.h"
#include "testmain.h"
#include "testsystem.h"
#include "unit1.h"
#include "vanishingfile.h"

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <memory>

// Makes the enum a Qt metatype, so that addColumn can declare a data column of it and QFETCH can
// read it back. It must stand outside every namespace and before the first use.
Q_DECLARE_METATYPE(VanishingFile::Replacement)

using namespace FileDialogDriver;

namespace {

// What the text area holds before each test. Tests of commands that fail or are cancelled compare
// the whole text with it afterwards, line break included.
const QString earlierText = QStringLiteral("earlier text\r\n");

// Builds the message expected for a picture over the limit. It is compared as a whole, so the
// wording and the order of width and height must match what the program says.
QString tooLarge(int width, int height)
{
    return QStringLiteral("The picture is too large to load: %1 x %2 pixels (at most 200 "
                          "megapixels)")
        .arg(width)
        .arg(height);
}

} // namespace

// Files a user may pick that are not what their names promise, or that change under the
// program's feet: each command fails with a clear message or does its job, and what the text
// and picture areas held before is never lost.
class TestHostileInputs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void picturesClaimingHugeSizes_data();
    void picturesClaimingHugeSizes();
    void wrongContentUnderEveryExtension_data();
    void wrongContentUnderEveryExtension();
    void fileVanishesAtTheLoad_data();
    void fileVanishesAtTheLoad();
    void folderTypedIntoADialogIsEntered_data();
    void folderTypedIntoADialogIsEntered();
    // Both odd-name tests take the same rows, so a name added to addOddNames is tried with text
    // and with pictures.
    void oddNamesForText_data() { addOddNames(); }
    void oddNamesForText();
    void oddNamesForPictures_data() { addOddNames(); }
    void oddNamesForPictures();
    void longLines_data();
    void longLines();
    void pixelsPastThePaletteConvert();

private:
    static void addOddNames();
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void loadPictureBefore();
    void verifyPictureBeforeKept();

    // Set anew by init for each data row and never deleted by this class.
    TL4_5_Tulimov_Form1 *m_form = nullptr;
    // Giving it a new folder in init destroys the previous object, which removes the old folder
    // with the files of the row before.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The working directory before the test. One test moves into the temporary folder, and cleanup
    // uses this to move out again.
    QString m_startDir;
    // The encoded file loaded by loadPictureBefore. verifyPictureBeforeKept compares with it, so
    // it has meaning only after that call.
    QByteArray m_pictureBefore;
};

// QTest runs this before every data row, so no row sees the text, picture or dialog state left by
// another. The working directory is noted first, before a check can end the function.
void TestHostileInputs::init()
{
    m_startDir = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_form = Modal::freshMainForm();
    m_form->Memo1->Lines->SetText(earlierText);
    // Whatever a dialog makes of a typed name, it stays in the test's folder.
    const QString folder = m_dir->path() + '/';
    for (TOpenDialog *dialog : std::initializer_list<TOpenDialog *>{
             m_form->OpenDialog1, m_form->SaveDialog1, m_form->OpenPictureDialog1,
             m_form->SavePictureDialog1})
        dialog->InitialDir = folder;
}

// QTest runs this after a failed row as well. A check that fails while the file is armed, or while
// the working directory is the temporary folder, therefore does not affect the rows that follow.
void TestHostileInputs::cleanup()
{
    VanishingFile::disarm();
    QDir::setCurrent(m_startDir);
}

// Puts a small known picture into the picture area, for a later check that a failed load kept it.
// It calls LoadFromFile directly, so no dialog or button takes part, and the last line makes sure
// that the area really holds these bytes before the test goes on.
void TestHostileInputs::loadPictureBefore()
{
    m_pictureBefore = Fixture::encoded(Fixture::quarters(7, 5), "png");
    QVERIFY(writeFile(path("before.png"), m_pictureBefore));
    m_form->Image1->Picture->LoadFromFile(path("before.png"));
    QCOMPARE(m_form->Image1->Picture->bytes(), m_pictureBefore);
}

// Compares the encoded bytes as well as the size, since another picture of 7 x 5 would pass the
// first two checks.
void TestHostileInputs::verifyPictureBeforeKept()
{
    const TPicture *picture = m_form->Image1->Picture;
    QCOMPARE(picture->Width(), 7);
    QCOMPARE(picture->Height(), 5);
    QCOMPARE(picture->bytes(), m_pictureBefore);
}

// Both sizes are over the limit of 200 megapixels: 100000 x 100000 is 10000 megapixels, and 16000
// x 15000 is 240. Each is also wrapped in icon containers, where the size that counts is that of
// the picture inside.
void TestHostileInputs::picturesClaimingHugeSizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("knownFault"); // why the check fails for now, or empty

    const QByteArray claiming = Fixture::pngClaiming(100000, 100000);
    // 240 megapixels of black in some 1.5 MB: a whole, valid picture.
    const QByteArray black = HugePicture::blackPng(16000, 15000);

    // Without an extension the name says nothing of the format, so it has to be found from the
    // content.
    QTest::newRow("png of 100000 x 100000, no extension")
        << "huge" << claiming << tooLarge(100000, 100000) << QString();
    QTest::newRow("icon holding a png of 100000 x 100000")
        << "huge.ico" << HugePicture::iconHolding(claiming) << tooLarge(100000, 100000)
        << QString();
    QTest::newRow("icon holding a png of 240 megapixels")
        << "huge.ico" << HugePicture::iconHolding(black) << tooLarge(16000, 15000) << QString();
    QTest::newRow("cursor holding a png of 240 megapixels")
        << "huge.cur" << HugePicture::iconHolding(black, 2) << tooLarge(16000, 15000) << QString();
    QTest::newRow("mac icon holding a png of 100000 x 100000")
        << "huge.icns" << HugePicture::appleIconHolding(claiming) << tooLarge(100000, 100000)
        << QString();
    QTest::newRow("mac icon holding a png of 240 megapixels")
        << "huge.icns" << HugePicture::appleIconHolding(black) << tooLarge(16000, 15000)
        << QString();
}

void TestHostileInputs::picturesClaimingHugeSizes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(QString, knownFault);

    loadPictureBefore();
    QVERIFY(writeFile(path(name), bytes));
    const QString report = runFileCommand(m_form->Button9, path(name));
    // An expected failure applies to the next check only, so this must stay directly before the
    // comparison. Abort ends the row there, and the check of the kept picture is then not reached.
    if (!knownFault.isEmpty())
        QEXPECT_FAIL("", qPrintable(knownFault), Abort);
    QCOMPARE(report, errorReport(message));
    verifyPictureBeforeKept();
}

// Pairs every extension with the sample of every format that does not belong to it. PNG data named
// .jpg, for example, must give "JPEG error", while the same data named .ico must give "Stream is
// not an Icon type".
void TestHostileInputs::wrongContentUnderEveryExtension_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // empty: the picture loads; "*": any message

    // What each extension's format says of content that is not its own.
    const QList<std::pair<QStringList, QString>> messages = {
        {{"bmp", "xpm", "png", "tif", "tiff", "gif"}, "Wrong image format"},
        {{"jpg", "jpeg", "jpe", "jfif"}, "JPEG error"},
        {{"ico", "cur"}, "Stream is not an Icon type"},
        {{"icns"}, "Stream is not an ICNS type"},
        {{"pbm", "pgm", "ppm"}, "*"}, // the codec's own
    };
    // Extensions that read the same files.
    const QList<QStringList> families
        = {{"ico", "cur"}, {"pbm", "pgm", "ppm"}, {"jpg", "jpeg", "jpe", "jfif"}, {"tif", "tiff"}};
    // True for equal extensions and for two of one family: "tif" and "tiff" match, "png" and "bmp"
    // do not. An extension in no family matches only itself.
    const auto sameFormat = [&](const QString &a, const QString &b) {
        if (a == b)
            return true;
        for (const QStringList &family : families) {
            if (family.contains(a) && family.contains(b))
                return true;
        }
        return false;
    };

    const QList<Fixture::Sample> samples = Fixture::oneOfEachFormat();
    for (const auto &[extensions, message] : messages) {
        for (const QString &extension : extensions) {
            for (const Fixture::Sample &sample : samples) {
                // A sample under an extension of its own format is no wrong content, such as icon
                // data named .cur, so the pair gets no row.
                if (sameFormat(sample.extension, extension))
                    continue;
                QTest::addRow("%s data as .%s", qPrintable(sample.extension), qPrintable(extension))
                    << extension << sample.bytes << message;
            }
        }
    }
}

void TestHostileInputs::wrongContentUnderEveryExtension()
{
    QFETCH(QString, extension);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    loadPictureBefore();
    const QString name = path("picture." + extension);
    QVERIFY(writeFile(name, bytes));
    const QString report = runFileCommand(m_form->Button9, name);
    // Checked apart from the wording, because for rows marked "*" this is the only check of the
    // report.
    QVERIFY2(!report.isEmpty(), "a picture of another format loaded");
    if (message != "*")
        QCOMPARE(report, errorReport(message));
    verifyPictureBeforeKept();
}

void TestHostileInputs::fileVanishesAtTheLoad_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<VanishingFile::Replacement>("replacement");

    using VanishingFile::Replacement;
    // Buttons 1 and 9 take the name from a dialog, for text and for a picture; Button3 opens a
    // fixed name without one. The test arms the replacement differently for the two kinds.
    for (int button : {1, 3, 9}) {
        QTest::addRow("Button%d, removed", button) << button << Replacement::Nothing;
        QTest::addRow("Button%d, a folder in its place", button) << button << Replacement::Folder;
    }
}

void TestHostileInputs::fileVanishesAtTheLoad()
{
    if (!VanishingFile::available())
        QSKIP("no stand-in for the system's open on Windows: a file cannot be made to vanish "
              "between the existence test and the open");
    QFETCH(int, button);
    QFETCH(VanishingFile::Replacement, replacement);

    const bool picture = button == 9;
    if (picture)
        loadPictureBefore();
    // Button3 is given no name, so its file must be called MyText.txt.
    const QString name = path(button == 3 ? "MyText.txt" : picture ? "going.png" : "going.txt");
    QVERIFY(writeFile(name,
                      picture ? Fixture::encoded(Fixture::quarters(8, 8), "png")
                              : QByteArray("the text that goes\n")));

    QString report;
    if (button == 3) {
        // MyText.txt is looked for in the current directory; no dialog comes first.
        QVERIFY(QDir::setCurrent(m_dir->path()));
        // No dialog can touch the file here, so it is armed directly before the command. The other
        // buttons pass the arming as a callback instead.
        VanishingFile::arm(name, replacement);
        report = runFileCommand(m_form->Button3);
        QVERIFY(QDir::setCurrent(m_startDir));
    } else {
        // The dialog itself may read the files it lists: the file goes only once it has closed.
        const auto vanish = [&] {
            VanishingFile::arm(name, replacement);
        };
        report = runFileCommand(picture ? m_form->Button9 : m_form->Button1, name, vanish);
    }
    // Shows that the replacement took place at the command's own open. Without this, an error
    // raised before the file was opened could pass for the one under test.
    QVERIFY2(VanishingFile::vanished(), "the command never opened the file");
    // The message repeats the name as the command used it: the bare MyText.txt for Button3, the
    // full path with the system's own separators for a name from a dialog.
    QCOMPARE(report,
             errorReport(
                 QString("Unable to open file \"%1\"")
                     .arg(button == 3 ? QString("MyText.txt") : QDir::toNativeSeparators(name))));
    QCOMPARE(m_form->Memo1->Lines->Text(), earlierText);
    if (picture)
        verifyPictureBeforeKept();
    // Confirms what is at the path in the end: a folder if the row asked for one, and no folder if
    // the file was just removed.
    QCOMPARE(QFileInfo(name).isDir(), replacement == VanishingFile::Replacement::Folder);
}

void TestHostileInputs::folderTypedIntoADialogIsEntered_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("folder");

    // The folders carry names that look like files of the kind each button handles, so the
    // extension alone cannot tell the dialog what they are. Buttons 2 and 9 load, 4 and 10 save.
    QTest::newRow("Button2") << 2 << "notes.txt";
    QTest::newRow("Button4") << 4 << "notes.txt";
    QTest::newRow("Button9") << 9 << "photo.png";
    QTest::newRow("Button10") << 10 << "photo.png";
}

void TestHostileInputs::folderTypedIntoADialogIsEntered()
{
    QFETCH(int, button);
    QFETCH(QString, folder);

    if (button == 10)
        loadPictureBefore();
    // The subfolder serves as a marker: finding it alone at the end shows that nothing was written
    // into the folder or taken from it.
    QVERIFY(QDir(m_dir->path()).mkpath(folder + "/inside"));
    const QString folderPath = path(folder);
    QString shown;
    bool stayedOpen = false;
    // Registered before the command starts, because the dialog is modal and runFileCommand returns
    // only after it has closed. Visibility and directory are read before cancel, while they still
    // tell how the dialog took the typed folder.
    Modal::whenOpen([&](QWidget *window) {
        QFileDialog *dialog = fileDialog(window);
        confirmName(dialog, folderPath);
        stayedOpen = dialog->isVisible();
        shown = dialog->directory().absolutePath();
        cancel(dialog);
    });
    // Indexed by the button's number. Only 2, 4, 9 and 10 are filled, so a new row for another
    // button needs its entry here first.
    TButton *buttons[]
        = {nullptr, nullptr, m_form->Button2, nullptr,         m_form->Button4, nullptr,
           nullptr, nullptr, nullptr,         m_form->Button9, m_form->Button10};
    const QString report = runFileCommand(buttons[button]);
    QVERIFY(stayedOpen);
    QCOMPARE(shown, folderPath);
    QCOMPARE(report, QString());
    QCOMPARE(m_form->Memo1->Lines->Text(), earlierText);
    QCOMPARE(QDir(folderPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"inside"});
}

// The tests add the extension, so a trailing space ends up inside the file name, as in "a name
// with spaces .txt", and not at its end, where Windows would drop it.
void TestHostileInputs::addOddNames()
{
    QTest::addColumn<QString>("name"); // without an extension

    QTest::newRow("spaces") << "a name  with spaces ";
    QTest::newRow("Cyrillic") << "Текст ёЁ №1";
    QTest::newRow("single quotes") << "it's 'here'";
    QTest::newRow("leading dash") << "-rf";
    // Windows allows no double quote in a file name.
    if (TestSystem::onWindows()) {
        QTest::newRow("all of them") << "--Мой «файл» 'x' ";
    } else {
        QTest::newRow("double quotes") << "the \"quoted\" one";
        QTest::newRow("all of them") << "--Мой \"файл\" 'x' ";
    }
}

// Saves under the odd name first and then opens that same file with both load buttons, so the name
// goes through the save dialog and the open dialog.
void TestHostileInputs::oddNamesForText()
{
    QFETCH(QString, name);

    const QString fileName = path(name + ".txt");
    m_form->Memo1->Lines->SetText("строка\r\nline");
    QCOMPARE(runFileCommand(m_form->Button4, fileName), QString());
    // Exactly one file with exactly this name: the name was neither altered nor split, and no
    // second file appeared.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{name + ".txt"});
    QCOMPARE(readFile(fileName), QByteArray("строка\r\nline"));
    QCOMPARE(m_form->SaveDialog1->FileName, fileName);

    for (TButton *open : {m_form->Button1, m_form->Button2}) {
        // Put back before each load; otherwise the second button could do nothing and still find
        // the text that the first one loaded.
        m_form->Memo1->Lines->SetText(earlierText);
        QCOMPARE(runFileCommand(open, fileName), QString());
        QCOMPARE(m_form->Memo1->Lines->Text(), QString("строка\r\nline"));
        QCOMPARE(m_form->OpenDialog1->FileName, fileName);
    }
}

void TestHostileInputs::oddNamesForPictures()
{
    QFETCH(QString, name);

    const QString source = path(name + ".png");
    const QString target = path(name + ".bmp");
    QVERIFY(writeFile(source, Fixture::encoded(Fixture::quarters(12, 9), "png")));
    QCOMPARE(runFileCommand(m_form->Button9, source), QString());
    QCOMPARE(m_form->Image1->Picture->Width(), 12);
    QCOMPARE(runFileCommand(m_form->Button10, target), QString());
    // entryList sorts by name, so the .bmp comes before the .png. The source must still be there
    // beside the converted copy.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
             (QStringList{name + ".bmp", name + ".png"}));
    QCOMPARE(QImage(target, "bmp").size(), QSize(12, 9));
}

void TestHostileInputs::pixelsPastThePaletteConvert()
{
    // A 4 x 1 bitmap of 8 bits a pixel with a palette of two colours, red and blue, whose last
    // two pixels name entries 200 and 255.
    const QByteArray bitmap = QByteArray::fromHex("424d42000000000000003e000000" // file header
                                                  "28000000040000000100000001000800"
                                                  "000000000400000013"
                                                  "0b0000130b00000200000000000000" // 2 colours
                                                  "0000ff00ff000000" // red, blue
                                                  "0001c8ff");
    const QString source = path("past.bmp");
    QVERIFY(writeFile(source, bitmap));
    QCOMPARE(runFileCommand(m_form->Button9, source), QString());
    QCOMPARE(m_form->Image1->Picture->Width(), 4);

    // Every conversion reads the palette for each pixel; the new file names only its own
    // colours, and the pixels without one are black.
    for (const char *extension : {"png", "jpg", "ppm", "xpm", "tif"}) {
        const QString target = path(QStringLiteral("past-copy.") + extension);
        QCOMPARE(runFileCommand(m_form->Button10, target), QString());
        const QImage back(target);
        QCOMPARE(back.size(), QSize(4, 1));
        // Only an indexed image has palette indices to check; formats that come back as direct
        // colour go straight to the colour check. Every index must be below colorCount, or the new
        // file would repeat the fault of the source.
        if (back.format() == QImage::Format_Indexed8) {
            for (int x = 0; x < back.width(); ++x)
                QVERIFY2(back.pixelIndex(x, 0) < back.colorCount(), extension);
        }
        // The last pixel names entry 255 of a palette of two, so it must come out black. JPEG is
        // left out because its compression does not keep colours exact. The view compares the
        // characters, where the plain pointers would compare addresses.
        if (QByteArrayView(extension) != "jpg")
            QCOMPARE(QColor(back.pixel(3, 0)), QColor(Qt::black));
    }
}

void TestHostileInputs::longLines_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("length");

    QTest::newRow("one line of 10 MB without spaces") << 1 << 10'000'000;
    // About 200 million characters in all, against 10 million in the row above: this one strains
    // the total size and the number of lines, the other the length of a single line.
    QTest::newRow("20000 lines of 10000 characters") << 20'000 << 10'000;
}

void TestHostileInputs::longLines()
{
    QFETCH(int, lines);
    QFETCH(int, length);

    // The bytes start out undefined; the loop below fills every one with a to z over and over,
    // which leaves no space at which a line could be broken.
    QByteArray line(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        line[i] = char('a' + i % 26);
    QByteArray bytes;
    // Reserved at once so that the text is not copied as it grows: (10000 + 2) x 20000 =
    // 200,040,000 bytes for the larger row. The length is widened before the multiplication.
    bytes.reserve((qsizetype(length) + 2) * lines);
    for (int i = 0; i < lines; ++i) {
        // The break goes before every line but the first, so the file does not end in one and the
        // memo's line count equals the number of lines written.
        if (i)
            bytes += "\r\n";
        bytes += line;
    }
    const QString source = path("long.txt");
    QVERIFY(writeFile(source, bytes));

    TMemo *memo = m_form->Memo1;
    QCOMPARE(runFileCommand(m_form->Button2, source), QString());
    QCOMPARE(memo->Lines->Count(), lines);

    // Painted at the top, and again at the end, where the caret goes with Ctrl+End.
    const auto inked = [memo] {
        // Takes a picture of the visible area and counts the pixels that differ from the
        // background, looking at every second one in each direction. An area left unpainted would
        // count none.
        const QImage shot = memo->viewport()->grab().toImage();
        const QColor base = memo->palette().color(QPalette::Base);
        int ink = 0;
        for (int y = 0; y < shot.height(); y += 2) {
            for (int x = 0; x < shot.width(); x += 2)
                ink += shot.pixelColor(x, y) != base;
        }
        return ink;
    };
    QVERIFY(inked() > 100);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    // The caret stands after the last character, so the second count looks at the end of the text.
    QCOMPARE(memo->cursorPosition(), memo->store().size());
    QVERIFY(inked() > 100);

    // What was loaded is what is saved.
    const QString target = path("saved.txt");
    QCOMPARE(runFileCommand(m_form->Button4, target), QString());
    // Byte for byte, which also shows that the save added no line break at the end and did not
    // split a long line.
    QVERIFY(readFile(target) == bytes);
}

PLATFORM_TEST_MAIN(TestHostileInputs)
#include "tst_hostileinputs.moc"
