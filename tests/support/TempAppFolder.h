/*
 * Pairs a QTemporaryDir with an AppFolder at its path, so the names given to file, write, read and
 * exists all resolve through that AppFolder.
 */
#pragma once
// A fresh application folder per test, removed afterwards.

#include "platform/AppFolder.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace quorvel::test {

class TempAppFolder {
  public:
    TempAppFolder();
    const AppFolder& folder() const { return folder_; }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return folder_.file(name); }

    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;
    bool exists(const QString& name) const;

  private:
    // dir_ is declared before folder_, so it already exists when folder_ is built from its path.
    QTemporaryDir dir_;
    AppFolder folder_;
};

} // namespace quorvel::test
