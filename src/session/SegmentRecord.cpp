/*
 * Converts a segment record to and from its stored bytes. Writer and Reader move a cursor through
 * a byte array, putting fields little-endian, floats as their 32-bit patterns and texts as
 * fixed-width Latin-1. writeCommon and readCommon hold the shared field order. The current form
 * adds the loop bytes and two reserved zero bytes after it, while the old form stops there.
 */
#include "session/SegmentRecord.h"

#include <QtEndian>
#include <cstring>

namespace quorvel {

namespace {

class Writer {
  public:
    // The array starts zero-filled at its full size and put never grows it, so every field written
    // must fit within that size.
    explicit Writer(int size) : out_(size, '\0') {}
    template <typename T> void put(T v) {
        if constexpr (std::is_same_v<T, float>) {
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            put<uint32_t>(bits);
        } else {
            qToLittleEndian<T>(v, out_.data() + pos_);
            pos_ += sizeof(T);
        }
    }
    template <typename T, size_t N> void put(const std::array<T, N>& a) {
        for (T v : a)
            put<T>(v);
    }
    void putText(const QString& s, int width) {
        // A text that is too long is cut to width and a short one is padded with blanks, e.g.
        // "1:30.0" becomes "1:30.0 ".
        QByteArray b = s.toLatin1().left(width);
        b.append(QByteArray(width - b.size(), ' '));
        std::memcpy(out_.data() + pos_, b.constData(), width);
        pos_ += width;
    }
    QByteArray take() { return out_; }

  private:
    QByteArray out_;
    int pos_ = 0;
};

class Reader {
  public:
    explicit Reader(const QByteArray& in) : in_(in) {}
    template <typename T> T get() {
        if constexpr (std::is_same_v<T, float>) {
            uint32_t bits = get<uint32_t>();
            float v;
            std::memcpy(&v, &bits, 4);
            return v;
        } else {
            T v = qFromLittleEndian<T>(in_.constData() + pos_);
            pos_ += sizeof(T);
            return v;
        }
    }
    template <typename T, size_t N> void get(std::array<T, N>& a) {
        for (T& v : a)
            v = get<T>();
    }
    QString getText(int width) {
        QString s = QString::fromLatin1(in_.constData() + pos_, width);
        pos_ += width;
        return s;
    }

  private:
    // Only a reference is kept, so the bytes must outlive the Reader. Reads are not
    // bounds-checked, which is why the decoders assert the size.
    const QByteArray& in_;
    int pos_ = 0;
};

// The order fixes the layout: 2 + 7 + 32 + 4 x 8 + 4 + 8 + 16 + 4 + 2 + 2 = 109 bytes, the old
// record size. readCommon must read in the same order.
void writeCommon(Writer& w, const SegmentRecord& r) {
    w.put<int16_t>(r.segmentNumber);
    w.putText(r.segmentTime, 7);
    w.put(r.frequency);
    w.put(r.phase);
    w.put(r.amplitude);
    w.put(r.dcOffset);
    w.put(r.dutyCycle);
    w.put(r.waveform);
    w.put(r.channelActive);
    w.put(r.pitch);
    w.put(r.volume);
    w.put<int16_t>(r.soundActive);
    w.put<uint16_t>(r.flags);
}

SegmentRecord readCommon(Reader& rd) {
    SegmentRecord r;
    r.segmentNumber = rd.get<int16_t>();
    r.segmentTime = rd.getText(7);
    rd.get(r.frequency);
    rd.get(r.phase);
    rd.get(r.amplitude);
    rd.get(r.dcOffset);
    rd.get(r.dutyCycle);
    rd.get(r.waveform);
    rd.get(r.channelActive);
    rd.get(r.pitch);
    rd.get(r.volume);
    r.soundActive = rd.get<int16_t>();
    r.flags = rd.get<uint16_t>();
    return r;
}

} // namespace

QByteArray encodeRecord(const SegmentRecord& r) {
    Writer w(RecordSize);
    writeCommon(w, r);
    w.put<uint8_t>(r.loopRepeat);
    w.put<uint8_t>(r.loopLength);
    w.put<uint16_t>(0); // reserved
    return w.take();
}

SegmentRecord decodeRecord(const QByteArray& bytes) {
    Q_ASSERT(bytes.size() >= RecordSize);
    Reader rd(bytes);
    SegmentRecord r = readCommon(rd);
    // These are bytes 109 and 110 counted from 0. The two reserved bytes after them are not read.
    r.loopRepeat = rd.get<uint8_t>();
    r.loopLength = rd.get<uint8_t>();
    return r;
}

QByteArray encodeOldRecord(const SegmentRecord& r) {
    Writer w(OldRecordSize);
    writeCommon(w, r);
    return w.take();
}

SegmentRecord decodeOldRecord(const QByteArray& bytes) {
    Q_ASSERT(bytes.size() >= OldRecordSize);
    Reader rd(bytes);
    // The old form has no loop bytes, so loopRepeat and loopLength stay 0.
    return readCommon(rd);
}

SegmentRecord defaultSegment(QChar decimalSeparator, bool whiteEnabled) {
    SegmentRecord r;
    r.segmentNumber = 1;
    // With "," as the separator the time is " 0:10,0", seven characters.
    r.segmentTime = QString(" 0:10") + decimalSeparator + "0";
    r.frequency.fill(1.0f);
    r.amplitude.fill(255);
    r.dcOffset.fill(127);
    r.phase.fill(0);
    r.dutyCycle.fill(127);
    r.waveform.fill(1);
    r.channelActive = {-1, -1, -1, int16_t(whiteEnabled ? -1 : 0)};
    r.pitch.fill(175.0f);
    r.volume.fill(255);
    r.soundActive = -1;
    // Both TimeRangeMask bits are set, giving time range code 3, with every modulation and the
    // loop start off.
    r.flags = 3;
    return r;
}

bool sameForChangedTest(const SegmentRecord& a, const SegmentRecord& b) {
    // Loops are kept out of the comparison: changing only a session's loops does not make it a
    // changed session.
    auto withoutLoop = [](SegmentRecord r) {
        r.flags &= ~SegmentFlag::LoopStart;
        r.loopRepeat = 0;
        r.loopLength = 0;
        return r;
    };
    return withoutLoop(a) == withoutLoop(b);
}

} // namespace quorvel
