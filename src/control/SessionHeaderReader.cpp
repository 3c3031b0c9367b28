#include "control/SessionHeaderReader.h"

#include "link/Frame.h"

namespace quorvel {

namespace {

constexpr uint8_t HeaderBlockCode = 0xF0; // the stored stream's header block starts with it
constexpr uint8_t FirstMarker = 0x94;
constexpr uint8_t EndMarker = 0x9A;

} // namespace

void SessionHeaderReader::start() {
    active_ = true;
    blocksRead_ = 0;
    stream_.clear();
    lines_ = {};
}

int SessionHeaderReader::nextRequest() const {
    return ControlSubCode::RequestHeader1 + blocksRead_;
}

SessionHeaderReader::Progress SessionHeaderReader::addBlock(const QByteArray& data) {
    if (!active_) return Progress::Incomplete;
    stream_ += data;
    ++blocksRead_;
    if (parse()) {
        active_ = false;
        return Progress::Complete;
    }
    if (blocksRead_ >= HeaderBlockCount) {
        active_ = false;
        return Progress::Incomplete;
    }
    return Progress::NeedMore;
}

// Collects the lines; true once the end marker was met.
bool SessionHeaderReader::parse() {
    lines_ = {};
    // The block code and the count byte come first; the count may equal a marker's value, so
    // both are passed over by position.
    const bool counted = stream_.size() >= 2 && uint8_t(stream_[0]) == HeaderBlockCode;
    int i = counted ? 2 : 0;
    int open = -1; // the line being collected
    QString text;
    for (; i < stream_.size(); ++i) {
        const uint8_t b = uint8_t(stream_[i]);
        if (b >= FirstMarker && b <= EndMarker) {
            if (open >= 0 && open < HeaderLineCount) lines_[open] = text;
            text.clear();
            open = b - FirstMarker;
            if (b == EndMarker) return true;
        } else if (open >= 0) {
            text += QChar::fromLatin1(char(b));
        }
    }
    if (open >= 0 && open < HeaderLineCount) lines_[open] = text;
    // The longest header (count 255) puts its end marker one byte beyond the four blocks; the
    // count byte says the lines are whole once every byte before the marker is in.
    return counted && open == HeaderLineCount - 1 && stream_.size() >= 2 + uint8_t(stream_[1]) - 1;
}

} // namespace quorvel
