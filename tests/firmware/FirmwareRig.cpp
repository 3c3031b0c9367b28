#include "FirmwareRig.h"

#include "firmware/MemoryReadout.h"

namespace quorvel::test {

FirmwareRig::FirmwareRig() {
    ready = open("115200") && runUntil([this] { return idle() && state.unitVersion != 0; }, 5);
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
    QByteArray memory;
    const auto previous = link.hooks.dumpBlock;
    for (int a = address; a < address + length; a += 64) {
        requestMemoryBlock(link, a, [&](int, const QByteArray& data) { memory += data; });
        if (!runUntil([this] { return !state.dumpRequested; }, 2)) break;
    }
    link.hooks.dumpBlock = previous;
    return memory.left(length);
}

QString FirmwareRig::writeFile(const QString& name, const QByteArray& bytes) {
    dir.write(name, bytes);
    return dir.file(name);
}

} // namespace quorvel::test
