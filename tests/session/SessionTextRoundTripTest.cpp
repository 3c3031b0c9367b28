// A session's text gives its files back byte for byte: small fixtures of every oddity a session
// file can hold, and generated sessions.

#include "SessionTextFixtures.h"
#include "session/SessionText.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>
#include <random>

using namespace quorvel;
using quorvel::test::SessionBytes;

namespace {

// Sets the bytes at offsets 111 and 112 of the given record; the file is taken by value, so the
// caller's copy is left as it was.
QByteArray withReserved(QByteArray file, int record, uint8_t a, uint8_t b) {
    file[record * RecordSize + 111] = char(a);
    file[record * RecordSize + 112] = char(b);
    return file;
}

// Each fixture is a segment file and a header file that the round trip must give back unchanged,
// from the usual walk to header bytes that no set of lines would encode.
std::vector<SessionBytes> fixtures() {
    using test::floatFromBits;
    using test::headerFileOf;
    std::vector<SessionBytes> out;
    const auto walk = test::eveningWalk();
    out.push_back(
        {"evening walk", encodeSegmentFile(walk), encodeHeader(test::eveningWalkHeader())});

    auto raw = walk;
    raw[0].segmentTime = "10:75"; // as typed, before the normaliser's " 5:00.0"
    raw[1].segmentTime = "0,5";
    // A seven-character Latin-1 time holding a quote, a backslash, a control byte and bytes above
    // 0x7F, which the text must escape or show and then read back.
    raw[2].segmentTime = QString::fromLatin1("\"a\\\x01\xe9\xa0\x7f", 7);
    out.push_back({"raw time texts", encodeSegmentFile(raw), encodeHeader({})});

    auto freq = walk;
    // Values whose shortest decimal form is long, a subnormal, negative zero and the largest
    // finite float; each must come back bit for bit.
    freq[0].frequency = {0.1f, 1.0f / 3, 0.002f, 75.3f, 16777217.0f, 1e-45f, -0.0f, 3.4028235e38f};
    // Both infinities and NaNs of several bit patterns, which must come back with their own bits
    // rather than as one NaN.
    freq[1].frequency = {std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         floatFromBits(0x7FA00001),
                         floatFromBits(0xFFC00000),
                         floatFromBits(0x7FC00000),
                         80,
                         0.0001f,
                         -5};
    freq[2].pitch = {175.3f, 59.99f, 1e10f, floatFromBits(0x00000001)};
    out.push_back({"single-precision values", encodeSegmentFile(freq), encodeHeader({})});

    auto flags = walk;
    // All sixteen flag bits are set here; the next record mixes the right modulation bits with
    // further bits.
    flags[0].flags = 0xFFFF;
    flags[1].flags = 0x0800 | SegmentFlag::RightModOn | SegmentFlag::RightModPhase180 | 0x0300;
    flags[2].flags = 0x8000;
    flags[2].loopRepeat = 7; // left behind when the loop was cleared
    flags[2].loopLength = 40;
    // Switches with values other than 0 and 1, and waveforms past the named ones, up to 255.
    flags[0].channelActive = {1, -1, 0, 12345};
    flags[0].soundActive = -2;
    flags[0].waveform = {0, 3, 4, 255};
    out.push_back({"unused flag bits, odd switches", encodeSegmentFile(flags), encodeHeader({})});

    out.push_back(
        {"reserved bytes", withReserved(encodeSegmentFile(walk), 1, 0x12, 0xFF), encodeHeader({})});

    out.push_back(
        {"header with unusual characters", encodeSegmentFile(walk),
         headerFileOf({"SES\x94"
                       "1",
                       " Caf\xe9 \x80 \"q\" \\ # x=y ", "\t\x01\x7f\x81\x8d",
                       "\x93\x94\x95\x96\x97\x99", "\x94\x95\x96\x97\x98", "\x98\x99 end"})});
    // Six markers, 300 bytes of text and the end marker make 307 bytes, more than the count byte
    // holds, so headerFileOf writes 0 there.
    out.push_back({"header longer than its count byte holds", encodeSegmentFile(walk),
                   headerFileOf({QByteArray(200, 'a'), QByteArray(100, 'b'), "", "", "", ""})});

    // Header files that are not what their lines make are kept as they are.
    QByteArray oddCount = encodeHeader(test::eveningWalkHeader());
    // A usual header whose count byte is set to 0.
    oddCount[0] = 0;
    out.push_back({"header count byte 0", encodeSegmentFile(walk), oddCount});
    out.push_back({"header with bytes after its end", encodeSegmentFile(walk),
                   encodeHeader(test::eveningWalkHeader()) + "junk"});
    out.push_back({"header without end marker", encodeSegmentFile(walk),
                   QByteArray("\x05\x94"
                              "ab\x95"
                              "c",
                              6)});
    out.push_back({"header ended after one line", encodeSegmentFile(walk),
                   QByteArray("\x05\x94"
                              "ab\x9a",
                              5)});
    // encodeHeader's output without its count byte, behind a new count byte and two extra bytes
    // before the first marker.
    out.push_back({"header with bytes before its first marker", encodeSegmentFile(walk),
                   QByteArray("\x09xy") + encodeHeader({"a"}).mid(1)});
    out.push_back({"empty header file", encodeSegmentFile(walk), QByteArray()});

    // The MaxSegments records cycle through the walk's three by k % 3, so segment 1 is the looped
    // ramp and segment 3 the warm record, loop fields included.
    std::vector<SegmentRecord> full;
    for (int k = 1; k <= MaxSegments; ++k) {
        SegmentRecord r = walk[size_t(k % 3)];
        r.segmentNumber = int16_t(k);
        full.push_back(r);
    }
    out.push_back({"250 segments", encodeSegmentFile(full), encodeHeader({})});
    return out;
}

// normalize is off by default, so the import keeps every byte as the text gives it.
SessionTextImport importText(const QString& text, bool normalize = false) {
    SessionTextOptions options;
    options.normalize = normalize;
    return sessionFromText(text.toUtf8(), options);
}

QString problemsOf(const SessionTextImport& in) {
    QString all;
    for (const auto& p : in.problems)
        all += p.toString() + "\n";
    return all;
}

// Exports, imports and compares the bytes; a missing header file comes back as encodeHeader({}),
// and a second export of what was read must give the same text.
void expectRoundTrip(const QByteArray& segmentFile, const std::optional<QByteArray>& headerFile,
                     const char* name) {
    const SessionTextExport text = sessionToText(segmentFile, headerFile, "s.QVw");
    // An empty text means the export failed, and its error is printed.
    ASSERT_FALSE(text.text.isEmpty()) << name << ": " << text.error.toStdString();
    const SessionTextImport back = importText(text.text);
    ASSERT_TRUE(back.files) << name << ":\n"
                            << problemsOf(back).toStdString() << text.text.toStdString();
    EXPECT_EQ(segmentFile, back.files->segmentFile) << name;
    EXPECT_EQ(headerFile.value_or(encodeHeader({})), back.files->headerFile) << name;
    // The text of what was read back is the same text.
    EXPECT_EQ(text.text,
              sessionToText(back.files->segmentFile, back.files->headerFile, "s.QVw").text)
        << name;
}

} // namespace

TEST(SessionTextRoundTrip, EveryOddityOfTheFilesComesBackByteForByte) {
    for (const SessionBytes& f : fixtures())
        expectRoundTrip(f.segmentFile, f.headerFile, f.name);
}

// The header-file-bytes line must appear exactly when decoding the header and encoding it again
// does not give the same bytes; every fixture has a header file, so the dereference holds.
TEST(SessionTextRoundTrip, TheHeaderFileBytesAreGivenOnlyWhenTheLinesCannotMakeThem) {
    for (const SessionBytes& f : fixtures()) {
        const QString text = sessionToText(f.segmentFile, f.headerFile, "s.QVw").text;
        const bool usualForm = encodeHeaderExactly(decodeHeader(*f.headerFile)) == *f.headerFile;
        EXPECT_EQ(!usualForm, text.contains("\n" + HeaderFileBytesKey + " = ")) << f.name;
    }
}

TEST(SessionTextRoundTrip, AMissingHeaderFileIsAnEmptyHeader) {
    const QByteArray segments = encodeSegmentFile(test::eveningWalk());
    // A missing header file exports as six empty header lines.
    const QString text = sessionToText(segments, std::nullopt, "s.QVw").text;
    EXPECT_TRUE(text.contains("\ntitle        = \"\"\n")) << text.toStdString();
    const auto back = importText(text);
    ASSERT_TRUE(back.files);
    EXPECT_EQ(segments, back.files->segmentFile);
    EXPECT_EQ(encodeHeader({}), back.files->headerFile); // what Save writes for an empty header
}

TEST(SessionTextRoundTrip, AnOldFormatFileGivesTheTextOfTheFileOpenMakesOfIt) {
    auto records = test::eveningWalk();
    records[2].segmentTime = "10:75";
    records[0].flags = 0xF403; // the loop-start bit with no loop fields to go with it
    QByteArray old;
    for (const auto& r : records)
        old += encodeOldRecord(r);
    // Open's conversion: the same fields, no loop repeat or length, reserved bytes 0.
    std::vector<SegmentRecord> converted = decodeSegmentFile(old, SegmentFileFormat::Old);
    // detectSegmentFile must see the old format in these bytes, so the export takes the same
    // conversion as Open.
    ASSERT_EQ(SegmentFileFormat::Old, detectSegmentFile(old));
    const QByteArray header = encodeHeader(test::eveningWalkHeader());

    // The export of the old file must equal the export of its converted records, and reading it
    // back gives those records in the current format.
    const SessionTextExport text = sessionToText(old, header, "old.QVw");
    EXPECT_EQ(SegmentFileFormat::Old, text.format);
    EXPECT_EQ(sessionToText(encodeSegmentFile(converted), header, "old.QVw").text, text.text);
    const auto back = importText(text.text);
    ASSERT_TRUE(back.files);
    EXPECT_EQ(encodeSegmentFile(converted), back.files->segmentFile);
    EXPECT_EQ(header, back.files->headerFile);
}

// All 260 records are exported and recordsInFile counts them, while the import keeps only the
// first MaxSegments.
TEST(SessionTextRoundTrip, ASessionLongerThanTheEditorKeepsGivesItsFirst250Segments) {
    std::vector<SegmentRecord> records;
    for (int k = 1; k <= 260; ++k) {
        SegmentRecord r = defaultSegment('.', true);
        r.segmentNumber = int16_t(k);
        records.push_back(r);
    }
    const SessionTextExport text = sessionToText(encodeSegmentFile(records), std::nullopt, "l.QVw");
    EXPECT_EQ(260, text.recordsInFile);
    const auto back = importText(text.text);
    ASSERT_TRUE(back.files);
    records.resize(MaxSegments);
    EXPECT_EQ(encodeSegmentFile(records), back.files->segmentFile);
}

TEST(SessionTextRoundTrip, FilesThatHoldNoSessionHaveNoText) {
    QByteArray bad = encodeSegmentFile(test::eveningWalk());
    // Byte RecordSize is the low byte of the second record's number, so the records read 1, 5, 3
    // and the file gives no text.
    bad[RecordSize] = 5; // second record numbered 5
    const auto none = sessionToText(bad, std::nullopt, "bad.QVw");
    EXPECT_TRUE(none.text.isEmpty());
    EXPECT_EQ(incompatibleFileMessage("bad.QVw"), none.error);
    // An empty segment file gives an error of its own.
    EXPECT_EQ("empty.QVw holds no segments.", sessionToText({}, std::nullopt, "empty.QVw").error);
}

// Random records within the file's byte ranges: every byte of every record but the segment
// number, and header lines of every Windows-1252 byte a line can hold.
TEST(SessionTextRoundTrip, GeneratedSessionsComeBackByteForByte) {
    // A fixed seed, so each run makes the same 200 sessions and any failure can be repeated.
    std::mt19937 random(20240501);
    auto byte = [&] { return char(std::uniform_int_distribution<int>(0, 255)(random)); };
    for (int session = 0; session < 200; ++session) {
        // The first session has the full MaxSegments records, the others 1 to 12.
        const int count =
            session == 0 ? MaxSegments : std::uniform_int_distribution<int>(1, 12)(random);
        QByteArray segments;
        for (int k = 1; k <= count; ++k) {
            QByteArray record(RecordSize, '\0');
            // The segment number k is stored low byte first in bytes 0 and 1, e.g. 250 as 0xFA
            // then 0x00; every other byte is random.
            record[0] = char(k & 0xFF);
            record[1] = char(k >> 8);
            for (int i = 2; i < RecordSize; ++i)
                record[i] = byte();
            segments += record;
        }
        std::optional<QByteArray> header;
        // Kind 0 has no header file, kind 1 a well-formed one of random lines, kind 2 random bytes
        // of length 0 to 60, and kind 3 the walk's usual header.
        const int headerKind = session % 4;
        if (headerKind == 1) {
            std::vector<QByteArray> lines;
            for (int i = 0; i < 6; ++i) {
                QByteArray line;
                const int length = std::uniform_int_distribution<int>(0, 30)(random);
                while (line.size() < length) {
                    const uint8_t b = uint8_t(byte());
                    // Bytes equal to the next line's marker or to the end marker are left out, so
                    // each line ends where headerFileOf puts its markers.
                    if (b != HeaderLineMarker0 + i + 1 && b != HeaderEndMarker) line += char(b);
                }
                lines.push_back(line);
            }
            header = test::headerFileOf(lines);
        } else if (headerKind == 2) {
            header = QByteArray();
            const int length = std::uniform_int_distribution<int>(0, 60)(random);
            while (header->size() < length)
                *header += byte();
        } else if (headerKind == 3) {
            header = encodeHeader(test::eveningWalkHeader());
        }
        expectRoundTrip(segments, header, "generated");
        // The first failing session stops the test, so a failure is reported once with its session
        // index instead of many times.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "session " << session << " of the seeded run";
            return;
        }
    }
}

TEST(SessionTextRoundTrip, TheTextDoesNotDependOnTheLocale) {
    const QByteArray segments = fixtures()[2].segmentFile; // the single-precision values
    const QString before = sessionToText(segments, std::nullopt, "s.QVw").text;
    // Both locales are saved so they can be restored before any assertion that could end the test.
    const std::string oldLocale = std::setlocale(LC_ALL, nullptr);
    const QLocale oldQtLocale;
    // A locale with a decimal comma, where it exists on the machine; Qt's default follows too.
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString during = sessionToText(segments, std::nullopt, "s.QVw").text;
    const auto back = importText(during);
    // Restored before the ASSERT below, which would otherwise return and leave the locale changed
    // for later tests.
    std::setlocale(LC_ALL, oldLocale.c_str());
    QLocale::setDefault(oldQtLocale);
    EXPECT_EQ(before, during) << (german ? "de_DE" : "C locale only");
    ASSERT_TRUE(back.files);
    EXPECT_EQ(segments, back.files->segmentFile);
}

TEST(SessionTextRoundTrip, NormalizeStoresTheSessionAsSaveWould) {
    auto records = test::eveningWalk();
    records[0].segmentTime = "10:75";
    records[0].flags = (records[0].flags & ~SegmentFlag::TimeRangeMask) | 1; // 5 minutes
    // These values are ones Save's normalizing may change; the expected bytes come from
    // normalizeSessionRecords itself rather than from a list of its changes.
    records[1].frequency[0] = 80;
    records[2].pitch[3] = 20;
    records[2].waveform[1] = 9;
    // encodeHeaderExactly keeps the blanks around the session id, so only the normalizing import
    // trims them.
    const HeaderLines header{"  SES12  ", "Walk", "", "", "", "x"};
    const QString text = sessionToText(withReserved(encodeSegmentFile(records), 0, 1, 2),
                                       encodeHeaderExactly(header), "s.QVw")
                             .text;
    const auto plain = importText(text);
    const auto normalized = importText(text, true);
    ASSERT_TRUE(plain.files && normalized.files);
    // Without normalize the records, and the reserved bytes 1 and 2, come back as written.
    EXPECT_EQ(withReserved(encodeSegmentFile(records), 0, 1, 2), plain.files->segmentFile);

    auto repaired = records;
    // normalizeSessionRecords changes repaired in place.
    normalizeSessionRecords(repaired, {});
    EXPECT_EQ(encodeSegmentFile(repaired), normalized.files->segmentFile);
    // Under the 5-minute range the time "10:75" becomes " 5:00.0".
    EXPECT_EQ(" 5:00.0", repaired[0].segmentTime);
    EXPECT_EQ(encodeHeader(header), normalized.files->headerFile); // trimmed, as Save writes it
}
