#pragma once
// Test-side builders of S-record text and a reader of code-update lines, written from the file
// formats rather than from the converter's code so that they can catch its mistakes.

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorvel::test {

inline QByteArray hexByte(int value) {
    return QByteArray::number(value & 0xFF, 16).rightJustified(2, '0').toUpper();
}

// An S1 record with a correct byte count and checksum, ending with CR LF.
inline QByteArray s1(int address, const std::vector<uint8_t>& data) {
    const int count = static_cast<int>(data.size()) + 3;
    int sum = count + (address >> 8) + (address & 0xFF);
    QByteArray line = "S1" + hexByte(count) + hexByte(address >> 8) + hexByte(address);
    for (uint8_t b : data) {
        line += hexByte(b);
        sum += b;
    }
    return line + hexByte(0xFF - (sum & 0xFF)) + "\r\n";
}

inline QByteArray s9() {
    return "S9030000FC\r\n";
}

// `count` bytes whose value follows from their address, so misplaced bytes show.
inline std::vector<uint8_t> patternBytes(int address, int count) {
    std::vector<uint8_t> data;
    for (int i = 0; i < count; ++i)
        data.push_back(static_cast<uint8_t>((address + i) * 7 + 3));
    return data;
}

// Records of `perLine` pattern bytes covering [from, to), the last one shorter if need be.
inline QByteArray s1Run(int from, int to, int perLine) {
    QByteArray text;
    for (int a = from; a < to; a += perLine)
        text += s1(a, patternBytes(a, std::min(perLine, to - a)));
    return text;
}

struct DecodedLine {
    int command = 0;
    int address = 0;
    std::vector<uint8_t> data; // program lines only
};

// Reads one code-update line back: checks the frame, the length and the checksum and undoes the
// scrambling of program lines. Nothing when any of it is wrong.
inline std::optional<DecodedLine> decodeLine(const QByteArray& line) {
    std::vector<int> v;
    for (const QByteArray& field : line.split(',')) {
        bool ok = false;
        const int n = field.toInt(&ok);
        if (!ok || n < 0 || n > 255 || QByteArray::number(n) != field) return std::nullopt;
        v.push_back(n);
    }
    if (v.size() < 7 || v[0] != 163 || v[2] != static_cast<int>(v.size())) return std::nullopt;
    const size_t len = v.size();
    if (v[1] == 54) { // unscramble from the end: the last two partners are the checksum bytes
        for (size_t i = len - 3; i >= 3; --i)
            v[i] = (v[i] - v[i + 2] + 256) % 256;
    } else if (v[1] != 52 || len != 7) {
        return std::nullopt;
    }
    int sum = 0;
    for (size_t i = 0; i + 2 < len; ++i)
        sum += v[i];
    if (v[len - 2] != sum / 256 || v[len - 1] != sum % 256) return std::nullopt;
    DecodedLine d{v[1], v[3] * 256 + v[4], {}};
    for (size_t i = 5; i + 2 < len; ++i)
        d.data.push_back(static_cast<uint8_t>(v[i]));
    return d;
}

// What a unit would hold after receiving `lines` in order, with every rule of its flash checked:
// a page is erased once, at its start, before anything is programmed into it; a program line
// stays within one page, below the loader at 0xF000, and no byte is programmed twice.
struct Replay {
    std::string problem; // empty when every line was sound
    std::map<int, uint8_t> image;
};

inline Replay replay(const QList<QByteArray>& lines) {
    Replay r;
    std::set<int> erased;
    for (const QByteArray& line : lines) {
        const auto d = decodeLine(line);
        if (!d) return {"undecodable line " + line.toStdString(), r.image};
        if (d->command == 52) {
            if (d->address % 512 != 0) return {"erase not at a page start", r.image};
            if (!erased.insert(d->address).second) return {"page erased twice", r.image};
            continue;
        }
        const int page = d->address / 512 * 512;
        const int end = d->address + static_cast<int>(d->data.size());
        if (d->data.empty() || d->data.size() > 48) return {"bad program length", r.image};
        if (end > page + 512) return {"program line spans two pages", r.image};
        if (end > 0xF000) return {"program line reaches the loader", r.image};
        if (!erased.count(page)) return {"page programmed before its erase", r.image};
        for (int a = d->address; a < end; ++a)
            if (!r.image.emplace(a, d->data[a - d->address]).second)
                return {"byte programmed twice", r.image};
    }
    return r;
}

} // namespace quorvel::test
