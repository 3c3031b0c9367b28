#pragma once
// The light view of the preview player: for each LED channel a swatch of the brightness the eye
// takes in, its frequency and waveform in words, and a trace of two cycles of its light drawn
// whatever the frequency. It is kept calm for photosensitive users: what it shows changes at
// most once in RefreshMilliseconds (under three times a second), however often it is told, and
// a swatch shows the channel's mean light, never the flicker itself.

#include "preview/PreviewSession.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace quorvel {

class LightView : public QWidget {
    Q_OBJECT
  public:
    static constexpr int RefreshMilliseconds = 400;

    explicit LightView(QWidget* parent = nullptr);

    // What is playing now; shown at the next refresh.
    void setState(const PlayState& state);
    // What is shown.
    const PlayState& shown() const { return shown_; }
    // The text of a channel's row ("Red 10.00 Hz square, 50 %").
    QString channelText(int channel) const;

    QSize sizeHint() const override;

  signals:
    // What is shown changed (once per refresh at most).
    void refreshed();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh();

    PlayState pending_;
    PlayState shown_;
    QTimer refresh_;
    QElapsedTimer sinceRefresh_;
};

} // namespace quorvel
