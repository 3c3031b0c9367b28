/*
 * Builds the timeline view of a session from its records, and the texts shown about a segment or a
 * moment of it. Each record becomes a TimelineSegment with its time clamped at zero, its start and
 * end frequencies and brightness, and mixed colours. computeLoops must then run on the filled
 * segments: it builds the loop list, the played runs, each run's summed look and how often every
 * segment plays. The description functions read those results: a segment's text uses its play
 * count and loop, and a moment's text finds the play through the played runs and adds the pass of
 * each loop around it.
 */
#include "compiler/SessionTimeline.h"

#include "compiler/SessionTime.h"
#include "session/RecordFile.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quorvel {

namespace {

// Repetition counts multiply inside nested loops; past this the shares no longer change a pixel.
constexpr int64_t PlaysCap = int64_t(1) << 40;

// Saturating add of two brightness values: 200 + 100 gives 255.
uint8_t addLight(int a, int b) {
    return static_cast<uint8_t>(std::min(255, a + b));
}

// Index 3 is the white channel and is added to each of red, green and blue; a white of 50 over a
// red of 220 gives red 255.
TimelineColour mix(const std::array<uint8_t, 4>& brightness) {
    return {addLight(brightness[0], brightness[3]), addLight(brightness[1], brightness[3]),
            addLight(brightness[2], brightness[3])};
}

// Formats the number with a dot, then swaps the dot for the format's decimal separator.
QString numberText(double v, int decimals, const NumberFormat& fmt) {
    QString s = QString::number(v, 'f', decimals);
    return s.replace('.', fmt.decimalSeparator);
}

// Maps a 0 to 255 brightness to a rounded percentage: 128 / 2.55 is 50.2, shown as 50.
QString percentText(uint8_t v) {
    return QString::number(std::lround(v / 2.55));
}

} // namespace

TimelineSegment timelineSegmentOf(const SegmentRecord& r, const NumberFormat& fmt) {
    TimelineSegment s;
    const TimedSegment timed = timedSegmentOf(r, fmt);
    s.tenths = std::max(0, timed.tenths);
    s.loopStart = timed.loopStart;
    s.loopRepeat = timed.loopRepeat;
    s.loopLength = timed.loopLength;
    for (int c = 0; c < 4; ++c) {
        s.channelActive[c] = r.channelActive[c] != 0;
        // Each record holds the four channel starts at [c] and their ends at [c + 4].
        s.startFrequency[c] = r.frequency[c];
        s.endFrequency[c] = r.frequency[c + 4];
        // An inactive channel gets brightness 0, so it adds nothing to the mixed colours either.
        s.startBrightness[c] = s.channelActive[c] ? r.amplitude[c] : 0;
        s.endBrightness[c] = s.channelActive[c] ? r.amplitude[c + 4] : 0;
    }
    s.startColour = mix(s.startBrightness);
    s.endColour = mix(s.endBrightness);
    s.soundOn = r.soundActive != 0;
    return s;
}

void TimelineRunLook::addPlay(const TimelineSegment& s, int segment, double tenths) {
    // The light added is the play's time times the mean of its start and end colour, one sum per
    // colour component.
    light[0] += tenths * (s.startColour.r + s.endColour.r) / 2;
    light[1] += tenths * (s.startColour.g + s.endColour.g) / 2;
    light[2] += tenths * (s.startColour.b + s.endColour.b) / 2;
    if (s.soundOn) soundTenths += tenths;
    plays += 1;
    // holds grows to fit the segment number and marks that the segment appears in this run.
    if (int(holds.size()) <= segment) holds.resize(segment + 1, false);
    holds[segment] = true;
}

// Adds a body's look scaled by the repetition count, and merges the body's held segments into this
// run's.
void TimelineRunLook::addRepeated(const TimelineRunLook& body, double times) {
    for (int c = 0; c < 3; ++c)
        light[c] += body.light[c] * times;
    soundTenths += body.soundTenths * times;
    plays += body.plays * times;
    if (holds.size() < body.holds.size()) holds.resize(body.holds.size(), false);
    for (size_t m = 0; m < body.holds.size(); ++m)
        if (body.holds[m]) holds[m] = true;
}

void SessionTimeline::computeLoops() {
    const int n = count();
    std::vector<TimedSegment> timed;
    loops.clear();
    for (int m = 1; m <= n; ++m) {
        const TimelineSegment& s = segments[m - 1];
        timed.push_back({s.tenths, s.loopStart, s.loopRepeat, s.loopLength});
        // Only loops with a positive repeat and a positive length are listed, and their last
        // segment is clipped to the session's end.
        if (s.loopStart && s.loopRepeat > 0 && s.loopLength > 0)
            loops.push_back({m, std::min(m + s.loopLength - 1, n), s.loopRepeat});
    }
    played = PlayedRuns(timed);

    // Runs hold only runs one level deeper: summing the deepest first finds every body summed
    // before the runs repeating it, and counting the plays from the top down finds how often
    // each run is played before its bodies are counted.
    std::vector<int> byLevel(played.count());
    std::iota(byLevel.begin(), byLevel.end(), 0);
    // The stable sort keeps run indices ascending within a level. Each body run is built one level
    // deeper than the run that repeats it.
    std::stable_sort(byLevel.begin(), byLevel.end(),
                     [&](int a, int b) { return played.run(a).level < played.run(b).level; });
    runLooks.assign(played.count(), {});
    for (auto r = byLevel.rbegin(); r != byLevel.rend(); ++r) {
        TimelineRunLook& look = runLooks[*r];
        for (const PlayedItem& item : played.run(*r).items) {
            if (item.repeatsLoop())
                look.addRepeated(runLooks[item.body], item.repeats);
            else
                look.addPlay(segments[item.segment - 1], item.segment, double(item.tenths));
        }
    }
    std::vector<double> runPlays(played.count(), 0.0);
    std::vector<double> plays(n + 1, 0.0);
    // The whole-session run plays once. A repetition item adds its run's play count times its
    // repeats to its body, and a body reached from several items collects every contribution.
    // Example: a loop over segments 1 and 2 with repeat 2 gives the body run 2 plays, so each
    // segment plays 1 + 2 = 3 times.
    if (!runPlays.empty()) runPlays[0] = 1;
    for (int r : byLevel)
        for (const PlayedItem& item : played.run(r).items) {
            if (item.repeatsLoop())
                runPlays[item.body] += runPlays[r] * item.repeats;
            else
                plays[item.segment] += runPlays[r];
        }
    for (int m = 1; m <= n; ++m)
        segments[m - 1].plays = static_cast<int64_t>(std::min(plays[m], double(PlaysCap)));
    // The strip is laid out over the played order, so its total is the one the view scales by,
    // even for a session so far past the week that the counts above are held at their cap.
    totalTenths = double(played.totalTenths());
}

SessionTimeline readSessionTimeline(const RecordFile& working, int count, const NumberFormat& fmt) {
    SessionTimeline timeline;
    timeline.segments.reserve(std::max(0, count));
    // Records are read from 1 and reading stops at the first one missing, so the timeline may hold
    // fewer than count segments.
    for (int k = 1; k <= count; ++k) {
        const std::optional<SegmentRecord> r = working.read(k);
        if (!r) break;
        timeline.segments.push_back(timelineSegmentOf(*r, fmt));
    }
    // This must follow the reads, because loops, runs and play counts are derived from the full
    // segment list.
    timeline.computeLoops();
    return timeline;
}

QString timelineDescription(const SessionTimeline& timeline, int segment, const NumberFormat& fmt) {
    // Segments are numbered from 1; any number outside the timeline gives an empty text.
    if (segment < 1 || segment > timeline.count()) return {};
    const TimelineSegment& s = timeline.segments[segment - 1];
    QStringList lines;
    lines << "Segment " + QString::number(segment) + " of " + QString::number(timeline.count());
    QString time = "Time " + tenthsToTimeText(s.tenths, fmt).trimmed();
    // The played-times part appears only for a segment played more than once.
    if (s.plays > 1)
        time += ", played " + QString::number(s.plays) + " times (" +
                sessionTimeText(static_cast<int64_t>(s.playedTenths())).trimmed() + " in all)";
    lines << time;
    static const char* const names[] = {"Red", "Green", "Blue", "White"};
    for (int c = 0; c < 4; ++c) {
        if (!s.channelActive[c]) {
            lines << QString(names[c]) + " off";
            continue;
        }
        // Three decimals are used when either end is below 0.1 Hz, so a small frequency does not
        // print as 0.0.
        const int decimals = s.startFrequency[c] < 0.1f || s.endFrequency[c] < 0.1f ? 3 : 1;
        lines << QString(names[c]) + " " + numberText(s.startFrequency[c], decimals, fmt) + " to " +
                     numberText(s.endFrequency[c], decimals, fmt) + " Hz, " +
                     percentText(s.startBrightness[c]) + " to " + percentText(s.endBrightness[c]) +
                     " %";
    }
    lines << (s.soundOn ? "Sound on" : "Sound off");
    if (const TimelineLoop* loop = loopStartingOn(timeline, segment)) lines << loopText(*loop);
    return lines.join('\n');
}

QString timelinePlayDescription(const SessionTimeline& timeline, int64_t tenths,
                                const NumberFormat& fmt) {
    // segment 0 means the moment lies outside the played session, and an empty text is returned.
    const SegmentPlay play = timeline.played.playAt(tenths);
    if (play.segment == 0) return {};
    QStringList lines;
    lines << "Plays at " + sessionTimeText(play.startTenths).trimmed();
    // Loops come outermost first, and each pass is named by its loop's bounds from the loop list.
    for (const LoopPass& pass : play.loops)
        if (const TimelineLoop* loop = loopStartingOn(timeline, pass.firstSegment))
            lines << "Pass " + QString::number(pass.pass) + " of " + QString::number(pass.passes) +
                         " of the loop of segments " + QString::number(loop->first) + " to " +
                         QString::number(loop->last);
    return timelineDescription(timeline, play.segment, fmt) + "\n" + lines.join('\n');
}

QString loopPassesText(int repeats) {
    // The pass count is repeats plus one: repeat 2 reads "repeat 2 = 3 passes", and the short form
    // reads "x3".
    return "repeat " + QString::number(repeats) + " = " + QString::number(repeats + 1) + " passes";
}

QString loopPassesShortText(int repeats) {
    return "x" + QString::number(repeats + 1);
}

QString loopText(const TimelineLoop& loop) {
    return "Loop of segments " + QString::number(loop.first) + " to " + QString::number(loop.last) +
           ": " + loopPassesText(loop.repeats);
}

// A linear search that returns the first loop starting on that segment. The pointer refers into
// timeline.loops and holds only while that list is unchanged.
const TimelineLoop* loopStartingOn(const SessionTimeline& timeline, int first) {
    for (const TimelineLoop& loop : timeline.loops)
        if (loop.first == first) return &loop;
    return nullptr;
}

} // namespace quorvel
