// SPDX-License-Identifier: MIT
#include "dialogs/picturepreview.h"
#include "filecommand.h"
#include "filedialogdriver.h"
#include "files.h"
#include "fixtures.h"
#include "graphics/picture.h"
#include "modal.h"
#include "testmain.h"
#include "unit1.h"

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

using namespace FileDialogDriver;

// The picture dialogs as the two commands show them: type list, settings, remembered state and
// the open dialog's preview.
class TestPictureDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void showTheFormatsAndSettings_data();
    void showTheFormatsAndSettings();
    void keepTheirOwnFolderNameAndType();
    void previewFollowsTheSelection();
    void previewKeepsTwoColours_data();
    void previewKeepsTwoColours();

private:
    TL4_5_Tulimov_Form1 *m_form = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test runs this before each test function and before each data row, so no row sees the folder,
// name or type another one left in the form's dialogs. If the check on the temporary folder fails,
// the row that follows is not run.
void TestPictureDialogs::init()
{
    m_form = Modal::freshMainForm();
    // Replacing the pointer destroys the previous QTemporaryDir, which removes that folder with
    // the files the last row wrote.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestPictureDialogs::showTheFormatsAndSettings_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("open") << false;
    QTest::newRow("save") << true;
}

// The callback only copies what the dialog shows into locals, and the checks come after the click.
// A failing QVERIFY inside the lambda would return from the lambda alone and skip the cancel that
// closes the dialog.
void TestPictureDialogs::showTheFormatsAndSettings()
{
    QFETCH(bool, save);

    QStringList types;
    // The start values differ from the expected ones (-1 against 0, "unset" against an empty
    // suffix, Directory against AnyFile), so a callback that never ran fails the test.
    int selected = -1;
    QString title;
    QString suffix = "unset";
    bool resizable = false;
    bool asksBeforeReplacing = true;
    QFileDialog::FileMode mode = QFileDialog::Directory;
    bool hasPreview = false;
    QString previewCaption;
    Modal::whenOpen([&](QWidget *window) {
        QFileDialog *dialog = fileDialog(window);
        types = typeList(dialog);
        selected = selectedType(dialog);
        title = dialog->windowTitle();
        suffix = dialog->defaultSuffix();
        resizable = dialog->isSizeGripEnabled();
        // The option is a negative one, so the test is reversed to read as "asks".
        asksBeforeReplacing = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        mode = dialog->fileMode();
        auto *preview = dialog->findChild<PicturePreview *>();
        hasPreview = preview && preview->isVisible();
        previewCaption = preview ? preview->title() : QString();
        cancel(dialog);
    });
    Modal::click(save ? m_form->Button10 : m_form->Button9);

    // The order matters beyond this test: the others choose types by position, where 0 is the
    // entry for all pictures, 3 is PNG and 11 is "All files".
    QCOMPARE(types,
             QStringList({
                 "Graphic (*.bmp;*.xpm;*.png;*.pbm;*.pgm;*.ppm;*.ico;*.icns;*.cur;*.jpg;"
                 "*.jpeg;*.jpe;*.jfif;*.tif;*.tiff;*.gif)",
                 "Bitmaps (*.bmp)",
                 "Pixmap (*.xpm)",
                 "Portable Network Graphic (*.png)",
                 "Portable PixMap (*.pbm;*.pgm;*.ppm)",
                 "Icon (*.ico)",
                 "Mac OS X Icon (*.icns)",
                 "Cursor (*.cur)",
                 "Joint Picture Expert Group (*.jpg;*.jpeg;*.jpe;*.jfif)",
                 "Tagged Image File Format (*.tif;*.tiff)",
                 "Graphics Interchange Format (*.gif)",
                 "All files (*.*)",
             }));
    QCOMPARE(selected, 0);
    QCOMPARE(title, QString(save ? "Save file as" : "Open existing file"));
    QCOMPARE(suffix, QString());
    QVERIFY(resizable);
    QCOMPARE(mode, QFileDialog::AnyFile); // the open dialog returns names of missing files too
    if (save)
        QVERIFY(!asksBeforeReplacing);
    // Only the open dialog may show a preview, and with nothing selected yet its caption is
    // "None".
    QCOMPARE(hasPreview, !save);
    if (!save)
        QCOMPARE(previewCaption, QString("None"));
}

// Opens from one folder and saves to another, then shows both dialogs again and cancels them. The
// save happens between the open and the second look at the open dialog, so state shared by the two
// would show up as the wrong folder or name.
void TestPictureDialogs::keepTheirOwnFolderNameAndType()
{
    QVERIFY(QDir(m_dir->path()).mkpath("opened"));
    QVERIFY(QDir(m_dir->path()).mkpath("saved"));
    const QString opened = m_dir->filePath("opened/photo.png");
    QVERIFY(writeFile(opened, Fixture::encoded(Fixture::quarters(8, 8), "png")));
    const QString saved = m_dir->filePath("saved/copy.bmp");

    // Open with the PNG type chosen; save through the other dialog.
    Modal::whenOpen([&](QWidget *window) {
        QFileDialog *dialog = fileDialog(window);
        chooseType(dialog, 3);
        confirmName(dialog, opened);
    });
    Modal::click(m_form->Button9);
    // The width proves that the file was really loaded, not just that the dialog closed.
    QCOMPARE(m_form->Image1->Picture->Width(), 8);
    QCOMPARE(runFileCommand(m_form->Button10, saved), QString());
    QVERIFY(QFile::exists(saved));

    struct Shown
    {
        QString folder;
        QString name;
        int type = -1;
    };
    auto reopen = [](QWidget *button) {
        Shown shown;
        Modal::whenOpen([&](QWidget *window) {
            QFileDialog *dialog = fileDialog(window);
            // Both sides of the later comparison use canonical paths, so a temporary folder
            // reached through a symbolic link still compares equal.
            shown = {QDir(dialog->directory()).canonicalPath(), nameBoxText(dialog),
                     selectedType(dialog)};
            cancel(dialog);
        });
        Modal::click(button);
        return shown;
    };
    const Shown open = reopen(m_form->Button9);
    QCOMPARE(open.folder, QDir(m_dir->filePath("opened")).canonicalPath());
    QCOMPARE(open.name, QString("photo.png"));
    QCOMPARE(open.type, 3);
    const Shown save = reopen(m_form->Button10);
    QCOMPARE(save.folder, QDir(m_dir->filePath("saved")).canonicalPath());
    QCOMPARE(save.name, QString("copy.bmp"));
    // Neither the 3 chosen in the open dialog nor the .bmp name, which would be type 1, moves the
    // save dialog off its first type.
    QCOMPARE(save.type, 0);
}

void TestPictureDialogs::previewFollowsTheSelection()
{
    QVERIFY(QDir(m_dir->path()).mkpath("folder"));
    QVERIFY(writeFile(m_dir->filePath("p640.png"),
                      Fixture::encoded(Fixture::quarters(640, 480), "png")));
    // A name outside ASCII, which reaches the system's own calls as it is.
    QVERIFY(
        writeFile(m_dir->filePath("малый.bmp"), Fixture::encoded(Fixture::quarters(10, 8), "bmp")));
    QVERIFY(writeFile(m_dir->filePath("wide.jpg"),
                      Fixture::encoded(Fixture::quarters(3000, 1000), "jpeg")));
    QVERIFY(writeFile(m_dir->filePath("broken.png"), "no picture here"));
    QVERIFY(writeFile(m_dir->filePath("notes.txt"), "text"));
    // Starts the dialog in the temporary folder, so that the items can be clicked by their bare
    // names.
    m_form->OpenPictureDialog1->InitialDir = m_dir->path() + "/";

    struct Step
    {
        QString item;
        QString caption;
        QSize image; // empty: no picture shown
    };
    QList<Step> seen;
    // Taken while the dialog is open, because the sizes are compared after it has closed.
    QSize panel;
    Modal::whenOpen([&](QWidget *window) {
        QFileDialog *dialog = fileDialog(window);
        chooseType(dialog, 11); // all files, so that the text file is listed
        auto *preview = dialog->findChild<PicturePreview *>();
        panel = preview->contentsRect().size();
        // Each picture is followed by an item that has no preview, so a caption or image left over
        // from the item before is noticed.
        for (const QString item :
             {"p640.png", "folder", "малый.bmp", "notes.txt", "wide.jpg", "broken.png"}) {
            clickItem(dialog, item);
            seen.append({item, preview->title(), preview->image().size()});
        }
        cancel(dialog);
    });
    Modal::click(m_form->Button9);

    // A failure here returns at once, which keeps the indexing below within the list.
    QCOMPARE(seen.size(), 6);
    QCOMPARE(seen[0].caption, QString("(640x480)"));
    QVERIFY(seen[0].image.width() <= panel.width() && seen[0].image.height() <= panel.height());
    QCOMPARE(seen[1].caption, QString("None"));
    QVERIFY(seen[1].image.isEmpty());
    QCOMPARE(seen[2].caption, QString("(10x8)"));
    QCOMPARE(seen[2].image, QSize(10, 8)); // never enlarged
    QCOMPARE(seen[3].caption, QString("None"));
    // A large photograph is decoded at the size it is shown, keeping its shape.
    QCOMPARE(seen[4].caption, QString("(3000x1000)"));
    QVERIFY(seen[4].image.width() <= panel.width());
    // The shape is 3 to 1, and rounding the height by a pixel moves three times the height by 3.
    // At a width of 200 the exact height is 66.67: rounded to 67 it gives 201, cut to 66 it gives
    // 198, and both pass.
    QVERIFY(qAbs(seen[4].image.width() - 3 * seen[4].image.height()) <= 3);
    QCOMPARE(seen[5].caption, QString("None"));
    QVERIFY(m_form->Image1->Picture->isEmpty()); // previewing loads nothing
}

void TestPictureDialogs::previewKeepsTwoColours_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QByteArray>("codec");
    QTest::newRow("bmp") << "bmp" << QByteArray("bmp");
    QTest::newRow("png") << "png" << QByteArray("png");
}

// Reducing a picture of one bit a pixel can lose its colour table or turn it black and white. Red
// and blue, which are not the usual pair for such a picture, make either loss visible.
void TestPictureDialogs::previewKeepsTwoColours()
{
    QFETCH(QString, extension);
    QFETCH(QByteArray, codec);
    // A bit a pixel, red on the left, blue on the right.
    QImage picture(640, 480, QImage::Format_Mono);
    // Pixels of this format are indexes into the table: 0 is red and 1 is blue.
    picture.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    // A new QImage holds undefined pixels, so all are set to index 0 first; the loop then sets
    // columns 320 to 639 to index 1.
    picture.fill(0);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = picture.width() / 2; x < picture.width(); ++x)
            picture.setPixel(x, y, 1);
    const QString name = "two." + extension;
    QVERIFY(writeFile(m_dir->filePath(name), Fixture::encoded(picture, codec.constData())));
    m_form->OpenPictureDialog1->InitialDir = m_dir->path() + "/";

    QImage shown;
    QString caption;
    Modal::whenOpen([&](QWidget *window) {
        QFileDialog *dialog = fileDialog(window);
        clickItem(dialog, name);
        const auto *preview = dialog->findChild<PicturePreview *>();
        // The copy keeps the image available after the dialog has gone.
        shown = preview->image();
        caption = preview->title();
        cancel(dialog);
    });
    Modal::click(m_form->Button9);

    QCOMPARE(caption, QString("(640x480)"));
    QVERIFY(shown.width() < 640); // reduced to fit
    // The samples lie in the middle of each half, away from the border, where scaling may blend
    // the two colours. For a width of 200 they are columns 50 and 150.
    QCOMPARE(QColor(shown.pixel(shown.width() / 4, shown.height() / 2)), QColor(255, 0, 0));
    QCOMPARE(QColor(shown.pixel(shown.width() * 3 / 4, shown.height() / 2)), QColor(0, 0, 255));
}

PLATFORM_TEST_MAIN(TestPictureDialogs)
#include "tst_picturedialogs.moc"
