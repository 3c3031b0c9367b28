// quorvel-cli settings --port PATH [--restore-defaults]: the unit's settings block decoded, and
// the DAC32 factory default volumes stored as "Set as Quorvel Defaults" stores them (the unit's
// block is kept in the application folder first; the block is read back and compared).

#include "audio/AudioStrobe.h"
#include "audio/Dac32Defaults.h"
#include "audio/Dac32Rules.h"
#include "audio/SettingsStoreJob.h"
#include "biofeedback/BioRanges.h"
#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/UnitConnection.h"
#include "platform/AppFolder.h"

namespace quorvel::cli {

namespace {

// The entries follow the index k given to defaultVolumeOffset and storedVolumeLabel, and there are
// six of them to match the k < 6 loop.
const char* const VolumeNames[] = {"right input", "left input", "left AS",
                                   "right AS",    "left DAC",   "right DAC"};
const char* const ChannelNames[] = {"red", "green", "blue"};

// Only the low three bits are read: 5 gives "red blue" and 0 gives "none".
QString colourLetters(int bits) {
    QStringList names;
    if (bits & 1) names << "red";
    if (bits & 2) names << "green";
    if (bits & 4) names << "blue";
    return names.isEmpty() ? "none" : names.join(' ');
}

// Prints a minimum-to-maximum pair, with the minimum kind taken as the partner of the given
// maximum. Frequency bytes are shown as they are; other kinds go through byteToPercent first.
QString rangeText(RangeKind maxKind, int channel, const BioRangeBytesArray& ranges) {
    const RangeKind minKind = partnerKind(maxKind);
    auto shown = [&](RangeKind kind) {
        const uint8_t byte = ranges[rangeByteIndex(kind, channel)];
        return rangeLabel(kind, isFrequency(kind) ? byte : byteToPercent(byte));
    };
    return shown(minKind) + " to " + shown(maxKind);
}

void printSettings(QTextStream& out, const Link& link, int updateRate) {
    const SettingsBytes& block = link.settingsBlock();
    const int core = link.unitVersion();
    out << "core version: " << core << "\n";
    out << "update rate: " << updateRate << " Hz\n";
    out << "bus speed: " << link.busSpeed() << " Hz\n";
    out << "codec master clock: " << link.masterClock() << " Hz\n";
    // One line per default volume mode, each listing all six volumes stored for that mode.
    for (int m = 0; m < DefaultVolumeModes; ++m) {
        QStringList parts;
        for (int k = 0; k < 6; ++k)
            parts << QString(VolumeNames[k]) + " " +
                         storedVolumeLabel(k, block[defaultVolumeOffset(k, m)]);
        out << "default volumes " << defaultVolumeModeEntries()[m] << ": " << parts.join(", ")
            << "\n";
    }
    // The right side uses the low nibble plus bit 8 for "xtra"; the left side is the high nibble
    // shifted down by four.
    const int colours = block[StrobeOffset::Colours];
    out << "audio strobe colours: right " << colourLetters(colours) << (colours & 8 ? " xtra" : "")
        << ", left " << colourLetters(colours >> 4) << "\n";
    // Gains are printed only for the DAC32 and classic cores, the cores passed to gainsFromBlock.
    if (core == Dac32Core || core == ClassicCore) {
        const std::array<int, 2> gains = gainsFromBlock(block, core);
        out << "audio strobe gains: right " << gains[RightGain] << ", left " << gains[LeftGain]
            << "\n";
    }
    out << "audio strobe noise floor: " << block[StrobeOffset::NoiseFloor] << "\n";
    // The array is zeroed before loadRangesFromBlock fills it from the block.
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
    // The unit's block is kept where the editor keeps it, so that either can put it back.
    AudioContext context{
        unit.link(), unit.host(), unit.slot(), {}, AppFolder::fromEnvironment().path()};
    JobChain steps;
    // The step runs inside the chain after the unit is opened, so unitVersion is known by then.
    // Without --restore-defaults it returns nullptr in place of a job.
    steps.then([&]() -> Job* {
        if (!call.isSet("restore-defaults")) return nullptr;
        const int core = unit.link().unitVersion();
        // Any core other than Dac32Core stops the chain as failed, and the message names the core
        // found.
        if (core != Dac32Core)
            return steps.stop(Job::Result::Failed,
                              QString("the unit has core version %1; the default volumes "
                                      "belong to the DAC32 codec of core 1500")
                                  .arg(core));
        return new SettingsStoreJob(context, loadFactoryDefaultVolumes, {.stopFirst = true},
                                    &steps);
    });
    // Printing follows the whole chain, so with --restore-defaults the settings block is read only
    // after the store step has run.
    if (!unit.openAndRun(steps)) return unit.fail(call);
    printSettings(call.io.out, unit.link(), unit.unit().settings.updateRate);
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
