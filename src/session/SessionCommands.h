#pragma once
// New Session, Open, Save, Save As and Close, Export as Text and Import Text, the changed test and
// the ask-to-save prompt. The open session lives in the working copy; the reference copy holds it
// as last opened or saved.

#include "platform/Host.h"
#include "session/ConsistencyReport.h"
#include "session/SessionRecovery.h"
#include "session/SessionState.h"
#include "session/Settings.h"
#include "session/WorkFiles.h"

#include <functional>
#include <optional>

namespace quorvel {

// What the commands need from the layers above them; empty hooks do nothing.
struct SessionHooks {
    std::function<void()> commitPendingEdit; // every command commits a pending edit first
    std::function<void()> hidePanels;        // the slider panel and the Looping Manager
    std::function<void()> compileSession;    // the compile command
    std::function<void()> recomputeSessionTime;
    std::function<void(int)> showSegment;
    std::function<void()> sessionReplaced; // a new or opened session: reset the editor's views
    std::function<void()> sessionClosed;   // Close keeps the segments as the scratch session
};

class SessionCommands {
  public:
    SessionCommands(SessionState& session, WorkFiles& files, Settings& settings, Host& host,
                    ConsistencyState& consistency, SessionHooks hooks = {});

    void setHooks(SessionHooks hooks) { hooks_ = std::move(hooks); }

    // Starts a session of one default segment; with resetOnly the files and name stay as they are.
    void newSessionRecord(bool resetOnly = false);

    // Each returns false when the user abandoned it or it failed.
    bool newSession();
    bool openSession();
    bool saveSession();
    bool saveSessionAs();
    bool closeSession();
    // File > Export as Text (SessionTextCommands.cpp): the session as it stands in the editor,
    // unsaved edits included, as a text file chosen in a save dialog that starts beside it.
    bool exportText();
    // File > Import Text: a session text opens as a new untitled session that counts as changed,
    // so Save asks for its file name. The whole text is checked first: a text with a problem is
    // refused with the problems named by line, and nothing changes.
    bool importText();
    // Opens a session file without the dialog (a file named on the command line, a recent one),
    // offering to save the changed session first.
    bool openFile(const QString& path);
    // An upload reads the session files themselves: the open session file is closed first
    // (offering to save it) and opened again afterwards. The path to open again, or nothing
    // when a scratch session was open or the user kept the session.
    std::optional<QString> closeForUpload();
    bool reopenAfterUpload(const QString& path);

    // Sets `unchanged`: the segments (loop fields included), their count and the header are
    // as last opened, saved or started.
    bool updateChangedState();
    // Offers to save a changed session; false when the user chose Cancel.
    bool saveChangesPrompt();

    // Takes back a session an editor left unsaved: its segments, loops and header, under the
    // name of the file it came from, still counting as changed until it is saved.
    void restoreSession(const LeftSession& left);
    // Keeps what recovery needs beside the working copy (SessionRecovery).
    SessionRecovery& recovery() { return recovery_; }

    // The header Save would write: a header read from the unit is only shown.
    const HeaderLines& headerToSave() const;

    bool isScratch() const;
    // The open session's segment file (the scratch file when none is open).
    const QString& currentFile() const { return s_.currentFile; }
    QString headerStagingPath() const { return files_.path(WorkFileName::Header); }

  private:
    bool openPending(const QString& path);
    bool loadWorkingCopy(const QString& title, int depth);
    bool convertOldFormat(const QString& title);
    bool saveTo(const QString& segmentPath);
    // A session name whose header would be the editor's own header staging file; the user is
    // told.
    bool isWorkingFileName(const QString& segmentPath);
    // The reference copy and the header baseline become what is open now.
    void takeAsBaseline();
    // Records 1..segmentCount of the working copy in the stored form.
    QByteArray sessionRecordBytes() const;
    bool writeHeaderStaging();
    // The working and reference copies both become these records (after Save and Close);
    // a failure is posted in the status bar under the command's name.
    void resetWorkingCopies(const QByteArray& segmentBytes, const QString& proc);
    void readHeaderStaging();
    void setCaptionFor(const QString& title);
    void abandonToScratch();
    // The open dialog for an existing file, started where sessions were last kept; the folder of
    // the chosen file becomes that place.
    std::optional<QString> chooseFileToOpen(const QString& filter, const QString& extension,
                                            const QString& title);
    // The open session becomes these records and header under `sessionFile`; the reference copy
    // and `headerBaseline` stay what the changed test compares with.
    void adoptSession(const QByteArray& segments, const HeaderLines& header,
                      const HeaderLines& headerBaseline, const QString& sessionFile);
    // Tells recovery which file the session belongs to and what it was last saved with.
    void rememberSession();

    SessionState& s_;
    WorkFiles& files_;
    Settings& settings_;
    Host& host_;
    ConsistencyState& consistency_;
    SessionHooks hooks_;
    SessionRecovery recovery_{files_};
};

QString fileTitle(const QString& path);
// Told when a session file holds not one whole segment.
QString emptySessionFileMessage(const QString& title);
// The session's name as the caption shows it: the file name without ".QVw".
QString sessionTitle(const QString& segmentPath);
// The backup name for converting an old-format file: "walk.QVw" -> "walk_old1.QVw" (the first
// number up to 10 whose file does not exist; "walk_old3.QVw" -> "walk_old1.QVw"). Empty when all
// ten are taken.
QString oldFormatBackupName(const QString& path);

} // namespace quorvel
