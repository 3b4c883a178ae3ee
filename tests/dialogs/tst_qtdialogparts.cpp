// SPDX-License-Identifier: MIT
// Every child of Qt's dialogs that the program reaches into by name is there, in the Qt it is
// built with: a Qt that renames one fails here, naming it.

#include "dialogs/qtdialogparts.h"
#include "testmain.h"

#include <QCalendarWidget>
#include <QFileDialog>
#include <QMessageBox>
#include <memory>

class TestQtDialogParts : public QObject
{
    Q_OBJECT

private slots:
    void partIsThere_data();
    void partIsThere();
};

namespace {

// The Qt widget the part lives in, set up as the program sets it up.
std::unique_ptr<QWidget> newOwner(const QByteArray &ownerClass)
{
    if (ownerClass == "QFileDialog") {
        auto dialog = std::make_unique<QFileDialog>();
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        return dialog;
    }
    if (ownerClass == "QCalendarWidget")
        return std::make_unique<QCalendarWidget>();
    if (ownerClass == "QMessageBox")
        return std::make_unique<QMessageBox>(QMessageBox::Critical, QString(), QString());
    return nullptr;
}

} // namespace

void TestQtDialogParts::partIsThere_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(QtDialogParts::all.size()); ++i) {
        const QtDialogPart &part = QtDialogParts::all[i];
        QTest::addRow("%s %s", part.ownerClass, part.name) << i;
    }
}

void TestQtDialogParts::partIsThere()
{
    QFETCH(int, index);
    const QtDialogPart &part = QtDialogParts::all[index];
    const std::unique_ptr<QWidget> owner = newOwner(part.ownerClass);
    QVERIFY2(owner, qPrintable(QStringLiteral("no test owner for %1").arg(part.ownerClass)));
    const QObject *found = findQtDialogPart(owner.get(), part);
    QVERIFY2(found,
             qPrintable(QStringLiteral("Qt %1's %2 has no %3 named \"%4\" any more")
                            .arg(QLatin1String(qVersion()), QLatin1String(part.ownerClass),
                                 QLatin1String(part.childClass), QLatin1String(part.name))));
}

PLATFORM_TEST_MAIN(TestQtDialogParts)

#include "tst_qtdialogparts.moc"
