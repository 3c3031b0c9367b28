#include "compiler/Compiler.h"

#include "compiler/WorkingCompile.h"
#include "session/SessionFiles.h"

namespace quorvel {

CompileSettings SessionCompiler::settings() const {
    CompileSettings s;
    s.channels = session_.whiteEnabled ? 4 : 3;
    s.scale = scale_;
    s.normalize = session_.normalizeOptions();
    return s;
}

void SessionCompiler::mnuCompile_Click() {
    const CompileSettings s = settings();
    const int top = session_.segmentCount;
    if (state_.PreviewCompile) {
        CompilePreviewSegment(state_.workingBuffer, files_.working(), state_.PreviewSegNo, top, s);
        return;
    }
    RecordFile& compiled = files_.compiled();
    if (state_.CompileOneSegment) {
        const int n = state_.CompileSegNo;
        CompileWorkingRange(state_.workingBuffer, files_.working(), compiled, n, n, top, s);
        if (showEncodedData) showEncodedData(state_.workingBuffer.segment);
        return;
    }
    CompileWorkingRange(state_.workingBuffer, files_.working(), compiled, 1, top, top, s);
    // One compiled record per segment: a shorter session leaves none behind.
    if (compiled.count() > top) compiled.truncate(top);
}

void SessionCompiler::compileSegment(int n) {
    state_.CompileOneSegment = true;
    state_.CompileSegNo = n;
    mnuCompile_Click();
    state_.CompileOneSegment = false;
}

void SessionCompiler::compileSession() {
    mnuCompile_Click();
}

std::optional<CompiledSegment> SessionCompiler::previewSegment(int n) {
    if (!files_.working().read(n)) return std::nullopt;
    state_.PreviewCompile = true;
    state_.PreviewSegNo = n;
    mnuCompile_Click();
    state_.PreviewCompile = false;
    return state_.workingBuffer.segment;
}

SessionTimeResult SessionCompiler::ComputeSessionTime() {
    using Outcome = SessionTimeResult::Outcome;
    if (state_.SessionTimeBusy) return {Outcome::Busy, state_.lblTotSesTime, 0};
    state_.SessionTimeBusy = true;

    std::vector<TimedSegment> segments;
    state_.SegmentTenths.clear();
    for (int k = 1; k <= session_.segmentCount; ++k) {
        const auto r = files_.working().read(k);
        segments.push_back(r ? TimedSegmentOf(*r, session_.format) : TimedSegment{});
        state_.SegmentTenths.push_back(segments.back().tenths);
    }

    flags_.cancelRequested = false;
    if (setCancelTips) setCancelTips("Press <F2> to cancel");
    const SessionTimeWalk walk = WalkSessionTime(segments, [this] {
        host_.yield();
        return flags_.cancelRequested;
    });

    SessionTimeResult result{Outcome::Shown, state_.lblTotSesTime, 0};
    switch (walk.outcome) {
    case SessionTimeWalk::Outcome::Completed:
        state_.lblTotSesTime = result.text = SessionTimeText(walk.tenths);
        break;
    case SessionTimeWalk::Outcome::Cancelled:
        result.outcome = Outcome::Cancelled;
        break;
    case SessionTimeWalk::Outcome::TimeLimitExceeded:
        result.outcome = Outcome::TimeLimitExceeded;
        host_.message(SessionTimeLimitMessage(session_.format), Buttons::Ok, Icon::Warning,
                      SessionTimeLimitTitle);
        break;
    case SessionTimeWalk::Outcome::NestingTooDeep:
        result.outcome = Outcome::NestingTooDeep;
        result.segment = walk.segment;
        host_.message(LoopNestingMessage(walk.segment), Buttons::Ok, Icon::None, LoopNestingTitle);
        break;
    }
    if (result.outcome == Outcome::TimeLimitExceeded || result.outcome == Outcome::NestingTooDeep) {
        loopManager().mnuLoopCntrl_Click();
        if (showLoopManager) showLoopManager();
    }
    if (setCancelTips) setCancelTips(QString());
    state_.SessionTimeBusy = false;
    return result;
}

CompileSettings UploadSettings(bool whiteEnabled, const ScaleFactors& scale) {
    CompileSettings s;
    s.channels = whiteEnabled ? 4 : 3;
    s.scale = scale;
    s.normalize.minFrequency = FineMinFreq;
    return s;
}

UploadImage SessionStream(const std::vector<SegmentRecord>& records, const HeaderLines& header,
                          CompileBuffer& uploadBuffer, const CompileSettings& settings) {
    UploadImage image;
    PackSession(image, header);
    CompileSessionForUpload(image, uploadBuffer, records, settings);
    return image;
}

std::optional<UploadImage> SessionStreamForFile(const QString& path, CompileBuffer& uploadBuffer,
                                                const CompileSettings& settings, QString* error) {
    const auto session = loadSessionFiles(path, error);
    if (!session) return std::nullopt;
    return SessionStream(session->records, session->header, uploadBuffer, settings);
}

} // namespace quorvel
