#pragma once
// The preview's part of the window: the player panel with its light view, the Preview menu, the
// play cursor on the timeline, and File > Export Sound (WAV) with its progress panel. The player
// plays the session as it stands in the editor; after an edit it goes on with the edited session.

#include "preview/AudioOutput.h"
#include "preview/SoundExportJob.h"
#include "session/SessionState.h"
#include "session/Settings.h"
#include "session/WorkFiles.h"
#include "ui/WindowPart.h"

#include <QPointer>
#include <memory>

class QActionGroup;

namespace quorvel {

class ExportProgressPanel;
class Host;
class PreviewPanel;
class PreviewPlayer;
class PreviewSession;

struct PreviewPartContext {
    SessionState& session;
    WorkFiles& files;
    Settings& settings;
    Host& host;
};

class PreviewPart : public WindowPart {
    Q_OBJECT
  public:
    // Sound goes to the desktop's audio output unless QUORVEL_AUDIO is "none" in the environment.
    PreviewPart(const PreviewPartContext& context, QWidget* parent);
    ~PreviewPart() override;

    PreviewPlayer& player() { return *player_; }
    PreviewPanel& panel() { return *panel_; }
    // The export under way, if any.
    SoundExportJob* exportJob() const { return export_; }

  public slots:
    // The session was edited, opened or closed: the player takes it up at once when it plays.
    void sessionChanged();
    // A click on the timeline.
    void seek(double seconds);
    // Cancel Command (F2) ends an export too.
    void cancelExport();

  signals:
    // Where the cursor on the timeline goes; negative hides it.
    void cursorMoved(double seconds);

  private:
    void showPlayer();
    void play();
    void togglePlay();
    void closePlayer();
    void exportSound();
    void exportEnded();
    // The session as it now stands in the working copy.
    std::shared_ptr<const PreviewSession> currentSession() const;
    // Takes up the session if it changed since the player last did.
    void refreshPlayerSession();
    // The session can be played, or the user was told why not.
    bool checkPlayable(const PreviewSession& session, const QString& title);

    PreviewPartContext c_;
    std::unique_ptr<AudioOutput> output_;
    PreviewPlayer* player_ = nullptr;
    PreviewPanel* panel_ = nullptr;
    ExportProgressPanel* exportPanel_ = nullptr;
    QPointer<SoundExportJob> export_;
    QAction* exportAction_ = nullptr;
    QActionGroup* speedGroup_ = nullptr;
    bool sessionStale_ = true;
};

} // namespace quorvel
