/*
 * Assembles the PC's bytes into frames and queues the unit's timed answers, all on a clock
 * supplied by the caller. receive() feeds bytes one at a time to receiveByte(), which drops
 * stalled or badly sized frames. Each complete frame goes to frameComplete(), which applies
 * injected faults in a fixed order before carryOut() acts on it. Every answer goes through
 * reply(), which stamps each byte with the time its sending ends, and transmit() releases the
 * bytes that are due. shutDown(), unplug() and plugIn() change the flags that these paths check.
 */
#include "sim/SimulatedUnit.h"

#include "sim/UnitWire.h"

#include <algorithm>

namespace quorvel {

using namespace unitwire;

namespace {

// The longest frame the PC can build is 133 bytes: its message record has 134, index 0 unused.
constexpr int MinimumFrame = 5; // start, code, length and checksum, no data
constexpr int MaximumFrame = 133;
constexpr size_t KeptFrames = 4096;

} // namespace

// A core reported as coreVersion 15 with coreRevision 0 gives 1500 and gets the DAC32 codec model;
// every other core gets the classic one.
SimulatedUnit::SimulatedUnit(UnitConfig config)
    : config_(config),
      codec_(config.coreVersion * 100 + config.coreRevision == 1500 ? CodecModel::Kind::Dac32
                                                                    : CodecModel::Kind::Classic) {}

void SimulatedUnit::setFaults(const UnitFaults& faults) {
    faults_ = faults;
    framesSinceFaults_ = 0;
    programmingFrames_ = 0;
    repliesSent_ = 0;
    // Arms the wait, so the first "OK to send?" after this call opens the busy window; resetting
    // busyUntil_ drops any window left from earlier faults.
    waitPending_ = faults.waitTenths > 0;
    busyUntil_ = -Never;
}

void SimulatedUnit::receive(QByteArrayView bytes, int lineBaud, double now) {
    if (!pluggedIn_) return;
    const QByteArray heard = lineBaud == config_.baud ? bytes.toByteArray() : garbled(bytes);
    for (char byte : heard)
        receiveByte(std::uint8_t(byte), now);
}

void SimulatedUnit::receiveByte(std::uint8_t byte, double at) {
    // A gap longer than interByteTimeout abandons a partial frame before this byte is looked at,
    // so this byte can start a new frame.
    if (!inFrame_.isEmpty() && at - lastByteAt_ > config_.interByteTimeout) inFrame_.clear();
    lastByteAt_ = at;
    if (inFrame_.isEmpty() && byte != StartByte) return;
    // The third byte is the frame's total length; a value outside 5..133 cannot be a frame, so the
    // partial frame is dropped and this byte is not kept.
    if (inFrame_.size() == 2 && (byte < MinimumFrame || byte > MaximumFrame)) {
        inFrame_.clear();
        return;
    }
    inFrame_.append(char(byte));
    if (inFrame_.size() >= 3 && inFrame_.size() == std::uint8_t(inFrame_[2])) {
        frameComplete(at);
        inFrame_.clear();
    }
}

void SimulatedUnit::frameComplete(double at) {
    if (!switchedOn_) return;
    // Counted before any check, so frames with bad checksums, and frames that arrive during
    // shutdown, still advance the fault counts.
    const int count = ++framesSinceFaults_;
    const QByteArray frame =
        std::uint8_t(inFrame_[1]) == ProgramCodeFlash ? unscrambledCodeFrame(inFrame_) : inFrame_;
    const bool checksumOk = commandChecksumOk(frame);
    const bool isAck = checksumOk && std::uint8_t(frame[1]) == Control && frame.size() > 3 &&
                       std::uint8_t(frame[3]) == AckShutdown;

    if (shutdownAnnounced_) {
        // Going down: only the acknowledge matters; then the unit is off.
        if (isAck) {
            remember(frame);
            switchedOn_ = false;
            output_.clear();
        }
        return;
    }
    // The checks run in this order, so unplugging wins over silence, silence over shutdown, and
    // all three over rejection.
    if (faults_.unplugAfter && count > *faults_.unplugAfter) {
        unplug();
        return;
    }
    if (faults_.silentAfter && count > *faults_.silentAfter) return;
    if (faults_.shutdownAfter && count > *faults_.shutdownAfter) {
        shutDown(at);
        return;
    }
    if (!checksumOk || (faults_.rejectEvery > 0 && count % faults_.rejectEvery == 0)) {
        replyStatus(MessageRejected, at);
        return;
    }
    remember(frame);
    carryOut(frame, at);
}

void SimulatedUnit::remember(const QByteArray& frame) {
    frames_.push_back(frame);
    if (frames_.size() > KeptFrames) frames_.pop_front();
}

void SimulatedUnit::reply(QByteArray frame, double at) {
    if (!pluggedIn_ || !switchedOn_) return;
    ++repliesSent_;
    if (faults_.corruptEvery > 0 && repliesSent_ % faults_.corruptEvery == 0)
        frame[frame.size() - 1] = char(std::uint8_t(frame[frame.size() - 1]) ^ 0x55);
    // A reply starts no earlier than the end of the last byte already queued, and each of its
    // bytes ends one byteTime after the one before it.
    double start = at + config_.replyDelay;
    if (!output_.empty()) start = std::max(start, output_.back().done);
    const double perByte = byteTime(config_.baud);
    for (qsizetype i = 0; i < frame.size(); ++i)
        output_.push_back({std::uint8_t(frame[i]), start + perByte * double(i + 1)});
}

void SimulatedUnit::replyStatus(std::uint8_t response, double at) {
    reply(statusFrame(response), at);
}

QByteArray SimulatedUnit::transmit(double now, int lineBaud) {
    QByteArray sent;
    while (!output_.empty() && output_.front().done <= now) {
        sent.append(char(output_.front().value));
        output_.pop_front();
    }
    if (!pluggedIn_) return {};
    return lineBaud == config_.baud ? sent : garbled(sent);
}

double SimulatedUnit::nextOutputTime() const {
    return output_.empty() ? Never : output_.front().done;
}

void SimulatedUnit::shutDown(double now) {
    if (!pluggedIn_ || !switchedOn_ || shutdownAnnounced_) return;
    reply(statusFrame(ShuttingDown), now);
    shutdownAnnounced_ = true;
    streamEnd_ = 0;
}

void SimulatedUnit::unplug() {
    pluggedIn_ = false;
    output_.clear();
    inFrame_.clear();
}

void SimulatedUnit::plugIn() {
    pluggedIn_ = true;
    switchedOn_ = true;
    shutdownAnnounced_ = false;
    mode_ = 0;
    streamEnd_ = 0;
    activeChannels_ = 0;
    output_.clear();
    inFrame_.clear();
    // Restarts the fault counters and the pending wait with the same faults; flash_ is left as it
    // was.
    setFaults(faults_);
}

} // namespace quorvel
