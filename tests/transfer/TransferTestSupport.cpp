/*
 * Makes session files whose compiled stream has an exact byte size. session builds segment
 * records, plain or with ramping parameters, and streamSize compiles them behind an empty header
 * to measure the stream. writeSessionOfSize searches for the largest segment count that fits, then
 * tops the stream up with header letters. It tries plain segments before ramping ones.
 */
#include "TransferTestSupport.h"

#include "compiler/Compiler.h"
#include "compiler/CompilerTestSupport.h"
#include "compiler/PackSession.h"
#include "session/SegmentFile.h"

namespace quorvel::test {

CompileSettings testUploadSettings() {
    return uploadSettings(true, ScaleFactors{});
}

QByteArray headerFileWith(int characters) {
    QByteArray bytes;
    // The leading count covers everything after it: the 0x94 byte, the letters and six marker
    // bytes. For 0 letters the file is 07 94 95 96 97 98 99 9A.
    bytes.append(char(characters + 7));
    bytes.append(char(0x94));
    bytes.append(QByteArray(characters, 'x'));
    for (int marker = 0x95; marker <= 0x9A; ++marker)
        bytes.append(char(marker));
    return bytes;
}

namespace {

// Plain segments repeat the one before and pack small; ramping ones carry their parameters.
std::vector<SegmentRecord> session(int segments, bool ramping) {
    std::vector<SegmentRecord> records;
    for (int k = 1; k <= segments; ++k) {
        SegmentRecord r = plainSegment(k);
        if (ramping)
            for (int c = 0; c < 4; ++c) {
                r.amplitude[c] = uint8_t(60 + 40 * (k % 3));
                r.amplitude[c + 4] = uint8_t(80 + 40 * (k % 2));
                r.frequency[c] = float(2 + k % 5);
                r.frequency[c + 4] = float(3 + k % 4);
            }
        records.push_back(r);
    }
    return records;
}

int streamSize(const std::vector<SegmentRecord>& records) {
    UploadImage image;
    CompileBuffer buffer;
    // The stream is measured with an empty header, so a header of n letters adds exactly n bytes
    // to it.
    image.append(TrackerEntry::Kind::Session, headerFileWith(0).prepend(char(0xF0)));
    compileSessionForUpload(image, buffer, records, testUploadSettings());
    return int(image.bytes.size());
}

} // namespace

int plainStreamSize(int segments) {
    return streamSize(session(segments, false));
}

QString writeSessionOfSize(const TempAppFolder& dir, const QString& name, int size) {
    for (bool ramping : {false, true}) {
        // The stream grows with every segment: the most segments that still leave room for a
        // header, found by halving.
        int low = 1;
        int high = 250;
        if (streamSize(session(low, ramping)) > size) return {};
        while (low < high) {
            // Rounding the middle up lets low advance when high is low + 1; rounding down would
            // loop forever there.
            const int middle = (low + high + 1) / 2;
            if (streamSize(session(middle, ramping)) <= size)
                low = middle;
            else
                high = middle - 1;
        }
        const auto records = session(low, ramping);
        const int characters = size - streamSize(records);
        // More than 240 letters would push the count byte past 247. The ramping pass, whose
        // segments are larger, is tried instead.
        if (characters > 240) continue;
        dir.write(name + ".QVw", encodeSegmentFile(records));
        dir.write(name + ".QVh", headerFileWith(characters));
        return dir.file(name + ".QVw");
    }
    return {};
}
} // namespace quorvel::test
