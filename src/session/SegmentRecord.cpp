#include "session/SegmentRecord.h"

#include <QtEndian>
#include <cstring>

namespace quorvel {

namespace {

class Writer {
public:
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
        for (T v : a) put<T>(v);
    }
    void putText(const QString& s, int width) {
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
        for (T& v : a) v = get<T>();
    }
    QString getText(int width) {
        QString s = QString::fromLatin1(in_.constData() + pos_, width);
        pos_ += width;
        return s;
    }

private:
    const QByteArray& in_;
    int pos_ = 0;
};

void writeCommon(Writer& w, const SegmentRecord& r) {
    w.put<int16_t>(r.SegNum);
    w.putText(r.SegTime, 7);
    w.put(r.Freq);
    w.put(r.Phase);
    w.put(r.Amplitude);
    w.put(r.DC_off);
    w.put(r.DutyCycle);
    w.put(r.WaveForm);
    w.put(r.ClrActv);
    w.put(r.Pitch);
    w.put(r.Volm);
    w.put<int16_t>(r.SndActv);
    w.put<uint16_t>(r.SegFlags);
}

SegmentRecord readCommon(Reader& rd) {
    SegmentRecord r;
    r.SegNum = rd.get<int16_t>();
    r.SegTime = rd.getText(7);
    rd.get(r.Freq);
    rd.get(r.Phase);
    rd.get(r.Amplitude);
    rd.get(r.DC_off);
    rd.get(r.DutyCycle);
    rd.get(r.WaveForm);
    rd.get(r.ClrActv);
    rd.get(r.Pitch);
    rd.get(r.Volm);
    r.SndActv = rd.get<int16_t>();
    r.SegFlags = rd.get<uint16_t>();
    return r;
}

} // namespace

QByteArray encodeRecord(const SegmentRecord& r) {
    Writer w(RecordSize);
    writeCommon(w, r);
    w.put<uint8_t>(r.LoopRepeat);
    w.put<uint8_t>(r.LoopLength);
    w.put<uint16_t>(0); // reserved
    return w.take();
}

SegmentRecord decodeRecord(const QByteArray& bytes) {
    Q_ASSERT(bytes.size() >= RecordSize);
    Reader rd(bytes);
    SegmentRecord r = readCommon(rd);
    r.LoopRepeat = rd.get<uint8_t>();
    r.LoopLength = rd.get<uint8_t>();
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
    return readCommon(rd);
}

SegmentRecord defaultSegment(QChar decimalSeparator, bool whiteEnabled) {
    SegmentRecord r;
    r.SegNum = 1;
    r.SegTime = QString(" 0:10") + decimalSeparator + "0";
    r.Freq.fill(1.0f);
    r.Amplitude.fill(255);
    r.DC_off.fill(127);
    r.Phase.fill(0);
    r.DutyCycle.fill(127);
    r.WaveForm.fill(1);
    r.ClrActv = {-1, -1, -1, int16_t(whiteEnabled ? -1 : 0)};
    r.Pitch.fill(175.0f);
    r.Volm.fill(255);
    r.SndActv = -1;
    r.SegFlags = 3;
    return r;
}

bool sameForChangedTest(const SegmentRecord& a, const SegmentRecord& b) {
    // Loops are kept out of the comparison: changing only a session's loops does not make it a
    // changed session.
    auto withoutLoop = [](SegmentRecord r) {
        r.SegFlags &= ~SegFlag::LoopStart;
        r.LoopRepeat = 0;
        r.LoopLength = 0;
        return r;
    };
    return withoutLoop(a) == withoutLoop(b);
}

} // namespace quorvel
