/*
 * Turns the unit's incoming data bytes into text and values: version labels, the settings block, a
 * per-channel report, an error report, timing lines and session header fields. Each function reads
 * a fixed layout with no shared state, and multi-byte numbers come most significant byte first.
 */
#include "link/UnitReports.h"

#include "session/ScaleFactors.h"

#include <cmath>

namespace quorvel {

namespace {

QString twoDigits(int v) {
    return QString("%1").arg(v, 2, 10, QChar('0'));
}
QString hex2(uint8_t v) {
    return QString("%1").arg(v, 2, 16, QChar('0')).toUpper();
}
// Returns the 16-bit value at i and i+1, high byte first; for example, 0x1F and 0x40 give 8000.
int word(const InDataBytes& d, int i) {
    return d[i] * 256 + d[i + 1];
}

// The first number's two digits are split by a dot: a = 3 and b = 7 give "OS Version ...  0.3.07".
QString versionLabel(const QString& name, int a, int b) {
    const QString digits = twoDigits(a);
    return name + " Version ...  " + digits[0] + "." + digits.mid(1) + "." + twoDigits(b);
}

// A whole number as a "###" format shows it: nothing for zero.
QString wholeOrBlank(double v) {
    const long n = std::lround(v);
    return n == 0 ? QString() : QString::number(n);
}

} // namespace

VersionInfo decodeVersion(const InDataBytes& d) {
    VersionInfo v;
    v.osLabel = versionLabel("OS", d[1], d[2]);
    v.coreLabel = versionLabel("Core", d[3], d[4]);
    v.unitVersion = d[3] * 100 + d[4];
    v.unitSerialText = QString::number(d[5] * 65536 + d[6] * 256 + d[7]);
    return v;
}

SettingsBlockInfo decodeSettingsBlock(const InDataBytes& d, int unitVersion) {
    SettingsBlockInfo s;
    s.updateRate = word(d, 10);
    // Any rate other than the three listed falls back to 8000, which then selects the clock and
    // frequency scales.
    if (s.updateRate != 6510 && s.updateRate != 7102 && s.updateRate != 7812) s.updateRate = 8000;
    s.clockFactor = ScaleFactors::clockFactorFor(s.updateRate);
    // Time is left unscaled only when unitVersion is exactly 1500.
    s.timeScale = unitVersion == 1500 ? 1.0f : s.clockFactor;
    s.frequencyScale = ScaleFactors::frequencyScaleFor(s.clockFactor);
    s.rateLabel = "Quorvel LR_CLK ... " + QString::number(s.updateRate) + " Hz";

    s.busSpeed = word(d, 12) * 1000;
    // Here and for the master clock below, a reading outside the range is replaced by a default.
    if (s.busSpeed < 15000000 || s.busSpeed > 30000000) s.busSpeed = 20000000;
    s.busLabel = "Quorvel Bus Speed ... " + QString::number(s.busSpeed) + " Hz";

    s.masterClock = word(d, 14) * 1000;
    if (s.masterClock < 1000000 || s.masterClock > 15000000) s.masterClock = 2500000;
    s.mclkLabel = "Quorvel MCLK ... " + QString::number(s.masterClock) + " Hz";

    // Left gain at block offset 32, right gain at 38 (data bytes 34 and 40).
    auto gain = [&](int i) { return QString::number((d[i] & 0x7F) / 2.0, 'f', 1); };
    // Each gain is the low seven bits halved; for example, 0x8F gives 15 / 2, shown as "-7.5 dB".
    s.gainLabel = "AS L / R Gain ... -" + gain(34) + " dB : -" + gain(40) + " dB";
    QString colours;
    // Takes the high nibble of byte 8; for example, 0x50 gives nibble 5 and "RB".
    const int nibble = d[8] >> 4;
    if (nibble & 1) colours += "R";
    if (nibble & 2) colours += "G";
    if (nibble & 4) colours += "B";
    s.colourLabel = "Quorvel AS Colors ... " + colours;

    // block[i] is d[2 + i], so block offsets are data indices less two.
    for (int i = 0; i < 64; ++i)
        s.block[i] = d[2 + i];
    return s;
}

ChannelReport decodeChannelReport(const InDataBytes& d, float clockFactor) {
    static const char* colours[] = {"red", "green", "blue", "white"};
    static const char* waves[] = {"Sin", "Sqr", "Tri", "Usr"};
    ChannelReport r;
    for (int c = 0; c < 4; ++c) {
        if (!(d[0] & (1 << c))) continue;
        // Each active channel takes six bytes from byte 2, packed with no gaps for channels that
        // are off; d[0] = 0x05 puts red at bytes 2 to 7 and blue at 8 to 13.
        const int base = 2 + 6 * r.activeChannels;
        const int exponent = d[base] >> 4;
        const int mantissa = (d[base] & 0x0F) * 256 + d[base + 1];
        // For example, bytes 0x21 and 0x00 give exponent 2 and mantissa 256; 256 / 4 = 64, and 64
        // / 65.536 * 100 = 97.66, which rounds to 98 hundredths, or 0.98 Hz with clockFactor 1.
        const long hundredths =
            std::lround(std::ldexp(mantissa, -exponent) / 65.536 * 100.0 * clockFactor);
        const long amplitude = std::lround(d[base + 2] / 1.92);
        const long offset = std::lround((d[base + 3] - 47) * 1.635);
        const int duty = 255 - d[base + 4];
        const int phase = d[base + 5];
        // d[1] holds two wave-type bits per channel, with red in the lowest.
        const int wave = (d[1] >> (2 * c)) & 3;
        r.text += QString(colours[c]) + " state ...\n" +
                  "    freq. = " + QString::number(hundredths / 100.0) +
                  " Hz  : Amp. = " + QString::number(amplitude) + "%\n" +
                  "    dc off. = " + QString::number(offset) +
                  "   duty cycle = " + QString::number(duty) + "%\n" +
                  "    phase off. = " + QString::number(phase) + "   wave type = " + waves[wave] +
                  "\n";
        ++r.activeChannels;
    }
    if (r.activeChannels == 0) r.text = "All channels are off";
    return r;
}

QString routineName(uint8_t code) {
    static const char* names[] = {"Timer Interupt",
                                  "Switch Scan",
                                  "SCI1 Rx",
                                  "Load Segment Data",
                                  "Update Segment Data",
                                  "SPI1",
                                  "NC ini",
                                  "Quick Update",
                                  "Sound",
                                  "SPI1",
                                  "10th sec.",
                                  "SCI2 Rx",
                                  "SCI2 Error"};
    if (code < 0x40 || code > 0x4C) return "Undocumented";
    return names[code - 0x40];
}

QString errorReportText(const InDataBytes& d) {
    // d[4] is read both as the routine code and as the first error byte.
    return "Low Stack Pointer = " + hex2(d[2]) + hex2(d[3]) + "\n" +
           "Last non-core call = " + routineName(d[4]) + "\n" + "Error Messages = " + hex2(d[4]) +
           ":" + hex2(d[5]) + ":" + hex2(d[6]) + ":" + hex2(d[7]);
}

QStringList timingReportLines(const InDataBytes& d) {
    QString first = "Brain Flicker Data ...";
    if (d[1] & 0x80) first += "Quorvel skipped sending some packets.";
    QString source;
    switch (d[1] & 0x7F) {
    case 0:
        source = "Data from RED channel";
        break;
    case 1:
        source = "Data from GREEN channel";
        break;
    case 2:
        source = "Data from BLUE channel";
        break;
    default:
        source = first;
        break;
    }
    // Four bytes, most significant first, form one unsigned count held in a double.
    const double ticks = (double(d[2]) * 16777216.0) + d[3] * 65536.0 + d[4] * 256.0 + d[5];
    // d[6] is the whole part, and d[7] and d[8] are the fraction bytes after it; for example, 1,
    // 128 and 0 give 1.5 before scaling.
    const double frequency = (d[7] / 256.0 + d[6] + d[8] / 65536.0) * 8680.0 / 256.0;
    QString freqText = QString::number(frequency, 'f', 1);
    if (freqText.startsWith("0.")) freqText.remove(0, 1); // "##.0" shows no leading zero
    return {first,
            source,
            "Quorvel System Timer = " + QString::number(ticks / 26040.0, 'f', 4) + "seconds.",
            "Frequency = " + freqText + " Hz",
            "Duty cycle = " + wholeOrBlank(word(d, 9) / 655.36) + "%",
            "Brightness = " + wholeOrBlank(word(d, 11) / 3.81) + "%"};
}

// Collects text after any marker byte from 0x94 to 0x9A. A marker above 0x94 stores the text since
// the previous marker at index marker - 149 (0x95 goes to field 0, 0x9A to field 5), and 0x9A
// returns the fields. Without 0x9A the result is empty; a repeated marker overwrites its field.
std::optional<std::array<QString, 6>> parseSessionHeader(const InDataBytes& d, int dataCount) {
    std::array<QString, 6> fields;
    QString collected;
    bool started = false;
    for (int i = 2; i < dataCount && i < InDataSize; ++i) {
        const uint8_t b = d[i];
        if (b >= 0x94 && b <= 0x9A) {
            if (started && b > 0x94) fields[b - 149] = collected;
            started = true;
            collected.clear();
            if (b == 0x9A) return fields;
            continue;
        }
        if (started) collected += QChar::fromLatin1(static_cast<char>(b));
    }
    return std::nullopt;
}

} // namespace quorvel
