// quorvel-cli settings --port PATH [--restore-defaults]: the unit's settings block decoded, and
// the DAC32 factory default volumes stored as "Set as Quorvel Defaults" stores them (the block is
// read back and compared).

#include "audio/AudioStrobe.h"
#include "audio/Dac32Defaults.h"
#include "audio/Dac32Rules.h"
#include "audio/SettingsStore.h"
#include "biofeedback/BioRanges.h"
#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/UnitConnection.h"

namespace quorvel::cli {

namespace {

const char* const VolumeNames[] = {"right input", "left input", "left AS",
                                   "right AS",    "left DAC",   "right DAC"};
const char* const ChannelNames[] = {"red", "green", "blue"};

QString colourLetters(int bits) {
    QStringList names;
    if (bits & 1) names << "red";
    if (bits & 2) names << "green";
    if (bits & 4) names << "blue";
    return names.isEmpty() ? "none" : names.join(' ');
}

QString rangeText(RangeKind maxKind, int channel, const BioRangeBytesArray& ranges) {
    const RangeKind minKind = partnerKind(maxKind);
    auto shown = [&](RangeKind kind) {
        const uint8_t byte = ranges[rangeByteIndex(kind, channel)];
        return rangeLabel(kind, isFrequency(kind) ? byte : byteToPercent(byte));
    };
    return shown(minKind) + " to " + shown(maxKind);
}

void printSettings(QTextStream& out, const LinkState& state, int updateRate) {
    const SettingsBytes& block = state.settingsBlock;
    const int core = state.unitVersion;
    out << "core version: " << core << "\n";
    out << "update rate: " << updateRate << " Hz\n";
    out << "bus speed: " << state.busSpeed << " Hz\n";
    out << "codec master clock: " << state.masterClock << " Hz\n";
    for (int m = 0; m < DefaultVolumeModes; ++m) {
        const std::array<int, 6> volumes = defaultVolumesOf(block, m);
        QStringList parts;
        for (int k = 0; k < 6; ++k)
            parts << QString(VolumeNames[k]) + " " + dacVolumeLabel(k, volumes[k]);
        out << "default volumes " << defaultVolumeModeEntries()[m] << ": " << parts.join(", ")
            << "\n";
    }
    const int colours = block[StrobeOffset::Colours];
    out << "audio strobe colours: right " << colourLetters(colours) << (colours & 8 ? " xtra" : "")
        << ", left " << colourLetters(colours >> 4) << "\n";
    if (core == Dac32Core || core == ClassicCore) {
        const std::array<int, 2> gains = gainsFromBlock(block, core);
        out << "audio strobe gains: right " << gains[RightGain] << ", left " << gains[LeftGain]
            << "\n";
    }
    out << "audio strobe noise floor: " << block[StrobeOffset::NoiseFloor] << "\n";
    BioRangeBytesArray ranges{};
    loadRangesFromBlock(block, ranges);
    for (int c = 0; c < BioChannels; ++c)
        out << "biofeedback " << ChannelNames[c] << ": frequency "
            << rangeText(RangeKind::MaxFrequency, c, ranges) << ", brightness "
            << rangeText(RangeKind::MaxBrightness, c, ranges) << ", duty cycle "
            << rangeText(RangeKind::MaxDutyCycle, c, ranges) << "\n";
    out << "biofeedback repeats: " << ranges[RepeatByte] << "\n";
}

int run(Invocation& call) {
    UnitConnection unit(*call.value("port"));
    if (!unit.open()) return call.fail(unit.failure());
    if (call.isSet("restore-defaults")) {
        const int core = unit.state().unitVersion;
        if (core != Dac32Core)
            return call.fail(QString("the unit has core version %1; the default volumes belong "
                                     "to the DAC32 codec of core 1500")
                                 .arg(core));
        AudioContext context{unit.link(), unit.host(), unit.unit().wait, {}};
        loadFactoryDefaultVolumes(context.settingsBlock());
        if (!unit.link().stopSessionNow()) return call.fail(unit.failure());
        unit.link().sendModeChange(UnitMode::Dl2);
        if (!storeAndVerifySettings(context)) return call.fail(unit.failure());
    }
    printSettings(call.io.out, unit.state(), unit.unit().settings.updateRate);
    return 0;
}

} // namespace

CommandSpec settingsCommand() {
    return {"settings",
            "--port PATH [--restore-defaults]",
            "the unit's settings block decoded; --restore-defaults stores the DAC32 factory "
            "default volumes first",
            {portOption(), {"restore-defaults", "store the DAC32 factory default volumes"}},
            {"port"},
            0,
            0,
            run};
}

} // namespace quorvel::cli
