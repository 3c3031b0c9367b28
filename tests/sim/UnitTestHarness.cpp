/*
 * Builds PC frames byte by byte and drives a SimulatedUnit on a fake clock. exchange feeds the
 * request one byte per character time and collects every reply byte, send splits those into
 * reports, and status reduces them to one code.
 */
#include "UnitTestHarness.h"

namespace quorvel::test {

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray result;
    for (int value : values)
        result.append(char(value));
    return result;
}

QByteArray pcFrame(int code, const QByteArray& data) {
    // The length byte counts the whole frame with its checksum: data plus 5. The sum covers start,
    // code, length and data; e.g. A3 33 06 20 sums to 0xFC.
    QByteArray frame = bytes({0xA3, code, int(data.size()) + 5}) + data;
    int sum = 0;
    for (char c : frame)
        sum += std::uint8_t(c);
    return frame + bytes({sum >> 8, sum & 0xFF});
}

QByteArray pcFrame(int code, std::initializer_list<int> data) {
    return pcFrame(code, bytes(data));
}

QByteArray UnitHarness::exchange(const QByteArray& frame) {
    // Ten bit times per byte, so at 19200 baud each byte moves the clock by about 0.52 ms.
    const double perByte = 10.0 / baud;
    for (char c : frame) {
        now += perByte;
        unit.receive(QByteArrayView(&c, 1), baud, now);
    }
    QByteArray heard;
    // The clock jumps straight to each output time, so replies arrive whole however long they take
    // on the wire.
    while (unit.nextOutputTime() != SimulatedUnit::Never) {
        now = unit.nextOutputTime();
        heard += unit.transmit(now, baud);
    }
    return heard;
}

std::vector<unitwire::ReportMessage> UnitHarness::send(const QByteArray& frame) {
    return unitwire::splitReports(exchange(frame));
}

int UnitHarness::status(const QByteArray& frame) {
    const auto replies = send(frame);
    // Gives -1 for no reply, for several replies, or for a reply whose checksum fails.
    if (replies.size() != 1 || !replies[0].checksumOk) return -1;
    return replies[0].status();
}

} // namespace quorvel::test
