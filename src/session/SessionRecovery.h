#pragma once
// Getting an open session back after the editor ended without closing. Every edit already goes
// to the working copy at once; what else recovery needs is kept beside it in the application
// folder as it changes: which file the session belongs to with the header it was last opened or
// saved with (a small note, "session.QVr"), and the header as it would be saved ("temp.QVh").

#include "session/SessionState.h"
#include "session/WorkFiles.h"

#include <optional>

namespace quorvel {

namespace WorkFileName {
inline const QString Recovery = "session.QVr";
} // namespace WorkFileName

// A session an editor left in the application folder with changes that were never saved.
struct LeftSession {
    QString sessionFile;  // where it came from; the scratch path when it had no file or is unknown
    QByteArray segments;  // the working copy's whole records, numbered 1..n
    QByteArray reference; // the session as last opened or saved
    HeaderLines header;   // as it would have been saved
    HeaderLines headerBaseline;
};

class SessionRecovery {
  public:
    explicit SessionRecovery(WorkFiles& files) : files_(files) {}

    // The session now belongs to `sessionFile` and was last opened or saved with `baseline`
    // as its header (the note says so), and `header` is the header it would be saved with now.
    void remember(const QString& sessionFile, const HeaderLines& baseline,
                  const HeaderLines& header);
    // Called before the working copy is replaced or given to another file: until remember()
    // runs again there is nothing to recover, rather than one file's segments under another's
    // name.
    void forget();
    // Keeps the header copy equal to the header the session would be saved with; writes only
    // when it changed since the last call.
    void keepHeader(const HeaderLines& header);
    // Removes the note when the editor closes cleanly.
    void clear();

  private:
    bool writeHeader(const HeaderLines& header);

    WorkFiles& files_;
    std::optional<HeaderLines> headerKept_;
};

// What an editor that did not close left in the application folder, when it holds changes
// that were never saved: nothing when the note is missing (the editor was between sessions),
// the working copy holds no whole record, or it equals the session as last opened or saved.
std::optional<LeftSession> findLeftSession(const WorkFiles& files);

// "The last session was not closed properly. Recover the unsaved changes to walk.QVw?"
QString recoveryQuestion(const LeftSession& left);

} // namespace quorvel
