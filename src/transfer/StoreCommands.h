#pragma once
// The menu commands that put sessions into the unit and take them out: "Upload Session to
// Quorvel", "Upload Album of sessions to Quorvel", the store panel's choices (append, overwrite,
// cancel, include file), "Archive Quorvel Sessions" and "Restore Archived Sessions". They ask the
// user through the Host and leave what the window shows in TransferState.

#include "compiler/CompileSegment.h"
#include "session/Settings.h"
#include "transfer/TransferSettings.h"
#include "transfer/UnitTransfer.h"

#include <QDateTime>

namespace quorvel {

// The store panel "fraProgFLASH" and the progress panel "fraUpload" as the window shows them.
struct TransferState {
    bool albumMode = false;
    bool storePanelVisible = false;
    bool storeButtonsEnabled = true;
    TransferSettings options; // the "Verify after storing" check box
    TransferProgress progress;
    bool busy = false;
};

// Choices of the store panel ("cmdPF").
enum class StoreChoice { Append = 0, Overwrite = 1, Cancel = 2, IncludeFile = 3 };

struct StoreHooks {
    // Closes the open session before an upload picks its files; true when one was open and is
    // to be reopened afterwards.
    std::function<bool()> closeSession;
    std::function<void()> reopenSession;
    std::function<void()> hideEditorPanels;
    std::function<void()> refresh; // the panels changed
    // Today's date and time for the include file.
    std::function<QDateTime()> now;
};

class StoreCommands {
  public:
    StoreCommands(TransferState& state, const TransferContext& context, Settings& settings,
                  CompileBuffer& uploadBuffer, std::function<CompileSettings()> compileSettings,
                  StoreHooks hooks);

    void uploadSession();
    void uploadAlbum();
    // "Program X-FLASH": reads the unit's table and shows the store panel.
    bool showStorePanel();
    void runStoreChoice(StoreChoice choice);
    void archiveSessions();
    void restoreSessions();
    void setVerifyAfterStoring(bool verify);

    UnitTransfer& unit() { return unit_; }

  private:
    enum class ArchiveAnswer { Archived, Declined, Cancelled, Failed };
    // The erase warning, and the archive when the user answers Yes (always Yes with `archive`).
    ArchiveAnswer offerArchive(bool archiveWithoutAsking);
    std::optional<UploadPlan> buildUpload(bool append);
    void runChoice(StoreChoice choice);
    void refresh();

    TransferState& s_;
    TransferContext c_;
    Settings& settings_;
    CompileBuffer& uploadBuffer_;
    std::function<CompileSettings()> compileSettings_;
    StoreHooks hooks_;
    UnitTransfer unit_;
    bool archiveOnly_ = false;
    bool archiveAnswerYes_ = false;
    bool reopenAfterUpload_ = false;
    QString lastAlbum_; // the album (or one-line album) of the last image built
};

} // namespace quorvel
