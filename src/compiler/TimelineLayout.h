#pragma once
// The timeline across a strip of pixels: which stretch of the played session it shows (zoomed
// and scrolled by the user), and what lies in it: a box for every play at least a pixel wide,
// exactly as wide as its share of the time shown; bands where shorter plays run together; and
// the loops' brackets, one row for each level of loops inside loops, labelled where the label
// fits. Every pass of a loop is drawn where it plays, so the strip reads as the session plays.

#include "compiler/SessionTimeline.h"

#include <QString>
#include <functional>
#include <vector>

namespace quorvel {

// Zooming in stops where a tenth of a second is this many pixels wide.
constexpr double MostPixelsPerTenth = 40;

// The stretch of the session the strip shows: `spanTenths` of played time from `startTenths`
// across `width` pixels.
class TimelineViewport {
  public:
    // A view of the whole session goes on showing it whole when the session changes; a zoomed
    // one keeps its scale and place as far as the new session allows.
    void setSession(double totalTenths);
    void setWidth(int width);
    // Zooms in (factor above 1) or out, keeping the time under x where it is.
    void zoomAround(double x, double factor);
    void scrollBy(double pixels);
    void scrollTo(double startTenths);
    void showWhole();

    bool showsWhole() const { return span_ >= total_; }
    double totalTenths() const { return total_; }
    double startTenths() const { return start_; }
    double spanTenths() const { return span_; }
    double endTenths() const { return start_ + span_; }
    int width() const { return width_; }
    double tenthsPerPixel() const;
    double xOf(double tenths) const;
    double tenthsAt(double x) const;

  private:
    void keepInSession();

    double total_ = 0;
    double start_ = 0;
    double span_ = 0;
    int width_ = 0;
    bool whole_ = true;
};

// One play drawn on its own, over the pixels left..right - 1.
struct TimelineBox {
    int segment = 0;
    int left = 0;
    int right = 0;
    int64_t startTenths = 0; // when this play begins
};

// Plays too short for a pixel each, drawn together over left..right - 1.
struct TimelineBand {
    int left = 0;
    int right = 0;
    TimelineColour colour;   // their light averaged over their time
    double soundShare = 0;   // the share of their time with the sound on
    double plays = 0;        // how many plays run together here
    std::vector<bool> holds; // by segment number: which segments are among them
};

// A loop over the time of all its passes, on its row (1 holds the outermost loops).
struct TimelineBracket {
    int row = 1;
    int left = 0;
    int right = 0;
    // The loop's first segment and repeat count; 0 where loops too short to tell apart are
    // drawn together.
    int loopStart = 0;
    int repeats = 0;
    std::vector<int> passEdges; // where one pass ends and the next begins, when far enough apart
    QString label;              // what fits: "repeat 3 = 4 passes", "x4" or nothing
    int labelLeft = 0;
};

struct TimelineLayout {
    std::vector<TimelineBox> boxes;        // in played order
    std::vector<TimelineBand> bands;       // in played order
    std::vector<TimelineBracket> brackets; // each row's in played order
    int rows = 0;
};

using TextWidth = std::function<int(const QString&)>;

TimelineLayout layoutTimeline(const SessionTimeline& timeline, const TimelineViewport& view,
                              const TextWidth& textWidth);
// When segment n first plays: in the session's own run, before any repetition.
int64_t firstPlayTenths(const SessionTimeline& timeline, int segment);

} // namespace quorvel
