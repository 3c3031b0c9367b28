/*
 * Helpers that transfer tests call on the rig. The constructor opens the link and drops the frames
 * sent while opening, so takeFrames, which keeps a cursor into the unit's received frames, reports
 * only frames sent later. storeSessions writes straight into the simulated flash, and plan and
 * readTable run the builder and a table-read job over the rig's host and link.
 */
#include "TransferRig.h"

namespace quorvel::test {

TransferRig::TransferRig() {
    openAndSettle();
    takeFrames();
}

void TransferRig::storeSessions(const std::vector<int>& entries) {
    QByteArray table;
    for (int e : entries) {
        table.append(char(e >> 8));
        table.append(char(e & 0xFF));
    }
    unit->flash().poke(0xEC00, table);
    QByteArray data;
    for (int a = 0x6C00; a < entries.back(); ++a)
        data.append(char(a * 7 + 1));
    unit->flash().poke(0x6C00, data);
}

std::vector<SentFrame> TransferRig::takeFrames() {
    // The unit keeps its latest few thousand frames, more than any of these tests sends.
    std::vector<SentFrame> out;
    const auto& frames = unit->receivedFrames();
    for (size_t i = std::min(seen_, frames.size()); i < frames.size(); ++i) {
        const QByteArray& f = frames[i];
        // The code is at byte 1 and the address is bytes 3 and 4, high byte first; in a frame
        // starting a3 35 47 6d c0 these give 0x35 and 0x6DC0.
        const int address = f.size() > 6 ? uint8_t(f[3]) * 256 + uint8_t(f[4]) : -1;
        out.push_back({uint8_t(f[1]), address});
    }
    seen_ = frames.size();
    return out;
}

UploadPlan TransferRig::plan(const QStringList& paths, UploadTarget target) {
    UploadBuildContext context{host,         diskFileReader(), dir.path(),
                               files.path(), buffer,           testUploadSettings()};
    return buildUploadImage(paths, target, context).plan;
}

SessionTable TransferRig::readTable() {
    SessionTableJob job(link, host);
    run(job);
    return job.table();
}

} // namespace quorvel::test
