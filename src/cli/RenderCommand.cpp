// quorvel-cli render SESSION.QVw -o OUT.wav [--rate HZ] [--from TIME] [--to TIME]: the session's
// sound as the unit makes it, as a 16-bit stereo WAV file of exactly the session's time (or the
// part asked for). The file is written as it is rendered, into a temporary file that replaces
// OUT.wav only once it is complete.

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/ProgressBar.h"
#include "preview/PlayTime.h"
#include "preview/SessionSynth.h"
#include "preview/WavFile.h"
#include "preview/WavRender.h"

#include <cmath>

namespace quorvel::cli {

namespace {

// The moment an option names, or `fallback` when it is not given; nothing after the refusal.
std::optional<double> timeOption(const Invocation& call, const QString& option, double fallback,
                                 int* exitCode) {
    // An absent option yields the fallback. A malformed one sets *exitCode through refuse, and the
    // empty optional from secondsOfTimeText is returned.
    const auto text = call.value(option);
    if (!text) return fallback;
    const auto seconds = secondsOfTimeText(*text);
    if (!seconds)
        *exitCode = call.refuse("--" + option + " " + *text +
                                " is not a time (seconds, m:ss.t or h:mm:ss.t)");
    return seconds;
}

std::optional<int> rateOption(const Invocation& call, int* exitCode) {
    const auto text = call.value("rate");
    if (!text) return DefaultSampleRate;
    bool ok = false;
    const int rate = text->toInt(&ok);
    // Text that is not a whole number, or that lies outside MinSampleRate to MaxSampleRate, is
    // refused.
    if (ok && rate >= MinSampleRate && rate <= MaxSampleRate) return rate;
    *exitCode =
        call.refuse("--rate " + *text + " is not a sample rate: a whole number of Hz from " +
                    QString::number(MinSampleRate) + " to " + QString::number(MaxSampleRate));
    return std::nullopt;
}

QString timeText(double seconds) {
    // sessionTimeText takes a count of tenths, so 83.26 s is rounded to 833 first; trimmed drops
    // any surrounding whitespace.
    return sessionTimeText(std::llround(seconds * 10)).trimmed();
}

int run(Invocation& call) {
    const QString input = call.positional()[0];
    const QString output = *call.value("output");
    int exitCode = 0;
    const auto rate = rateOption(call, &exitCode);
    if (!rate) return exitCode;
    const auto from = timeOption(call, "from", 0, &exitCode);
    if (!from) return exitCode;
    // The -1 fallback makes a missing --to negative, and every later test reads a negative end as
    // the session's end.
    const auto to = timeOption(call, "to", -1, &exitCode);
    if (!to) return exitCode;
    const auto loaded = readSession(call, input, &exitCode);
    if (!loaded) return exitCode;
    if (!outputsAreSafe(call, {input, headerPathFor(input)}, {output}, &exitCode)) return exitCode;

    NormalizeOptions options;
    options.minFrequency = minFrequencyOption(call);
    // The session is shared as const with the SessionSynth made from it below.
    const auto session = std::make_shared<const PreviewSession>(loaded->records, options);
    if (!session->playable()) return call.fail(session->problem());
    const double total = session->seconds();
    const QString fromText = call.value("from").value_or("0");
    const QString toText = call.value("to").value_or(QString());
    const QString endText = " the end of the session (" + timeText(total) + ")";
    // The checks work in seconds. --from must lie strictly before the total, while --to may equal
    // it.
    if (*from >= total) return call.refuse("--from " + fromText + " lies at or beyond" + endText);
    if (*to > total) return call.refuse("--to " + toText + " lies beyond" + endText);
    // The order of the two times is checked only when --to was given.
    if (*to >= 0 && *from >= *to)
        return call.refuse("--from " + fromText + " is not before --to " + toText);

    SessionSynth synth(session, *rate);
    // At 44100 Hz, --from 1.5 gives frame 66150. The end is clamped to totalFrames, so rounding
    // --to cannot pass the end of the synthesized sound.
    const int64_t first = std::llround(*from * *rate);
    const int64_t end = *to < 0 ? synth.totalFrames()
                                : std::min<int64_t>(std::llround(*to * *rate), synth.totalFrames());
    const int64_t frames = end - first;
    // Two times closer than half a frame apart can round to the same frame and leave zero frames.
    if (frames <= 0) return call.refuse("there is no sound between the two times");
    // The reported size is frames times WavFrameBytes, the sample data alone.
    if (!fitsInWav(frames))
        return call.fail("the sound would take " + QString::number(frames * WavFrameBytes) +
                         " bytes, more than a WAV file can hold; render a part (--from, --to) or "
                         "at a lower --rate");

    WavRender render(std::move(synth), first, frames, output);
    // Every write failure (open, block or commit) ends with the same message and render's error
    // string.
    const auto cannotWrite = [&] {
        return call.fail("cannot write " + output + ": " + render.errorString());
    };
    if (!render.open()) return cannotWrite();
    // The bar is made only after open succeeds. On an early return inside the loop, its destructor
    // still ends the bar's line.
    ProgressBar progress(call.io, "Rendering");
    while (!render.complete()) {
        if (!render.writeBlock()) return cannotWrite();
        progress.show(render.percent());
    }
    // The bar's line is ended before commit, so a commit failure message starts on a line of its
    // own.
    progress.finish();
    return render.commit() ? 0 : cannotWrite();
}

} // namespace

CommandSpec renderCommand() {
    return {"render",
            "SESSION.QVw -o OUT.wav [--rate HZ] [--from TIME] [--to TIME] [--fine-freq]",
            "the session's sound as the unit makes it, as a 16-bit stereo WAV file",
            {outputOption("OUT.wav"),
             QCommandLineOption("rate",
                                "samples per second (" + QString::number(MinSampleRate) + " to " +
                                    QString::number(MaxSampleRate) + ", default " +
                                    QString::number(DefaultSampleRate) + ")",
                                "HZ"),
             QCommandLineOption("from", "start at TIME (seconds, m:ss.t or h:mm:ss.t)", "TIME"),
             QCommandLineOption("to", "end at TIME (default: the end of the session)", "TIME"),
             fineFreqOption()},
            {"output"},
            1,
            1,
            run};
}

} // namespace quorvel::cli
