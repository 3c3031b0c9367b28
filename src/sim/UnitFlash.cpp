/*
 * Models the unit's 64 KiB memory as one byte array. The constructor lays out a factory state, and
 * read() and at() answer out-of-range addresses without failing. erasePage() and program() follow
 * the flash rules, while poke() bypasses them. isFlash() and isCodeArea() only check ranges, which
 * leaves it to callers to decide who may erase or program where. loadImage() and saveImage() move
 * the whole array to and from a file of exactly Size bytes.
 */
#include "sim/UnitFlash.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace quorvel {

namespace {

constexpr std::uint8_t Erased = 0xFF;

} // namespace

UnitFlash::UnitFlash() : bytes_(Size, char(Erased)) {
    // Working memory starts cleared, with an error report the unit could have left behind.
    std::fill(bytes_.begin(), bytes_.begin() + FlashStart, '\0');
    const char errorReport[] = {0x10, 0x7F, 0x43, 0x00, 0x00, 0x00};
    poke(ErrorReportAddress, QByteArrayView(errorReport, sizeof errorReport));
    poke(SettingsBlockAddress, defaultSettingsBlock());
}

QByteArray UnitFlash::defaultSettingsBlock() {
    QByteArray block(SettingsBlockSize, char(Erased));
    auto put16 = [&block](int offset, int value) {
        block[offset] = char(value >> 8);
        block[offset + 1] = char(value & 0xFF);
    };
    block[5] = 0x33;       // classic codec: both audio-strobe gains 0
    block[6] = char(0x70); // audio strobe drives red, green and blue
    // Stored high byte first, so 7812 becomes 0x1E, 0x84.
    put16(8, 7812);        // sample update rate, Hz
    put16(10, 20000);      // bus speed, kHz
    put16(12, 12288);      // codec master clock, kHz
    block[14] = 0x10;      // audio-strobe noise floor
    for (int offset = 15; offset <= 50; ++offset)
        block[offset] = 0x30; // default volumes
    // The loop has already filled bytes 15 to 50, and bytes 32 and 38 are overwritten only after
    // it, which is why the DAC32 gains survive.
    block[32] = char(0x86);   // DAC32 audio-strobe gains (bit 7 marks them set)
    block[38] = char(0x86);
    return block;
}

std::uint8_t UnitFlash::at(int address) const {
    // Addresses outside memory read as erased flash, 0xFF.
    return address >= 0 && address < Size ? std::uint8_t(bytes_[address]) : Erased;
}

QByteArray UnitFlash::read(int address, int count) const {
    if (address < 0 || address >= Size || count <= 0) return {};
    return bytes_.mid(address, std::min(count, Size - address));
}

bool UnitFlash::isFlash(int address, int count) {
    return address >= FlashStart && count >= 0 && address + count <= Size;
}

bool UnitFlash::isCodeArea(int address, int count) {
    return isFlash(address, count) && address + count <= LoaderStart;
}

UnitFlash::Result UnitFlash::erasePage(int address) {
    if (!isFlash(address, 1)) return Result::AddressRejected;
    const int page = address - address % PageSize;
    // Any flash page may be erased here, the loader's included.
    bytes_.replace(page, PageSize, QByteArray(PageSize, char(Erased)));
    return Result::Ok;
}

UnitFlash::Result UnitFlash::program(int address, QByteArrayView bytes) {
    if (!isFlash(address, int(bytes.size()))) return Result::AddressRejected;
    Result result = Result::Ok;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const std::uint8_t wanted = std::uint8_t(bytes[i]);
        // Programming can only clear bits: with 0xF0 stored and 0x0F wanted, the byte becomes 0x00
        // and NotErased is reported, yet the later bytes are still written.
        const std::uint8_t now = std::uint8_t(bytes_[address + i]) & wanted;
        bytes_[address + i] = char(now);
        if (now != wanted) result = Result::NotErased;
    }
    return result;
}

void UnitFlash::poke(int address, QByteArrayView bytes) {
    for (qsizetype i = 0; i < bytes.size() && address + i < Size; ++i)
        if (address + i >= 0) bytes_[address + i] = bytes[i];
}

std::vector<int> UnitFlash::sessionTable() const {
    std::vector<int> entries;
    for (int address = SessionTableAddress; address < SessionTableAddress + PageSize;
         address += 2) {
        const int entry = at(address) * 256 + at(address + 1);
        // Entries are big-endian pairs, and the first 0xFFFF ends the table.
        if (entry == 0xFFFF) break;
        entries.push_back(entry);
    }
    return entries;
}

bool UnitFlash::loadImage(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // Reading one byte beyond Size makes an oversized file fail the size check, just as a short
    // one does.
    const QByteArray image = file.read(Size + 1);
    if (image.size() != Size) {
        if (error)
            *error = QStringLiteral("%1 is not a flash image (%2 bytes, expected %3)")
                         .arg(path)
                         .arg(image.size())
                         .arg(Size);
        return false;
    }
    bytes_ = image;
    return true;
}

bool UnitFlash::saveImage(const QString& path, QString* error) const {
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit(), so a failed write leaves any existing image
    // untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes_) != Size || !file.commit()) {
        if (error) *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace quorvel
