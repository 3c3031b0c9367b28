/*
 * Builds outgoing frames in a MessageRecord whose index 0 is unused. buildFrame writes the start
 * byte, code and total length, copies the data from index 4, and appends the checksum that
 * frameChecksum computes. The message helpers wrap it for control sub-codes and for big-endian
 * 16-bit addresses. bytes() gives indexes 1..N as sent.
 */
#include "link/Frame.h"

namespace quorvel {

namespace {

QByteArray addressBytes(int address) {
    QByteArray a;
    // High byte first: 0x2A00 becomes 2A then 00.
    a.append(static_cast<char>((address >> 8) & 0xFF));
    a.append(static_cast<char>(address & 0xFF));
    return a;
}

} // namespace

QByteArray MessageRecord::bytes() const {
    const int n = length();
    // A length byte of 0, or one reaching the array size, gives an empty result instead of reading
    // past the array.
    if (n < 1 || n >= MessageDataSize) return {};
    return QByteArray(reinterpret_cast<const char*>(data.data()) + 1, n);
}

int32_t frameChecksum(const MessageRecord& m) {
    const int n = m.length();
    int32_t sum = 0;
    // Sums indexes 1..N-2, leaving out the two checksum bytes at N-1 and N.
    for (int i = 1; i <= n - 2 && i < MessageDataSize; ++i)
        sum += m.data[i];
    return sum;
}

bool buildFrame(MessageRecord& m, uint8_t code, const QByteArray& data) {
    if (data.size() > MaxCommandData) return false;
    // Data plus start byte, code, length and two checksum bytes. One control sub-code gives N = 6:
    // the data sit at index 4 and the checksum at 5 and 6, over the start byte, code, length and
    // sub-code.
    const int n = static_cast<int>(data.size()) + 5;
    m.data[1] = StartByte;
    m.data[2] = code;
    m.data[3] = static_cast<uint8_t>(n);
    for (int i = 0; i < data.size(); ++i)
        m.data[4 + i] = static_cast<uint8_t>(data[i]);
    const int32_t sum = frameChecksum(m);
    // High byte at N-1, low byte at N.
    m.data[n - 1] = static_cast<uint8_t>(sum / 256);
    m.data[n] = static_cast<uint8_t>(sum % 256);
    return true;
}

MessageRecord controlMessage(uint8_t subCode) {
    MessageRecord m;
    buildFrame(m, CommandCode::Control, QByteArray(1, static_cast<char>(subCode)));
    return m;
}

MessageRecord controlMessage(uint8_t subCode, uint8_t argument) {
    MessageRecord m;
    QByteArray data;
    data.append(static_cast<char>(subCode));
    data.append(static_cast<char>(argument));
    buildFrame(m, CommandCode::Control, data);
    return m;
}

MessageRecord addressMessage(uint8_t code, int address) {
    MessageRecord m;
    buildFrame(m, code, addressBytes(address));
    return m;
}

std::optional<MessageRecord> addressDataMessage(uint8_t code, int address, const QByteArray& data) {
    MessageRecord m;
    // Gives nothing when the two address bytes plus the data pass 127.
    if (!buildFrame(m, code, addressBytes(address) + data)) return std::nullopt;
    return m;
}

} // namespace quorvel
