#include "firmware/CodeUpdateLine.h"

#include "link/Frame.h"

#include <vector>

namespace quorvel {

namespace {

// `message` holds everything up to the checksum; appends the checksum's high and low byte.
void appendChecksum(std::vector<uint8_t>& message) {
    unsigned sum = 0;
    for (uint8_t b : message)
        sum += b;
    message.push_back(static_cast<uint8_t>(sum / 256));
    message.push_back(static_cast<uint8_t>(sum % 256));
}

// The loader undoes this: every byte from the address on (up to the checksum) is added to the
// plain byte two places further on, so the last two take the checksum bytes as partners.
std::vector<uint8_t> scrambled(const std::vector<uint8_t>& plain) {
    std::vector<uint8_t> out = plain;
    const size_t firstScrambled = 3; // the address's high byte
    for (size_t i = firstScrambled; i + 2 < plain.size(); ++i)
        out[i] = static_cast<uint8_t>((plain[i] + plain[i + 2]) % 256);
    return out;
}

QByteArray asText(const std::vector<uint8_t>& message) {
    QByteArray line;
    for (size_t i = 0; i < message.size(); ++i) {
        if (i > 0) line += ',';
        line += QByteArray::number(message[i]);
    }
    return line;
}

std::vector<uint8_t> header(uint8_t command, int length, uint16_t address) {
    return {StartByte, command, static_cast<uint8_t>(length), static_cast<uint8_t>(address >> 8),
            static_cast<uint8_t>(address & 0xFF)};
}

} // namespace

QByteArray eraseLine(uint16_t pageStart) {
    std::vector<uint8_t> message = header(CommandCode::EraseFlashPage, CodeLineOverhead, pageStart);
    appendChecksum(message);
    return asText(message);
}

QByteArray programLine(uint16_t start, std::span<const uint8_t> data) {
    if (data.empty() || data.size() > static_cast<size_t>(MaxProgramBytes)) return {};
    const int length = static_cast<int>(data.size()) + CodeLineOverhead;
    std::vector<uint8_t> message = header(CommandCode::ProgramCodeFlash, length, start);
    message.insert(message.end(), data.begin(), data.end());
    appendChecksum(message);
    return asText(scrambled(message));
}

QByteArray unscrambledProgramFrame(const QByteArray& frame) {
    QByteArray plain = frame;
    // Positions from the address's high byte (index 3) up to two before the end were each added
    // to their partner two places on; the last two partners are the plain checksum bytes.
    for (qsizetype i = plain.size() - 3; i >= 3; --i)
        plain[i] =
            static_cast<char>(static_cast<uint8_t>(frame[i]) - static_cast<uint8_t>(plain[i + 2]));
    return plain;
}

} // namespace quorvel
