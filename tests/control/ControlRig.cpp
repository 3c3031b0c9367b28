/*
 * Builds a test rig that hands itself, its host and its folder to StandaloneControl and loads the
 * given segments. Its helpers run segments until the job slot frees and select frames the
 * simulated unit received by position: byte 1 is the command code, byte 3 the control sub-code.
 */
#include "ControlRig.h"

namespace quorvel::test {

ControlRig::ControlRig(const std::vector<SegmentRecord>& segments)
    : StandaloneControl(*this, host, dir.folder()) {
    setSegments(segments);
}

Job::Result ControlRig::play(RunMode mode) {
    control.runSegments(mode);
    Job* job = slot.current();
    // No current job means the run never started, so Failed is returned without waiting.
    if (!job) return Job::Result::Failed;
    Job::Result result = Job::Result::Failed;
    const auto ended =
        QObject::connect(job, &Job::finished, [&result](Job::Result r) { result = r; });
    runUntil([&] { return !slot.busy(); }, 60);
    // The lambda holds a reference to the local result, so the connection is cut before that
    // variable goes away.
    QObject::disconnect(ended);
    return result;
}

std::vector<QByteArray> ControlRig::framesWith(uint8_t code, int subCode) const {
    std::vector<QByteArray> out;
    for (const QByteArray& f : unit->receivedFrames())
        if (uint8_t(f[1]) == code && (subCode < 0 || uint8_t(f[3]) == subCode)) out.push_back(f);
    return out;
}

QStringList ControlRig::frameCodes() const {
    QStringList out;
    for (const QByteArray& f : unit->receivedFrames()) {
        QString code = QString::number(uint8_t(f[1]), 16);
        if (uint8_t(f[1]) == 0x33) code += "/" + QString::number(uint8_t(f[3]), 16);
        out << code;
    }
    return out;
}

SegmentRecord timedSegment(int seconds) {
    SegmentRecord r = defaultSegment('.', true);
    // Seconds are zero-padded to two digits: 5 gives " 0:05.0".
    r.segmentTime = QString(" 0:%1.0").arg(seconds, 2, 10, QChar('0'));
    return r;
}

SegmentRecord looping(SegmentRecord r, int repeat, int length) {
    r.flags |= SegmentFlag::LoopStart;
    r.loopRepeat = uint8_t(repeat);
    r.loopLength = uint8_t(length);
    return r;
}

} // namespace quorvel::test
