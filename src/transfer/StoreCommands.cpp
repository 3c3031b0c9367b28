#include "transfer/StoreCommands.h"

#include "platform/LocalFile.h"
#include "session/SessionFiles.h"
#include "transfer/Album.h"
#include "transfer/RestorePlan.h"
#include "transfer/UploadTexts.h"
#include "transfer/UploadWorkFiles.h"

#include <QDir>
#include <QFileInfo>

namespace quorvel {

namespace {

const QString EraseWarning = "All exisiting session data will be erased.\n"
                             "Do you wish to save a copy of the existing sessions\n"
                             "before they are erased? If so then select <Yes>.\n"
                             "To continue without saving any data select <No>.\n"
                             "To stop the erasure of any sessions select <Cancel>.";
const QString ArchiveFilter = "Quorvel Archived Session (*.QVk)|*.QVk";

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

// The commands wait by yielding, so the user can choose another one meanwhile; it is refused
// until the first has finished.
class BusyGuard {
  public:
    explicit BusyGuard(bool& busy) : busy_(busy), entered_(!busy) { busy_ = true; }
    ~BusyGuard() {
        if (entered_) busy_ = false;
    }
    bool entered() const { return entered_; }

  private:
    bool& busy_;
    bool entered_;
};

} // namespace

StoreCommands::StoreCommands(TransferState& state, const TransferContext& context,
                             Settings& settings, CompileBuffer& uploadBuffer,
                             std::function<CompileSettings()> compileSettings, StoreHooks hooks)
    : s_(state), c_(context), settings_(settings), uploadBuffer_(uploadBuffer),
      compileSettings_(std::move(compileSettings)), hooks_(std::move(hooks)), unit_(context) {
    unit_.onProgress = [this](const TransferProgress& p) {
        s_.progress = p;
        refresh();
    };
}

void StoreCommands::refresh() {
    if (hooks_.refresh) hooks_.refresh();
}

void StoreCommands::setVerifyAfterStoring(bool verify) {
    s_.options.verifyAfterStoring = verify;
    saveTransferSettings(c_.folder, s_.options);
}

void StoreCommands::uploadSession() {
    if (s_.busy) return;
    if (hooks_.hideEditorPanels) hooks_.hideEditorPanels();
    s_.albumMode = false;
    showStorePanel();
}

void StoreCommands::uploadAlbum() {
    if (s_.busy) return;
    if (hooks_.hideEditorPanels) hooks_.hideEditorPanels();
    s_.albumMode = true;
    showStorePanel();
}

bool StoreCommands::showStorePanel() {
    const BusyGuard guard(s_.busy);
    if (!guard.entered() || !unit_.readSessionTable()) return false;
    if (!archiveOnly_) {
        s_.storePanelVisible = true;
        refresh();
    }
    return true;
}

std::optional<UploadPlan> StoreCommands::buildUpload(bool append) {
    FileDialogRequest request;
    request.fileMustExist = true;
    request.initialFolder = settings_.dialogFolders[3];
    if (s_.albumMode) {
        request.filter = "Quorvel Album (*.QVb)|*.QVb";
        request.defaultExtension = "*.QVB";
        request.title = "Upload Session Album";
    } else {
        request.filter = "Quorvel Session (*.QVw)|*.QVw";
        request.defaultExtension = "*.QVw";
        request.title = "Upload Session to Quorvel";
    }
    if (hooks_.closeSession && hooks_.closeSession()) reopenAfterUpload_ = true;
    const auto chosen = c_.host.fileDialog(request);
    if (!chosen) {
        c_.wait.cancelRequested = true;
        return std::nullopt;
    }
    settings_.dialogFolders[3] = folderOf(*chosen);

    QString album = *chosen;
    QStringList lines;
    if (!s_.albumMode) {
        album = c_.folder.file(UploadFileName::SingleSessionAlbum);
        writeFileAtomically(album, (*chosen + "\n").toLocal8Bit());
        lines << *chosen;
    } else {
        if (!isAlbumFileName(album)) return std::nullopt;
        lines = albumSessionLines(readWholeFile(album));
    }

    const UploadTarget target{append, std::max(0, unit_.storedSessions()), unit_.nextFreeAddress()};
    UploadBuildContext context{c_.host,          diskFileReader(),
                               c_.folder.path(), QDir::currentPath(),
                               uploadBuffer_,    compileSettings_()};
    UploadBuildResult built = buildUploadImage(lines, target, context);
    if (built.outcome != UploadBuildResult::Outcome::Built) return std::nullopt;
    QString error;
    if (!writeUploadWorkFiles(c_.folder, built.plan, &error))
        c_.host.message("'BuildUploadImage' Error : " + error, Buttons::Ok, Icon::Warning);
    lastAlbum_ = album;
    // The choice is made; the progress panel takes over.
    s_.storeButtonsEnabled = true;
    s_.storePanelVisible = false;
    refresh();
    return std::move(built.plan);
}

StoreCommands::ArchiveAnswer StoreCommands::offerArchive(bool archiveWithoutAsking) {
    Answer answer = Answer::Yes;
    if (!archiveWithoutAsking) answer = c_.host.message(EraseWarning, Buttons::YesNoCancel);
    if (answer == Answer::Cancel) return ArchiveAnswer::Cancelled;
    if (answer == Answer::No) return ArchiveAnswer::Declined;

    FileDialogRequest request;
    request.save = true;
    request.filter = ArchiveFilter;
    request.defaultExtension = "*.QVk";
    request.title = "Archive Sessions from Quorvel";
    request.initialFolder = settings_.dialogFolders[3];
    const auto chosen = c_.host.fileDialog(request);
    if (!chosen) return ArchiveAnswer::Cancelled;
    QString path = chosen->trimmed().isEmpty() ? c_.folder.file("Noname.QVk") : *chosen;
    if (!path.endsWith(".QVk", Qt::CaseInsensitive)) path += ".QVk";
    return unit_.archiveUnitSessions(path).done() ? ArchiveAnswer::Archived : ArchiveAnswer::Failed;
}

void StoreCommands::runStoreChoice(StoreChoice choice) {
    const BusyGuard guard(s_.busy);
    if (!guard.entered()) return;
    runChoice(choice);
}

void StoreCommands::runChoice(StoreChoice choice) {
    s_.storeButtonsEnabled = false;
    refresh();
    const bool verify = s_.options.verifyAfterStoring;
    switch (choice) {
    case StoreChoice::Append: {
        c_.link.sendModeChange(3);
        c_.wait.cancelRequested = false;
        if (unit_.storedSessions() < 0) {
            c_.host.message("The unit's session table could not be read, so nothing can be "
                            "appended.\nUse \"Overwrite Session Table\" instead.",
                            Buttons::Ok, Icon::Warning);
            break;
        }
        // A unit without sessions has nothing to keep: its table page is erased as for an
        // overwrite, without the warning.
        if (const auto plan = buildUpload(true))
            unit_.programUploadImage(*plan, unit_.storedSessions() == 0, verify);
        break;
    }
    case StoreChoice::Overwrite: {
        c_.link.sendModeChange(3);
        c_.wait.cancelRequested = false;
        if (archiveOnly_) {
            offerArchive(archiveAnswerYes_);
            break;
        }
        const auto plan = buildUpload(false);
        if (!plan) break;
        if (unit_.storedSessions() != 0) {
            const ArchiveAnswer a = offerArchive(false);
            if (a == ArchiveAnswer::Cancelled || a == ArchiveAnswer::Failed) break;
        }
        unit_.programUploadImage(*plan, true, verify);
        break;
    }
    case StoreChoice::IncludeFile: {
        s_.albumMode = true;
        if (const auto plan = buildUpload(false)) {
            const QString path = c_.folder.file(includeFileName(lastAlbum_));
            const IncludeFileInfo info{hooks_.now ? hooks_.now() : QDateTime::currentDateTime(),
                                       settings_.updateRate};
            QString error;
            if (!writeFileAtomically(path, includeFileText(*plan, info).toLatin1(), &error))
                c_.host.message("The include file could not be written.\n" + path + "\n" + error,
                                Buttons::Ok, Icon::Warning);
        }
        s_.albumMode = false;
        break;
    }
    case StoreChoice::Cancel:
        break;
    }
    c_.wait.cancelRequested = true;
    s_.storeButtonsEnabled = true;
    s_.storePanelVisible = false;
    refresh();
    if (reopenAfterUpload_) {
        reopenAfterUpload_ = false;
        if (hooks_.reopenSession) hooks_.reopenSession();
    }
}

void StoreCommands::archiveSessions() {
    if (s_.busy) return;
    archiveOnly_ = true;
    const bool read = showStorePanel();
    archiveOnly_ = false;
    if (!read) return;
    if (unit_.storedSessions() <= 0) {
        c_.host.status("The Quorvel unit holds no sessions to archive.", 5);
        return;
    }
    const BusyGuard guard(s_.busy);
    archiveOnly_ = true;
    archiveAnswerYes_ = true;
    runChoice(StoreChoice::Overwrite);
    archiveAnswerYes_ = false;
    archiveOnly_ = false;
}

void StoreCommands::restoreSessions() {
    if (s_.busy) return;
    archiveOnly_ = true;
    const bool read = showStorePanel();
    archiveOnly_ = false;
    if (!read) return;
    const BusyGuard guard(s_.busy);
    // Restoring replaces every stored session: the user may keep a copy first, and Cancel (or
    // an archive that did not complete) stops the restore before anything is erased.
    if (unit_.storedSessions() != 0) {
        const ArchiveAnswer a = offerArchive(false);
        if (a == ArchiveAnswer::Cancelled || a == ArchiveAnswer::Failed) return;
    }
    FileDialogRequest request;
    request.filter = ArchiveFilter;
    request.defaultExtension = "*.QVk";
    request.title = "Restore Sessions to Quorvel";
    request.initialFolder = settings_.dialogFolders[5];
    request.fileMustExist = true;
    const auto chosen = c_.host.fileDialog(request);
    if (!chosen) return;
    bool ok = false;
    const QByteArray bytes = readWholeFile(*chosen, &ok);
    const RestoreRead archive = readArchiveForRestore(bytes, QFileInfo(*chosen).fileName());
    if (!ok || !archive.archive) {
        const QString text = ok ? archive.problem.text
                                : "Restore file " + QFileInfo(*chosen).fileName() +
                                      " is corrupt.\nCannot restore sessions!";
        c_.host.message(text, Buttons::Ok, Icon::Warning, archive.problem.title);
        return;
    }
    settings_.dialogFolders[5] = folderOf(*chosen);
    unit_.restoreArchive(*archive.archive);
    refresh();
}

} // namespace quorvel
