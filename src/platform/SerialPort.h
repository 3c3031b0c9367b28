#pragma once
// The serial link to the unit as the rest of the program sees it. Real ports wrap QSerialPort
// (a USB-serial device or a pseudo-terminal); tests and the "Simulated unit" port choice use a
// port wired to the simulated unit. All calls are non-blocking.

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace quorvel {

// The error numbers the program reports for a failed open, as the unit's users know them.
enum class PortOpenError {
    None = 0,
    NoSuchPort = 8002, // invalid port number / no such device
    InUse = 8005,      // already open by another process
    Other = 1,
};

struct PortOpenResult {
    PortOpenError error = PortOpenError::None;
    QString description;
    bool ok() const { return error == PortOpenError::None; }
};

// Events the port raises while open (the link log and the link supervision react to them).
enum class CommEvent { Break, Framing, Overrun, ReceiveOverflow, Parity, TransmitFull, Unplugged };

class SerialPort {
  public:
    virtual ~SerialPort() = default;

    // Opens the device at the given baud rate, 8 data bits, no parity, 1 stop bit.
    virtual PortOpenResult open(const QString& device, int baud) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual QString device() const = 0;
    virtual int baud() const = 0;
    virtual bool setBaud(int baud) = 0;

    virtual int bytesWaiting() = 0; // received, not yet read
    virtual int bytesToSend() = 0;  // written, not yet on the wire
    virtual QByteArray read(int maxBytes) = 0;
    virtual bool write(const QByteArray& bytes) = 0;
    virtual void clearInput() = 0;
    virtual void clearOutput() = 0;
    // Events raised since the last call.
    virtual std::vector<CommEvent> takeEvents() = 0;

    // Who wants to hear at once that bytes came in (the link answers a reply without waiting
    // for its next tick). A port that learns of arrivals from its device calls notifyArrival();
    // one that does not is simply polled.
    void setArrivalHandler(std::function<void()> handler) { arrival_ = std::move(handler); }

  protected:
    void notifyArrival() {
        if (arrival_) arrival_();
    }

  private:
    std::function<void()> arrival_;
};

} // namespace quorvel
