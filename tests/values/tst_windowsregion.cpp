// SPDX-License-Identifier: MIT
#include "modal.h"
#include "sysutils/formatsettings.h"
#include "testmain.h"
#include "unit1.h"

#include <QDialog>
#include <QPushButton>
#include <windows.h>

namespace {

// What this user changed in Windows' regional settings, over the English defaults.
const wchar_t *const shortDate = L"dd-MMM-yy";
const wchar_t *const decimal = L",";

std::wstring userValue(LCTYPE type)
{
    wchar_t value[100] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, type, value, int(std::size(value)));
    return value;
}

} // namespace

// The regional settings of a Windows user who has customised them: the program writes dates and
// numbers as the user set them up, not as the language's defaults have them.
class TestWindowsRegion : public QObject
{
    Q_OBJECT

private slots:
    void settingsAreTheUsers();
    void addedDateHasTheUsersShortForm();
};

void TestWindowsRegion::settingsAreTheUsers()
{
    QCOMPARE(FormatSettings.ShortDateFormat, QString("dd-MMM-yy"));
    QCOMPARE(FormatSettings.DateSeparator, QChar(u'-'));
    QCOMPARE(FormatSettings.DecimalSeparator, QChar(u','));
}

void TestWindowsRegion::addedDateHasTheUsersShortForm()
{
    TL4_5_Tulimov_Form1 *form = Modal::freshMainForm();
    bool accepted = false;
    Modal::whenOpen([&](QWidget *window) {
        auto *dialog = qobject_cast<QDialog *>(window);
        for (QPushButton *button : window->findChildren<QPushButton *>()) {
            if (dialog && button->text() == u"&ОК") {
                button->click();
                accepted = true;
            }
        }
        if (!accepted)
            window->close();
    });
    Modal::click(form->Button7);
    QVERIFY(accepted);
    // The stored day, 28 January 2015.
    QCOMPARE(form->Memo1->Lines->Text(), QString("28-Jan-15\r\n"));
}

int main(int argc, char *argv[])
{
    // Set as the user would in the Control Panel, before the program starts.
    const std::wstring oldShortDate = userValue(LOCALE_SSHORTDATE);
    const std::wstring oldDecimal = userValue(LOCALE_SDECIMAL);
    if (!SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, shortDate)
        || !SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal))
        return 2;
    int result;
    {
        TApplication app(argc, argv);
        RequireDerivedFormResource = true;
        app.Initialize();
        TestWindowsRegion tc;
        QTEST_SET_MAIN_SOURCE_PATH
        result = QTest::qExec(&tc, argc, argv);
    }
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, oldShortDate.c_str());
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, oldDecimal.c_str());
    return result;
}

#include "tst_windowsregion.moc"
