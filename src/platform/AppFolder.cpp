#include "platform/AppFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quorvel {

AppFolder::AppFolder(QString path) : path_(QDir::cleanPath(std::move(path))) {
    QDir().mkpath(path_);
}

AppFolder AppFolder::fromEnvironment() {
    const QString home = qEnvironmentVariable("QUORVEL_HOME");
    if (!home.isEmpty()) return AppFolder(home);
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) data = QDir::homePath() + "/.local/share";
    return AppFolder(data + "/Quorvel");
}

QString AppFolder::file(const QString& name) const {
    return path_ + "/" + name;
}

InstanceLock::InstanceLock(const AppFolder& folder)
    : lock_(std::make_unique<QLockFile>(folder.file("editor.lock"))) {
    lock_->setStaleLockTime(0);
}

bool InstanceLock::acquire() {
    // A lock file that is there before ours belongs to an editor that is still running (then
    // tryLock fails) or to one that is gone, whose lock tryLock takes over.
    qint64 pid = 0;
    QString hostName;
    QString appName;
    const bool leftBehind = lock_->getLockInfo(&pid, &hostName, &appName);
    const bool locked = lock_->tryLock(0);
    tookOverStale_ = locked && leftBehind;
    return locked;
}

QString userDocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

} // namespace quorvel
