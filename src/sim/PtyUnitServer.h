#pragma once
// Serves a SimulatedUnit on a pseudo-terminal, so that any program (the editor, the command-line
// tool, a test) reaches it as a serial device: the unit listens on the master side and a symbolic
// link points at the slave side. Time is real: the unit's answers are paced at 10 bits per byte,
// and the baud rate the other side sets on the line decides whether the unit understands it.

#include "sim/SimulatedUnit.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace quorvel {

class PtyUnitServer : public QObject {
    Q_OBJECT
  public:
    explicit PtyUnitServer(SimulatedUnit& unit, QObject* parent = nullptr);
    ~PtyUnitServer() override;

    // Opens the pseudo-terminal and makes linkPath a symbolic link to its slave side. An existing
    // symbolic link there is replaced; any other file is left alone and reported.
    bool start(const QString& linkPath, QString* error);
    // Removes the link and hangs up the line.
    void stop();
    bool isServing() const { return master_ >= 0; }
    QString slavePath() const { return slavePath_; }
    // Seconds since the server started, the unit's clock.
    double now() const;

    // The power switch (off with the shutdown announcement, or back on) and the cable, for a
    // user at the keyboard.
    void pressPowerSwitch();
    void pullCable();

  signals:
    // The unit left the bus (unplugged by a fault or by pullCable()); the line is hung up.
    void unitGone();

  private:
    void readFromLine();
    void sendDue();
    void schedule();
    int lineBaud() const;
    void checkUnit();

    SimulatedUnit& unit_;
    int master_ = -1;
    int slave_ = -1; // held open so the line survives its users coming and going
    QString slavePath_;
    QString linkPath_;
    QElapsedTimer clock_;
    double lineFreeAt_ = 0.0; // when the last byte from the other side has fully arrived
    std::unique_ptr<QSocketNotifier> readable_;
    QTimer* sendTimer_ = nullptr;
};

} // namespace quorvel
