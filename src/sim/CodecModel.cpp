/*
 * Holds a codec's registers. write() first appends each word to a bounded history, then applies
 * the word according to the codec kind. A reset clears both DAC32 pages and the classic registers
 * and counts the reset, but it leaves the history intact.
 */
#include "sim/CodecModel.h"

namespace quorvel {

namespace {

// When the 4097th word arrives, the oldest word is dropped, so the history never exceeds 4096
// entries.
constexpr std::size_t KeptWords = 4096;
constexpr std::uint8_t PageSelectRegister = 0;
constexpr std::uint8_t SoftwareResetRegister = 1;
constexpr std::uint8_t SoftwareResetBit = 0x80;
// A first byte with bit 7 set names no register: the unit reloads its codec from scratch.
constexpr std::uint8_t ReloadFlag = 0x80;

} // namespace

void CodecModel::write(std::uint8_t first, std::uint8_t second) {
    words_.push_back({first, second});
    if (words_.size() > KeptWords) words_.pop_front();

    if (kind_ == Kind::Classic) {
        // The register index is first >> 1, so it always falls within 0..127. For example, first
        // 0x0D with second 0x34 stores 0x134 in register 6, and first 0x1E or 0x1F selects
        // register 15, which resets.
        const int reg = first >> 1;
        if (reg == ClassicResetRegister) {
            reset();
            return;
        }
        classic_[reg] = std::uint16_t(((first & 1) << 8) | second);
        return;
    }
    // Because bytes 0x80 and above reset, the first byte used as a register index in the code
    // below is always under 128.
    if (first & ReloadFlag) {
        reset();
        return;
    }
    if (first == PageSelectRegister) {
        // A page value above 1 leaves the page unchanged. Register 0 of the current page still
        // records whichever page is in effect.
        if (second <= 1) page_ = second;
        pages_[page_][PageSelectRegister] = std::uint8_t(page_);
        return;
    }
    if (page_ == 0 && first == SoftwareResetRegister && (second & SoftwareResetBit)) {
        reset();
        return;
    }
    pages_[page_][first] = second;
}

void CodecModel::reset() {
    ++resets_;
    page_ = 0;
    for (auto& p : pages_)
        p.fill(0);
    classic_.fill(0);
}

std::uint8_t CodecModel::dac32Register(int page, int reg) const {
    if (page < 0 || page > 1 || reg < 0 || reg >= Registers) return 0;
    return pages_[page][reg];
}

std::uint16_t CodecModel::classicRegister(int reg) const {
    return reg >= 0 && reg < Registers ? classic_[reg] : 0;
}

std::uint8_t CodecModel::readBack(int reg) const {
    // Registers is 128, so masking wraps any index into 0..127; for example, 130 reads register 2.
    reg &= Registers - 1;
    return kind_ == Kind::Dac32 ? pages_[page_][reg] : std::uint8_t(classic_[reg] & 0xFF);
}

} // namespace quorvel
