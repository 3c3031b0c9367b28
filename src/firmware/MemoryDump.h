#pragma once
// The code-memory dump of the window frmUpchuckGB60: reads the unit's memory from 0x2A00 to
// 0xFFFF in 64-byte blocks, one request at a time, and writes the listing to a file (the editor's
// is "GB60upload.QVL" in the application folder). The caller has put the unit into its "DL2 MODE".
//
// Each block has a time limit: a unit that stops answering ends the dump with a message, and the
// file keeps the blocks received so far, as it does after a Cancel.

#include <QString>
#include <functional>

namespace quorvel {

class Host;
class Link;

inline const QString DumpFileName = QStringLiteral("GB60upload.QVL");

enum class DumpOutcome {
    Completed, // every block up to 0xFFC0
    Cancelled, // the window's Cancel, or the window closed
    NoAnswer,  // a block did not come in time, or the link gave up
    FileError, // the listing could not be written
};

struct DumpResult {
    DumpOutcome outcome = DumpOutcome::Completed;
    int blocks = 0;    // blocks written to the file
    int stoppedAt = 0; // the address of the block that did not come (NoAnswer)
    QString message;   // what the user is told; empty for Completed and Cancelled
};

class MemoryDump {
  public:
    static constexpr int FirstAddress = 0x2A00;
    static constexpr int BlockSize = 64;
    // A block that has not come after this long has been given up on, however the link fares.
    static constexpr float BlockTimeLimit = 5.0f;

    MemoryDump(Link& link, Host& host, QString path);

    // The progress bar's value, 0..100, before each block is requested.
    std::function<void(int percent)> onProgress;

    DumpResult run();
    bool running() const { return running_; }
    void cancel() { running_ = false; }
    const QString& path() const { return path_; }

  private:
    bool linkGaveUp() const;

    Link& link_;
    Host& host_;
    QString path_;
    bool running_ = false;
};

} // namespace quorvel
