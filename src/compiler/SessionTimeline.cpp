#include "compiler/SessionTimeline.h"

#include "compiler/SessionTime.h"
#include "session/RecordFile.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// Repetition counts multiply inside nested loops; past this the shares no longer change a pixel.
constexpr int64_t PlaysCap = int64_t(1) << 40;

uint8_t addLight(int a, int b) {
    return static_cast<uint8_t>(std::min(255, a + b));
}

TimelineColour mix(const std::array<uint8_t, 4>& brightness) {
    return {addLight(brightness[0], brightness[3]), addLight(brightness[1], brightness[3]),
            addLight(brightness[2], brightness[3])};
}

QString numberText(double v, int decimals, const NumberFormat& fmt) {
    QString s = QString::number(v, 'f', decimals);
    return s.replace('.', fmt.decimalSeparator);
}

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
        s.startFrequency[c] = r.frequency[c];
        s.endFrequency[c] = r.frequency[c + 4];
        s.startBrightness[c] = s.channelActive[c] ? r.amplitude[c] : 0;
        s.endBrightness[c] = s.channelActive[c] ? r.amplitude[c + 4] : 0;
    }
    s.startColour = mix(s.startBrightness);
    s.endColour = mix(s.endBrightness);
    s.soundOn = r.soundActive != 0;
    return s;
}

void SessionTimeline::computeLoops() {
    const int n = count();
    loops.clear();
    for (int m = 1; m <= n; ++m) {
        const TimelineSegment& s = segments[m - 1];
        if (!s.loopStart || s.loopRepeat <= 0 || s.loopLength <= 0) continue;
        TimelineLoop loop{m, std::min(m + s.loopLength - 1, n), s.loopRepeat, 1};
        for (const TimelineLoop& outer : loops)
            if (outer.first < m && outer.last >= m) ++loop.depth;
        loops.push_back(loop);
    }
    // The session is played as its time is summed: the straight run plays every segment once
    // and, at each loop start, the loop's body as often as it repeats; a pass over a body plays
    // each of its segments once and repeats the loops starting inside it in the same way (a
    // loop reaching past the end of the one around it takes its segments along). So a pass
    // over loop m plays segment k pass[m][k] times, built from the last loop to the first.
    std::vector<std::vector<double>> pass(loops.size());
    for (size_t i = loops.size(); i-- > 0;) {
        const TimelineLoop& loop = loops[i];
        std::vector<double> counts(n + 1, 0.0);
        for (int k = loop.first; k <= loop.last; ++k)
            counts[k] = 1;
        for (size_t j = i + 1; j < loops.size() && loops[j].first <= loop.last; ++j)
            for (int k = loops[j].first; k <= n; ++k)
                counts[k] += loops[j].repeats * pass[j][k];
        for (double& c : counts)
            c = std::min(c, double(PlaysCap));
        pass[i] = std::move(counts);
    }
    totalTenths = 0;
    for (int k = 1; k <= n; ++k) {
        double plays = 1;
        for (size_t i = 0; i < loops.size(); ++i)
            plays += loops[i].repeats * pass[i][k];
        segments[k - 1].plays = static_cast<int64_t>(std::min(plays, double(PlaysCap)));
        totalTenths += segments[k - 1].playedTenths();
    }
}

SessionTimeline readSessionTimeline(const RecordFile& working, int count, const NumberFormat& fmt) {
    SessionTimeline timeline;
    timeline.segments.reserve(std::max(0, count));
    for (int k = 1; k <= count; ++k) {
        const std::optional<SegmentRecord> r = working.read(k);
        if (!r) break;
        timeline.segments.push_back(timelineSegmentOf(*r, fmt));
    }
    timeline.computeLoops();
    return timeline;
}

std::vector<int> timelineEdges(const SessionTimeline& timeline, int width, int minimumWidth) {
    const int n = timeline.count();
    std::vector<int> edges(n + 1, 0);
    if (n == 0 || width <= 0) return edges;
    const double least = std::min<double>(minimumWidth, double(width) / n);
    const double shared = std::max(0.0, width - least * n);
    const bool timed = timeline.totalTenths > 0;
    double played = 0;
    for (int i = 0; i < n; ++i) {
        played += timed ? timeline.segments[i].playedTenths() : 1.0;
        const double share = played / (timed ? timeline.totalTenths : n);
        edges[i + 1] = std::clamp(static_cast<int>(std::lround(least * (i + 1) + shared * share)),
                                  edges[i], width);
    }
    edges[n] = width;
    return edges;
}

int timelineSegmentAt(const std::vector<int>& edges, int x) {
    if (edges.size() < 2 || x < edges.front() || x >= edges.back()) return 0;
    // The last edge not past x starts the segment under it; empty segments are skipped.
    const auto after = std::upper_bound(edges.begin(), edges.end(), x);
    return static_cast<int>(after - edges.begin());
}

QString timelineDescription(const SessionTimeline& timeline, int segment, const NumberFormat& fmt) {
    if (segment < 1 || segment > timeline.count()) return {};
    const TimelineSegment& s = timeline.segments[segment - 1];
    QStringList lines;
    lines << "Segment " + QString::number(segment) + " of " + QString::number(timeline.count());
    QString time = "Time " + tenthsToTimeText(s.tenths, fmt).trimmed();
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
        const int decimals = s.startFrequency[c] < 0.1f || s.endFrequency[c] < 0.1f ? 3 : 1;
        lines << QString(names[c]) + " " + numberText(s.startFrequency[c], decimals, fmt) + " to " +
                     numberText(s.endFrequency[c], decimals, fmt) + " Hz, " +
                     percentText(s.startBrightness[c]) + " to " + percentText(s.endBrightness[c]) +
                     " %";
    }
    lines << (s.soundOn ? "Sound on" : "Sound off");
    for (const TimelineLoop& loop : timeline.loops)
        if (loop.first == segment)
            lines << "Loop of segments " + QString::number(loop.first) + " to " +
                         QString::number(loop.last) + ", repeated " +
                         QString::number(loop.repeats) + " times";
    return lines.join('\n');
}

} // namespace quorvel
