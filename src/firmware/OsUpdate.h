#pragma once
// Sending a checked code-update file to the unit: each line goes as one message through the
// link, which waits for the unit's answer to each before the next. The caller has stopped the
// unit's session and put it into its "DL1 MODE".
//
// Only a few lines wait in the link's queue at a time, so the progress follows what the unit has
// acknowledged and a Cancel ends the update after the line on the wire.

#include "firmware/CodeUpdateFile.h"

#include <functional>

namespace quorvel {

class Host;
class Link;
struct WaitFlags;

enum class OsUpdateOutcome {
    Finished,  // every line acknowledged by the unit
    Cancelled, // the transfer panel's Cancel, or the Cancel Command item
    Stopped,   // the port closed, or the unit or the link reported a failure (they told the user)
};

struct OsUpdateResult {
    OsUpdateOutcome outcome = OsUpdateOutcome::Finished;
    int linesAcknowledged = 0;
};

class OsUpdateSender {
  public:
    OsUpdateSender(Link& link, Host& host, WaitFlags& wait);

    // Called with 0..100, never decreasing, as the unit acknowledges the lines; 100 once the last
    // line is acknowledged.
    std::function<void(int percent)> onProgress;

    OsUpdateResult send(const CodeUpdateFile& file, const QString& path);
    bool running() const { return running_; }
    // The line on the wire is finished; nothing after it is sent.
    void cancel();

  private:
    bool stopped(OsUpdateOutcome& why) const;
    int acknowledged() const;
    void reportProgress(const CodeUpdateFile& file);
    void showProgress(int percent);
    void logLine(const CodeUpdateFile::Line& line);

    Link& link_;
    Host& host_;
    WaitFlags& wait_;
    bool running_ = false;
    bool cancelled_ = false;
    int queued_ = 0;
    int acknowledged_ = 0;
    int percent_ = -1;
};

} // namespace quorvel
