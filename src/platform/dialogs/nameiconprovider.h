// SPDX-License-Identifier: MIT
#pragma once

#include <QFileIconProvider>
#include <QMimeDatabase>

// Icons and type names for the file dialogs' lists, judged by the file's name alone. Qt's own
// provider reads a file's first bytes to type it, on the dialog's thread too; a file whose read
// never returns (a kernel file with nothing to say yet, a file held by another program) would
// freeze the dialog for good.
class NameIconProvider : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;

private:
    QMimeDatabase m_types;
};
