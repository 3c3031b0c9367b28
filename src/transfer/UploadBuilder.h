#pragma once
// Building an upload: the album's sessions resolved, checked and compiled into one image, with the
// session address table entries the unit needs to find them. Nothing here talks to the unit or
// shows a widget; questions go through the Host and files are read through a FileReader.

#include "compiler/CompileSegment.h"
#include "compiler/UploadImage.h"
#include "platform/Host.h"
#include "transfer/SessionPathResolver.h"

#include <QStringList>
#include <span>
#include <vector>

namespace quorvel {

// What the unit holds, as its table was read.
struct UploadTarget {
    bool append = false;
    int existingSessions = 0;
    int nextFreeAddress = 0; // used only when appending
    // The stored table's entries (each session's start, then the next free address). Needed only
    // to append above a next free address off a 128-byte boundary: the table is then written
    // anew, with the new data starting at the boundary (storedTableEntries gives them).
    std::vector<int> storedEntries{};
};

// The entries of a session table as read from the unit (the link's table buffer): `sessions`
// starts and the next free address, high byte first. Nothing when the bytes do not hold them.
std::vector<int> storedTableEntries(std::span<const uint8_t> tableBytes, int sessions);

struct UploadSession {
    QString path;           // the file that was used (after path resolution)
    QString title;          // its file name, for the include file
    bool oldFormat = false; // read in the old record format and converted in memory
};

struct UploadPlan {
    UploadImage image;
    int uploadStart = 0x6C00; // where the image goes
    int existingSessions = 0;
    std::vector<UploadSession> sessions;
    // The table entries to program and the address of the first: the TableFile's content.
    int tableAddress = 0xEC00;
    std::vector<int> tableEntries;
    // An append that writes the whole table anew (its table page is erased just before the
    // entries are written): the stored next free address was off a 128-byte boundary.
    bool rewritesTable = false;

    int newSessions() const { return int(sessions.size()); }
    // The image padded with 0xFF to whole 128-byte blocks, as it is written.
    QByteArray paddedImage() const;
    int dataEnd() const { return uploadStart + int(paddedImage().size()); }
};

struct UploadBuildContext {
    Host& host;
    FileReader read;
    QString appFolder;
    QString currentFolder;
    CompileBuffer& uploadBuffer;
    CompileSettings settings; // uploadSettings(): white channel and scale factors
    QString chosenFolder{};   // the folder the album was chosen in (moved sessions are there)
};

struct UploadBuildResult {
    enum class Outcome { Built, Cancelled, NothingToUpload };
    Outcome outcome = Outcome::Cancelled;
    UploadPlan plan;
};

// Where an upload's data start. Overwrite: the start of the data area. Append: the unit's next
// free address, moved up to the next 128-byte boundary when it is not on one, so that no block is
// ever written below it; the gap then belongs to the last stored session.
int uploadStartFor(const UploadTarget& target);

// The session files named by the album lines, compiled for the unit. Refused files are reported
// and skipped; the session and memory limits cancel the whole upload.
UploadBuildResult buildUploadImage(const QStringList& albumLines, const UploadTarget& target,
                                   UploadBuildContext& context);

} // namespace quorvel
