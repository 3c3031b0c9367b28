/*
 * Drives the compiles for the window and the upload. SessionCompiler routes each request through
 * runSelectedCompile by setting the one-segment or preview flag in CompilerState, running, then
 * clearing that flag. Because both compiles share workingBuffer, a preview overwrites what a
 * one-segment compile left there. computeSessionTime reads every working record and walks the
 * loops. It either stores the time text or shows a message and reopens the Looping Manager. The
 * free functions build an upload image: the header block first, then the session compiled through
 * the upload buffer.
 */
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

void SessionCompiler::runSelectedCompile() {
    const CompileSettings s = settings();
    const int top = session_.segmentCount;
    // Preview takes precedence over the one-segment flag. It compiles into the shared buffer and,
    // unlike the branches below, is given no compiled file to write.
    if (state_.previewCompile) {
        compilePreviewSegment(state_.workingBuffer, files_.working(), state_.previewSegmentNumber,
                              top, s);
        return;
    }
    RecordFile& compiled = files_.compiled();
    if (state_.compileOneSegment) {
        const int n = state_.compileSegmentNumber;
        compileWorkingRange(state_.workingBuffer, files_.working(), compiled, n, n, top, s);
        if (showEncodedData) showEncodedData(state_.workingBuffer.segment);
        return;
    }
    compileWorkingRange(state_.workingBuffer, files_.working(), compiled, 1, top, top, s);
    // One compiled record per segment: a shorter session leaves none behind.
    if (compiled.count() > top) compiled.truncate(top);
}

void SessionCompiler::compileSegment(int n) {
    // The flag is cleared after the run so that later compileSession calls take the full-range
    // branch again.
    state_.compileOneSegment = true;
    state_.compileSegmentNumber = n;
    runSelectedCompile();
    state_.compileOneSegment = false;
}

void SessionCompiler::compileSession() {
    runSelectedCompile();
}

std::optional<CompiledSegment> SessionCompiler::previewSegment(int n) {
    // Reading first means an unreadable record returns nothing before the flags or the shared
    // buffer are touched.
    if (!files_.working().read(n)) return std::nullopt;
    state_.previewCompile = true;
    state_.previewSegmentNumber = n;
    runSelectedCompile();
    state_.previewCompile = false;
    // Returns a copy of the buffer; the next compile into workingBuffer replaces the stored value.
    return state_.workingBuffer.segment;
}

SessionTimeResult SessionCompiler::computeSessionTime() {
    using Outcome = SessionTimeResult::Outcome;
    std::vector<TimedSegment> segments;
    // segmentTenths is rebuilt from scratch on each run. An unreadable record still adds a default
    // TimedSegment, so index k - 1 stays aligned with segment k.
    state_.segmentTenths.clear();
    for (int k = 1; k <= session_.segmentCount; ++k) {
        const auto r = files_.working().read(k);
        segments.push_back(r ? timedSegmentOf(*r, session_.format) : TimedSegment{});
        state_.segmentTenths.push_back(segments.back().tenths);
    }

    const SessionTimeWalk walk = walkSessionTime(segments);

    // The result starts from the previous text, so a refused run reports the old time text
    // unchanged.
    SessionTimeResult result{Outcome::Shown, state_.sessionTimeText, 0};
    switch (walk.outcome) {
    case SessionTimeWalk::Outcome::Completed:
        state_.sessionTimeText = result.text = sessionTimeText(walk.tenths);
        break;
    case SessionTimeWalk::Outcome::TimeLimitExceeded:
        result.outcome = Outcome::TimeLimitExceeded;
        host_.message(sessionTimeLimitMessage(session_.format), Buttons::Ok, Icon::Warning,
                      SessionTimeLimitTitle);
        break;
    case SessionTimeWalk::Outcome::NestingTooDeep:
        result.outcome = Outcome::NestingTooDeep;
        result.segment = walk.segment;
        host_.message(loopNestingMessage(walk.segment), Buttons::Ok, Icon::None, LoopNestingTitle);
        break;
    }
    // Both refusals reload the loop table from the records and ask the window to show the panel.
    if (result.outcome == Outcome::TimeLimitExceeded || result.outcome == Outcome::NestingTooDeep) {
        loopManager().open();
        if (showLoopManager) showLoopManager();
    }
    return result;
}

CompileSettings uploadSettings(bool whiteEnabled, const ScaleFactors& scale) {
    CompileSettings s;
    s.channels = whiteEnabled ? 4 : 3;
    s.scale = scale;
    // Only minFrequency of the normalize options is set here; complementDutyCycle is switched on
    // later by the upload compile itself.
    s.normalize.minFrequency = FineMinFreq;
    return s;
}

UploadImage sessionStream(const std::vector<SegmentRecord>& records, const QByteArray& headerFile,
                          CompileBuffer& uploadBuffer, const CompileSettings& settings,
                          const QString& headerFileName) {
    UploadImage image;
    // The header block is appended before any segment, so it leads the image.
    packSession(image, headerFile, headerFileName);
    compileSessionForUpload(image, uploadBuffer, records, settings);
    return image;
}

std::optional<UploadImage> sessionStreamForFile(const QString& path, CompileBuffer& uploadBuffer,
                                                const CompileSettings& settings, QString* error) {
    const auto session = loadSessionFiles(path, error);
    if (!session) return std::nullopt;
    return sessionStream(session->records, session->headerFile, uploadBuffer, settings,
                         headerPathFor(path));
}

} // namespace quorvel
