#pragma once
// A long operation that never waits: it is started, advances whenever something it waits for
// happens (a reply from the unit, a time-out, the user's answer) and ends by signalling
// finished() once. Cancel makes it end at its next safe point.
//
// A job may run other jobs one after another as its steps (runStep); cancelling it cancels the
// step in progress.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace quorvel {

class Job : public QObject {
    Q_OBJECT
  public:
    enum class Result { Done, Failed, Cancelled };

    explicit Job(QObject* parent = nullptr);

    // Does nothing while the job runs.
    void start();
    void cancel();
    bool running() const { return running_; }
    Result result() const { return result_; }
    // What the user was told when the job ended (empty when nothing was said).
    const QString& text() const { return text_; }
    bool done() const { return !running_ && result_ == Result::Done; }

  signals:
    // 0..100 with the panel caption of the step under way.
    void progressed(const QString& caption, int percent);
    void finished(Job::Result result, const QString& text);

  protected:
    virtual void begin() = 0;
    // Cancel was asked for. The default ends the job at once; a job that must finish a step
    // first (the message on the wire, the table rules of an upload) overrides it.
    virtual void cancelRequested();
    // Called once as the job ends, before finished() is signalled.
    virtual void ending() {}

    void finish(Result result, const QString& text = {});
    void progress(const QString& caption, int percent);
    bool cancelling() const { return cancelling_; }
    // Runs `step` as part of this job; `then` gets its result once it has finished (never when
    // this job has ended first). A step cancelled with this job ends Cancelled.
    void runStep(Job* step, std::function<void(Result)> then);

  private:
    bool running_ = false;
    bool cancelling_ = false;
    Result result_ = Result::Done;
    QString text_;
    QPointer<Job> step_;
};

} // namespace quorvel
