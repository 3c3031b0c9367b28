#pragma once
// A serial port for tests that need to put exact bytes on the line: input is queued by the test,
// everything written is kept, and a responder may answer each complete outgoing frame.

#include "platform/SerialPort.h"

#include <QMap>
#include <functional>

namespace quorvel::test {

class ScriptedPort : public SerialPort {
  public:
    QMap<QString, PortOpenResult> openResults; // by device; absent devices open fine
    QByteArray input;                          // bytes the unit has sent, not yet read
    QByteArray written;                        // every byte written
    std::vector<QByteArray> frames;            // complete outgoing frames, as written
    std::vector<CommEvent> events;
    std::vector<QString> opened; // every device opened, in order
    // Answers a complete outgoing frame; the reply is appended to `input`.
    std::function<QByteArray(const QByteArray& frame)> responder;

    PortOpenResult open(const QString& device, int baud) override;
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    QString device() const override { return device_; }
    int baud() const override { return baud_; }
    bool setBaud(int baud) override {
        baud_ = baud;
        return true;
    }
    int bytesWaiting() override { return open_ ? int(input.size()) : 0; }
    int bytesToSend() override { return 0; }
    QByteArray read(int maxBytes) override;
    bool write(const QByteArray& bytes) override;
    void clearInput() override { input.clear(); }
    void clearOutput() override {}
    std::vector<CommEvent> takeEvents() override { return std::exchange(events, {}); }

  private:
    bool open_ = false;
    QString device_;
    int baud_ = 0;
    QByteArray partial_;
};

// An incoming (unit -> PC) frame: A3, code, L, data, sum of bytes 1..L. Written out here rather
// than taken from the link so a change to the wire form shows.
QByteArray unitFrame(int code, const QByteArray& data);
QByteArray unitStatus(int response, const QByteArray& extra = {});
QByteArray bytesOf(std::initializer_list<int> values);

} // namespace quorvel::test
