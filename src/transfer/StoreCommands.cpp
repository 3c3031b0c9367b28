/*
 * Drives the store, archive and restore commands against the unit, sharing TransferState with the
 * window and emitting changed() after each change to it. The store flow is showStorePanel, which
 * reads the session table into the state, then runStoreChoice, which builds the image from a
 * chosen session or album and runs the programming job, then endChoice, which resets the panel and
 * reopens the session file closed for the upload. Archive and restore run as a JobChain that
 * starts with a fresh table read and goes on through dialogs to the unit jobs. A store that ends
 * with any result but Done clears the table and reads it again.
 */
#include "transfer/StoreCommands.h"

#include "platform/HostJobs.h"
#include "platform/JobChain.h"
#include "platform/LocalFile.h"
#include "session/SessionFiles.h"
#include "transfer/Album.h"
#include "transfer/ArchiveJob.h"
#include "transfer/ProgramImageJob.h"
#include "transfer/RestoreJob.h"
#include "transfer/RestorePlan.h"
#include "transfer/UploadTexts.h"
#include "transfer/UploadWorkFiles.h"

#include <QDir>
#include <QFileInfo>

namespace quorvel {

namespace {

// Shown before an overwrite and before a restore of a unit that may hold sessions: Yes leads to an
// archive dialog, No goes on without an archive, Cancel stops.
const QString EraseWarning = "All exisiting session data will be erased.\n"
                             "Do you wish to save a copy of the existing sessions\n"
                             "before they are erased? If so then select <Yes>.\n"
                             "To continue without saving any data select <No>.\n"
                             "To stop the erasure of any sessions select <Cancel>.";
// Shared by the archive save dialog and the restore open dialog.
const QString ArchiveFilter = "Quorvel Archived Session (*.QVk)|*.QVk";

// Gives the folder that holds the file, which the dialogs remember for next time.
QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

QString openSessionOffer(const QString& path) {
    return "Upload the open session?\n" + path + "\n\nSelect <No> to choose another session file.";
}

QString notAnAlbumMessage(const QString& path) {
    return path + "\nis neither an album (*.QVb) nor a session (*.QVw).\nNothing was uploaded.";
}

QString emptyAlbumMessage(const QString& path) {
    return "The album\n" + path + "\nnames no session file (*.QVw).\nNothing was uploaded.";
}

} // namespace

// compileSettings is kept as a function and called on each build, so an upload compiles with the
// settings current at that moment.
StoreCommands::StoreCommands(TransferState& state, const TransferContext& context,
                             Settings& settings, SessionCommands& sessions,
                             CompileBuffer& uploadBuffer,
                             std::function<CompileSettings()> compileSettings, UnitJobSlot& slot,
                             QObject* parent)
    : QObject(parent), s_(state), c_(context), settings_(settings), sessions_(sessions),
      uploadBuffer_(uploadBuffer), compileSettings_(std::move(compileSettings)), slot_(slot) {}

// The preference is written to its file at each toggle.
void StoreCommands::setVerifyAfterStoring(bool verify) {
    s_.options.verifyAfterStoring = verify;
    saveTransferSettings(c_.folder, s_.options);
}

// after runs before changed(), so the window sees whatever after set; jobStarted is emitted only
// when the slot accepted the job.
void StoreCommands::run(Job* job, std::function<void(Job::Result)> after) {
    connect(job, &Job::progressed, this, [this](const QString& caption, int percent) {
        s_.progress = {true, caption, percent};
        emit changed();
    });
    connect(job, &Job::finished, this, [this, job, after = std::move(after)](Job::Result r) {
        s_.progress = {};
        if (after) after(r);
        emit changed();
    });
    if (slot_.run(job)) emit jobStarted(job);
}

SessionTableJob* StoreCommands::readTable(QObject* parent) {
    auto* job = new SessionTableJob(c_.link, c_.host, parent ? parent : this);
    // The table is copied on every ending, failed ones included, so later choices go by whatever
    // this read left.
    connect(job, &Job::finished, this, [this, job] { s_.table = job->table(); });
    return job;
}

void StoreCommands::uploadSession() {
    s_.albumMode = false;
    showStorePanel();
}

void StoreCommands::uploadAlbum() {
    s_.albumMode = true;
    showStorePanel();
}

void StoreCommands::showStorePanel() {
    // Nothing happens while another job holds the slot or when the port is not open.
    if (!slot_.free() || !checkPortOpen(c_.link, c_.host)) return;
    // The panel opens only after a read that ended Done.
    run(readTable(), [this](Job::Result r) { s_.storePanelVisible = r == Job::Result::Done; });
}

std::optional<QString> StoreCommands::chooseSessionFile() {
    QString folder = settings_.dialogFolders[1];
    // The offer is made once per choice: reopenPath_ already set means the session was closed
    // earlier, and no offer is made for a scratch session.
    if (!reopenPath_ && !sessions_.isScratch()) {
        const QString open = sessions_.currentFile();
        const Answer answer =
            c_.host.message(openSessionOffer(open), Buttons::YesNoCancel, Icon::Question);
        // Cancel returns before anything is closed.
        if (answer == Answer::Cancel) return std::nullopt;
        // The upload reads the session file, so changes are offered to be saved first.
        reopenPath_ = sessions_.closeForUpload();
        if (!reopenPath_) return std::nullopt; // the user cancelled the save
        if (answer == Answer::Yes) return open;
        // With No, the dialog starts in the open session's folder rather than the remembered one.
        folder = folderOf(open);
    }
    // Closes the session only if nothing was closed yet; the path is kept so endChoice reopens it.
    if (!reopenPath_) reopenPath_ = sessions_.closeForUpload();
    FileDialogRequest request;
    request.fileMustExist = true;
    request.initialFolder = folder;
    request.filter = "Quorvel Session (*.QVw)|*.QVw";
    request.defaultExtension = "*.QVw";
    request.title = "Upload Session to Quorvel";
    const auto chosen = c_.host.fileDialog(request);
    // The folder is remembered only when a file was picked.
    if (chosen) settings_.dialogFolders[1] = folderOf(*chosen);
    return chosen;
}

std::optional<UploadSource> StoreCommands::chooseUploadSource() {
    if (!s_.albumMode) {
        const auto session = chooseSessionFile();
        if (!session) return std::nullopt;
        // A single session is wrapped in a one-line album in the application folder, so the build
        // always starts from an album, and that file becomes lastAlbum_.
        const QString album = c_.folder.file(UploadFileName::SingleSessionAlbum);
        writeFileAtomically(album, albumText({*session}));
        return UploadSource{album, {*session}, folderOf(*session)};
    }
    // Album mode offers nothing but still closes the open session, so an album naming it reads the
    // saved file.
    if (!reopenPath_) reopenPath_ = sessions_.closeForUpload();
    FileDialogRequest request;
    request.fileMustExist = true;
    request.initialFolder = settings_.dialogFolders[3];
    request.filter = "Quorvel Album (*.QVb)|*.QVb";
    request.defaultExtension = "*.QVB";
    request.title = "Upload Session Album";
    const auto chosen = c_.host.fileDialog(request);
    if (!chosen) return std::nullopt;
    settings_.dialogFolders[3] = folderOf(*chosen);
    // A session typed into the album dialog says plainly what the user wants stored: it is
    // taken as an album of that one session.
    if (chosen->endsWith(".QVw", Qt::CaseInsensitive))
        return UploadSource{*chosen, {*chosen}, folderOf(*chosen)};
    // Checked after the .QVw case, so only names of neither kind get this warning.
    if (!isAlbumFileName(*chosen)) {
        c_.host.message(notAnAlbumMessage(*chosen), Buttons::Ok, Icon::Warning);
        return std::nullopt;
    }
    const QStringList lines = albumSessionLines(readWholeFile(*chosen));
    if (lines.isEmpty()) {
        c_.host.message(emptyAlbumMessage(*chosen), Buttons::Ok, Icon::Warning);
        return std::nullopt;
    }
    return UploadSource{*chosen, lines, folderOf(*chosen)};
}

// append picks the target from the table last read: true keeps its stored entries, false
// overwrites them.
std::optional<UploadPlan> StoreCommands::buildUpload(bool append) {
    const auto source = chooseUploadSource();
    if (!source) return std::nullopt;
    UploadBuildContext context{
        c_.host,       diskFileReader(),   c_.folder.path(), QDir::currentPath(),
        uploadBuffer_, compileSettings_(), source->folder};
    UploadBuildResult built =
        buildUploadImage(source->lines, uploadTargetFor(s_.table, append), context);
    // Any outcome but Built gives no plan.
    if (built.outcome != UploadBuildResult::Outcome::Built) return std::nullopt;
    // Warnings do not stop the upload; they are shown once, joined line by line.
    if (!built.plan.image.warnings.isEmpty())
        c_.host.message(built.plan.image.warnings.join("\n"), Buttons::Ok, Icon::Warning);
    QString error;
    // A failed work file write is only reported; the plan is still returned.
    if (!writeUploadWorkFiles(c_.folder, built.plan, &error))
        c_.host.message("'BuildUploadImage' Error : " + error, Buttons::Ok, Icon::Warning);
    // Kept for writeIncludeFile, which names its file after this album.
    lastAlbum_ = source->album;
    // The choice is made; the progress panel takes over.
    s_.storePanelVisible = false;
    emit changed();
    return std::move(built.plan);
}

FileDialogRequest StoreCommands::archiveDialog() const {
    FileDialogRequest request;
    request.save = true;
    request.filter = ArchiveFilter;
    request.defaultExtension = "*.QVk";
    request.title = "Archive Sessions from Quorvel";
    // Archives are saved where archives were last saved or restored from.
    request.initialFolder = settings_.dialogFolders[5];
    return request;
}

QString StoreCommands::archivePathFrom(const QString& chosen) {
    // A blank or all-space name gives Noname.QVk in the application folder and leaves the
    // remembered folder alone; a name like backup gains .QVk, while backup.qvk is kept as it is
    // since the check ignores case.
    QString path = chosen.trimmed().isEmpty() ? c_.folder.file("Noname.QVk") : chosen;
    if (!path.endsWith(".QVk", Qt::CaseInsensitive)) path += ".QVk";
    if (!chosen.trimmed().isEmpty()) settings_.dialogFolders[5] = folderOf(path);
    return path;
}

std::optional<QString> StoreCommands::askArchiveFirst() {
    const Answer answer = c_.host.message(EraseWarning, Buttons::YesNoCancel);
    if (answer == Answer::Cancel) return std::nullopt;
    // An empty path stands for No: the caller goes on without an archive.
    if (answer == Answer::No) return QString();
    const auto chosen = c_.host.fileDialog(archiveDialog());
    // Closing the archive dialog without a name counts as Cancel.
    if (!chosen) return std::nullopt;
    return archivePathFrom(*chosen);
}

void StoreCommands::runStoreChoice(StoreChoice choice) {
    // Cancel is handled before the slot check, so the panel can be closed even while a job runs.
    if (choice == StoreChoice::Cancel) {
        endChoice();
        return;
    }
    if (!slot_.free()) return;
    // The buttons are disabled before any dialog so a second choice cannot start meanwhile; the
    // paths below enable them again through endChoice.
    s_.storeButtonsEnabled = false;
    emit changed();
    // The include file comes from an album build and sends nothing to the unit.
    if (choice == StoreChoice::IncludeFile) {
        writeIncludeFile();
        endChoice();
        return;
    }
    // The unit goes into its programming mode while the files are picked and compiled.
    c_.link.sendModeChange(UnitMode::Dl2);
    // Read once here, so the setting at the moment of the choice goes into the job.
    const bool verify = s_.options.verifyAfterStoring;
    Job* job = nullptr;
    if (choice == StoreChoice::Append) {
        // sessions is -1 for a table that made no sense; an append needs its stored entries, so it
        // is refused.
        if (!s_.table.readable()) {
            c_.host.message("The unit's session table could not be read, so nothing can be "
                            "appended.\nUse \"Overwrite Session Table\" instead.",
                            Buttons::Ok, Icon::Warning);
            endChoice();
            return;
        }
        const auto plan = buildUpload(true);
        if (!plan) {
            endChoice();
            return;
        }
        // A unit without sessions has nothing to keep: its table page is erased as for an
        // overwrite, without the warning.
        job = new ProgramImageJob(c_.link, c_.host, *plan, s_.table.sessions == 0, verify, this);
    } else {
        // The image is built before the erase warning, so a build that fails asks nothing.
        auto plan = buildUpload(false);
        if (!plan) {
            endChoice();
            return;
        }
        std::optional<QString> archivePath = QString();
        // Skipped only for a table of zero sessions; an unreadable table (-1) gets the warning
        // too.
        if (s_.table.sessions != 0) archivePath = askArchiveFirst();
        if (!archivePath) {
            endChoice();
            return;
        }
        auto* chain = new JobChain(this);
        // Copied by value, so the archive step uses the figures from the time of the choice even
        // if the state's table is reset meanwhile.
        const SessionTable table = s_.table;
        // With a path, the chain archives first and programs after; the overwrite always passes
        // true to erase the table page.
        if (!archivePath->isEmpty())
            chain->then([this, chain, table, path = *archivePath] {
                return new ArchiveJob(c_.link, c_.host, table, path, chain);
            });
        chain->then([this, chain, plan = std::move(*plan), verify] {
            return new ProgramImageJob(c_.link, c_.host, plan, true, verify, chain);
        });
        job = chain;
    }
    // endChoice runs for every ending; only endings other than Done read the table again.
    run(job, [this](Job::Result r) {
        endChoice();
        if (r != Job::Result::Done) readTableAgain();
    });
}

void StoreCommands::readTableAgain() {
    // An upload that ended early may have left anything between what the unit held and what
    // was to be stored: the figures come from the unit again, with the panel to choose anew.
    s_.table = {};
    emit changed();
    // Deferred to the event loop so it runs after the ending job's handlers have returned; slot
    // and port are checked only then, and nothing is read when the slot is busy or the port
    // closed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!slot_.busy() && c_.link.portOpen()) showStorePanel();
        },
        Qt::QueuedConnection);
}

void StoreCommands::writeIncludeFile() {
    // albumMode is forced on so buildUpload asks for an album, then set off whatever it was
    // before; false builds for an overwrite target.
    s_.albumMode = true;
    if (const auto plan = buildUpload(false)) {
        const QString path = c_.folder.file(includeFileName(lastAlbum_));
        const IncludeFileInfo info{now(), settings_.updateRate};
        QString error;
        // Written as Latin-1 and atomically; a failure is only reported.
        if (!writeFileAtomically(path, includeFileText(*plan, info).toLatin1(), &error))
            c_.host.message("The include file could not be written.\n" + path + "\n" + error,
                            Buttons::Ok, Icon::Warning);
    }
    s_.albumMode = false;
}

void StoreCommands::endChoice() {
    s_.storeButtonsEnabled = true;
    s_.storePanelVisible = false;
    s_.progress = {};
    // std::exchange clears reopenPath_ before reopening, so a second endChoice cannot reopen the
    // file again.
    if (const auto path = std::exchange(reopenPath_, std::nullopt))
        sessions_.reopenAfterUpload(*path);
    emit changed();
}

void StoreCommands::archiveSessions() {
    if (!slot_.free() || !checkPortOpen(c_.link, c_.host)) return;
    auto* chain = new JobChain(this);
    // The table job belongs to the chain and runs as its first step; later steps read its result
    // through this pointer.
    auto* table = readTable(chain);
    auto* file = new FileChoiceJob(c_.host, archiveDialog(), chain);
    chain->then([table] { return table; })
        .then([this, chain, table, file]() -> Job* {
            // Zero sessions or an unreadable table (-1) stops the chain as Done with a status
            // note, before any mode change or dialog.
            if (table->table().sessions <= 0) {
                c_.host.status("The Quorvel unit holds no sessions to archive.", 5);
                return chain->stop(Job::Result::Done);
            }
            c_.link.sendModeChange(UnitMode::Dl2);
            return file;
        })
        .then([this, chain, table, file] {
            // A blank name from the dialog becomes Noname.QVk in the application folder.
            return new ArchiveJob(c_.link, c_.host, table->table(), archivePathFrom(file->path()),
                                  chain);
        });
    run(chain);
}

void StoreCommands::restoreSessions() {
    if (!slot_.free() || !checkPortOpen(c_.link, c_.host)) return;
    auto* chain = new JobChain(this);
    auto* table = readTable(chain);
    auto* question =
        new QuestionJob(c_.host, EraseWarning, Buttons::YesNoCancel, Icon::None, {}, chain);
    auto* archiveFile = new FileChoiceJob(c_.host, archiveDialog(), chain);
    FileDialogRequest request;
    request.filter = ArchiveFilter;
    request.defaultExtension = "*.QVk";
    request.title = "Restore Sessions to Quorvel";
    request.initialFolder = settings_.dialogFolders[5];
    request.fileMustExist = true;
    auto* restoreFile = new FileChoiceJob(c_.host, request, chain);
    // Restoring replaces every stored session: the user may keep a copy first, and Cancel (or
    // an archive that did not complete) stops the restore before anything is erased.
    chain->then([table] { return table; })
        .then([table, question]() -> Job* {
            // No question for a unit with zero sessions; an unreadable table (-1) still gets the
            // warning.
            return table->table().sessions != 0 ? question : nullptr;
        })
        .then([chain, question, archiveFile]() -> Job* {
            // done() is false when the question was skipped, so neither Cancel nor Yes applies and
            // no archive is made.
            if (question->done() && question->answer() == Answer::Cancel)
                return chain->stop(Job::Result::Cancelled);
            return question->done() && question->answer() == Answer::Yes ? archiveFile : nullptr;
        })
        .then([this, chain, table, archiveFile]() -> Job* {
            // Without a finished file choice no archive step is added.
            if (!archiveFile->done()) return nullptr;
            return new ArchiveJob(c_.link, c_.host, table->table(),
                                  archivePathFrom(archiveFile->path()), chain);
        })
        .then([restoreFile] { return restoreFile; })
        .then([this, chain, restoreFile]() -> Job* {
            // The file is read and checked before the unit is touched: a failed read is reported
            // as a corrupt file, otherwise the archive's own problem text and title are shown.
            const QString path = restoreFile->path();
            bool ok = false;
            const QByteArray bytes = readWholeFile(path, &ok);
            const RestoreRead archive = readArchiveForRestore(bytes, QFileInfo(path).fileName());
            if (!ok || !archive.archive) {
                const QString text = ok ? archive.problem.text
                                        : "Restore file " + QFileInfo(path).fileName() +
                                              " is corrupt.\nCannot restore sessions!";
                c_.host.message(text, Buttons::Ok, Icon::Warning, archive.problem.title);
                return chain->stop(Job::Result::Failed, text);
            }
            // The folder is remembered only after the archive read well.
            settings_.dialogFolders[5] = folderOf(path);
            return new RestoreJob(c_.link, c_.host, *archive.archive, chain);
        });
    run(chain);
}

} // namespace quorvel
