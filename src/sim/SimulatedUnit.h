#pragma once
// The unit's side of the link as a protocol engine. It never owns a port: the bytes the PC puts on
// the line go in through receive() with the time they arrived, and the unit's own bytes come out
// of transmit() as fast as its serial interface can send them (10 bits per byte at its one baud
// rate). Whoever drives it (SimulatedPort in-process, PtyUnitServer over a pseudo-terminal)
// supplies the clock, so tests run on a fake clock and the executable on a real one.

#include "sim/CodecModel.h"
#include "sim/UnitFlash.h"

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <vector>

namespace quorvel {

struct UnitConfig {
    // The one rate the unit's serial interface runs at; bytes at any other rate are noise to it.
    int baud = 115200;
    // Version report: operating code and core as major*10+minor and revision (2.0.03, 1.5.00).
    int osVersion = 20;
    int osRevision = 3;
    int coreVersion = 15;
    int coreRevision = 0;
    std::uint32_t serialNumber = 123456; // 24 bits on the wire
    // Time from the last byte of a command to the first byte of its answer.
    double replyDelay = 0.0;
    // A frame that stalls this long between two bytes is dropped, as the unit's receiver does.
    double interByteTimeout = 0.1;
};

// Faults to inject. Counts are of complete frames received since setFaults().
struct UnitFaults {
    std::optional<int> silentAfter;   // answers the first K frames, then nothing at all
    int rejectEvery = 0;              // every K-th frame is answered "rejected" and not carried out
    int corruptEvery = 0;             // every K-th reply goes out with a wrong checksum
    std::optional<int> unplugAfter;   // frame K+1 makes the unit vanish from the bus
    std::optional<int> shutdownAfter; // frame K+1 is answered "shutting down"
    int waitTenths = 0; // "OK to send?" gets "wait before sending" this long after each segment
    // Flash that keeps a wrong bit: the byte programmed at this address reads back with bit 0
    // turned over.
    std::optional<int> flipProgrammedByteAt;
    // The archive stream leaves out its K-th block (from 0), as a unit that lost one would.
    std::optional<int> skipStreamBlock;
    // The K-th session programming frame (from 1) is answered with `status`, and carried out only
    // when that status says so ("message okay"). A "wait before sending" asks for `waitTenths`.
    struct ProgrammingAnswer {
        int frame = 1;
        std::uint8_t status = 0xA1;
        int waitTenths = 5;
    };
    std::optional<ProgrammingAnswer> answerProgrammingWith;
};

class SimulatedUnit {
  public:
    static constexpr double Never = std::numeric_limits<double>::infinity();

    explicit SimulatedUnit(UnitConfig config = {});

    const UnitConfig& config() const { return config_; }
    void setFaults(const UnitFaults& faults);
    const UnitFaults& faults() const { return faults_; }

    UnitFlash& flash() { return flash_; }
    const UnitFlash& flash() const { return flash_; }
    int mode() const { return mode_; }
    std::uint8_t codecRegister(int index) const { return codec_.readBack(index); }
    // The codec and every word written to it (the DAC32 with core 1500, else the classic codec).
    const CodecModel& codec() const { return codec_; }

    // Bytes the PC sent at lineBaud, all arrived by `now`.
    void receive(QByteArrayView bytes, int lineBaud, double now);
    // The unit's bytes whose last bit has left by `now`, as a receiver at lineBaud sees them.
    QByteArray transmit(double now, int lineBaud);
    // When the next byte of the unit will be complete on the line; Never when it has nothing to
    // say.
    double nextOutputTime() const;
    int pendingOutput() const { return int(output_.size()); }

    // What a user does to the unit itself.
    void shutDown(double now); // the power switch: announces it and goes quiet after the ack
    void unplug();             // pulls the cable: nothing goes in or out any more
    void plugIn();             // back on the bus, freshly reset (flash kept)
    bool isPluggedIn() const { return pluggedIn_; }
    bool isSwitchedOn() const { return switchedOn_; }

    // The latest frames with a good checksum, in the order received (code frames unscrambled);
    // the oldest are dropped beyond a few thousand so a long run does not grow without bound.
    const std::deque<QByteArray>& receivedFrames() const { return frames_; }
    int framesReceived() const { return framesSinceFaults_; }

  private:
    struct OutByte {
        std::uint8_t value;
        double done; // when its stop bit has left
    };

    void receiveByte(std::uint8_t byte, double at);
    void frameComplete(double at);
    void reply(QByteArray frame, double at);
    void remember(const QByteArray& frame);
    void replyStatus(std::uint8_t response, double at);
    void carryOut(const QByteArray& frame, double at);
    void carryOutControl(const QByteArray& frame, double at);
    void readMemory(int address, double at);
    void eraseFlash(int address, double at);
    void programFlash(const QByteArray& frame, bool code, double at);
    // Answers a session programming frame as the faults say; false when it is to be carried out.
    bool answerProgrammingAsTold(double at);
    void flipFaultyByte(int start, int count);
    void sessionData(int address, double at);
    void continueSessionData(double at);
    void headerBlock(int block, double at);
    void timingReport(double at);
    void channelReport(double at);
    void adjust(const QByteArray& frame, double at);
    // Takes a run-segment entry into the live channel state (start values of what it carries).
    void playEntry(const QByteArray& entry);
    bool modeAllows(std::uint8_t code) const;

    UnitConfig config_;
    UnitFaults faults_;
    UnitFlash flash_;
    CodecModel codec_;
    int mode_ = 0;
    bool pluggedIn_ = true;
    bool switchedOn_ = true;
    bool shutdownAnnounced_ = false;

    // Receiver.
    QByteArray inFrame_;
    double lastByteAt_ = -Never;

    // Transmitter.
    std::deque<OutByte> output_;
    int repliesSent_ = 0;

    int framesSinceFaults_ = 0;
    int programmingFrames_ = 0; // session programming frames since setFaults()
    std::deque<QByteArray> frames_;

    // Archive streaming: next block address and the end the PC asked for, 0 when idle.
    int streamNext_ = 0;
    int streamEnd_ = 0;
    int streamBlock_ = 0; // blocks streamed so far
    // "wait before sending": the unit is busy playing until then.
    double busyUntil_ = -Never;
    bool waitPending_ = false;

    // The live channel state that "Pause and get status" reports: per channel the six bytes of
    // frequency (2), amplitude, DC offset, duty cycle and phase; plus waveform codes and the mask.
    std::array<std::array<std::uint8_t, 6>, 4> channels_{};
    std::uint8_t activeChannels_ = 0;
    std::uint8_t waveforms_ = 0;
};

} // namespace quorvel
