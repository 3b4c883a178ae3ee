// SPDX-License-Identifier: MIT
#include "changingfile.h"
#include "filecommand.h"
#include "files.h"
#include "fixtures.h"
#include "graphics/picture.h"
#include "modal.h"
#include "testmain.h"
#include "unit1.h"

#include <QTemporaryDir>
#include <memory>

// Files that another program changes while the program loads them: the load takes the file as
// it was when the command opened it, neither following what is added nor asking for what is cut
// off.
class TestChangingFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fileChangesAsItIsLoaded_data();
    void fileChangesAsItIsLoaded();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }

    TL4_5_Tulimov_Form1 *m_form = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestChangingFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_form = Modal::freshMainForm();
    m_form->OpenDialog1->InitialDir = m_dir->path() + '/';
    m_form->OpenPictureDialog1->InitialDir = m_dir->path() + '/';
}

void TestChangingFiles::cleanup()
{
    ChangingFile::disarm();
}

void TestChangingFiles::fileChangesAsItIsLoaded_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("grows"); // else it is cut to what the command must load

    QTest::newRow("text, another program appends to it") << false << true;
    QTest::newRow("text, cut short") << false << false;
    QTest::newRow("picture, another program appends to it") << true << true;
    QTest::newRow("picture, cut short") << true << false;
}

void TestChangingFiles::fileChangesAsItIsLoaded()
{
    QFETCH(bool, picture);
    QFETCH(bool, grows);

    // Several of the pieces a load reads; the picture followed by what is cut off it.
    QByteArray loaded;
    if (picture) {
        loaded = Fixture::encoded(Fixture::quarters(700, 500), "bmp");
    } else {
        for (int i = 0; loaded.size() < 3'000'000; ++i)
            loaded += "Строка " + QByteArray::number(i) + " of the text as it was\n";
    }
    const QByteArray content = grows ? loaded : loaded + QByteArray(2'000'000, 'x');
    const QString name = path(picture ? "changing.bmp" : "changing.txt");
    QVERIFY(writeFile(name, content));

    // Once the dialog has closed, so that what it reads of the file counts for nothing.
    const auto change = [&] {
        if (grows)
            ChangingFile::growOnEveryRead(name, 1 << 20, qint64(64) << 20);
        else
            ChangingFile::cutAtFirstRead(name, loaded.size());
    };
    const QString report
        = runFileCommand(picture ? m_form->Button9 : m_form->Button1, name, change);
    const int reads = ChangingFile::reads();
    ChangingFile::disarm();
    QVERIFY2(reads > 0, "the command never read the file");
    QCOMPARE(report, QString());
    // The file as it was when the command opened it.
    if (picture) {
        QCOMPARE(m_form->Image1->Picture->Width(), 700);
        QVERIFY(m_form->Image1->Picture->bytes() == loaded);
    } else {
        QVERIFY(m_form->Memo1->Lines->Text() == QString::fromUtf8(loaded).replace("\n", "\r\n"));
    }
}

PLATFORM_TEST_MAIN(TestChangingFiles)
#include "tst_changingfiles.moc"
