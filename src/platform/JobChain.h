#pragma once
// Runs jobs one after another as one job. Each step makes the job to run next (it may look at
// what the steps before it found) or returns none to go straight on; a step that finds the
// command cannot go on calls stop(). The chain ends with the first job that does not end Done,
// with stop(), or Done after the last step.

#include "platform/Job.h"

#include <deque>
#include <functional>
#include <optional>

namespace quorvel {

class JobChain : public Job {
    Q_OBJECT
  public:
    using Step = std::function<Job*()>;
    explicit JobChain(QObject* parent = nullptr) : Job(parent) {}

    JobChain& then(Step step) {
        steps_.push_back(std::move(step));
        return *this;
    }
    // Called by a step: the chain ends this way once the step returns (it returns no job).
    Job* stop(Result result, const QString& text = {}) {
        stopped_ = {result, text};
        return nullptr;
    }

  protected:
    void begin() override {
        stopped_.reset();
        lastText_.clear();
        next();
    }

  private:
    void next() {
        for (;;) {
            if (cancelling()) {
                finish(Result::Cancelled);
                return;
            }
            if (steps_.empty()) {
                // The chain ends as its last job did, with what that job told the user.
                finish(Result::Done, lastText_);
                return;
            }
            Step step = std::move(steps_.front());
            steps_.pop_front();
            Job* job = step();
            if (stopped_) {
                steps_.clear();
                finish(stopped_->first, stopped_->second);
                return;
            }
            if (!job) continue;
            runStep(job, [this, job](Result r) {
                if (r != Result::Done) {
                    finish(r, job->text());
                    return;
                }
                lastText_ = job->text();
                next();
            });
            return;
        }
    }

    std::deque<Step> steps_;
    std::optional<std::pair<Result, QString>> stopped_;
    QString lastText_;
};

} // namespace quorvel
