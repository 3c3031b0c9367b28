#pragma once
// The unit's audio codec as the "Update sound chip" command reaches it. Units with core 1500 carry
// the DAC32, a paged codec addressed by register number and 8-bit value: register 0 selects the
// page, page 0 register 1 with bit 7 set is its software reset. Other units carry the classic
// codec, written with 16-bit control words: the first byte is the register times two plus data
// bit 8, the second byte data bits 7..0; register 15 is its reset. Every word is kept, in order,
// so tests can read back what a panel wrote.

#include <array>
#include <cstdint>
#include <deque>

namespace quorvel {

struct CodecWordRecord {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    bool operator==(const CodecWordRecord&) const = default;
};

class CodecModel {
  public:
    enum class Kind { Dac32, Classic };
    static constexpr int Registers = 128;
    static constexpr int ClassicResetRegister = 15;

    explicit CodecModel(Kind kind) : kind_(kind) {}

    Kind kind() const { return kind_; }
    // One "Update sound chip" word: recorded, then carried out.
    void write(std::uint8_t first, std::uint8_t second);
    // Every word received, oldest first (the oldest are dropped beyond a few thousand).
    const std::deque<CodecWordRecord>& words() const { return words_; }
    int resets() const { return resets_; }

    // DAC32: the selected page and the registers of both pages.
    int page() const { return page_; }
    std::uint8_t dac32Register(int page, int reg) const;
    // Classic codec: the nine data bits of a register.
    std::uint16_t classicRegister(int reg) const;
    // What the unit reports when asked for a register: the DAC32's on the selected page, the low
    // eight bits of the classic codec's.
    std::uint8_t readBack(int reg) const;

  private:
    void reset();

    Kind kind_;
    int page_ = 0;
    std::array<std::array<std::uint8_t, Registers>, 2> pages_{};
    std::array<std::uint16_t, Registers> classic_{};
    std::deque<CodecWordRecord> words_;
    int resets_ = 0;
};

} // namespace quorvel
