#pragma once
// What the codec and audio-strobe set-up work with: the link to the unit (its senders and what it
// learnt from the unit), the Host for messages, the wait flags for yielding waits, and whether
// the main window's status bar is showing (some notices go only there).

#include "link/Link.h"
#include "platform/Host.h"
#include "platform/WaitFlags.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace quorvel {

// The editor's copy of the unit's 64-byte settings block (one spare byte, as the link keeps it).
using SettingsBytes = std::array<uint8_t, 65>;

// Core versions with their own codec: the DAC32 (1500) and the classic codec (1105).
constexpr int Dac32Core = 1500;
constexpr int ClassicCore = 1105;

// The unit's operating modes, as the mode-change message numbers them.
namespace UnitMode {
constexpr int Session = 0;
constexpr int Pc = 1;
constexpr int Dl1 = 2;
constexpr int Dl2 = 3;
constexpr int Das = 4;
constexpr int AudioStrobe = 5;
} // namespace UnitMode

struct AudioContext {
    Link& link;
    Host& host;
    WaitFlags& wait;
    std::function<bool()> statusBarVisible; // empty: hidden

    LinkState& state() { return link.state(); }
    int unitVersion() { return link.state().unitVersion; }
    SettingsBytes& settingsBlock() { return link.state().settingsBlock; }
};

inline const QString UnexpectedCoreText = "Unexpected Core Version number.";

// "Unexpected Core Version number." with OK and the exclamation icon.
void showUnexpectedCore(Host& host);

} // namespace quorvel
