// SPDX-License-Identifier: MIT
#include "modal.h"
#include "testmain.h"
#include "unit1.h"

#include <QProcess>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// What the style asks for to show `button`'s caption in `font`: the caption's own size, from
// the font's metrics, with the style's margins and frame around it.
QSize roomAsked(const QPushButton *button, const QFont &font)
{
    const QFontMetrics metrics(font);
    const QSize text = metrics.size(Qt::TextShowMnemonic, button->text());
    QStyleOptionButton option;
    option.initFrom(button);
    option.fontMetrics = metrics;
    option.text = button->text();
    option.rect.setSize(text);
    return button->style()->sizeFromContents(QStyle::CT_PushButton, &option, text, button);
}

// The room inside the button's frame where the style draws the caption.
QRect contentsRect(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

bool fits(const QPushButton *button, const QFont &font)
{
    const QSize asked = roomAsked(button, font);
    return asked.width() <= button->width() && asked.height() <= button->height();
}

QList<TButton *> buttons(TL4_5_Tulimov_Form1 *form)
{
    return {form->Button1, form->Button3, form->Button2, form->Button4, form->Button5,
            form->Button6, form->Button7, form->Button8, form->Button9, form->Button10};
}

} // namespace

class TestCaptions : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QApplication::setFont(m_desktopFont); }

    void captionsFit_data();
    void captionsFit();
    void followsDesktopFontChanges();
    void captionsFitWhenScaled_data();
    void captionsFitWhenScaled();

private:
    const QFont m_desktopFont = QApplication::font();
};

void TestCaptions::captionsFit_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    // DejaVu Sans is Debian's default and among the widest; Liberation Sans is Arial's twin.
    for (const QString family : {"DejaVu Sans", "Liberation Sans"}) {
        for (int points = 8; points <= 14; ++points)
            QTest::addRow("%s %d pt", qPrintable(family), points) << family << points;
    }
}

void TestCaptions::captionsFit()
{
    QFETCH(QString, family);
    QFETCH(int, points);
    QFont desktop(family);
    desktop.setPointSize(points);
    QApplication::setFont(desktop);
    TL4_5_Tulimov_Form1 *form = Modal::freshMainForm();
    // A scaled run checks that it really is scaled.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        QCOMPARE(form->devicePixelRatioF(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());

    const QFont font = form->font();
    QCOMPARE(font.family(), desktop.family());
    QVERIFY(font.pointSizeF() <= points);
    int widest = 0;
    for (TButton *button : buttons(form)) {
        const QString name = button->objectName();
        QCOMPARE(button->font(), font);
        const QSize asked = roomAsked(button, font);
        QVERIFY2(
            asked.width() <= button->width() && asked.height() <= button->height(),
            qPrintable(QString("%1 asks %2x%3").arg(name).arg(asked.width()).arg(asked.height())));
        const QFontMetrics metrics(button->font());
        const QRect room = contentsRect(button);
        QVERIFY2(metrics.horizontalAdvance(button->text()) <= room.width(), qPrintable(name));
        QVERIFY2(metrics.height() <= room.height(), qPrintable(name));
        widest = std::max(widest, asked.width());
    }
    // No smaller than it must be: half a point more would cut a caption, unless this is the
    // desktop's own font.
    if (font.pointSizeF() < points) {
        QFont larger = font;
        larger.setPointSizeF(font.pointSizeF() + 0.5);
        const QList<TButton *> all = buttons(form);
        QVERIFY(std::any_of(all.cbegin(), all.cend(),
                            [&](const TButton *button) { return !fits(button, larger); }));
    }

    // The text area follows the form's font; the heading keeps its own, whole on the window.
    QCOMPARE(form->Memo1->font(), font);
    TLabel *label = form->Label1;
    QCOMPARE(label->font().pixelSize(), 27);
    const QFontMetrics headingMetrics(label->font());
    QVERIFY(headingMetrics.horizontalAdvance(label->text()) <= label->contentsRect().width());
    QVERIFY(headingMetrics.height() <= label->contentsRect().height());
    QVERIFY(label->geometry().right() < form->width());
    qInfo("%s %d pt: the form's font %.1f pt, widest caption asks %d of 223 pixels",
          qPrintable(family), points, font.pointSizeF(), widest);
}

void TestCaptions::followsDesktopFontChanges()
{
    QFont desktop("DejaVu Sans");
    desktop.setPointSize(9);
    QApplication::setFont(desktop);
    TL4_5_Tulimov_Form1 *form = Modal::freshMainForm();
    QCOMPARE(form->font().pointSizeF(), 9.0);

    // A larger desktop font while the program runs: the captions still fit.
    desktop.setPointSize(14);
    QApplication::setFont(desktop);
    QTRY_VERIFY(form->Memo1->font().pointSizeF() > 9);
    QVERIFY(form->font().pointSizeF() < 14);
    for (TButton *button : buttons(form))
        QVERIFY2(fits(button, button->font()), qPrintable(button->objectName()));

    // Back to a font that fits: the form follows the desktop again.
    desktop.setPointSize(8);
    QApplication::setFont(desktop);
    QTRY_COMPARE(form->font().pointSizeF(), 8.0);
    QVERIFY(!form->testAttribute(Qt::WA_SetFont));
}

void TestCaptions::captionsFitWhenScaled_data()
{
    QTest::addColumn<QString>("scale");
    QTest::newRow("1.5") << "1.5";
    QTest::newRow("2") << "2";
}

void TestCaptions::captionsFitWhenScaled()
{
    QFETCH(QString, scale);
    // The whole table again in a run of this program under the desktop's scale factor.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_SCALE_FACTOR", scale);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"captionsFit"});
    QVERIFY(child.waitForFinished(120000));
    const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             output.constData());
    QVERIFY2(output.count("PASS   : TestCaptions::captionsFit(") == 14, output.constData());
}

PLATFORM_TEST_MAIN(TestCaptions)
#include "tst_captions.moc"
