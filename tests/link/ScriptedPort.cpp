/*
 * Implements the scripted port's open, read and write, and builds incoming unit frames. Each write
 * is cut into frames by its length byte, and each complete frame may get a reply appended to
 * input, which later reads hand back in order.
 */
#include "ScriptedPort.h"

#include <algorithm>

namespace quorvel::test {

PortOpenResult ScriptedPort::open(const QString& device, int baud) {
    opened.push_back(device);
    // A device absent from openResults gets a default result, which opens. A failure leaves the
    // port's earlier state as it was, but the attempt is still recorded in opened.
    const PortOpenResult r = openResults.value(device);
    if (!r.ok()) return r;
    open_ = true;
    device_ = device;
    baud_ = baud;
    return {};
}

QByteArray ScriptedPort::read(int maxBytes) {
    const QByteArray bytes = input.left(maxBytes);
    input.remove(0, bytes.size());
    return bytes;
}

bool ScriptedPort::write(const QByteArray& bytes) {
    if (!open_) return false;
    written += bytes;
    partial_ += bytes;
    // An outgoing frame's length is its byte 2 and counts the whole frame. At least 3 is used so
    // that a zero length still consumes bytes and the loop ends.
    while (partial_.size() >= 3 && partial_.size() >= std::max(3, int(uint8_t(partial_[2])))) {
        const QByteArray frame = partial_.left(std::max(3, int(uint8_t(partial_[2]))));
        partial_.remove(0, frame.size());
        frames.push_back(frame);
        if (responder) input += responder(frame);
    }
    return true;
}

QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

QByteArray unitFrame(int code, const QByteArray& data) {
    QByteArray f = bytesOf({0xA3, code, int(data.size()) + 3}) + data;
    int sum = 0;
    for (char c : f)
        sum += uint8_t(c);
    // Worked: unitStatus(0xA1) builds A3 40 04 A1, whose sum 0x188 is appended high byte first,
    // giving A3:40:04:A1:01:88.
    return f + bytesOf({sum / 256, sum % 256});
}

QByteArray unitStatus(int response, const QByteArray& extra) {
    return unitFrame(0x40, bytesOf({response}) + extra);
}

} // namespace quorvel::test
