#pragma once
// A question to the user and a file dialog as steps of a job: they wait for the user's answer
// without running the event loop themselves.

#include "platform/Host.h"
#include "platform/Job.h"

namespace quorvel {

// Done with the user's answer.
class QuestionJob : public Job {
    Q_OBJECT
  public:
    QuestionJob(Host& host, QString text, Buttons buttons, Icon icon = Icon::None,
                QString title = {}, QObject* parent = nullptr);
    Answer answer() const { return answer_; }

  protected:
    void begin() override;

  private:
    Host& host_;
    QString text_;
    Buttons buttons_;
    Icon icon_;
    QString title_;
    Answer answer_ = Answer::Cancel;
};

// Done with the chosen path; Cancelled when the user cancelled the dialog.
class FileChoiceJob : public Job {
    Q_OBJECT
  public:
    FileChoiceJob(Host& host, FileDialogRequest request, QObject* parent = nullptr);
    const QString& path() const { return path_; }

  protected:
    void begin() override;

  private:
    Host& host_;
    FileDialogRequest request_;
    QString path_;
};

} // namespace quorvel
