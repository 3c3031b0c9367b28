/*
 * Backs the memory read-out panel: state_ holds what the panel shows, and each change is announced
 * through changed(). An address typed in the box is read as decimal or hexadecimal, written back
 * into the box, and passed to the reader for the current choice: a block of code memory through
 * MemoryReadJob, or one codec register through RegisterReadJob. The serial-flash choice reads
 * nothing. Reads run in the shared UnitJobSlot, so ready() refuses while another job holds it.
 */
#include "firmware/MemoryReadout.h"

#include "firmware/MemoryListing.h"
#include "link/Link.h"
#include "link/MemoryReadJob.h"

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
// The registers isListedDacRegister accepts; each range includes both ends, so {25, 25} is
// register 25 alone.
constexpr Range ListedRegisters[] = {{0, 14},  {25, 25}, {37, 38}, {40, 45},  {47, 48},
                                     {50, 52}, {54, 55}, {57, 59}, {61, 62},  {64, 66},
                                     {68, 69}, {71, 72}, {94, 97}, {101, 102}};

} // namespace

// Decimal text is cleaned by the number format, an empty result counts as 0, and values above
// LargestValue are capped before rounding; the box then shows the plain rounded number.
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
    // Hex text is read from the right, skipping characters that are not hex digits and keeping at
    // most four: "12G34F" gives "234F", 0x234F. An empty box, or one with no hex digit, gives
    // "0000" and 0.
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
    // Padded to four characters, with the sign counting as one: 255 in hex gives "00FF" and -5
    // gives "-005"; longer numbers are not cut.
    const QString digits = QString::number(std::llabs(value), hex ? 16 : 10).toUpper();
    return (value < 0 ? "-" : "") + digits.rightJustified(BoxWidth - (value < 0 ? 1 : 0), '0');
}

bool isListedDacRegister(int number) {
    return std::any_of(std::begin(ListedRegisters), std::end(ListedRegisters),
                       [number](Range r) { return number >= r.first && number <= r.last; });
}

// The Control frame carries 34, the register number and 1.
MessageRecord dacRegisterRequest(int number) {
    MessageRecord m;
    QByteArray data;
    data.append(static_cast<char>(ReadCodecRegister));
    data.append(static_cast<char>(number));
    data.append(char(1));
    buildFrame(m, CommandCode::Control, data);
    return m;
}

namespace {

// One codec register: the unit answers with its number and value.
class RegisterReadJob : public UnitJob {
  public:
    RegisterReadJob(Link& link, Host& host, int number, QObject* parent)
        : UnitJob(link, host, parent), number_(number) {}
    QString reading;

  protected:
    void begin() override {
        if (!send(dacRegisterRequest(number_))) finish(Result::Failed);
    }
    void answered(Ticket, const MessageRecord&, const UnitReply& reply) override {
        // Anything other than a DacRead reply with at least two data bytes fails the job.
        if (reply.code != IncomingCode::DacRead || reply.data.size() < 2) {
            finish(Result::Failed);
            return;
        }
        // Register number and value in decimal, separated by a colon, such as "37:128".
        reading =
            QString::number(uint8_t(reply.data[0])) + ":" + QString::number(uint8_t(reply.data[1]));
        finish(Result::Done);
    }

  private:
    int number_;
};

} // namespace

MemoryReadout::MemoryReadout(Link& link, Host& host, UnitJobSlot& slot, const NumberFormat& format,
                             QObject* parent)
    : QObject(parent), link_(link), host_(host), slot_(slot), format_(format) {}

void MemoryReadout::show() {
    showText({});
}

void MemoryReadout::showText(const QString& text) {
    state_.text = text;
    state_.visible = true;
    // Showing the panel applies the availability rule again, so a Gb60 choice made while hidden
    // falls back to Dac32 when the GB60 is not available.
    setGb60Available(gb60Available_);
    emit changed();
}

void MemoryReadout::hide() {
    state_.visible = false;
    emit changed();
}

// A busy slot refuses without a word; a closed port also hides the panel.
bool MemoryReadout::ready() {
    if (!slot_.free()) return false;
    if (checkPortOpen(link_, host_)) return true;
    hide();
    return false;
}

void MemoryReadout::choose(MemoryChoice choice) {
    state_.choice = choice;
}

void MemoryReadout::setGb60Available(bool available) {
    gb60Available_ = available;
    // The choice moves off Gb60 only while the panel is visible; for a hidden panel, showText
    // applies the rule later.
    if (!available && state_.visible && state_.choice == MemoryChoice::Gb60)
        state_.choice = MemoryChoice::Dac32;
}

void MemoryReadout::setHexAddress(bool hex) {
    state_.hexAddress = hex;
}

void MemoryReadout::read() {
    if (!ready()) return;
    // The box keeps only what was read: stray characters drop out of hex text, and decimal text
    // becomes the rounded number.
    const AddressEntry entry = readAddressEntry(state_.addressText, state_.hexAddress, format_);
    state_.addressText = entry.text;
    readValue(entry.value);
}

void MemoryReadout::step(bool up) {
    if (!ready()) return;
    const AddressEntry entry = readAddressEntry(state_.addressText, state_.hexAddress, format_);
    // Registers step by one and memory by BlockStep; the result may go below zero, and the box
    // shows it as addressBoxText writes it.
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
    // Addresses below 1 or from BoxWrapsFrom on reset the box to "0000".
    if (address >= BoxWrapsFrom || address < 1) state_.addressText = QStringLiteral("0000");
    // The blocks from 65472 on are real, if short; a number beyond the memory reads what the box
    // now shows rather than a block at some wrapped-round address.
    const int requested = address >= 0 && address <= 0xFFFF ? int(address) : 0;
    state_.readAddress = requested;
    state_.decimalAddress = QString::number(requested);
    // The job reads BlockStep bytes from requested.
    auto* job = new MemoryReadJob(link_, host_, requested, BlockStep, {}, this);
    connect(job, &Job::finished, this, [this, job, requested](Job::Result r) {
        // Only a finished read replaces the panel text, with the listing's CR LF turned into LF
        // and the last line end trimmed; changed is emitted whatever the result.
        if (r == Job::Result::Done)
            state_.text =
                memoryBlockListing(requested, job->bytes()).replace("\r\n", "\n").trimmed();
        emit changed();
    });
    slot_.run(job);
}

void MemoryReadout::readRegister(long long number) {
    // Numbers above HighestRegister read register 0; a negative one gets a message and nothing is
    // sent.
    if (number > HighestRegister) number = 0;
    state_.addressText = addressBoxText(number, state_.hexAddress);
    if (number < 0) {
        host_.message("Register " + QString::number(number) + " does not exist.", Buttons::Ok);
        return;
    }
    // Flags a read of a register outside ListedRegisters.
    state_.dacUnlistedRead = !isListedDacRegister(int(number));
    auto* job = new RegisterReadJob(link_, host_, int(number), this);
    connect(job, &Job::finished, this, [this, job](Job::Result r) {
        if (r == Job::Result::Done) {
            // One line each keeps the readings apart.
            if (!state_.text.isEmpty() && !state_.text.endsWith('\n')) state_.text += '\n';
            state_.text += job->reading;
        }
        emit changed();
    });
    // The job goes to the slot, which ready() found free.
    slot_.run(job);
}

} // namespace quorvel
