#pragma once
// The memory read-out panel "fraDLdata" ("Download data from Quorvel unit"): reads one 64-byte
// block of the unit's memory ("GB60") or one register of its DAC32 codec per request, each a
// small job on the unit's job slot. A memory block is shown in the listing form of the
// code-memory dump; each codec register reading is added to the text on a line of its own. The
// panel also shows the unit's error report.

#include "link/Frame.h"
#include "link/UnitJobSlot.h"
#include "session/NumberText.h"

#include <QObject>
#include <QString>

namespace quorvel {

class Host;
class Link;

enum class MemoryChoice { Gb60 = 0, SerialFlash = 1, Dac32 = 2 }; // "optMem" 0..2

struct ReadoutState {
    bool visible = false;
    MemoryChoice choice = MemoryChoice::Gb60;
    bool hexAddress = true;                       // "Hex Addr"
    QString addressText = QStringLiteral("EC00"); // the address or register box
    QString decimalAddress;                       // the GB60 address of the last read, in decimal
    int readAddress = 0;                          // the GB60 address of the last request
    bool dacUnlistedRead = false; // the register asked for is not a listed page-0 one
    QString text;                 // what the read-out box shows
};

// A value read from the address box and the text the box then shows.
struct AddressEntry {
    long long value = 0;
    QString text;
};

// Hexadecimal: the last four hexadecimal digits of the text, other characters dropped ("12G4"
// reads 0x124 and shows "124"). Decimal: the number left by the editor's number clean-up, whole.
// An empty text reads 0.
AddressEntry readAddressEntry(const QString& text, bool hex, const NumberFormat& format);
// A value for the box: four digits at least, hexadecimal upper case or decimal.
QString addressBoxText(long long value, bool hex);
// The DAC32's registers of page 0 that are listed (0..14, 25, 37, 38, ...).
bool isListedDacRegister(int number);

// 163, 51, 8, 34, register, 1, checksum: one DAC32 register.
MessageRecord dacRegisterRequest(int number);

class MemoryReadout : public QObject {
    Q_OBJECT
  public:
    static constexpr int BlockStep = 64;
    // From here on, and below 1, the box starts again at "0000".
    static constexpr int BoxWrapsFrom = 65472;
    static constexpr int HighestRegister = 102;

    MemoryReadout(Link& link, Host& host, UnitJobSlot& slot, const NumberFormat& format,
                  QObject* parent = nullptr);

    ReadoutState& state() { return state_; }
    const ReadoutState& state() const { return state_; }

    // Empties the read-out text and shows the panel.
    void show();
    // Shows the panel with this text (the unit's error report).
    void showText(const QString& text);
    // "Cancel", or the user declined to open the port.
    void hide();
    void choose(MemoryChoice choice);
    // "GB60" belongs to the developer level; a panel shown without it reads the DAC32.
    void setGb60Available(bool available);
    void setHexAddress(bool hex);
    void setAddressText(const QString& text) { state_.addressText = text; }

    // "Read Data" (and Enter in the address box).
    void read();
    // "Inc/Dec Addr Block": one block (one register for the DAC32) up, or down.
    void step(bool up);

  signals:
    void changed();

  private:
    bool ready();
    void readValue(long long value);
    void readMemory(long long address);
    void readRegister(long long number);

    Link& link_;
    Host& host_;
    UnitJobSlot& slot_;
    const NumberFormat& format_;
    ReadoutState state_;
    bool gb60Available_ = true;
};

} // namespace quorvel
