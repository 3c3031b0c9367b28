/*
 * Lays the played session out across the viewport's pixels. LayoutWalker walks the runs of
 * `played` recursively, starting from the session's own run and visiting only the loop passes that
 * overlap the view. A play at least a pixel wide becomes a box; a shorter one joins the open band,
 * which closes once it is BandPixels wide or when a box follows, so boxes and bands come out in
 * played order. Loop brackets go on rows offset by each nested run's row, and narrow ones merge
 * into a touching merged bracket on the same row. TimelineViewport clamps its start and span back
 * inside the session after every change.
 */
#include "compiler/TimelineLayout.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// A band ends once it is this wide, so a long stretch of short plays still shows how its light
// changes along it.
constexpr double BandPixels = 4;
// Narrower loops are drawn together as one line on their row.
constexpr double BracketPixels = 3;
// Passes closer together than this are not marked one by one.
constexpr double PassMarkPixels = 4;
constexpr int LabelMargin = 3;

// The open band and each row's last bracket live for one layout and carry across the recursive
// walk, from a run into its nested runs.
class LayoutWalker {
  public:
    LayoutWalker(const SessionTimeline& timeline, const TimelineViewport& view,
                 const TextWidth& textWidth)
        : t_(timeline), v_(view), textWidth_(textWidth) {}

    TimelineLayout run() {
        out_.rows = t_.loopRows();
        // Indexed by row number, with 0 unused; place grows it if a row goes past loopRows.
        lastOnRow_.assign(out_.rows + 1, -1);
        // With no segments, width or played time there is nothing to draw, but the layout still
        // reports its rows.
        if (t_.count() == 0 || v_.width() <= 0 || t_.played.totalTenths() <= 0) return out_;
        walkRun(0, 0, 0);
        // A band still open after the last play would otherwise be lost.
        flushBand();
        return out_;
    }

  private:
    int pixel(double x) const {
        // Clamping to a pixel past either edge before rounding keeps far-off positions of a deep
        // zoom within int range while leaving them off-screen.
        return static_cast<int>(std::lround(std::clamp(x, -1.0, v_.width() + 1.0)));
    }

    void walkRun(int run, int64_t base, int baseRow) {
        const PlayedRun& r = t_.played.run(run);
        if (r.items.empty()) return;
        const double viewEnd = v_.endTenths();
        // Starts at the item the played runs give for the view's start, measured from this run's
        // base, so the plays before the view are skipped.
        const int first = t_.played.itemAt(run, static_cast<int64_t>(v_.startTenths()) - base);
        for (size_t i = first; i < r.items.size(); ++i) {
            const PlayedItem& item = r.items[i];
            const int64_t start = base + item.startTenths;
            // A loop's bracket spans from the item that opened it to the end of its repetitions;
            // bracket itself drops those wholly outside the view.
            if (item.repeatsLoop())
                bracket(item, base + r.items[item.opened].startTenths, start, baseRow);
            if (double(start) >= viewEnd) continue; // later brackets may still begin in view
            if (item.repeatsLoop())
                repeats(item, start, baseRow);
            else
                play(item, start);
        }
    }

    void play(const PlayedItem& item, int64_t start) {
        const double x0 = v_.xOf(double(start));
        const double x1 = v_.xOf(double(start + item.tenths));
        if (x1 - x0 >= 1) {
            // Closing the open band first keeps bands and boxes in played order.
            flushBand();
            out_.boxes.push_back({item.segment, pixel(x0), pixel(x1), start});
            return;
        }
        // Segment numbers count from 1, so the segment's data sits at item.segment - 1.
        band_.addPlay(t_.segments[item.segment - 1], item.segment, double(item.tenths));
        extendBand(start, start + item.tenths);
    }

    void repeats(const PlayedItem& item, int64_t start, int baseRow) {
        const PlayedRun& body = t_.played.run(item.body);
        if (body.tenths <= 0) return;
        if (double(body.tenths) / v_.tenthsPerPixel() < 1) {
            // Every pass is under a pixel: the repetitions are one band, and the loops inside
            // them one line on each of their rows.
            band_.addRepeated(t_.runLooks[item.body], item.repeats);
            extendBand(start, start + item.tenths);
            const int left = pixel(v_.xOf(double(start)));
            const int right = pixel(v_.xOf(double(start + item.tenths)));
            for (int row = 1; row <= body.rows; ++row)
                mergeBracket(baseRow + item.bodyRow + row, left, right);
            return;
        }
        // Pass numbers under the view's edges: a body of 100 tenths repeated from 1000 with the
        // view at 1250..1480 gives 2.5 and 4.8, so passes 2 to 4 are walked, fewer if the repeats
        // end sooner.
        const double from = (v_.startTenths() - double(start)) / double(body.tenths);
        const double to = (v_.endTenths() - double(start)) / double(body.tenths);
        const int64_t firstPass = std::max<int64_t>(0, static_cast<int64_t>(std::floor(from)));
        const int64_t lastPass =
            std::min<int64_t>(item.repeats - 1, static_cast<int64_t>(std::floor(to)));
        for (int64_t pass = firstPass; pass <= lastPass; ++pass)
            walkRun(item.body, start + pass * body.tenths, baseRow + item.bodyRow);
    }

    void bracket(const PlayedItem& item, int64_t opened, int64_t repeatsStart, int baseRow) {
        const int64_t end = repeatsStart + item.tenths;
        // Loops wholly before or after the view add nothing.
        if (double(end) <= v_.startTenths() || double(opened) >= v_.endTenths()) return;
        const int row = baseRow + item.row;
        const double x0 = v_.xOf(double(opened));
        const double x1 = v_.xOf(double(end));
        // A loop under BracketPixels wide gets no label or pass marks and goes to mergeBracket.
        if (x1 - x0 < BracketPixels) {
            mergeBracket(row, pixel(x0), pixel(x1));
            return;
        }
        TimelineBracket b;
        b.row = row;
        b.left = pixel(x0);
        b.right = pixel(x1);
        b.loopStart = item.loopStart;
        b.repeats = item.repeats;
        const double pass = double(t_.played.run(item.body).tenths);
        // Edges sit at repeatsStart + k * pass for k from 0 to repeats - 1, the first at the end
        // of the first pass: a pass of 50 from 200 with 3 repeats marks 200, 250 and 300, and the
        // bracket ends at 350. Only edges inside the view are kept.
        if (pass / v_.tenthsPerPixel() >= PassMarkPixels) {
            const double from = std::ceil((v_.startTenths() - double(repeatsStart)) / pass);
            const double to = std::floor((v_.endTenths() - double(repeatsStart)) / pass);
            for (double k = std::max(0.0, from); k <= std::min(double(item.repeats - 1), to); ++k)
                b.passEdges.push_back(pixel(v_.xOf(double(repeatsStart) + k * pass)));
        }
        // The label stays in the part of the bracket in view, so it scrolls along with it.
        const int shownLeft = std::max(b.left, 0);
        // The room is the visible part of the bracket minus a margin on each side; the long text
        // is tried before the short one, and the label stays empty if neither fits.
        const int room = std::min(b.right, v_.width()) - shownLeft - 2 * LabelMargin;
        for (const QString& text : {loopPassesText(b.repeats), loopPassesShortText(b.repeats)})
            if (textWidth_(text) <= room) {
                b.label = text;
                break;
            }
        b.labelLeft = shownLeft + LabelMargin;
        place(std::move(b));
    }

    void mergeBracket(int row, int left, int right) {
        // A bracket that rounds to no pixels draws nothing.
        if (right <= left) return;
        if (row < int(lastOnRow_.size()) && lastOnRow_[row] >= 0) {
            TimelineBracket& last = out_.brackets[lastOnRow_[row]];
            // Only a merged bracket (loopStart 0) is widened, and only when this one starts no
            // more than a pixel past its right edge, so a labelled loop is never stretched.
            if (last.loopStart == 0 && left <= last.right + 1) {
                last.right = std::max(last.right, right);
                return;
            }
        }
        TimelineBracket merged;
        merged.row = row;
        merged.left = left;
        merged.right = right;
        place(std::move(merged));
    }

    void place(TimelineBracket b) {
        // Rows beyond those counted at the start grow the index on demand.
        if (b.row >= int(lastOnRow_.size())) lastOnRow_.resize(b.row + 1, -1);
        lastOnRow_[b.row] = static_cast<int>(out_.brackets.size());
        out_.brackets.push_back(std::move(b));
    }

    void extendBand(int64_t from, int64_t to) {
        // A band opens where its first play starts and ends where the latest one ends.
        if (!bandOpen_) bandStart_ = from;
        bandOpen_ = true;
        bandEnd_ = to;
        if (v_.xOf(double(bandEnd_)) - v_.xOf(double(bandStart_)) >= BandPixels) flushBand();
    }

    void flushBand() {
        if (!bandOpen_) return;
        bandOpen_ = false;
        // band_ is reset before any early return so the next band starts empty.
        TimelineRunLook look = std::move(band_);
        band_ = {};
        const int left = pixel(v_.xOf(double(bandStart_)));
        const int right = pixel(v_.xOf(double(bandEnd_)));
        // A band that rounds to no pixels is dropped along with everything it held.
        if (right <= left) return;
        // Sized count + 1 so it can be indexed by segment number from 1.
        look.holds.resize(t_.count() + 1, false);
        // At least one tenth, so the averages never divide by zero.
        const double tenths = std::max(1.0, double(bandEnd_ - bandStart_));
        // Each channel is summed as brightness times tenths, so dividing by the band's time
        // averages it: 4 tenths at red 200 and 6 at red 50 sum to 1100 over 10 tenths, giving red
        // 110.
        const auto level = [&](int c) {
            return static_cast<uint8_t>(std::clamp(std::lround(look.light[c] / tenths), 0L, 255L));
        };
        out_.bands.push_back({left,
                              right,
                              {level(0), level(1), level(2)},
                              look.soundTenths / tenths,
                              look.plays,
                              std::move(look.holds)});
    }

    const SessionTimeline& t_;
    const TimelineViewport& v_;
    const TextWidth& textWidth_;
    TimelineLayout out_;
    std::vector<int> lastOnRow_; // the last bracket placed on each row
    TimelineRunLook band_;       // what the open band holds so far
    bool bandOpen_ = false;
    int64_t bandStart_ = 0;
    int64_t bandEnd_ = 0;
};

} // namespace

void TimelineViewport::setSession(double totalTenths) {
    // A negative total counts as an empty session.
    total_ = std::max(0.0, totalTenths);
    if (whole_) {
        start_ = 0;
        span_ = total_;
    }
    keepInSession();
}

void TimelineViewport::setWidth(int width) {
    width_ = std::max(0, width);
    keepInSession();
}

void TimelineViewport::zoomAround(double x, double factor) {
    if (total_ <= 0 || width_ <= 0 || factor <= 0) return;
    // The time under x before the zoom; start_ is then set to keep it under x.
    const double fixed = tenthsAt(x);
    // The narrowest span puts MostPixelsPerTenth pixels on a tenth, e.g. 20 tenths across 800
    // pixels, and is never more than the session.
    const double least = std::min(total_, width_ / MostPixelsPerTenth);
    span_ = std::clamp(span_ / factor, least, total_);
    start_ = fixed - x * span_ / width_;
    whole_ = span_ >= total_;
    // Near either end the clamp moves start, so the time under x can shift.
    keepInSession();
}

void TimelineViewport::scrollBy(double pixels) {
    scrollTo(start_ + pixels * tenthsPerPixel());
}

void TimelineViewport::scrollTo(double startTenths) {
    start_ = startTenths;
    keepInSession();
}

void TimelineViewport::showWhole() {
    whole_ = true;
    // setSession with the current total resets start to 0 and the span to the total.
    setSession(total_);
}

void TimelineViewport::keepInSession() {
    if (whole_) span_ = total_;
    // The span is capped before start is clamped so the upper bound total - span is never
    // negative.
    span_ = std::min(span_, total_);
    start_ = std::clamp(start_, 0.0, total_ - span_);
}

double TimelineViewport::tenthsPerPixel() const {
    // Falls back to 1 with no width or span, so xOf and tenthsAt never divide by zero.
    return width_ > 0 && span_ > 0 ? span_ / width_ : 1;
}

double TimelineViewport::xOf(double tenths) const {
    return (tenths - start_) / tenthsPerPixel();
}

double TimelineViewport::tenthsAt(double x) const {
    return start_ + x * tenthsPerPixel();
}

TimelineLayout layoutTimeline(const SessionTimeline& timeline, const TimelineViewport& view,
                              const TextWidth& textWidth) {
    return LayoutWalker(timeline, view, textWidth).run();
}

int64_t firstPlayTenths(const SessionTimeline& timeline, int segment) {
    // Only the session run's own items are searched; a segment not found there gives 0, the same
    // as one playing at the very start.
    for (const PlayedItem& item : timeline.played.session().items)
        if (item.segment == segment) return item.startTenths;
    return 0;
}

} // namespace quorvel
