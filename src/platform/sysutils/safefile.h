#pragma once

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

// The one way the program replaces a file. Bytes go to a temporary file beside the target, which
// takes the target's place only on commit(), once every byte is written; until then, and after
// any failure, the old file is exactly as it was. A symbolic link is followed, so the file it
// points at is the one replaced, and that file keeps its permissions.
//
//   SafeFile file(fileName);        // EFCreateError(fileName) when it cannot be created
//   file.write(data, size);         // EWriteError when not every byte is written
//   file.commit();                  // EWriteError when the file cannot take the target's place
//
// A SafeFile destroyed without commit() leaves the target untouched.
class SafeFile
{
public:
    explicit SafeFile(const QString &fileName);
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    void write(const char *data, qint64 size);
    void write(QByteArrayView bytes) { write(bytes.data(), bytes.size()); }
    void commit();

private:
    [[noreturn]] void fail();

    QSaveFile m_file;
};

// Replaces `fileName` with `bytes` in one go, with SafeFile's guarantees and failures.
void SaveBytesToFile(const QString &fileName, QByteArrayView bytes);
