#pragma once
// S-record text for code updates in tests and benchmarks: S1 records of 32 bytes from `first`
// up to `end`, each byte given by `byteAt(address)`, then the S9 end record.

#include <QByteArray>
#include <functional>

namespace quorvel::test {

inline QByteArray s19Code(int first, int end, const std::function<int(int)>& byteAt) {
    QByteArray text;
    for (int a = first; a < end; a += 32) {
        int sum = 35 + (a >> 8) + (a & 0xFF);
        QByteArray line = "S123" + QByteArray::number(a, 16).toUpper();
        for (int i = 0; i < 32; ++i) {
            const int b = byteAt(a + i) & 0xFF;
            line += QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
            sum += b;
        }
        text += line + QByteArray::number(0xFF - (sum & 0xFF), 16).rightJustified(2, '0') + "\r\n";
    }
    return text + "S9030000FC\r\n";
}

} // namespace quorvel::test
