#pragma once
// A serial port wired straight to a SimulatedUnit in the same process. Both directions take wire
// time (10 bits per byte at the port's baud rate for what the PC sends, at the unit's rate for
// what it answers); nothing moves until the clock does. Every call first brings the line up to
// the clock's present time, so a test that advances a fake clock sees bytes arrive exactly when
// they would on a real line.
//
// The port is "open" independently of the unit. Unplugging the unit raises CommEvent::Unplugged
// once; the port then stays open but dead (no bytes, writes fail) until closed, and opening it
// again fails with NoSuchPort until the unit is plugged back in.

#include "platform/SerialPort.h"
#include "sim/SimulatedUnit.h"

#include <deque>
#include <functional>

namespace quorvel {

class SimulatedPort : public SerialPort {
  public:
    // Seconds on any monotonic scale, e.g. a test's fake clock.
    using Clock = std::function<double()>;

    SimulatedPort(SimulatedUnit& unit, Clock clock);
    // Real time, for the editor's "Simulated unit" port choice.
    static Clock steadyClock();

    PortOpenResult open(const QString& device, int baud) override;
    void close() override;
    bool isOpen() const override { return open_; }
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

    // Brings the line up to the clock's time.
    void pump();
    // The next moment a byte completes in either direction; SimulatedUnit::Never when idle.
    // Tests and benchmarks jump their clock there instead of stepping through dead time.
    double nextWireEvent() const;

  private:
    struct Pending {
        std::uint8_t value;
        double done;
    };
    bool alive();

    SimulatedUnit& unit_;
    Clock clock_;
    bool open_ = false;
    bool unplugReported_ = false;
    QString device_;
    int baud_ = 19200;
    std::deque<Pending> toUnit_;
    QByteArray received_;
    std::vector<CommEvent> events_;
};

} // namespace quorvel
