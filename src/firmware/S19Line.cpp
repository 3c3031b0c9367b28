/*
 * Parses one S1 or S9 line into an address, its data bytes and a problem. HexReader walks the line
 * two digits per byte, starting after the type characters, which are not examined here. For each
 * non-digit it asks the prompt, or, with no prompt, remembers the first such character.
 * parseRecordLine reads the byte count, checks the line length against it, and then reads the
 * address, data and checksum before deciding which problem, if any, the record has.
 */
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
    // The first character that is no digit, when nobody could be asked about it.
    std::optional<char> unanswered() const { return unanswered_; }

  private:
    uint8_t digit() {
        // A position past the end reads as '\0', which counts as a non-digit. parseRecordLine's
        // length checks keep its reads inside the line.
        const char c = pos_ < line_.size() ? line_[pos_] : '\0';
        ++pos_;
        if (const auto value = hexDigit(c)) return *value;
        // After an abort or an unanswered character, later non-digits are neither asked about nor
        // recorded. The first one decides the result, and they read as 0.
        if (aborted_ || unanswered_) return 0;
        if (!onNonHex_) {
            unanswered_ = c;
            return 0;
        }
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
    std::optional<char> unanswered_;
};

// Two uppercase digits: 10 gives "0A".
QString hexByte(uint8_t value) {
    return QString("%1").arg(value, 2, 16, QChar('0')).toUpper();
}

// The byte count covers the two address bytes, the data and the checksum byte.
constexpr int AddressAndChecksumBytes = 3;
constexpr int TypeAndCountChars = 4; // "S1" and the two count digits

} // namespace

S1Parse parseRecordLine(QByteArrayView line, int lineNumber, const NonHexPrompt& onNonHex) {
    S1Parse result;
    auto malformed = [&result](const QString& detail) {
        result.problem = S1Problem::Malformed;
        result.detail = detail;
        return result;
    };
    if (line.size() < TypeAndCountChars)
        return malformed(QStringLiteral("the record is too short to hold its byte count"));
    HexReader reader(line, lineNumber, onNonHex);
    // The count is read first. If the user aborts at one of its digits, the record ends as Aborted
    // without any length check.
    const int count = reader.byte();
    if (reader.aborted()) {
        result.problem = S1Problem::Aborted;
        return result;
    }
    if (const auto c = reader.unanswered())
        return malformed("\"" + QString(QChar::fromLatin1(*c)) +
                         "\" in its byte count is not a hexadecimal digit");
    // A count of 02 cannot hold two address bytes and a checksum byte.
    if (count < AddressAndChecksumBytes)
        return malformed("its byte count " + QString::number(count) +
                         " is too small for an address and a checksum");
    // For example, a count of 0x13 (19) needs 4 + 38 = 42 characters. A line of 41 is Malformed
    // here, before any address or data is read.
    if (line.size() != TypeAndCountChars + 2 * count)
        return malformed("its byte count " + QString::number(count) + " calls for " +
                         QString::number(2 * count) +
                         " hexadecimal digits after it, but the line "
                         "holds " +
                         QString::number(line.size() - TypeAndCountChars));
    const uint8_t high = reader.byte();
    const uint8_t low = reader.byte();
    // The checksum is the ones' complement of the low byte of the sum of the count, address and
    // data bytes. For example, count 0x04, address 0x0000 and one data byte 0x01 give a sum of 5,
    // so the expected checksum is 0xFA.
    unsigned sum = static_cast<unsigned>(count) + high + low;
    // For example, the digits "12" and "34" give address 0x1234.
    result.record.address = static_cast<uint16_t>(high * 256 + low);
    for (int i = 0; i < count - AddressAndChecksumBytes; ++i) {
        const uint8_t b = reader.byte();
        result.record.data.push_back(b);
        sum += b;
    }
    const uint8_t checksum = reader.byte();
    const uint8_t expected = static_cast<uint8_t>(~sum & 0xFF);
    // Aborted outranks an unanswered character, which outranks the checksum. An aborted result
    // still carries the bytes read so far, with 0 for the missing digits.
    if (reader.aborted()) {
        result.problem = S1Problem::Aborted;
    } else if (const auto c = reader.unanswered()) {
        return malformed("\"" + QString(QChar::fromLatin1(*c)) + "\" is not a hexadecimal digit");
    } else if (!reader.substituted() && checksum != expected) {
        result.problem = S1Problem::BadChecksum;
        result.detail = "its checksum byte is " + hexByte(checksum) + " but its bytes give " +
                        hexByte(expected);
    }
    return result;
}

} // namespace quorvel
