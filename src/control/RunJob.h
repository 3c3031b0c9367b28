#pragma once
// A live run: the unit is stopped and put into its PC mode, then the segments of the range are
// played one by one, each compiled for the preview and sent only once the unit says it may take
// segment data. A unit that has not answered for 3 s makes the run ask whether to keep waiting.

#include "compiler/Compiler.h"
#include "control/RunPlan.h"
#include "link/UnitJob.h"

#include <optional>

namespace quorvel {

class RunJob : public UnitJob {
    Q_OBJECT
  public:
    RunJob(Link& link, Host& host, SessionCompiler& compiler, WorkFiles& files,
           std::function<RunRange()> range, QObject* parent = nullptr);

    int segmentsSent() const { return segmentsSent_; }

  signals:
    // The loop table and the session time were refreshed before the walk began.
    void sessionTimeRefreshed();

  protected:
    void begin() override;
    void answered(Ticket ticket, const MessageRecord& message, const UnitReply& reply) override;
    void statusReceived(int status) override;
    void ending() override;

  private:
    enum class Stage { Stopping, ChangingMode, AskingPermission, Playing };
    void await(Stage stage, Ticket ticket);
    void proceed(const UnitReply& reply);
    // The stop and the mode change are waited for until the unit has answered them.
    bool waitsForReply() const;
    void startWalk();
    void playNext();
    void checkPatience();

    SessionCompiler& compiler_;
    WorkFiles& files_;
    std::function<RunRange()> range_;
    std::optional<RunWalk> walk_;
    std::optional<RunStep> step_;
    std::optional<CompiledSegment> compiled_;
    Stage stage_ = Stage::Stopping;
    Ticket awaited_ = 0;
    // With reply checking off the link awaits no reply: the stop and the mode change count once
    // they went out and the unit has said "Sent message okay", in either order.
    bool sentUnawaited_ = false;
    bool unitOkay_ = false;
    float waitingSince_ = 0;
    bool asking_ = false;
    int segmentsSent_ = 0;
    int steps_ = 0;  // segments the walk plays (0: too many to count first)
    int stepNo_ = 0; // the one being played, from 1
    QMetaObject::Connection tickConnection_;
};

} // namespace quorvel
