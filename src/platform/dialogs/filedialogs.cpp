// SPDX-License-Identifier: MIT
#include "filedialogs.h"

#include "dialogs/dialogoffscreen.h"
#include "dialogs/dialogowner.h"
#include "dialogs/heldinput.h"
#include "dialogs/nameiconprovider.h"
#include "dialogs/qtdialogparts.h"
#include "dialogs/windowleaving.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <optional>

namespace {

// The type list of a Filter text, as Qt's dialog takes it ("description (pattern pattern ...)")
// and as it reports the selected type: with its details hidden, by the description alone.
struct FileTypes
{
    QStringList nameFilters;
    QStringList descriptions;

    explicit FileTypes(const QString &filter)
    {
        const QStringList parts = filter.split(u'|');
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
            QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
            for (QString &pattern : patterns) {
                // "*.*" names every file, also one without an extension.
                pattern = pattern.trimmed();
                if (pattern == QLatin1String("*.*"))
                    pattern = QStringLiteral("*");
            }
            nameFilters << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(u' '));
            descriptions << parts[i].trimmed();
        }
    }

    // The 1-based position of the type the dialog reports, or 0 when it is none of them.
    int position(const QString &selected) const
    {
        qsizetype index = descriptions.indexOf(selected.trimmed());
        if (index < 0)
            index = nameFilters.indexOf(selected);
        return int(index) + 1;
    }
};

// Qt's dialog reads a typed name with double quotes in it as a list of quoted names; on this
// system a double quote is an ordinary character of a file name, so a typed name is taken whole.
class WholeNameFileDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    // The name typed when the dialog was confirmed, if it had to be taken whole.
    QString typedPath() const { return m_typedPath; }
    // The dialog on its way off the screen, once it is answered.
    WindowLeaving leaving() const { return m_leaving.value_or(WindowLeaving()); }

    void done(int result) override
    {
        // Its frame is looked up while the dialog is still on the screen.
        m_leaving.emplace(*this);
        QFileDialog::done(result);
    }

    void accept() override
    {
        // Windows' own dialog has taken the name as that system reads names already.
        if (!testOption(QFileDialog::DontUseNativeDialog)) {
            QFileDialog::accept();
            return;
        }
        const auto *nameEdit = findQtDialogPart<QLineEdit>(this, QtDialogParts::fileNameEdit);
        const QString typed = nameEdit ? nameEdit->text() : QString();
        if (!typed.contains(u'"')) {
            QFileDialog::accept();
            return;
        }
        const QFileInfo target(directory(), typed);
        if (target.isDir()) { // as for any typed folder: go there
            setDirectory(target.absoluteFilePath());
            return;
        }
        m_typedPath = target.absoluteFilePath();
        QDialog::accept();
    }

private:
    QString m_typedPath;
    std::optional<WindowLeaving> m_leaving;
};

// Windows' own file dialog reports the selected item and type as they change, which is what the
// settings follow, and is what users there know; the dialogs of Linux desktops (GTK's, the
// portal's) report neither, so there the dialog is Qt's own.
bool systemDialogFollowable()
{
    return QGuiApplication::platformName() == QLatin1String("windows");
}

} // namespace

TOpenDialog::TOpenDialog(QObject *owner)
    : QObject(owner)
{}

bool TOpenDialog::Execute()
{
    // Whatever the dialog or a panel in it does, relative names keep meaning what they meant.
    const QString currentDir = QDir::currentPath();
    const auto restoreCurrentDir = qScopeGuard([&] { QDir::setCurrent(currentDir); });

    // Outlives the dialog, which only borrows it.
    NameIconProvider icons;
    WholeNameFileDialog dialog(DialogOwner(this));
    dialog.setOption(QFileDialog::DontUseNativeDialog, hasPanels() || !systemDialogFollowable());
    dialog.setIconProvider(&icons);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!Title.isEmpty())
        dialog.setWindowTitle(Title);
    dialog.setAcceptMode(isSaveDialog() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(!isSaveDialog() && Options.testFlag(ofFileMustExist)
                           ? QFileDialog::ExistingFile
                           : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !Options.testFlag(ofOverwritePrompt));
    dialog.setViewMode(Options.testFlag(ofViewDetail) ? QFileDialog::Detail : QFileDialog::List);
    dialog.setSizeGripEnabled(Options.testFlag(ofEnableSizing));
    QString suffix = DefaultExt;
    dialog.setDefaultSuffix(suffix.startsWith(u'.') ? suffix.mid(1) : suffix);

    if (!InitialDir.isEmpty())
        dialog.setDirectory(InitialDir);
    const FileTypes types(Filter);
    if (!types.nameFilters.isEmpty()) {
        dialog.setNameFilters(types.nameFilters);
        dialog.selectNameFilter(
            types.nameFilters.value(FilterIndex - 1, types.nameFilters.constFirst()));
    }
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);

    // The component follows the dialog while it is open, so a cancelled run keeps the type and
    // the item the user selected last.
    connect(&dialog, &QFileDialog::currentChanged, this, [this](const QString &path) {
        if (!path.isEmpty())
            FileName = path;
    });
    connect(&dialog, &QFileDialog::filterSelected, this, [this, &types](const QString &filter) {
        if (const int position = types.position(filter))
            FilterIndex = position;
    });

    prepareDialog(dialog);
    const HeldInput held(dialog);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    // What the command goes on to do may take a while: the dialog goes first.
    takeOffScreen(dialog, dialog.leaving());
    if (confirmed && !dialog.typedPath().isEmpty())
        FileName = dialog.typedPath();
    else if (confirmed && !dialog.selectedFiles().isEmpty())
        FileName = dialog.selectedFiles().constFirst();
    if (const int position = types.position(dialog.selectedNameFilter()))
        FilterIndex = position;
    const qsizetype separator = FileName.lastIndexOf(u'/');
    if (separator >= 0)
        InitialDir = FileName.left(separator + 1);
    return confirmed;
}

void TOpenDialog::prepareDialog(QFileDialog &) {}

TSaveDialog::TSaveDialog(QObject *owner)
    : TOpenDialog(owner)
{
    Title = QStringLiteral("Save file as");
}
