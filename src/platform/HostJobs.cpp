/*
 * Wraps the host's asynchronous ask() and chooseFile() as jobs: begin() shows the question or
 * dialog and returns, and the job finishes when the host's callback runs.
 */
#include "platform/HostJobs.h"

#include <QPointer>

namespace quorvel {

QuestionJob::QuestionJob(Host& host, QString text, Buttons buttons, Icon icon, QString title,
                         QObject* parent)
    : Job(parent), host_(host), text_(std::move(text)), buttons_(buttons), icon_(icon),
      title_(std::move(title)) {}

void QuestionJob::begin() {
    // The answer may come after the job was cancelled or even deleted.
    QPointer<QuestionJob> self(this);
    host_.ask(text_, buttons_, icon_, title_, [self](Answer a) {
        // The callback holds only a guarded pointer, so an answer that arrives after the job was
        // deleted, or after it already ended, is dropped without touching the job.
        if (!self || !self->running()) return;
        self->answer_ = a;
        self->finish(Result::Done);
    });
}

FileChoiceJob::FileChoiceJob(Host& host, FileDialogRequest request, QObject* parent)
    : Job(parent), host_(host), request_(std::move(request)) {}

void FileChoiceJob::begin() {
    QPointer<FileChoiceJob> self(this);
    host_.chooseFile(request_, [self](std::optional<QString> path) {
        if (!self || !self->running()) return;
        if (!path) {
            self->finish(Result::Cancelled);
            return;
        }
        self->path_ = *path;
        self->finish(Result::Done);
    });
}

} // namespace quorvel
