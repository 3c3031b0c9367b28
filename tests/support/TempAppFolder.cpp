/*
 * Reads and writes files by name in the temporary application folder; a file that cannot be opened
 * is skipped on write and reads back as empty bytes.
 */
#include "support/TempAppFolder.h"

#include <QFile>
#include <QFileInfo>

namespace quorvel::test {

TempAppFolder::TempAppFolder() : folder_(dir_.path()) {}

void TempAppFolder::write(const QString& name, const QByteArray& bytes) const {
    QFile f(file(name));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

QByteArray TempAppFolder::read(const QString& name) const {
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TempAppFolder::exists(const QString& name) const {
    return QFileInfo::exists(file(name));
}

} // namespace quorvel::test
