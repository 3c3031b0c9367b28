#pragma once
// The compiler's entry points for the rest of the program:
//   - compileSegment(n): after an edit of segment n, recompiles it into the compiled work file
//     and shows it in the encoded-data view;
//   - compileSession(): the "Compile Session" command (also Save, insertion, deletion, new);
//   - previewSegment(n): the live preview's compile of one segment;
//   - computeSessionTime(): the total session time for sessionTimeText, or the refusal;
//   - loopManager(): the Looping Manager's refresh, scroll and "Update";
//   - sessionStreamForFile(): the bytes a session file becomes in an upload.

#include "compiler/CompileSegment.h"
#include "compiler/LoopManager.h"
#include "compiler/PackSession.h"
#include "compiler/SessionTime.h"
#include "platform/Host.h"
#include "session/HeaderFile.h"
#include "session/ScaleFactors.h"
#include "session/SessionState.h"
#include "session/WorkFiles.h"

#include <functional>
#include <optional>

namespace quorvel {

struct CompilerState {
    CompileBuffer workingBuffer; // shared by the working and the preview compile
    CompileBuffer uploadBuffer;  // the upload compile's own

    bool compileOneSegment = false;
    int compileSegmentNumber = 0;
    bool previewCompile = false;
    int previewSegmentNumber = 0;

    LoopManagerState loopManager;

    std::vector<int> segmentTenths; // segment k's time at index k - 1, from the last run
    QString sessionTimeText = "  0:00:00.0";
};

struct SessionTimeResult {
    enum class Outcome { Shown, TimeLimitExceeded, NestingTooDeep };
    Outcome outcome = Outcome::Shown;
    QString text;    // sessionTimeText after the run (unchanged unless Shown)
    int segment = 0; // NestingTooDeep: the segment named in the message
};

class SessionCompiler {
  public:
    SessionCompiler(CompilerState& state, SessionState& session, WorkFiles& files,
                    const ScaleFactors& scale, Host& host)
        : state_(state), session_(session), files_(files), scale_(scale), host_(host) {}

    // What the window does for the compiler; each may be left empty.
    std::function<void(const CompiledSegment&)> showEncodedData; // after a one-segment compile
    // After a refused session time the table has been refreshed; the panel is to be shown.
    std::function<void()> showLoopManager;

    void compileSegment(int n);
    void compileSession();
    // Nothing when the record cannot be read.
    std::optional<CompiledSegment> previewSegment(int n);
    // Runs the compile the flags compileOneSegment/compileSegmentNumber and
    // previewCompile/previewSegmentNumber select.
    void runSelectedCompile();

    SessionTimeResult computeSessionTime();

    LoopManager loopManager() {
        return LoopManager(state_.loopManager, session_.loops, files_.working(),
                           session_.segmentCount, host_);
    }

    CompileSettings settings() const;

  private:
    CompilerState& state_;
    SessionState& session_;
    WorkFiles& files_;
    const ScaleFactors& scale_;
    Host& host_;
};

// The channel count and scale factors of a compile for the unit; the repair keeps frequencies
// down to the finest step, so no valid session is changed by being uploaded.
CompileSettings uploadSettings(bool whiteEnabled, const ScaleFactors& scale);

// The sessionStream (header block, loop markers, packed segments) of a session held in memory;
// the header block copies the bytes of its header file (named `headerFileName` in warnings).
UploadImage sessionStream(const std::vector<SegmentRecord>& records, const QByteArray& headerFile,
                          CompileBuffer& uploadBuffer, const CompileSettings& settings,
                          const QString& headerFileName = {});
inline UploadImage sessionStream(const std::vector<SegmentRecord>& records,
                                 const HeaderLines& header, CompileBuffer& uploadBuffer,
                                 const CompileSettings& settings) {
    return sessionStream(records, encodeHeader(header), uploadBuffer, settings);
}
// The same for a session file and the header file beside it; nothing, with the reason in
// `error`, when the file cannot be read or holds no session.
std::optional<UploadImage> sessionStreamForFile(const QString& path, CompileBuffer& uploadBuffer,
                                                const CompileSettings& settings, QString* error);

} // namespace quorvel
