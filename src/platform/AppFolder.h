#pragma once
// The application folder holds every fixed-name file (working copies, settings, logs). It is the
// per-user data folder unless QUORVEL_HOME names another one.

#include <QLockFile>
#include <QString>
#include <memory>

namespace quorvel {

class AppFolder {
  public:
    explicit AppFolder(QString path);
    // QUORVEL_HOME when set, else the platform's per-user application data folder; created if
    // missing.
    static AppFolder fromEnvironment();

    const QString& path() const { return path_; }
    // A fixed file name of the program, e.g. file("temp.QVq").
    QString file(const QString& name) const;

  private:
    QString path_;
};

// Where the user's own files are looked for until a file dialog was used: the documents folder,
// or the home folder when there is none. Never the hidden application folder.
QString userDocumentsFolder();

// Only one editor may own an application folder's working files at a time.
class InstanceLock {
  public:
    explicit InstanceLock(const AppFolder& folder);
    // False when another running editor holds the folder.
    bool acquire();
    // After acquire(): the folder's last editor ended without closing, so its lock was left
    // behind (a crash, a kill, a power cut), and its working copies may hold unsaved work.
    bool tookOverStaleLock() const { return tookOverStale_; }

  private:
    std::unique_ptr<QLockFile> lock_;
    bool tookOverStale_ = false;
};

} // namespace quorvel
