// SPDX-License-Identifier: MIT
// Input given while a command runs is handled after it, as the main loop promises: a click on a
// button while a text loads through the open dialog, or right behind the key that answers it,
// opens that button's dialog once the text is in, wherever the open dialog lay. Runs on a virtual X
// server of its own (tests/support/with-xserver), where the click comes from the X server as a
// mouse's does.
#include "filedialogdriver.h"
#include "files.h"
#include "modal.h"
#include "testmain.h"
#include "unit1.h"

#include <QApplication>
#include <QFileDialog>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// About 20 MB of lines of random words, Latin and Cyrillic: a text that takes a while to load.
QByteArray longText()
{
    QRandomGenerator random(9);
    QString line;
    QByteArray text;
    while (text.size() < 20'000'000) {
        line.clear();
        for (int words = random.bounded(3, 14); words > 0; --words) {
            const char16_t first = random.bounded(2) ? u'a' : u'а';
            for (int letters = random.bounded(1, 10); letters > 0; --letters)
                line += QChar(first + random.bounded(26));
            line += u' ';
        }
        line.back() = u'\n';
        text += line.toUtf8();
    }
    return text;
}

// Input through the X server, from another program, as a keyboard's or a mouse's (see
// tests/support/x-input); true once the server has handled it.
bool xInput(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral(X_INPUT), arguments) == 0;
}

} // namespace

class TestInputDuringLoad : public QObject
{
    Q_OBJECT

private slots:
    void clickDuringALoad_data();
    void clickDuringALoad();
};

void TestInputDuringLoad::clickDuringALoad_data()
{
    QTest::addColumn<bool>("behindTheReturn");
    // Once the dialog has gone and before the text is in, the user clicks the save button,
    // over which the dialog lay, as it may on a small screen.
    QTest::newRow("once the dialog is gone") << false;
    // Enter, then at once a click on the save button, clear of the dialog: both queued before
    // the program handles either.
    QTest::newRow("right behind the Return") << true;
}

void TestInputDuringLoad::clickDuringALoad()
{
    QFETCH(bool, behindTheReturn);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("long.txt"));
    const QByteArray text = longText();
    QVERIFY(writeFile(path, text));
    TL4_5_Tulimov_Form1 *form = Modal::freshMainForm();
    QWidget *save = form->Button4;
    const QPoint onSave = save->mapToGlobal(save->rect().center());
    const QStringList click{"click", QString::number(onSave.x()), QString::number(onSave.y())};

    bool clicked = false;
    qsizetype loadedWhenSaving = -1;
    const auto openDialog = [] {
        return qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    };
    Modal::when([&] { return openDialog() && openDialog()->isVisible(); },
                [&] {
                    QFileDialog *dialog = openDialog();
                    QVERIFY(Modal::activate(dialog));
                    if (behindTheReturn) {
                        dialog->move(form->geometry().right() - dialog->width(), form->y());
                        QTRY_VERIFY(!dialog->frameGeometry().contains(onSave));
                    } else {
                        dialog->move(onSave - dialog->rect().center());
                        QTRY_VERIFY(dialog->frameGeometry().contains(onSave));
                        connect(dialog, &QObject::destroyed, this,
                                [&] { clicked = xInput(click); });
                    }
                    Modal::whenOpen([&](QWidget *saving) {
                        loadedWhenSaving = form->Memo1->store().size();
                        FileDialogDriver::cancel(FileDialogDriver::fileDialog(saving));
                    });
                    // The name put in, the name box lists its completions, which hold the mouse
                    // while they are open; Enter comes from the keyboard, with the window
                    // system's other input.
                    FileDialogDriver::putName(dialog, path);
                    if (behindTheReturn) {
                        if (QWidget *popup = QApplication::activePopupWidget())
                            popup->close();
                        QTRY_VERIFY(!QApplication::activePopupWidget());
                    }
                    QVERIFY(xInput({"key", "Return"}));
                    if (behindTheReturn)
                        clicked = xInput(click);
                });
    Modal::click(form->Button2);
    QVERIFY(clicked);
    // The click opens the save dialog, after the load.
    QTRY_VERIFY(loadedWhenSaving >= 0);
    QCOMPARE(loadedWhenSaving, form->Memo1->store().size());
    QVERIFY(loadedWhenSaving > text.size() / 2);
}

PLATFORM_TEST_MAIN(TestInputDuringLoad)
#include "tst_inputduringload.moc"
