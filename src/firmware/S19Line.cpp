#include "firmware/S19Line.h"

#include <optional>

namespace quorvel {

namespace {

std::optional<uint8_t> hexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
    return std::nullopt;
}

// Reads hexadecimal byte pairs from left to right, asking about each character that is no digit.
class HexReader {
  public:
    HexReader(QByteArrayView line, int lineNumber, const NonHexPrompt& onNonHex)
        : line_(line), lineNumber_(lineNumber), onNonHex_(onNonHex) {}

    uint8_t byte() {
        const uint8_t high = digit();
        const uint8_t low = digit();
        return static_cast<uint8_t>(high * 16 + low);
    }
    bool aborted() const { return aborted_; }
    bool substituted() const { return substituted_; }

  private:
    uint8_t digit() {
        const char c = pos_ < line_.size() ? line_[pos_] : '\0';
        ++pos_;
        if (const auto value = hexDigit(c)) return *value;
        if (aborted_) return 0;
        const bool zero =
            onNonHex_ && onNonHex_(QChar::fromLatin1(c), lineNumber_) == NonHexAnswer::TreatAsZero;
        if (zero)
            substituted_ = true;
        else
            aborted_ = true;
        return 0;
    }

    QByteArrayView line_;
    int lineNumber_;
    const NonHexPrompt& onNonHex_;
    qsizetype pos_ = 2; // after "S1"
    bool aborted_ = false;
    bool substituted_ = false;
};

// The byte count covers the two address bytes, the data and the checksum byte.
constexpr int AddressAndChecksumBytes = 3;
constexpr int TypeAndCountChars = 4; // "S1" and the two count digits

} // namespace

S1Parse parseS1Line(QByteArrayView line, int lineNumber, const NonHexPrompt& onNonHex) {
    S1Parse result;
    if (line.size() < TypeAndCountChars) {
        result.problem = S1Problem::Malformed;
        return result;
    }
    HexReader reader(line, lineNumber, onNonHex);
    const int count = reader.byte();
    if (reader.aborted()) {
        result.problem = S1Problem::Aborted;
        return result;
    }
    if (count < AddressAndChecksumBytes || line.size() != TypeAndCountChars + 2 * count) {
        result.problem = S1Problem::Malformed;
        return result;
    }
    const uint8_t high = reader.byte();
    const uint8_t low = reader.byte();
    unsigned sum = static_cast<unsigned>(count) + high + low;
    result.record.address = static_cast<uint16_t>(high * 256 + low);
    for (int i = 0; i < count - AddressAndChecksumBytes; ++i) {
        const uint8_t b = reader.byte();
        result.record.data.push_back(b);
        sum += b;
    }
    const uint8_t checksum = reader.byte();
    if (reader.aborted())
        result.problem = S1Problem::Aborted;
    else if (!reader.substituted() && checksum != static_cast<uint8_t>(~sum & 0xFF))
        result.problem = S1Problem::BadChecksum;
    return result;
}

} // namespace quorvel
