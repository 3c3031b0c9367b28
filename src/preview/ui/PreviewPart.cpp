/*
 * Ties the preview player, its panel and the export progress panel to the Preview and File menus
 * and to the timeline cursor. The player works on a PreviewSession built from the working copy. An
 * edit only marks that session stale, and it is rebuilt when the player is running or shown, or
 * when the user plays or seeks. Export Sound builds its own session, checks that it plays and fits
 * a WAV file, and asks for a .wav name. It then runs one SoundExportJob at a time; when the job
 * finishes, the menu entry comes back and the outcome is reported.
 */
#include "preview/ui/PreviewPart.h"

#include "platform/Host.h"
#include "preview/PreviewPlayer.h"
#include "preview/SoundExportJob.h"
#include "preview/WavFile.h"
#include "preview/ui/DesktopAudioOutput.h"
#include "preview/ui/ExportProgressPanel.h"
#include "preview/ui/PreviewPanel.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>

namespace quorvel {

namespace {

const QString ExportSoundTitle = "Export Sound";
const QString PreviewTitle = "Preview";

// The variable must be exactly "none" to get a SilentOutput; any other value, or no variable at
// all, gives the desktop output.
std::unique_ptr<AudioOutput> audioOutputFor(Host& host) {
    if (host.environment("QUORVEL_AUDIO").value_or(QString()) == "none")
        return std::make_unique<SilentOutput>();
    return std::make_unique<DesktopAudioOutput>();
}

} // namespace

PreviewPart::PreviewPart(const PreviewPartContext& context, QWidget* parent)
    : WindowPart(parent), c_(context), output_(audioOutputFor(c_.host)) {
    player_ = new PreviewPlayer(*output_, this);
    panel_ = new PreviewPanel(*player_, parent);
    panel_->hide();
    // The player goes on while other panels come and go; its Close button stops it.
    addSidePanel(panel_, false);
    exportPanel_ = new ExportProgressPanel(parent);
    addSidePanel(exportPanel_, false);
    connect(panel_, &PreviewPanel::playRequested, this, &PreviewPart::play);
    connect(panel_, &PreviewPanel::closeRequested, this, &PreviewPart::closePlayer);
    connect(exportPanel_, &ExportProgressPanel::cancelled, this, &PreviewPart::cancelExport);

    // Stopped at the start, the cursor goes; a stopped player moved by a click shows where Play
    // will start.
    const auto followCursor = [this] {
        // Example: stopped at 0 gives -1, which hides the cursor; stopped at 12.5 s after a click,
        // or playing or paused anywhere, gives the position.
        const bool atRest =
            player_->state() == PreviewPlayer::State::Stopped && player_->position() <= 0;
        emit cursorMoved(atRest ? -1 : player_->position());
    };
    // Both a move and a change of state rerun the check, since either can change its outcome.
    connect(player_, &PreviewPlayer::moved, this, followCursor);
    connect(player_, &PreviewPlayer::stateChanged, this, followCursor);

    exportAction_ = addMenuAction("mnuExportSound");
    connect(exportAction_, &QAction::triggered, this, &PreviewPart::exportSound);
    connect(addMenuAction("mnuPreviewPlayer"), &QAction::triggered, this, &PreviewPart::showPlayer);
    connect(addMenuAction("mnuPreviewPlay"), &QAction::triggered, this, &PreviewPart::togglePlay);
    connect(addMenuAction("mnuPreviewStop"), &QAction::triggered, player_, &PreviewPlayer::stop);
    speedGroup_ = new QActionGroup(this);
    for (const int speed : PreviewPlayer::Speeds) {
        QAction* a = addMenuAction("mnuPreviewSpeed" + QString::number(speed));
        a->setData(speed);
        speedGroup_->addAction(a);
        connect(a, &QAction::triggered, player_, [this, speed] { player_->setSpeed(speed); });
    }
    const auto showSpeed = [this] {
        for (QAction* a : speedGroup_->actions())
            a->setChecked(a->data().toInt() == player_->speed());
    };
    connect(player_, &PreviewPlayer::stateChanged, this, showSpeed);
    // Called once here so the entry for the player's starting speed is checked before any state
    // change.
    showSpeed();
}

// output_ is destroyed after this body, and the player only when the QObject base deletes its
// children, so the output is stopped first.
PreviewPart::~PreviewPart() {
    // The output goes before the player it pulls from.
    output_->stop();
}

std::shared_ptr<const PreviewSession> PreviewPart::currentSession() const {
    return std::make_shared<const PreviewSession>(
        c_.files.working().readFirst(c_.session.segmentCount), c_.session.normalizeOptions());
}

void PreviewPart::sessionChanged() {
    sessionStale_ = true;
    // A stopped player behind a hidden panel keeps its old session; the stale flag makes the next
    // showPlayer, play or seek take up the edit.
    if (player_->state() != PreviewPlayer::State::Stopped || !panel_->isHidden())
        refreshPlayerSession();
}

void PreviewPart::refreshPlayerSession() {
    if (!sessionStale_) return;
    sessionStale_ = false;
    player_->setSession(currentSession());
}

bool PreviewPart::checkPlayable(const PreviewSession& session, const QString& title) {
    if (session.playable()) return true;
    c_.host.message(session.problem(), Buttons::Ok, Icon::Warning, title);
    return false;
}

void PreviewPart::showPlayer() {
    refreshPlayerSession();
    panel_->show();
}

void PreviewPart::play() {
    emit aboutToAct();
    refreshPlayerSession();
    // The check runs on the session the refresh just brought up to date; an unplayable session
    // leaves the panel as it was and does not start playback.
    if (!checkPlayable(*player_->session(), PreviewTitle)) return;
    panel_->show();
    player_->play();
}

void PreviewPart::togglePlay() {
    if (player_->state() == PreviewPlayer::State::Playing)
        player_->pause();
    else
        play();
}

void PreviewPart::closePlayer() {
    player_->stop();
    panel_->hide();
}

void PreviewPart::seek(double seconds) {
    refreshPlayerSession();
    player_->seek(seconds);
}

void PreviewPart::exportSound() {
    emit aboutToAct();
    // export_ is a QPointer, so a job already deleted reads as none; while a job runs, a second
    // request does nothing.
    if (export_) return;
    // The export builds its own fresh session rather than using the player's, so it is current
    // even when the player's session is stale.
    const auto session = currentSession();
    if (!checkPlayable(*session, ExportSoundTitle)) return;
    if (!fitsInWav(SessionSynth(session, DefaultSampleRate).totalFrames())) {
        c_.host.message("The sound of this session would take more than the 4 GiB a WAV file can "
                        "hold.\nWrite it in parts with quorvel-cli render --from and --to.",
                        Buttons::Ok, Icon::Warning, ExportSoundTitle);
        return;
    }
    FileDialogRequest request;
    request.save = true;
    request.filter = "Sound file (*.wav)|*.wav";
    request.defaultExtension = "wav";
    request.title = ExportSoundTitle;
    request.overwritePrompt = true;
    if (c_.session.sessionName.isEmpty())
        request.initialFolder = c_.settings.dialogFolders[1];
    else
        request.initialFolder = QFileInfo(c_.session.currentFile).absolutePath() + "/" +
                                c_.session.sessionName + ".wav";
    const auto chosen = c_.host.fileDialog(request);
    if (!chosen) return;
    // Only a sound file's name: a session or working file typed in the box is never replaced.
    if (!chosen->endsWith(".wav", Qt::CaseInsensitive)) {
        c_.host.message("A sound file's name ends in .wav; nothing was written.", Buttons::Ok,
                        Icon::Warning, ExportSoundTitle);
        return;
    }
    export_ = new SoundExportJob(session, DefaultSampleRate, *chosen, this);
    connect(export_, &Job::progressed, exportPanel_,
            [this](const QString&, int percent) { exportPanel_->setProgress(percent); });
    connect(export_, &Job::finished, this, &PreviewPart::exportEnded);
    exportPanel_->setProgress(0);
    exportPanel_->show();
    exportAction_->setEnabled(false);
    export_->start();
}

void PreviewPart::exportEnded() {
    exportPanel_->hide();
    exportAction_->setEnabled(true);
    // export_ is cleared before the result is reported, so a new export can start while the
    // messages below are shown.
    SoundExportJob* job = export_;
    export_ = nullptr;
    if (!job) return;
    switch (job->result()) {
    case Job::Result::Done:
        c_.host.status(job->text(), 5);
        break;
    case Job::Result::Failed:
        c_.host.ask(job->text(), Buttons::Ok, Icon::Warning, ExportSoundTitle, [](Answer) {});
        break;
    case Job::Result::Cancelled:
        c_.host.status("Export Sound cancelled: no file was written.", 5);
        break;
    }
    // deleteLater, because this runs from the job's own finished signal and deleting it now would
    // destroy the sender during its emission.
    job->deleteLater();
}

void PreviewPart::cancelExport() {
    if (export_) export_->cancel();
}

} // namespace quorvel
