/*
 * Writes each segment record as one text line of key=value fields and reads such lines back,
 * reporting every problem with its line number. One table of Key entries, built once by makeKeys,
 * drives both directions. segmentLine calls each key's write in table order, while
 * readSegmentFields finds each field's key through keyIndex and calls its read, which changes the
 * record only when the value is valid. The key factories share the checking and the message
 * wording. readSegmentLines gathers records line by line and keeps none when any line has a
 * problem.
 */
#include "session/SegmentText.h"

#include <QHash>
#include <QRegularExpression>
#include <bit>
#include <functional>

namespace quorvel {

using sessiontext::Field;

namespace {

const QString Arrow = "->";
const QStringList ChannelNames = {"red", "green", "blue", "white"};
const QStringList SideNames = {"left", "right"};
const QStringList WaveformNames = {"sine", "square", "triangle", "user"};
const QStringList RangeNames = {"10min", "5min", "1min", "30s"};
// These are flag bits 11 to 15, the ones no named key covers; the named keys own bits 0 to 10.
constexpr uint16_t UnusedFlagsMask = 0xF800;

// One key of a segment line: how its value is written and read. `read` returns what was
// expected for each part of the value that is wrong; an empty list when the value was taken.
struct Key {
    QString name;
    // On writing, the value is padded to this width so that columns line up; a longer value is
    // still written whole.
    int valueWidth = 0;
    std::function<QString(const SegmentFields&)> write; // an empty text leaves an optional key out
    std::function<QStringList(SegmentFields&, const Field&)> read;
    // An optional key may be absent when read, and it is left out when its write gives an empty
    // text.
    bool optional = false;
};

QString quotedList(const QStringList& names) {
    // For example, the waveform names give "sine, square, triangle or user".
    return names.mid(0, names.size() - 1).join(", ") + " or " + names.last();
}

std::optional<long long> wholeNumber(const QString& text, long long low, long long high) {
    const auto v = sessiontext::readInteger(text);
    // Both bounds are inclusive, and a text that readInteger rejects gives nothing as well.
    if (!v || *v < low || *v > high) return std::nullopt;
    return v;
}

// "255->128" into its two halves; nothing when it is not one arrow between two values.
std::optional<std::pair<QString, QString>> splitPair(const QString& value) {
    const qsizetype at = value.indexOf(Arrow);
    // The test at <= 0 rejects both a missing arrow and an empty start, and a second arrow is
    // rejected too. So "1->2->3" fails, while "255->128" splits at 3 into "255" and "128".
    if (at <= 0 || value.indexOf(Arrow, at + Arrow.size()) >= 0) return std::nullopt;
    const QString end = value.mid(at + Arrow.size());
    if (end.isEmpty()) return std::nullopt;
    return std::make_pair(value.left(at), end);
}

QString pairExpected(const QString& what, const QString& owner, const QString& example,
                     const QString& got) {
    return what + " of " + owner + " must be START" + Arrow + "END (e.g. " + example + "), got " +
           got;
}

// Start and end values of bytes, e.g. red.amp=255->128.
template <typename Values>
Key bytePair(const QString& name, const QString& what, const QString& owner, Values values,
             int start, int end) {
    Key k;
    k.name = name;
    // Eight characters fit the widest pair, "255->255".
    k.valueWidth = 8;
    k.write = [=](const SegmentFields& s) {
        return QString::number(values(s.record)[start]) + Arrow +
               QString::number(values(s.record)[end]);
    };
    k.read = [=](SegmentFields& s, const Field& f) -> QStringList {
        const auto pair = splitPair(f.value);
        if (!pair) return {pairExpected(what, owner, "255" + Arrow + "128", f.value)};
        QStringList wrong;
        const auto a = wholeNumber(pair->first, 0, 255);
        const auto b = wholeNumber(pair->second, 0, 255);
        if (!a) wrong << what + " start of " + owner + " must be 0..255, got " + pair->first;
        if (!b) wrong << what + " end of " + owner + " must be 0..255, got " + pair->second;
        // Both halves are checked and both errors reported, but the record changes only when both
        // are valid, so a pair is never half taken.
        if (a && b) {
            values(s.record)[start] = uint8_t(*a);
            values(s.record)[end] = uint8_t(*b);
        }
        return wrong;
    };
    return k;
}

// Start and end values of single-precision numbers, e.g. red.freq=10->12.5.
template <typename Values>
Key floatPair(const QString& name, const QString& what, const QString& owner, Values values,
              int start, int end) {
    Key k;
    k.name = name;
    k.valueWidth = 11;
    k.write = [=](const SegmentFields& s) {
        return sessiontext::floatText(values(s.record)[start]) + Arrow +
               sessiontext::floatText(values(s.record)[end]);
    };
    k.read = [=](SegmentFields& s, const Field& f) -> QStringList {
        const auto pair = splitPair(f.value);
        if (!pair) return {pairExpected(what, owner, "10" + Arrow + "12.5", f.value)};
        QStringList wrong;
        const auto a = sessiontext::readFloat(pair->first);
        const auto b = sessiontext::readFloat(pair->second);
        const QString expected = " must be a single-precision number such as 10.5 or 2e-05, got ";
        if (!a) wrong << what + " start of " + owner + expected + pair->first;
        if (!b) wrong << what + " end of " + owner + expected + pair->second;
        // As with byte pairs, a wrong half leaves both stored values as they were.
        if (a && b) {
            values(s.record)[start] = *a;
            values(s.record)[end] = *b;
        }
        return wrong;
    };
    return k;
}

// A 16-bit switch: -1 on, 0 off; a damaged file's other values are kept as numbers.
template <typename Slot> Key switchKey(const QString& name, const QString& what, Slot slot) {
    Key k;
    k.name = name;
    k.valueWidth = 3;
    k.write = [=](const SegmentFields& s) {
        const int16_t v = slot(s.record);
        // A damaged value such as 5 is written as "5", which read accepts again, so it survives a
        // round trip.
        return v == -1 ? QString("on") : v == 0 ? QString("off") : QString::number(v);
    };
    k.read = [=](SegmentFields& s, const Field& f) -> QStringList {
        if (f.value == "on") {
            slot(s.record) = -1;
        } else if (f.value == "off") {
            slot(s.record) = 0;
        } else if (const auto v = wholeNumber(f.value, -32768, 32767)) {
            slot(s.record) = int16_t(*v);
        } else {
            return {what + " must be on or off, got " + f.value};
        }
        return {};
    };
    return k;
}

// One of `names` (its index is the value); when `highest` lies beyond the names, a value without
// a name is written as its number and any number 0..highest is read.
template <typename Get, typename Set>
Key namedKey(const QString& name, int width, const QString& what, const QStringList& names,
             int highest, Get get, Set set) {
    Key k;
    k.name = name;
    k.valueWidth = width;
    k.write = [=](const SegmentFields& s) {
        const int v = get(s.record);
        // A value with no name, such as waveform byte 7, is written as "7".
        return v < names.size() ? names[v] : QString::number(v);
    };
    k.read = [=](SegmentFields& s, const Field& f) -> QStringList {
        // The name must match exactly, case included.
        const int index = int(names.indexOf(f.value));
        if (index >= 0) {
            set(s.record, index);
            return {};
        }
        // flagKey passes highest 0, which never reaches the count of names, so flag values are
        // taken by name only.
        if (highest >= names.size()) {
            if (const auto v = wholeNumber(f.value, 0, highest)) {
                set(s.record, int(*v));
                return {};
            }
            return {what + " must be " + quotedList(names) + " (or a number 0.." +
                    QString::number(highest) + "), got " + f.value};
        }
        return {what + " must be " + quotedList(names) + ", got " + f.value};
    };
    return k;
}

// Bits of the flags word shown as one of `names`, e.g. left.mod.follow=green.
Key flagKey(const QString& name, int width, const QString& what, const QStringList& names,
            uint16_t mask) {
    // The shift is the position of the mask's lowest set bit: LeftModFollowMask 0x0030 gives 4, so
    // green (index 1) is stored as 0x0010.
    const int shift = std::countr_zero(mask);
    // The setter only ORs bits in without clearing them. It relies on flags starting at 0 and on
    // each key being read at most once, and readSegmentFields provides both.
    return namedKey(
        name, width, what, names, 0,
        [=](const SegmentRecord& r) { return (r.flags & mask) >> shift; },
        [=](SegmentRecord& r, int v) { r.flags |= uint16_t(v << shift) & mask; });
}

Key byteKey(const QString& name, const QString& what, uint8_t SegmentRecord::*member) {
    Key k;
    k.name = name;
    k.valueWidth = 3;
    k.write = [=](const SegmentFields& s) { return QString::number(s.record.*member); };
    k.read = [=](SegmentFields& s, const Field& f) -> QStringList {
        const auto v = wholeNumber(f.value, 0, 255);
        if (!v) return {what + " must be 0..255, got " + f.value};
        s.record.*member = uint8_t(*v);
        return {};
    };
    return k;
}

QString hexText(int v, int digits) {
    // Digits are upper-case and zero-padded: hexText(18, 2) gives "0x12" and hexText(0xF800, 4)
    // gives "0xF800".
    return "0x" + QString("%1").arg(v, digits, 16, QChar('0')).toUpper();
}

// "0x" and one to maxDigits hexadecimal digits.
std::optional<int> readHex(const QString& text, int maxDigits) {
    // The prefix must be a lower-case "0x", while digits of either case are taken. With the
    // callers' limit of four digits, the value stays below 65536.
    if (!text.startsWith("0x") || text.size() < 3 || text.size() > 2 + maxDigits)
        return std::nullopt;
    int v = 0;
    for (QChar c : text.mid(2)) {
        const int d = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (d < 0) return std::nullopt;
        v = v * 16 + d;
    }
    return v;
}

std::vector<Key> makeKeys() {
    std::vector<Key> keys;

    // The segment number is the first key in the table, so it opens every written line, as
    // readSegmentLines requires.
    Key number;
    number.name = SegmentNumberKey;
    number.valueWidth = 3;
    number.write = [](const SegmentFields& s) { return QString::number(s.record.segmentNumber); };
    number.read = [](SegmentFields& s, const Field& f) -> QStringList {
        const auto v = wholeNumber(f.value, 1, MaxSegments);
        if (!v)
            return {"segment number must be 1.." + QString::number(MaxSegments) + ", got " +
                    f.value};
        s.record.segmentNumber = int16_t(*v);
        return {};
    };
    keys.push_back(number);

    Key time;
    time.name = "time";
    time.valueWidth = 9;
    time.write = [](const SegmentFields& s) {
        // Only the first seven characters are written, so a longer stored time is cut.
        return sessiontext::quoteText(s.record.segmentTime.left(7), sessiontext::CodePage::Latin1);
    };
    time.read = [](SegmentFields& s, const Field& f) -> QStringList {
        QString why;
        const auto text = sessiontext::unquoteText(f.value, sessiontext::CodePage::Latin1, &why);
        if (!text) return {"time: " + why};
        // Shorter times are kept as typed; the record encoder pads them with blanks when the
        // record is stored.
        if (text->size() > 7)
            return {"time must be at most 7 characters (m:ss.t, e.g. \" 1:30.0\"), got " +
                    QString::number(text->size())};
        s.record.segmentTime = *text;
        return {};
    };
    keys.push_back(time);

    // The range names index the two range bits, so code 3 reads and writes as "30s".
    keys.push_back(flagKey("range", 5, "time range", RangeNames, SegmentFlag::TimeRangeMask));
    keys.push_back(flagKey("loop", 3, "loop", {"off", "on"}, SegmentFlag::LoopStart));
    keys.push_back(byteKey("loop.repeat", "loop repeat count", &SegmentRecord::loopRepeat));
    keys.push_back(byteKey("loop.length", "loop length", &SegmentRecord::loopLength));

    for (int c = 0; c < 4; ++c) {
        const QString ch = ChannelNames[c];
        keys.push_back(switchKey(
            ch, ch + " channel switch", [c](auto& r) -> auto& { return r.channelActive[c]; }));
        keys.push_back(namedKey(
            ch + ".wave", 8, "waveform of " + ch, WaveformNames, 255,
            [c](const SegmentRecord& r) { return int(r.waveform[c]); },
            [c](SegmentRecord& r, int v) { r.waveform[c] = uint8_t(v); }));
        // Start values sit in slot c and end values in c + 4, following the LED slot layout. For
        // example, red.freq=10->12.5 sets frequency[0] and frequency[4].
        keys.push_back(floatPair(
            ch + ".freq", "frequency", ch, [](auto& r) -> auto& { return r.frequency; }, c, c + 4));
        keys.push_back(bytePair(
            ch + ".amp", "amplitude", ch, [](auto& r) -> auto& { return r.amplitude; }, c, c + 4));
        keys.push_back(bytePair(
            ch + ".dc", "DC offset", ch, [](auto& r) -> auto& { return r.dcOffset; }, c, c + 4));
        keys.push_back(bytePair(
            ch + ".duty", "duty cycle", ch, [](auto& r) -> auto& { return r.dutyCycle; }, c,
            c + 4));
        keys.push_back(bytePair(
            ch + ".phase", "phase", ch, [](auto& r) -> auto& { return r.phase; }, c, c + 4));
    }

    keys.push_back(switchKey(
        "sound", "sound switch", [](auto& r) -> auto& { return r.soundActive; }));
    // These arrays are indexed by side, 0 for left and 1 for right, as in SideNames.
    const uint16_t modOn[2] = {SegmentFlag::LeftModOn, SegmentFlag::RightModOn};
    const uint16_t modPhase[2] = {SegmentFlag::LeftModPhase180, SegmentFlag::RightModPhase180};
    const uint16_t modFollow[2] = {SegmentFlag::LeftModFollowMask, SegmentFlag::RightModFollowMask};
    for (int side = 0; side < 2; ++side) {
        const QString sd = SideNames[side];
        // The sound slots pair side with side + 2, so the right pitch uses pitch[1] and pitch[3].
        keys.push_back(floatPair(
            sd + ".pitch", "pitch", sd, [](auto& r) -> auto& { return r.pitch; }, side, side + 2));
        keys.push_back(bytePair(
            sd + ".vol", "volume", sd, [](auto& r) -> auto& { return r.volume; }, side, side + 2));
        keys.push_back(
            flagKey(sd + ".mod", 3, sd + " sound modulation", {"off", "on"}, modOn[side]));
        keys.push_back(
            flagKey(sd + ".mod.phase", 3, sd + " modulation phase", {"0", "180"}, modPhase[side]));
        keys.push_back(flagKey(sd + ".mod.follow", 5,
                               "LED channel the " + sd + " modulation follows", ChannelNames,
                               modFollow[side]));
    }

    Key unused;
    unused.name = "unused-flags";
    unused.optional = true;
    unused.write = [](const SegmentFields& s) {
        const int v = s.record.flags & UnusedFlagsMask;
        return v ? hexText(v, 4) : QString();
    };
    unused.read = [](SegmentFields& s, const Field& f) -> QStringList {
        const auto v = readHex(f.value, 4);
        // Any bit below 11 is refused, e.g. "0x0400", since that bit belongs to the loop key.
        if (!v || (*v & ~UnusedFlagsMask))
            return {"unused-flags must be a hexadecimal value of the flag bits 11 to 15 (within "
                    "0xF800), got " +
                    f.value};
        // The bits are ORed in so that the bits the other keys have set stay.
        s.record.flags |= uint16_t(*v);
        return {};
    };
    keys.push_back(unused);

    Key reserved;
    reserved.name = "reserved";
    reserved.optional = true;
    reserved.write = [](const SegmentFields& s) {
        // The key is left out when the reserved bytes equal a value-initialised ReservedBytes.
        return s.reserved == ReservedBytes{}
                   ? QString()
                   : hexText(s.reserved[0], 2) + "," + hexText(s.reserved[1], 2);
    };
    reserved.read = [](SegmentFields& s, const Field& f) -> QStringList {
        const QStringList parts = f.value.split(',');
        // The value needs exactly two comma-separated parts, each "0x" with one or two hex digits,
        // e.g. "0x00,0x12".
        const auto a = parts.size() == 2 ? readHex(parts[0], 2) : std::nullopt;
        const auto b = parts.size() == 2 ? readHex(parts[1], 2) : std::nullopt;
        if (!a || !b)
            return {"reserved must be its two bytes in hexadecimal, e.g. 0x00,0x12, got " +
                    f.value};
        s.reserved = {uint8_t(*a), uint8_t(*b)};
        return {};
    };
    keys.push_back(reserved);
    return keys;
}

const std::vector<Key>& keys() {
    // The table is built on first use and shared afterwards, and its order is the order of the
    // fields on a written line.
    static const std::vector<Key> table = makeKeys();
    return table;
}

const QHash<QString, int>& keyIndex() {
    // Maps each key name to its table position so that readSegmentFields can find the reader for a
    // field.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < int(keys().size()); ++i)
            h.insert(keys()[i].name, i);
        return h;
    }();
    return index;
}

} // namespace

QString segmentLine(const SegmentRecord& record, ReservedBytes reserved) {
    const SegmentFields s{record, reserved};
    QString line;
    for (const Key& k : keys()) {
        const QString value = k.write(s);
        // Only optional keys are dropped when empty; a required key is written even when its value
        // is empty.
        if (k.optional && value.isEmpty()) continue;
        if (!line.isEmpty()) line += ' ';
        // The field is padded to the name, '=' and valueWidth: "loop=on" becomes "loop=on " (4 + 1
        // + 3 = 8). Longer fields are not cut.
        line += (k.name + "=" + value).leftJustified(k.name.size() + 1 + k.valueWidth);
    }
    // The padding of the last field would only be trailing blanks.
    while (line.endsWith(' '))
        line.chop(1);
    return line;
}

QStringList segmentLines(const std::vector<SegmentRecord>& records) {
    QStringList lines;
    for (const SegmentRecord& r : records)
        lines << segmentLine(r);
    return lines;
}

std::optional<SegmentFields> readSegmentFields(const std::vector<Field>& fields, int line,
                                               std::vector<TextProblem>& problems) {
    // Problems already in the list belong to earlier lines, so only those added here decide this
    // line's result.
    const size_t before = problems.size();
    SegmentFields s;
    // Flags must start at 0, since the flag keys only OR their bits in.
    s.record.flags = 0;
    std::vector<bool> seen(keys().size(), false);
    for (const Field& f : fields) {
        const auto at = keyIndex().find(f.key);
        if (at == keyIndex().end()) {
            problems.push_back({line, "unknown key " + f.key});
            continue;
        }
        // A repeated key is reported and skipped, so its first value stays.
        if (seen[*at]) {
            problems.push_back({line, f.key + " is given twice"});
            continue;
        }
        seen[*at] = true;
        // Each wrong part of a value becomes its own problem on this line.
        for (const QString& wrong : keys()[*at].read(s, f))
            problems.push_back({line, wrong});
    }
    QStringList missing;
    for (size_t i = 0; i < keys().size(); ++i)
        if (!seen[i] && !keys()[i].optional) missing << keys()[i].name;
    // For example, two missing keys give "the keys red, green are missing".
    if (!missing.isEmpty())
        problems.push_back({line, (missing.size() == 1 ? "the key " : "the keys ") +
                                      missing.join(", ") +
                                      (missing.size() == 1 ? " is missing" : " are missing")});
    // Any problem on this line discards the partly filled record.
    if (problems.size() != before) return std::nullopt;
    return s;
}

SegmentLinesRead readSegmentLines(const QStringList& lines, int firstLine) {
    SegmentLinesRead out;
    for (int i = 0; i < lines.size(); ++i) {
        // firstLine is the number of the first line, so that problems point into the whole text.
        const int line = firstLine + i;
        QString why;
        const auto fields = sessiontext::splitFields(lines[i], &why);
        if (!fields) {
            out.problems.push_back({line, why});
            continue;
        }
        if (fields->empty()) continue; // blank or a comment
        // A line whose first key is anything else is reported without its other fields being read.
        if (fields->front().key != SegmentNumberKey) {
            out.problems.push_back({line, "a segment line starts with " + SegmentNumberKey +
                                              "=N, got " + fields->front().key});
            continue;
        }
        if (auto s = readSegmentFields(*fields, line, out.problems))
            out.records.push_back(s->record);
    }
    // Reading is all or nothing: one problem on any line leaves no records. Every line is still
    // checked, so all problems are reported together.
    if (!out.problems.empty()) out.records.clear();
    return out;
}

namespace {

QStringList linesOf(const QString& text) {
    // "\r\n" comes first in the pattern, so CR LF counts as one line end rather than two.
    static const QRegularExpression lineEnd("\r\n|\r|\n");
    return text.split(lineEnd);
}

} // namespace

SegmentLinesRead readSegmentText(const QString& text) {
    // Lines are numbered from readSegmentLines' default first line number.
    return readSegmentLines(linesOf(text));
}

bool startsWithSegmentLine(const QString& text) {
    // Only the first line with content decides: blank and comment-only lines are passed over, and
    // the loop returns at the first other line.
    for (const QString& line : linesOf(text)) {
        if (sessiontext::withoutComment(line).isEmpty()) continue;
        QString why;
        const auto fields = sessiontext::splitFields(line, &why);
        // A line that splitFields cannot split also gives false.
        return fields && !fields->empty() && fields->front().key == SegmentNumberKey;
    }
    // A text with no content lines gives false.
    return false;
}

} // namespace quorvel
