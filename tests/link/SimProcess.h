#pragma once
// One quorvel-sim process serving a simulated unit on a pseudo-terminal reached through a
// symbolic link in a fresh folder; stopped when the object goes.

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

namespace quorvel::test {

class SimProcess {
  public:
    explicit SimProcess(QString executable) : executable_(std::move(executable)) {}
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;
    ~SimProcess() {
        process_.terminate();
        if (!process_.waitForFinished(3000)) process_.kill();
    }

    // Starts the unit with quorvel-sim's options; true once its line is there.
    bool start(const QStringList& options) {
        link = dir.filePath("unit");
        process_.start(executable_, QStringList{"--link", link} + options);
        if (!process_.waitForStarted(3000)) return false;
        QElapsedTimer t;
        t.start();
        while (!QFileInfo(link).isSymLink()) {
            if (t.elapsed() > 3000 || process_.state() != QProcess::Running) return false;
            QThread::msleep(5);
        }
        return true;
    }
    // SIGUSR1 presses the unit's power switch, SIGUSR2 pulls its cable.
    void signal(int number) { ::kill(pid_t(process_.processId()), number); }

    QTemporaryDir dir;
    QString link;

  private:
    QString executable_;
    QProcess process_;
};

} // namespace quorvel::test
