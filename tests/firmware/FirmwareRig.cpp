/*
 * Builds the firmware test rig on the link rig: it opens the port to the simulated unit at 115200
 * and records how many frames the unit had received by then, so that the tests see only their own
 * frames.
 */
#include "FirmwareRig.h"

#include "link/MemoryReadJob.h"

namespace quorvel::test {

FirmwareRig::FirmwareRig() {
    ready = openAndSettle("115200");
    // The count is taken at ready, so the version and settings exchange of opening is never seen
    // by a test.
    framesAtReady_ = unit->receivedFrames().size();
}

QList<QByteArray> FirmwareRig::framesSinceReady() const {
    const auto& frames = unit->receivedFrames();
    return QList<QByteArray>(frames.begin() + qsizetype(framesAtReady_), frames.end());
}

QList<QByteArray> FirmwareRig::framesWithCode(int code) const {
    QList<QByteArray> out;
    for (const QByteArray& f : framesSinceReady())
        if (uint8_t(f[1]) == code) out << f;
    return out;
}

QByteArray FirmwareRig::readBack(int address, int length) {
    // The request length is rounded up to whole 64-byte blocks, for example 100 becomes 128, and
    // the reply is cut back to the asked length; a failed read gives an empty array.
    MemoryReadJob read(link, host, address, (length + 63) / 64 * 64, {});
    return run(read) ? read.bytes().left(length) : QByteArray();
}

QString FirmwareRig::writeFile(const QString& name, const QByteArray& bytes) {
    dir.write(name, bytes);
    return dir.file(name);
}

} // namespace quorvel::test
