/*
 * Serves a SimulatedUnit over a pseudo-terminal. start() opens the terminal, sets the slave side
 * to raw mode at the unit's configured speed and links the slave path. A notifier on the master
 * side then drives readFromLine(), which hands each byte to the unit with its arrival time and
 * reschedules output. A single-shot precise timer calls sendDue() when the unit next has output.
 * All times are seconds on the elapsed clock started in the constructor. checkUnit() hangs up the
 * line and emits unitGone() once the unit is no longer plugged in.
 */
#include "sim/PtyUnitServer.h"

#include "sim/UnitWire.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace quorvel {

namespace {

// Any speed not listed here gives 0, and callers treat 0 as an unknown rate.
int baudOf(speed_t speed) {
    switch (speed) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    case B230400:
        return 230400;
    default:
        return 0;
    }
}

// Every rate other than 19200 opens the line at 115200.
speed_t speedOf(int baud) {
    return baud == 19200 ? B19200 : B115200;
}

QString systemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QString::fromUtf8(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

PtyUnitServer::PtyUnitServer(SimulatedUnit& unit, QObject* parent)
    : QObject(parent), unit_(unit), sendTimer_(new QTimer(this)) {
    sendTimer_->setSingleShot(true);
    sendTimer_->setTimerType(Qt::PreciseTimer);
    connect(sendTimer_, &QTimer::timeout, this, [this] { sendDue(); });
    clock_.start();
}

PtyUnitServer::~PtyUnitServer() {
    stop();
}

double PtyUnitServer::now() const {
    return double(clock_.nsecsElapsed()) / 1e9;
}

bool PtyUnitServer::start(const QString& linkPath, QString* error) {
    stop();
    const QFileInfo existing(linkPath);
    // QFileInfo::exists() follows links and is false for a dangling link, so isSymLink() is
    // checked too in order to catch and replace one.
    if (existing.exists() || existing.isSymLink()) {
        if (!existing.isSymLink()) {
            if (error)
                *error = QStringLiteral("%1 exists and is not a symbolic link").arg(linkPath);
            return false;
        }
        QFile::remove(linkPath);
    }
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        if (error) *error = systemError("cannot open a pseudo-terminal");
        master_ = slave_ = -1;
        return false;
    }
    termios raw{};
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);
    cfsetispeed(&raw, speedOf(unit_.config().baud));
    cfsetospeed(&raw, speedOf(unit_.config().baud));
    tcsetattr(slave_, TCSANOW, &raw);
    // The master side is non-blocking, so the read loop in readFromLine() ends when read() fails
    // with no data instead of stalling the event loop.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    slavePath_ = QString::fromLocal8Bit(name);
    // If linking fails, linkPath_ is still empty, so the stop() call below closes the descriptors
    // but removes no file.
    if (!QFile::link(slavePath_, linkPath)) {
        if (error) *error = QStringLiteral("cannot create the link %1").arg(linkPath);
        stop();
        return false;
    }
    linkPath_ = linkPath;
    readable_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    connect(readable_.get(), &QSocketNotifier::activated, this, [this] { readFromLine(); });
    return true;
}

void PtyUnitServer::stop() {
    // The notifier goes first, so it never watches a descriptor that is about to be closed.
    readable_.reset();
    sendTimer_->stop();
    if (!linkPath_.isEmpty()) {
        // The file is removed only if it is still a symbolic link, so a file that has replaced the
        // link since start() is left in place.
        if (QFileInfo(linkPath_).isSymLink()) QFile::remove(linkPath_);
        linkPath_.clear();
    }
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    master_ = slave_ = -1;
}

int PtyUnitServer::lineBaud() const {
    termios settings{};
    if (slave_ < 0 || tcgetattr(slave_, &settings) != 0) return 0;
    return baudOf(cfgetospeed(&settings));
}

void PtyUnitServer::readFromLine() {
    char buffer[512];
    const double arrived = now();
    const int baud = lineBaud();
    // The rate the other side set on the line paces the bytes. The unit's configured rate is used
    // only when that rate is unknown.
    const double perByte = unitwire::byteTime(baud > 0 ? baud : unit_.config().baud);
    for (;;) {
        const ssize_t count = ::read(master_, buffer, sizeof buffer);
        if (count <= 0) break;
        // The other side's bytes reach the unit one byte time apart, however fast they were
        // written into the pseudo-terminal.
        for (ssize_t i = 0; i < count; ++i) {
            // For example, if a read arrives at 2.0 while lineFreeAt_ is 1.5, the bytes land at
            // 2.0+perByte, 2.0+2*perByte, and so on. Had lineFreeAt_ been 2.5, they would queue
            // behind it from 2.5+perByte.
            lineFreeAt_ = std::max(lineFreeAt_, arrived) + perByte;
            unit_.receive(QByteArrayView(buffer + i, 1), baud, lineFreeAt_);
        }
    }
    // checkUnit() comes first: if the bytes unplugged the unit, stop() sets master_ to -1 and
    // schedule() does nothing.
    checkUnit();
    schedule();
}

void PtyUnitServer::sendDue() {
    if (master_ < 0) return;
    const QByteArray bytes = unit_.transmit(now(), lineBaud());
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (written <= 0) break; // nobody reads the line: the bytes are lost, as on a real wire
        done += written;
    }
    schedule();
}

void PtyUnitServer::schedule() {
    if (master_ < 0) return;
    const double next = unit_.nextOutputTime();
    // No timer is armed while the unit has nothing to send. The next read or switch press calls
    // schedule() again.
    if (next == SimulatedUnit::Never) return;
    // The delay is rounded up so the timer never fires early. For example, next 3.0004 with now
    // 3.0 gives 1 ms, and a time already past gives 0.
    const int ms = std::max(0, int(std::ceil((next - now()) * 1000.0)));
    sendTimer_->start(ms);
}

void PtyUnitServer::checkUnit() {
    if (unit_.isPluggedIn() || master_ < 0) return;
    stop();
    emit unitGone();
}

void PtyUnitServer::pressPowerSwitch() {
    if (unit_.isSwitchedOn())
        unit_.shutDown(now());
    else
        unit_.plugIn(); // switched back on, freshly reset
    schedule();
}

void PtyUnitServer::pullCable() {
    unit_.unplug();
    checkUnit();
}

} // namespace quorvel
