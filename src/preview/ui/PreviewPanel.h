#pragma once
// The preview player's panel in the side area: Play, Pause and Stop, the speeds x1, x10 and x60,
// where the player is in the session, whether it is heard, and the light view.

#include <QGroupBox>

class QLabel;
class QPushButton;
class QRadioButton;

namespace quorvel {

class LightView;
class PreviewPlayer;

inline const QString NoAudioOutputText = "No audio output found: the player runs without sound.";
inline const QString AudioOutputLostText =
    "The audio output stopped: the player runs without sound.";

class PreviewPanel : public QGroupBox {
    Q_OBJECT
  public:
    PreviewPanel(PreviewPlayer& player, QWidget* parent = nullptr);

    LightView& lightView() { return *lightView_; }

  signals:
    // Play was pressed; the session is looked at before the player starts.
    void playRequested();
    // Close was pressed: the player stops and the panel hides.
    void closeRequested();

  private:
    void showState();
    void showPosition(double seconds);

    PreviewPlayer& player_;
    QPushButton* play_ = nullptr;
    QPushButton* pause_ = nullptr;
    QPushButton* stop_ = nullptr;
    QList<QRadioButton*> speeds_;
    QLabel* position_ = nullptr;
    QLabel* sound_ = nullptr;
    LightView* lightView_ = nullptr;
};

} // namespace quorvel
