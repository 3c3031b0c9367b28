#include "transfer/UploadBuilder.h"

#include "compiler/PackSession.h"
#include "session/SegmentFile.h"
#include "session/SessionFiles.h"
#include "transfer/FlashMap.h"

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

struct CheckedSession {
    std::vector<SegmentRecord> records;
    bool oldFormat = false;
};

// A session file holds whole records numbered 1, 2, 3, ... in the current or the old format. An
// empty file holds no session at all.
std::optional<CheckedSession> checkSessionFile(const QByteArray& bytes) {
    const SegmentFileFormat format = detectSegmentFile(bytes);
    if (bytes.isEmpty() || format == SegmentFileFormat::Incompatible) return std::nullopt;
    return CheckedSession{decodeSegmentFile(bytes, format), format == SegmentFileFormat::Old};
}

QString fileTitleOf(const QString& path) {
    return path.section('/', -1).section('\\', -1);
}

} // namespace

QByteArray UploadPlan::paddedImage() const {
    QByteArray padded = image.bytes;
    padded.append(roundUp(int(padded.size()), UploadBlockSize) - int(padded.size()), char(0xFF));
    return padded;
}

int uploadStartFor(const UploadTarget& target) {
    if (!target.append || target.existingSessions <= 0) return SessionDataStart;
    return roundUp(target.nextFreeAddress, UploadBlockSize);
}

UploadBuildResult buildUploadImage(const QStringList& albumLines, const UploadTarget& target,
                                   UploadBuildContext& context) {
    UploadBuildResult result;
    UploadPlan& plan = result.plan;
    const bool appending = target.append && target.existingSessions > 0;
    plan.existingSessions = appending ? target.existingSessions : 0;
    plan.uploadStart = uploadStartFor(target);

    SessionPathResolver resolver(context.host, context.read, context.appFolder,
                                 context.currentFolder);
    std::vector<CheckedSession> accepted;
    for (const QString& line : albumLines) {
        const auto found = resolver.resolve(line);
        if (!found) return result; // cancelled
        auto checked = checkSessionFile(found->bytes);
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

    // Appending above a next free address that is not on a block boundary leaves a gap; the
    // table then gets one more entry, which says where the new data really start.
    const bool gapEntry = appending && plan.uploadStart != target.nextFreeAddress;
    const int newSessions = plan.newSessions();
    if (plan.existingSessions + newSessions + (gapEntry ? 1 : 0) > MaxSessions) {
        context.host.message(sessionLimitMessage(plan.existingSessions, newSessions), Buttons::Ok);
        return result;
    }

    if (appending) {
        plan.tableAddress = SessionTableAddress + 2 * (plan.existingSessions + 1);
        if (gapEntry) plan.tableEntries.push_back(plan.uploadStart);
    } else {
        plan.tableAddress = SessionTableAddress;
        plan.tableEntries.push_back(plan.uploadStart);
    }

    for (int i = 0; i < newSessions; ++i) {
        const UploadSession& session = plan.sessions[size_t(i)];
        const QString headerPath = headerPathFor(session.path);
        packSession(plan.image, context.read(headerPath).value_or(QByteArray()), headerPath);
        compileSessionForUpload(plan.image, context.uploadBuffer, accepted[size_t(i)].records,
                                context.settings);
        int end = plan.uploadStart + int(plan.image.bytes.size());
        if (end >= SessionTableAddress) {
            context.host.message(
                memoryLimitMessage(plan.uploadStart - SessionDataStart, end - plan.uploadStart),
                Buttons::Ok);
            return result;
        }
        if (i == newSessions - 1) end = roundUp(end, UploadBlockSize);
        plan.tableEntries.push_back(end);
    }
    result.outcome = UploadBuildResult::Outcome::Built;
    return result;
}

} // namespace quorvel
