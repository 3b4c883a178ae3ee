// SPDX-License-Identifier: MIT
// A file dialog answered over the main window leaves the screen showing the window again before
// the command goes on: on an X server that composites nothing, where a window shows again only as
// the program repaints it, the part of the screen the dialog covered shows the main window while
// the text or picture loads or the text is saved, not the dialog's last picture. Runs on a
// virtual X server of its own (tests/support/with-xserver).
#include "filedialogdriver.h"
#include "files.h"
#include "fixtures.h"
#include "modal.h"
#include "testmain.h"
#include "unit1.h"

#include <QFileDialog>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>

namespace {

// The share of the pixels in which two pictures of one size agree.
double agreement(const QImage &one, const QImage &other)
{
    const QImage a = one.convertToFormat(QImage::Format_RGB32);
    const QImage b = other.convertToFormat(QImage::Format_RGB32);
    if (a.size() != b.size() || a.isNull())
        return 0;
    qint64 same = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            same += lineA[x] == lineB[x];
    }
    return double(same) / (qint64(a.width()) * a.height());
}

// What the screen shows in `area` (the screen's coordinates), as the X server holds it.
QImage onScreen(const QRect &area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage();
}

} // namespace

class TestUncoveredWindow : public QObject
{
    Q_OBJECT

private slots:
    void windowShowsWhereTheDialogWas_data();
    void windowShowsWhereTheDialogWas();
};

void TestUncoveredWindow::windowShowsWhereTheDialogWas_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("open with the program's types") << "Button1"
                                                   << "text.txt";
    QTest::newRow("open as the dialog stands") << "Button2"
                                               << "text.txt";
    QTest::newRow("save") << "Button4"
                          << "saved.txt";
    QTest::newRow("open a picture") << "Button9"
                                    << "picture.png";
}

void TestUncoveredWindow::windowShowsWhereTheDialogWas()
{
    QFETCH(QString, button);
    QFETCH(QString, fileName);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("text.txt"), "Съешь же ещё этих мягких французских булок\n"));
    QVERIFY(writeFile(dir.filePath("picture.png"),
                      Fixture::encoded(Fixture::quarters(300, 200), "png")));
    TL4_5_Tulimov_Form1 *form = Modal::freshMainForm();
    auto *command = form->findChild<QWidget *>(button);
    QVERIFY(command);

    QRect area; // where the dialog lay over the main window, on the screen
    QImage shown; // what the screen showed there once the dialog had gone
    QImage expected; // what the main window showed there at that moment
    Modal::whenOpen([&](QWidget *window) {
        QFileDialog *dialog = FileDialogDriver::fileDialog(window);
        // In the middle of the main window, wholly over it.
        dialog->resize(dialog->size().boundedTo(form->size() * 0.8));
        dialog->move(form->geometry().center() - dialog->rect().center());
        QTRY_VERIFY(form->geometry().contains(dialog->frameGeometry()));
        area = dialog->frameGeometry();
        // The dialog's picture is on the screen there, unlike the main window's.
        const QRect inForm(form->mapFromGlobal(area.topLeft()), area.size());
        QTRY_VERIFY(agreement(onScreen(area), form->grab(inForm).toImage()) < 0.5);
        // Nothing runs between the dialog's end and the command's work that could show the
        // window again: what the screen shows now, it shows while the work runs.
        connect(dialog, &QObject::destroyed, this, [&, inForm] {
            shown = onScreen(area);
            expected = form->grab(inForm).toImage();
        });
        FileDialogDriver::confirmName(dialog, dir.filePath(fileName));
    });
    Modal::click(command);
    QVERIFY(!shown.isNull());
    // A caret or a focus frame may differ; the dialog's picture would leave little the same.
    QVERIFY2(agreement(shown, expected) > 0.98,
             qPrintable(QStringLiteral("the screen agrees with the main window in %1 % of the "
                                       "dialog's place")
                            .arg(agreement(shown, expected) * 100, 0, 'f', 1)));
}

PLATFORM_TEST_MAIN(TestUncoveredWindow)
#include "tst_uncoveredwindow.moc"
