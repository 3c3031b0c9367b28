#pragma once
// The steps that move sessions between the editor and the unit through the link: reading the
// session address table, programming an upload image (table last, verified by reading back),
// archiving the stored sessions to a file, and restoring an archive. Each step waits by yielding
// through the Host, so the link's timer and the user's Cancel keep working meanwhile.

#include "link/Link.h"
#include "transfer/ArchiveFile.h"
#include "transfer/UploadBuilder.h"

#include <functional>

namespace quorvel {

struct TransferContext {
    Host& host;
    Link& link;
    WaitFlags& wait;
    const AppFolder& folder;
};

// The progress panel "fraUpload": its caption and the bar prgbUpload (0..100).
struct TransferProgress {
    bool visible = false;
    QString caption;
    int percent = 0;
};

struct StepOutcome {
    enum class Result { Done, Failed, Cancelled };
    Result result = Result::Failed;
    QString text; // what the user was told
    bool done() const { return result == Result::Done; }
};

class UnitTransfer {
  public:
    explicit UnitTransfer(const TransferContext& context) : c_(context) {}

    // Shows the progress panel as a step moves on; may be left empty.
    std::function<void(const TransferProgress&)> onProgress;

    // Asks the unit for its session address table (in mode 3) and waits for it. False when the
    // user declined to open the port or the link failed.
    bool readSessionTable();
    // The table as read: sessions stored, -1 when it could not be read.
    int storedSessions() const { return c_.link.state().sessionCount; }
    int nextFreeAddress() const;

    // Programs the image: for an overwrite the table page is erased first; the data blocks go
    // next, each answered by the unit before it counts as stored; the table entries are written
    // last; with `verify` the data and the entries are read back and compared.
    StepOutcome programUploadImage(const UploadPlan& plan, bool eraseTable, bool verify);

    // Saves the unit's table and data area to an archive file. The file is written only when
    // every block arrived, in order, within 90 seconds.
    StepOutcome archiveUnitSessions(const QString& path);

    // Writes an archive back into the unit (every message answered), then reads it back.
    StepOutcome restoreArchive(const Archive& archive);

    // Reads the unit's memory where the pieces (address, bytes) lie, in one sweep, and names the
    // first byte that differs.
    using MemoryPieces = std::vector<std::pair<int, QByteArray>>;
    std::optional<QString> verifyMemory(const MemoryPieces& pieces, bool* readFailed);

  private:
    void progress(const QString& caption, int percent, bool visible = true);
    StepOutcome finish(StepOutcome::Result result, const QString& text, Icon icon);

    TransferContext c_;
};

} // namespace quorvel
