#pragma once
// The unit's 64 KiB memory. The bottom part is working memory (the error report lives there); the
// rest is flash, which behaves like the real chip: erased bytes read 0xFF, erasing works on whole
// 512-byte pages, and programming can only clear bits.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace quorvel {

class UnitFlash {
  public:
    static constexpr int Size = 0x10000;
    static constexpr int PageSize = 512;
    static constexpr int FlashStart = 0x1000;
    static constexpr int ErrorReportAddress = 0x0B94;
    static constexpr int SettingsBlockAddress = 0x2A00;
    static constexpr int SettingsBlockSize = 64;
    static constexpr int SessionDataStart = 0x6C00;
    static constexpr int SessionTableAddress = 0xEC00;
    // The unit's own loader lives from here to the end of memory: it takes the operating code
    // and never lets the PC erase or program itself.
    static constexpr int LoaderStart = 0xF000;

    enum class Result { Ok, AddressRejected, NotErased };

    // A unit fresh from the factory: erased flash with a default settings block, no sessions.
    UnitFlash();

    std::uint8_t at(int address) const;
    // count bytes from address; the part beyond the end of memory is left out.
    QByteArray read(int address, int count) const;

    // Erases the flash page holding the address.
    Result erasePage(int address);
    // Programs bytes from the address. A byte that cannot take its value without setting a bit
    // leaves the area as the hardware would (bits cleared) and reports NotErased.
    Result program(int address, QByteArrayView bytes);
    // Writes memory directly, as a test or a loaded image sets it up (ignores the flash rules).
    void poke(int address, QByteArrayView bytes);

    static bool isFlash(int address, int count);
    // Flash the operating code may occupy: from the start of flash up to the loader.
    static bool isCodeArea(int address, int count);

    // The whole memory as a 65536-byte image file.
    bool loadImage(const QString& path, QString* error);
    bool saveImage(const QString& path, QString* error) const;
    const QByteArray& image() const { return bytes_; }

    // Session table entries (start of each session, then the next free address) up to the end
    // mark 0xFFFF; at most the 256 entries of the table page.
    std::vector<int> sessionTable() const;

    static QByteArray defaultSettingsBlock();

  private:
    QByteArray bytes_;
};

} // namespace quorvel
