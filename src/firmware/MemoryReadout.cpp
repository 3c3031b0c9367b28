#include "firmware/MemoryReadout.h"

#include "firmware/MemoryListing.h"
#include "link/Link.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

constexpr uint8_t ReadCodecRegister = 34;
constexpr int HexDigitsRead = 4; // the power of 16 passes 65500 after the fourth digit
constexpr int BoxWidth = 4;
// Far beyond any address; keeps arithmetic on a typed number from overflowing.
constexpr long long LargestValue = 1000000000;

int hexValue(QChar c) {
    if (c >= '0' && c <= '9') return c.unicode() - '0';
    if (c >= 'A' && c <= 'F') return c.unicode() - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c.unicode() - 'a' + 10;
    return -1;
}

struct Range {
    int first;
    int last;
};
constexpr Range ListedRegisters[] = {{0, 14},  {25, 25}, {37, 38}, {40, 45},  {47, 48},
                                     {50, 52}, {54, 55}, {57, 59}, {61, 62},  {64, 66},
                                     {68, 69}, {71, 72}, {94, 97}, {101, 102}};

} // namespace

AddressEntry readAddressEntry(const QString& text, bool hex, const NumberFormat& format) {
    AddressEntry entry;
    if (!hex) {
        QString cleaned = cleanNumberText(text, format);
        if (cleaned.isEmpty()) cleaned = "0";
        const double number = cleanTextToDouble(cleaned, format);
        entry.value = std::llround(std::min(number, double(LargestValue)));
        entry.text = QString::number(entry.value);
        return entry;
    }
    const QString digits = text.isEmpty() ? QStringLiteral("0000") : text;
    long long power = 1;
    int taken = 0;
    for (qsizetype i = digits.size() - 1; i >= 0 && taken < HexDigitsRead; --i) {
        const int value = hexValue(digits[i]);
        if (value < 0) continue;
        entry.value += value * power;
        power *= 16;
        entry.text.prepend(digits[i]);
        ++taken;
    }
    if (entry.text.isEmpty()) entry.text = QStringLiteral("0000");
    return entry;
}

QString addressBoxText(long long value, bool hex) {
    const QString digits = QString::number(std::llabs(value), hex ? 16 : 10).toUpper();
    return (value < 0 ? "-" : "") + digits.rightJustified(BoxWidth - (value < 0 ? 1 : 0), '0');
}

bool isListedDacRegister(int number) {
    return std::any_of(std::begin(ListedRegisters), std::end(ListedRegisters),
                       [number](Range r) { return number >= r.first && number <= r.last; });
}

MessageRecord memoryReadRequest(int address) {
    return addressMessage(CommandCode::ReadMemory, address);
}

void requestMemoryBlock(Link& link, int address,
                        std::function<void(int address, const QByteArray& data)> received) {
    // The link hands a memory block to whoever set dumpRequested: the code-memory dump while it
    // runs, at any other time whoever asked for a single block.
    link.hooks.dumpBlock = std::move(received);
    link.state().dumpRequested = true;
    link.queue(memoryReadRequest(address));
}

MessageRecord dacRegisterRequest(int number) {
    MessageRecord m;
    QByteArray data;
    data.append(static_cast<char>(ReadCodecRegister));
    data.append(static_cast<char>(number));
    data.append(char(1));
    buildFrame(m, CommandCode::Control, data);
    return m;
}

MemoryReadout::MemoryReadout(Link& link, Host& host, const NumberFormat& format)
    : link_(link), host_(host), format_(format) {}

void MemoryReadout::show() {
    link_.state().view.readoutText.clear();
    state_.visible = true;
    setGb60Available(gb60Available_);
}

void MemoryReadout::hide() {
    state_.visible = false;
    // A block asked for and never sent must not take the next memory reply for itself.
    link_.state().dumpRequested = false;
}

void MemoryReadout::choose(MemoryChoice choice) {
    state_.choice = choice;
}

void MemoryReadout::setGb60Available(bool available) {
    gb60Available_ = available;
    if (!available && state_.visible && state_.choice == MemoryChoice::Gb60)
        state_.choice = MemoryChoice::Dac32;
}

void MemoryReadout::setHexAddress(bool hex) {
    state_.hexAddress = hex;
}

void MemoryReadout::read() {
    if (!link_.checkPortOpen()) {
        hide();
        return;
    }
    const AddressEntry entry = readAddressEntry(state_.addressText, state_.hexAddress, format_);
    state_.addressText = entry.text;
    readValue(entry.value);
}

void MemoryReadout::step(bool up) {
    if (!link_.checkPortOpen()) {
        hide();
        return;
    }
    const AddressEntry entry = readAddressEntry(state_.addressText, state_.hexAddress, format_);
    const int size = state_.choice == MemoryChoice::Dac32 ? 1 : BlockStep;
    const long long value = entry.value + (up ? size : -size);
    state_.addressText = addressBoxText(value, state_.hexAddress);
    readValue(value);
}

void MemoryReadout::readValue(long long value) {
    switch (state_.choice) {
    case MemoryChoice::Gb60:
        readMemory(value);
        break;
    case MemoryChoice::Dac32:
        readRegister(value);
        break;
    case MemoryChoice::SerialFlash:
        break; // the serial flash is not read from here
    }
}

void MemoryReadout::readMemory(long long address) {
    if (address >= BoxWrapsFrom || address < 1) state_.addressText = QStringLiteral("0000");
    // The blocks from 65472 on are real, if short; a number beyond the memory reads what the box
    // now shows rather than a block at some wrapped-round address.
    const int requested = address >= 0 && address <= 0xFFFF ? int(address) : 0;
    state_.readAddress = requested;
    state_.decimalAddress = QString::number(requested);
    requestMemoryBlock(link_, requested, [this](int blockAddress, const QByteArray& data) {
        link_.state().view.readoutText =
            memoryBlockListing(blockAddress, data).replace("\r\n", "\n").trimmed();
    });
}

void MemoryReadout::readRegister(long long number) {
    if (number > HighestRegister) number = 0;
    state_.addressText = addressBoxText(number, state_.hexAddress);
    if (number < 0) {
        host_.message("Register " + QString::number(number) + " does not exist.", Buttons::Ok);
        return;
    }
    state_.dacUnlistedRead = !isListedDacRegister(int(number));
    // The link adds each reading to the text; one line each keeps them apart.
    QString& text = link_.state().view.readoutText;
    if (!text.isEmpty() && !text.endsWith('\n')) text += '\n';
    link_.queue(dacRegisterRequest(int(number)));
}

} // namespace quorvel
