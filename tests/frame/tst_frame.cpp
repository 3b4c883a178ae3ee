#include "modal.h"
#include "testmain.h"
#include "unit1.h"

class TestFrame : public QObject
{
    Q_OBJECT

private slots:
    void buildsFromDescription();
};

void TestFrame::buildsFromDescription()
{
    TL4_5_Tulimov_Form1 *form = Modal::freshMainForm();
    QCOMPARE(form->Button1->text(), QString("Открыть текстовый файл №1"));
}

PLATFORM_TEST_MAIN(TestFrame)
#include "tst_frame.moc"
