#pragma once
// The menu commands that put sessions into the unit and take them out: "Upload Session to
// Quorvel", "Upload Album of sessions to Quorvel", the store panel's choices (append, overwrite,
// cancel, include file), "Archive Quorvel Sessions" and "Restore Archived Sessions". Each runs as
// one job on the unit's job slot; what the window shows of them is in TransferState, and
// changed() says when it changed.

#include "compiler/CompileSegment.h"
#include "link/UnitJobSlot.h"
#include "session/SessionCommands.h"
#include "session/Settings.h"
#include "transfer/SessionTableJob.h"
#include "transfer/TransferSettings.h"
#include "transfer/UploadBuilder.h"

#include <QDateTime>
#include <QObject>

namespace quorvel {

struct TransferContext {
    Host& host;
    Link& link;
    const AppFolder& folder;
};

// The progress panel "fraUpload": its caption and the bar prgbUpload (0..100).
struct TransferProgress {
    bool visible = false;
    QString caption;
    int percent = 0;
};

// The store panel "fraProgFLASH" and the progress panel "fraUpload" as the window shows them.
struct TransferState {
    bool albumMode = false;
    bool storePanelVisible = false;
    bool storeButtonsEnabled = true;
    TransferSettings options; // the "Verify after storing" check box
    TransferProgress progress;
    SessionTable table; // the unit's table as last read
};

// What an upload takes, as the user chose it: the album (or the session itself), its session
// files and the folder it was chosen in.
struct UploadSource {
    QString album;
    QStringList lines;
    QString folder;
};

// Choices of the store panel ("cmdPF").
enum class StoreChoice { Append = 0, Overwrite = 1, Cancel = 2, IncludeFile = 3 };

class StoreCommands : public QObject {
    Q_OBJECT
  public:
    StoreCommands(TransferState& state, const TransferContext& context, Settings& settings,
                  SessionCommands& sessions, CompileBuffer& uploadBuffer,
                  std::function<CompileSettings()> compileSettings, UnitJobSlot& slot,
                  QObject* parent = nullptr);

    void uploadSession();
    void uploadAlbum();
    // "Program X-FLASH": reads the unit's table and shows the store panel.
    void showStorePanel();
    void runStoreChoice(StoreChoice choice);
    void archiveSessions();
    void restoreSessions();
    void setVerifyAfterStoring(bool verify);
    // Today's date and time for the include file (tests set their own).
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

  signals:
    void changed();
    // A job of these commands started on the unit's slot; its progress may be shown.
    void jobStarted(Job* job);

  private:
    // Runs the job on the slot, showing its progress; `after` runs once it has ended.
    void run(Job* job, std::function<void(Job::Result)> after = {});
    // A table read that keeps what it found in the state; owned by `parent` (or these commands).
    SessionTableJob* readTable(QObject* parent = nullptr);
    // The session to upload: the open one when the user takes it, else one from the dialog.
    std::optional<QString> chooseSessionFile();
    std::optional<UploadSource> chooseUploadSource();
    std::optional<UploadPlan> buildUpload(bool append);
    // After an upload that ended early: the unit's table is read again and the panel shown.
    void readTableAgain();
    // The overwrite's erase warning, asked before anything is sent: the path to archive the
    // stored sessions to, an empty path for No, nothing for Cancel.
    std::optional<QString> askArchiveFirst();
    // The archive's path from the name chosen; its folder is remembered for the next one.
    QString archivePathFrom(const QString& chosen);
    FileDialogRequest archiveDialog() const;
    void writeIncludeFile();
    void endChoice();

    TransferState& s_;
    TransferContext c_;
    Settings& settings_;
    SessionCommands& sessions_;
    CompileBuffer& uploadBuffer_;
    std::function<CompileSettings()> compileSettings_;
    UnitJobSlot& slot_;
    std::optional<QString> reopenPath_; // the session file closed for the upload
    QString lastAlbum_;                 // the album (or one-line album) of the last image built
};

} // namespace quorvel
