/*
 * Builds and reads the unit's serial frames. One frame routine lays out the start byte, the code,
 * the length byte, the data and a two-byte sum, high byte first; the command and report wrappers
 * differ only in the length they put in. splitReports walks a received stream and cuts it into
 * messages using the report-style length, marking whether each checksum matched. Code-flash frames
 * are scrambled after they are built, and must be unscrambled before their checksum is checked.
 * garbled and byteTime model a baud mismatch and the time each byte takes on the line.
 */
#include "sim/UnitWire.h"

namespace quorvel::unitwire {

namespace {

// Both directions share the frame; they differ in what the length byte counts.
QByteArray frame(std::uint8_t code, QByteArrayView data, int lengthByte) {
    QByteArray bytes;
    bytes.append(char(StartByte));
    bytes.append(char(code));
    bytes.append(char(lengthByte));
    bytes.append(data);
    int sum = 0;
    for (char c : bytes)
        sum += std::uint8_t(c);
    bytes.append(char((sum >> 8) & 0xFF));
    bytes.append(char(sum & 0xFF));
    return bytes;
}

} // namespace

QByteArray commandFrame(std::uint8_t code, QByteArrayView data) {
    // Example: 2 data bytes give a length of 7: start, code, length, 2 data bytes and 2 checksum
    // bytes.
    return frame(code, data, int(data.size()) + 5); // the whole frame
}

QByteArray reportFrame(std::uint8_t code, QByteArrayView data) {
    // Example: 2 data bytes give a length of 5, which is the offset where the checksum starts.
    return frame(code, data, int(data.size()) + 3); // the bytes before the checksum
}

QByteArray statusFrame(std::uint8_t response, QByteArrayView extra) {
    QByteArray data(1, char(response));
    data.append(extra);
    return reportFrame(Status, data);
}

std::vector<ReportMessage> splitReports(QByteArrayView bytes) {
    std::vector<ReportMessage> messages;
    qsizetype i = 0;
    while (i < bytes.size()) {
        // A start byte with no length byte behind it cannot be read yet, so it is passed over like
        // noise.
        if (std::uint8_t(bytes[i]) != StartByte || i + 2 >= bytes.size()) {
            ++i;
            continue;
        }
        const int length = std::uint8_t(bytes[i + 2]);
        // A length under 3 cannot even cover the start, code and length bytes, so this start byte
        // is treated as noise.
        if (length < 3) {
            ++i;
            continue;
        }
        // The message and its two checksum bytes run past the end, so the cut-off message is
        // dropped and the loop stops.
        if (i + length + 2 > bytes.size()) break;
        int sum = 0;
        for (int k = 0; k < length; ++k)
            sum += std::uint8_t(bytes[i + k]);
        const int stated =
            std::uint8_t(bytes[i + length]) * 256 + std::uint8_t(bytes[i + length + 1]);
        ReportMessage message;
        message.code = std::uint8_t(bytes[i + 1]);
        message.data = bytes.sliced(i + 3, length - 3).toByteArray();
        message.checksumOk = sum == stated;
        messages.push_back(message);
        // The whole message is skipped even when its sum is wrong, so a bad checksum never sends
        // the search back into the data.
        i += length + 2;
    }
    return messages;
}

QByteArray garbled(QByteArrayView bytes) {
    QByteArray noise(bytes.size(), '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        noise[i] = char(std::uint8_t(bytes[i]) >> 4);
    return noise;
}

double byteTime(int baud) {
    // Example: 9600 baud gives 10 / 9600, about 1.04 ms per byte; a rate of zero or below gives 0.
    return baud > 0 ? double(BitsPerByte) / baud : 0.0;
}

} // namespace quorvel::unitwire

namespace quorvel::unitwire {

QByteArray scrambledCodeFrame(int address, QByteArrayView bytes) {
    QByteArray data;
    data.append(char(address >> 8));
    data.append(char(address & 0xFF));
    data.append(bytes);
    const QByteArray plain = commandFrame(ProgramCodeFlash, data);
    QByteArray frame = plain;
    // The loop runs front to back, so each partner at i + 2 is still plain when it is added. It
    // starts at 3, so the start, code and length bytes stay plain. The last index, size - 3, takes
    // the checksum's low byte as its partner.
    for (qsizetype i = 3; i <= plain.size() - 3; ++i)
        frame[i] = char(std::uint8_t(plain[i]) + std::uint8_t(plain[i + 2]));
    return frame;
}

QByteArray unscrambledCodeFrame(QByteArrayView frame) {
    QByteArray plain = frame.toByteArray();
    // The loop runs back to front, so the partner at i + 2 is already plain again when byte i is
    // restored.
    for (qsizetype i = plain.size() - 3; i >= 3; --i)
        plain[i] = char(std::uint8_t(plain[i]) - std::uint8_t(plain[i + 2]));
    return plain;
}

bool commandChecksumOk(QByteArrayView frame) {
    // Fewer than five bytes cannot hold the three header bytes and the two checksum bytes.
    if (frame.size() < 5) return false;
    int sum = 0;
    for (qsizetype i = 0; i < frame.size() - 2; ++i)
        sum += std::uint8_t(frame[i]);
    const int stated =
        std::uint8_t(frame[frame.size() - 2]) * 256 + std::uint8_t(frame[frame.size() - 1]);
    return sum == stated;
}

} // namespace quorvel::unitwire
