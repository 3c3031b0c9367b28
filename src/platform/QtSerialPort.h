#pragma once
// The serial port on a real device: a USB-serial bridge or a pseudo-terminal, through
// QSerialPort. The link polls it from its timer, so every call works without an event loop: it
// moves whatever the device has ready into and out of Qt's buffers itself.

#include "platform/DeviceLock.h"
#include "platform/SerialPort.h"

#include <QSerialPort>

namespace quorvel {

class QtSerialPort : public SerialPort {
  public:
    QtSerialPort();

    PortOpenResult open(const QString& device, int baud) override;
    void close() override;
    bool isOpen() const override { return port_.isOpen(); }
    QString device() const override { return device_; }
    int baud() const override { return baud_; }
    bool setBaud(int baud) override;

    int bytesWaiting() override;
    int bytesToSend() override;
    QByteArray read(int maxBytes) override;
    bool write(const QByteArray& bytes) override;
    void clearInput() override;
    void clearOutput() override;
    std::vector<CommEvent> takeEvents() override;

  private:
    void poll();
    void noteError(QSerialPort::SerialPortError error);

    DeviceLock lock_;
    QSerialPort port_;
    QString device_;
    int baud_ = 19200;
    bool unplugged_ = false;
    std::vector<CommEvent> events_;
};

} // namespace quorvel
