#include "platform/QtSerialPort.h"

#include <QFileInfo>
#include <utility>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/ioctl.h>
#endif

namespace quorvel {

namespace {

// The largest receive backlog kept; a device that floods the line loses the excess.
constexpr qint64 ReadBufferSize = 64 * 1024;

const QString InUseText = QStringLiteral("The device is in use by another program.");

// Why a device would not open, in words a user can act on.
QString describeOpenError(QSerialPort::SerialPortError error, const QString& device,
                          const QString& qtText) {
    const QFileInfo info(device);
    if (error == QSerialPort::DeviceNotFoundError || !info.exists())
        return QStringLiteral("There is no such device.");
    if (error == QSerialPort::PermissionError || error == QSerialPort::OpenError) {
        if (!info.isReadable() || !info.isWritable())
            return QStringLiteral("You have no permission to use the device. Install the unit's "
                                  "udev rule, or ask to be added to the dialout group.");
        return InUseText;
    }
    if (info.isFile() || info.isDir()) return QStringLiteral("It is not a serial device.");
    return qtText;
}

PortOpenError openErrorOf(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return PortOpenError::NoSuchPort;
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
        return PortOpenError::InUse;
    default:
        return PortOpenError::Other;
    }
}

// The far end hung the line up (a USB bridge unplugged, a terminal closed): the device reports
// it to a poll even when a read just finds nothing.
bool hungUp(QSerialPort& port) {
#ifdef Q_OS_UNIX
    pollfd p{int(port.handle()), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
    Q_UNUSED(port);
    return true;
#endif
}

} // namespace

QtSerialPort::QtSerialPort() {
    port_.setReadBufferSize(ReadBufferSize);
    QObject::connect(&port_, &QSerialPort::errorOccurred,
                     [this](QSerialPort::SerialPortError error) { noteError(error); });
    // With an event loop running, arrivals are answered at once rather than on the next tick.
    QObject::connect(&port_, &QSerialPort::readyRead, [this] { notifyArrival(); });
}

PortOpenResult QtSerialPort::open(const QString& device, int baud) {
    if (port_.isOpen()) return {PortOpenError::InUse, QStringLiteral("Port already open")};
    if (device.isEmpty())
        return {PortOpenError::NoSuchPort, QStringLiteral("No device for this port")};
    device_ = device;
    baud_ = baud;
    unplugged_ = false;
    events_.clear();
    // A full path (a pseudo-terminal, a link to one, a by-id name) is taken as it stands.
    port_.setPortName(device);
    port_.setBaudRate(baud);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    // Qt's own lock file goes by the name the device was opened under, so it cannot tell that
    // two names lead to one device; it stays for the serial programs that look for it.
    if (lock_.acquire(device) == DeviceLock::Outcome::InUse)
        return {PortOpenError::InUse, InUseText};
    if (!port_.open(QIODevice::ReadWrite)) {
        lock_.release();
        const PortOpenResult result{openErrorOf(port_.error()),
                                    describeOpenError(port_.error(), device, port_.errorString())};
        port_.clearError();
        events_.clear();
        return result;
    }
#ifdef Q_OS_UNIX
    DeviceLock::makeExclusive(port_.handle());
#endif
    return {};
}

void QtSerialPort::close() {
    if (port_.isOpen()) {
#ifdef Q_OS_UNIX
        DeviceLock::endExclusive(port_.handle());
#endif
        port_.close();
    }
    lock_.release();
    port_.clearError();
}

bool QtSerialPort::setBaud(int baud) {
    baud_ = baud;
    return !port_.isOpen() || port_.setBaudRate(baud);
}

void QtSerialPort::noteError(QSerialPort::SerialPortError error) {
    // The device went away under an open port (the bridge was unplugged, the line hung up): the
    // unit is out of reach. A read that finds nothing is not that by itself: the bytes it was
    // told of may have been taken already, and Qt then names the error after whatever errno an
    // earlier call left behind (often EAGAIN, reported as a resource error). Only a line that
    // polls as hung up counts.
    const bool suspect = error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
                         error == QSerialPort::WriteError;
    const bool lost =
        port_.isOpen() ? suspect && hungUp(port_) : error == QSerialPort::ResourceError;
    if (lost && !unplugged_) events_.push_back(CommEvent::Unplugged);
    unplugged_ = unplugged_ || lost;
}

void QtSerialPort::poll() {
    if (!port_.isOpen() || unplugged_) return;
    // Writes whatever Qt still buffers and picks up what the device has received, without
    // waiting; a time-out here only means there was nothing to read.
    port_.flush();
    port_.waitForReadyRead(0);
    if (port_.error() == QSerialPort::TimeoutError) port_.clearError();
}

int QtSerialPort::bytesWaiting() {
    poll();
    return port_.isOpen() ? int(port_.bytesAvailable()) : 0;
}

int QtSerialPort::bytesToSend() {
    poll();
    if (!port_.isOpen()) return 0;
    qint64 pending = port_.bytesToWrite();
#ifdef Q_OS_UNIX
    // Bytes the driver holds but has not yet put on the wire.
    int queued = 0;
    if (!unplugged_ && ::ioctl(port_.handle(), TIOCOUTQ, &queued) == 0) pending += queued;
#endif
    return int(pending);
}

QByteArray QtSerialPort::read(int maxBytes) {
    poll();
    if (!port_.isOpen() || maxBytes <= 0) return {};
    return port_.read(maxBytes);
}

bool QtSerialPort::write(const QByteArray& bytes) {
    if (!port_.isOpen() || unplugged_) return false;
    if (port_.write(bytes) != bytes.size()) return false;
    port_.flush();
    return !unplugged_;
}

void QtSerialPort::clearInput() {
    if (!port_.isOpen()) return;
    port_.clear(QSerialPort::Input);
}

void QtSerialPort::clearOutput() {
    if (!port_.isOpen()) return;
    port_.clear(QSerialPort::Output);
}

std::vector<CommEvent> QtSerialPort::takeEvents() {
    poll();
    return std::exchange(events_, {});
}

} // namespace quorvel
