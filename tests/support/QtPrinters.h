#pragma once
// How test failures show Qt's strings, bytes and colours: as text and hex, not as lists of bytes.
// Every test file gets this header (see CMakeLists.txt), so the printers are always found.

#include <QByteArray>
#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << b.size() << " bytes: " << b.toHex(' ').toStdString();
}

// Colours where the test uses Qt's GUI module.
#if __has_include(<QColor>)
#include <QColor>

inline void PrintTo(const QColor& c, std::ostream* os) {
    *os << c.name(QColor::HexArgb).toStdString();
}
#endif
