#pragma once
// A link to a simulated unit with the codec and audio-strobe set-up's context around it. The unit
// carries the DAC32 (core 1500) or the classic codec (core 1105) and records every codec word.

#include "audio/AudioContext.h"
#include "link/LinkRig.h"
#include "link/UnitJobSlot.h"

namespace quorvel::test {

inline UnitConfig unitWithCore(int core) {
    UnitConfig config;
    config.coreVersion = core / 100;
    config.coreRevision = core % 100;
    return config;
}

class AudioRig : public LinkRig {
  public:
    explicit AudioRig(int core = 1500)
        : LinkRig(Peer::Unit, unitWithCore(core)), context{link, host, slot,
                                                           [this] { return statusBarShown; },
                                                           dir.path()} {}

    // Runs until no job runs and nothing is queued or awaited.
    bool drain() {
        return runUntil([&] { return !slot.busy() && idle(); });
    }

    std::vector<CodecWordRecord> words() const {
        return {unit->codec().words().begin(), unit->codec().words().end()};
    }
    // The unit's settings block as its flash holds it.
    QByteArray storedBlock() const {
        return unit->flash().read(UnitFlash::SettingsBlockAddress, UnitFlash::SettingsBlockSize);
    }
    // The link's copy of the settings block, as the unit last sent it.
    QByteArray linkBlock() const {
        return QByteArray(reinterpret_cast<const char*>(link.settingsBlock().data()),
                          UnitFlash::SettingsBlockSize);
    }
    // Frames of one command code the unit received, in order.
    std::vector<QByteArray> framesWithCode(int code) const {
        std::vector<QByteArray> found;
        for (const QByteArray& f : unit->receivedFrames())
            if (std::uint8_t(f[1]) == code) found.push_back(f);
        return found;
    }

    bool statusBarShown = true;
    UnitJobSlot slot{host};
    AudioContext context;
};

inline std::vector<CodecWordRecord> wordList(std::initializer_list<CodecWordRecord> w) {
    return w;
}

} // namespace quorvel::test
