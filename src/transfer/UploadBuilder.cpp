/*
 * Turns album lines into an UploadPlan. Each line is resolved to a file and checked; accepted
 * sessions are recorded, the session and append limits are tested, and then each session's header
 * and records are compiled into one image while the table entries are collected. Every refusal is
 * shown through the host, and the result keeps its default Cancelled outcome, except when no file
 * was accepted (NothingToUpload). Helpers also pick where an upload starts and decode the table
 * bytes read from the unit.
 */
#include "transfer/UploadBuilder.h"

#include "compiler/PackSession.h"
#include "platform/HexText.h"
#include "session/SegmentFile.h"
#include "session/SessionFiles.h"
#include "transfer/FlashMap.h"

#include <algorithm>

namespace quorvel {

using namespace flashmap;

namespace {

QString refusedMessage(const QString& path) {
    return "Data in ...\n" + path +
           "\nisn't compatible with segment specifications.\nSession will not be used!";
}

QString sessionLimitMessage(int existing, int added) {
    return "Please limit the total sessions to 250 or less.\nThere are " +
           QString::number(existing) + " sessions already loaded.\nYou are attempting to load " +
           QString::number(added) + "sessionss.";
}

QString memoryLimitMessage(int used, int more) {
    return "The total memory required to save the sessions is \ngreater than 32768 bytes.\n"
           "There are " +
           QString::number(used) + " bytes already used.\nYou are attempting to load " +
           QString::number(more) + "more.";
}

QString unalignedAppendMessage(int nextFree) {
    return "The sessions in the Quorvel unit end at " + hexAddress(nextFree) +
           ", which is not on a 128 byte boundary.\nAppending there means writing the whole "
           "session table anew, and the stored table is not known.\nNothing was uploaded.";
}

// The stored table may be written anew only when it is the table the unit reported: its
// sessions in order inside the data area, ending at the next free address.
bool storedTableFits(const UploadTarget& target) {
    // Needs existingSessions + 1 entries, the last equal to the next free address, in
    // non-decreasing order from SessionDataStart up to below the table address. For example, 2
    // sessions with {0x6C00, 0x6D10, 0x6E35} and next free 0x6E35 fit.
    const std::vector<int>& e = target.storedEntries;
    if (int(e.size()) != target.existingSessions + 1 || e.back() != target.nextFreeAddress)
        return false;
    return std::is_sorted(e.begin(), e.end()) && e.front() >= SessionDataStart &&
           e.back() < SessionTableAddress;
}

// The decoded records of an accepted file, plus whether it came in the old format, for the plan's
// session list.
struct CheckedSession {
    std::vector<SegmentRecord> records;
    bool oldFormat = false;
};

// A session file holds whole records numbered 1, 2, 3, ... in the current or the old format. An
// empty file holds no session at all.
std::optional<CheckedSession> checkSessionFile(const QByteArray& bytes) {
    const SegmentFileFormat format = detectSegmentFile(bytes);
    // An empty file is refused even when detection does not call it Incompatible.
    if (bytes.isEmpty() || format == SegmentFileFormat::Incompatible) return std::nullopt;
    return CheckedSession{decodeSegmentFile(bytes, format), format == SegmentFileFormat::Old};
}

// Keeps whatever follows the last '/' or '\', so "C:\a/b\s.ses" gives "s.ses".
QString fileTitleOf(const QString& path) {
    return path.section('/', -1).section('\\', -1);
}

} // namespace

// Pads with 0xFF up to the next multiple of UploadBlockSize. A 300-byte image becomes 384 bytes,
// 84 of them padding.
QByteArray UploadPlan::paddedImage() const {
    QByteArray padded = image.bytes;
    padded.append(roundUp(int(padded.size()), UploadBlockSize) - int(padded.size()), char(0xFF));
    return padded;
}

// A next free address of 0x6E35 moves up to 0x6E80, the next 128-byte boundary.
int uploadStartFor(const UploadTarget& target) {
    if (!target.append || target.existingSessions <= 0) return SessionDataStart;
    return roundUp(target.nextFreeAddress, UploadBlockSize);
}

// Reads sessions + 1 big-endian words: bytes 0x6C, 0x00 give 0x6C00. A negative count, such as the
// -1 of an unread table, or too few bytes, gives an empty list, which storedTableFits then
// rejects.
std::vector<int> storedTableEntries(std::span<const uint8_t> tableBytes, int sessions) {
    std::vector<int> entries;
    if (sessions < 0 || size_t(2 * sessions + 2) > tableBytes.size()) return entries;
    for (int i = 0; i <= sessions; ++i)
        entries.push_back(tableBytes[2 * i] * 256 + tableBytes[2 * i + 1]);
    return entries;
}

UploadBuildResult buildUploadImage(const QStringList& albumLines, const UploadTarget& target,
                                   UploadBuildContext& context) {
    UploadBuildResult result;
    UploadPlan& plan = result.plan;
    // Appending to a unit with no stored sessions is treated as an overwrite from
    // SessionDataStart.
    const bool appending = target.append && target.existingSessions > 0;
    plan.existingSessions = appending ? target.existingSessions : 0;
    plan.uploadStart = uploadStartFor(target);

    SessionPathResolver resolver(context.host, context.read, context.appFolder,
                                 context.currentFolder, context.chosenFolder);
    std::vector<CheckedSession> accepted;
    for (const QString& line : albumLines) {
        const auto found = resolver.resolve(line);
        // A cancelled resolution ends the whole build, and any sessions already accepted are
        // dropped with it.
        if (!found) return result; // cancelled
        auto checked = checkSessionFile(found->bytes);
        // A refused file is reported and skipped; the remaining lines are still processed.
        if (!checked) {
            context.host.message(refusedMessage(found->path), Buttons::Ok, Icon::Warning);
            continue;
        }
        plan.sessions.push_back({found->path, fileTitleOf(found->path), checked->oldFormat});
        accepted.push_back(std::move(*checked));
    }
    if (plan.sessions.empty()) {
        result.outcome = UploadBuildResult::Outcome::NothingToUpload;
        return result;
    }

    const int newSessions = plan.newSessions();
    if (plan.existingSessions + newSessions > MaxSessions) {
        context.host.message(sessionLimitMessage(plan.existingSessions, newSessions), Buttons::Ok);
        return result;
    }

    // Above a next free address off a block boundary the new data start at the boundary. The
    // stored table's last entry already names the old address and flash cannot be programmed
    // twice, so the table is written anew: the stored starts, then the new sessions from the
    // boundary on. The gap becomes the end of the last stored session.
    plan.rewritesTable = appending && plan.uploadStart != target.nextFreeAddress;
    if (plan.rewritesTable && !storedTableFits(target)) {
        context.host.message(unalignedAppendMessage(target.nextFreeAddress), Buttons::Ok);
        return result;
    }
    // The stored table's last entry, the old next free address, already equals uploadStart. New
    // entries are therefore written right after it: with 2 stored sessions they begin 6 bytes past
    // SessionTableAddress, and they hold only the new sessions' ends.
    if (appending && !plan.rewritesTable) {
        plan.tableAddress = SessionTableAddress + 2 * (plan.existingSessions + 1);
    } else {
        plan.tableAddress = SessionTableAddress;
        // The stored starts are kept, the old next free address is replaced by uploadStart, and so
        // the last stored session grows to the boundary.
        if (plan.rewritesTable)
            plan.tableEntries.assign(target.storedEntries.begin(), target.storedEntries.end() - 1);
        plan.tableEntries.push_back(plan.uploadStart);
    }

    for (int i = 0; i < newSessions; ++i) {
        const UploadSession& session = plan.sessions[size_t(i)];
        const QString headerPath = headerPathFor(session.path);
        // A header file that cannot be read is packed as empty bytes.
        packSession(plan.image, context.read(headerPath).value_or(QByteArray()), headerPath);
        compileSessionForUpload(plan.image, context.uploadBuffer, accepted[size_t(i)].records,
                                context.settings);
        int end = plan.uploadStart + int(plan.image.bytes.size());
        // The end is checked after each session, so the data never reaches the table address. The
        // message gives the bytes used before this upload and the size of this upload's image.
        if (end >= SessionTableAddress) {
            context.host.message(
                memoryLimitMessage(plan.uploadStart - SessionDataStart, end - plan.uploadStart),
                Buttons::Ok);
            return result;
        }
        // Only the final end is rounded up to a block (0x7035 to 0x7080), so the recorded next
        // free address stays aligned. Earlier ends are exact, because each is the next session's
        // start.
        if (i == newSessions - 1) end = roundUp(end, UploadBlockSize);
        plan.tableEntries.push_back(end);
    }
    result.outcome = UploadBuildResult::Outcome::Built;
    return result;
}

} // namespace quorvel
