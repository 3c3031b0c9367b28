/*
 * setState keeps only the newest state in pending_ and arms a single-shot timer. refresh copies
 * pending_ into shown_ at most once per RefreshMilliseconds. channelText and paintEvent read only
 * shown_, so a burst of calls to setState yields at most one redraw per interval. Each channel row
 * holds a swatch, a trace box and a line of text.
 */
#include "preview/ui/LightView.h"

#include "preview/LightLook.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace quorvel {

namespace {

constexpr int RowHeight = 30;
constexpr int SwatchWidth = 30;
constexpr int TraceWidth = 90;
constexpr int TracePoints = 90;

// Indexed by channel number, in the order the rows are drawn top to bottom.
const char* const ChannelNames[] = {"Red", "Green", "Blue", "White"};
const QColor FullColours[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255),
                              QColor(255, 255, 255)};
const QColor TraceColours[] = {QColor(170, 20, 20), QColor(10, 120, 40), QColor(20, 50, 180),
                               QColor(80, 80, 80)};

QString waveformName(Waveform w) {
    switch (w) {
    case Waveform::Square:
        return "square";
    case Waveform::Triangle:
        return "triangle";
    case Waveform::User:
        return "user (as sine)";
    default:
        return "sine";
    }
}

// Scales the channel's full colour by its light: red at 0.5 gives half-bright red.
QColor swatchColour(int channel, double light) {
    const QColor& full = FullColours[channel];
    return QColor::fromRgbF(float(full.redF() * light), float(full.greenF() * light),
                            float(full.blueF() * light));
}

} // namespace

LightView::LightView(QWidget* parent) : QWidget(parent) {
    setObjectName("lightView");
    refresh_.setSingleShot(true);
    connect(&refresh_, &QTimer::timeout, this, &LightView::refresh);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize LightView::sizeHint() const {
    return {SwatchWidth + TraceWidth + 180, LightChannels * RowHeight};
}

void LightView::setState(const PlayState& state) {
    pending_ = state;
    if (refresh_.isActive()) return;
    // The first change after a quiet spell shows at once; the next waits its turn.
    const qint64 since = sinceRefresh_.isValid() ? sinceRefresh_.elapsed() : RefreshMilliseconds;
    refresh_.start(static_cast<int>(std::max<qint64>(0, RefreshMilliseconds - since)));
}

void LightView::refresh() {
    // An unchanged segment and unchanged channel values skip the redraw without restarting
    // sinceRefresh_, so a real change after that can still show at once.
    if (pending_.play.segment == shown_.play.segment && pending_.channels == shown_.channels)
        return;
    shown_ = pending_;
    sinceRefresh_.start();
    update();
    emit refreshed();
}

QString LightView::channelText(int c) const {
    const ChannelValues& v = shown_.channels[c];
    const QString name = ChannelNames[c];
    // Segment 0 gets the bare name, with no "off".
    if (shown_.play.segment == 0) return name;
    if (!v.active) return name + " off";
    // Two decimals below 10 Hz, one from there up: 7.5 Hz reads "7.50", 40 Hz reads "40.0".
    const int decimals = v.frequency < 10 ? 2 : 1;
    return name + " " + QString::number(v.frequency, 'f', decimals) + " Hz " +
           waveformName(v.waveform) + ", " + QString::number(std::lround(meanLight(v) * 100)) +
           " %";
}

void LightView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor frame = palette().color(QPalette::Mid);
    for (int c = 0; c < LightChannels; ++c) {
        const ChannelValues& v = shown_.channels[c];
        const bool lit = shown_.play.segment != 0 && v.active;
        const int top = c * RowHeight + 2;
        const int h = RowHeight - 4;
        const QRect swatch(0, top, SwatchWidth, h);
        // An unlit swatch is hatched, not blank: a plain white box would read as the white
        // channel at full light.
        if (lit)
            p.fillRect(swatch, swatchColour(c, meanLight(v)));
        else
            p.fillRect(swatch, QBrush(palette().color(QPalette::Mid), Qt::BDiagPattern));
        p.setPen(frame);
        p.drawRect(swatch.adjusted(0, 0, -1, -1));

        const QRect trace(SwatchWidth + 6, top, TraceWidth, h);
        p.drawRect(trace.adjusted(0, 0, -1, -1));
        if (lit) {
            // Two cycles sampled at 90 points; each level 0..1 maps from 2 px above the box's
            // bottom up to 2 px below its top.
            const std::vector<double> levels = lightTrace(v, TracePoints, 2);
            QPainterPath path;
            for (int i = 0; i < TracePoints; ++i) {
                // Point 0 sits just inside the left edge and point 89 just inside the right,
                // spacing the points evenly across the box.
                const QPointF at(trace.left() + 1 +
                                     (trace.width() - 3) * double(i) / (TracePoints - 1),
                                 trace.bottom() - 2 - (trace.height() - 4) * levels[i]);
                if (i == 0)
                    path.moveTo(at);
                else
                    path.lineTo(at);
            }
            p.setPen(QPen(TraceColours[c], 1.5));
            p.drawPath(path);
        }

        // An unlit row's text is drawn in the placeholder colour, so it reads as inactive.
        p.setPen(palette().color(lit ? QPalette::WindowText : QPalette::PlaceholderText));
        const QRect text(trace.right() + 8, top, width() - trace.right() - 8, h);
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, channelText(c));
    }
}

} // namespace quorvel
