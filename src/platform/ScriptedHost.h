#pragma once
// A Host for tests and headless use: answers come from queues filled beforehand, every text shown
// is recorded, and the clock only moves when told to.

#include "platform/Host.h"

#include <QMap>
#include <QStringList>
#include <deque>
#include <functional>

namespace quorvel {

class ScriptedHost : public Host {
  public:
    struct Shown {
        QString text;
        Buttons buttons;
        Icon icon;
        QString title;
    };
    struct StatusText {
        QString text;
        double seconds;
    };

    // Answers handed out in order; with the queue empty a message box answers its default
    // (OK, Yes for the yes/no kinds, No where No is the default) and a file dialog is cancelled.
    std::deque<Answer> answers;
    std::deque<std::optional<QString>> fileAnswers;
    QMap<QString, QString> env;
    float clock = 0.0f;
    QDate date{2026, 1, 1};
    // Questions asked with ask() and chooseFile() are answered at once from the queues, unless
    // `answerLater` holds them until the test answers them with answerPending().
    bool answerLater = false;

    std::vector<Shown> messages;
    std::vector<FileDialogRequest> dialogs;
    std::vector<StatusText> statusTexts;

    Answer message(const QString& text, Buttons buttons, Icon icon, const QString& title) override;
    void ask(const QString& text, Buttons buttons, Icon icon, const QString& title,
             AnswerHandler answered) override;
    std::optional<QString> fileDialog(const FileDialogRequest& request) override;
    void chooseFile(const FileDialogRequest& request, FileHandler chosen) override;
    void status(const QString& text, double seconds) override;
    float timeOfDay() override { return clock; }
    QDate today() override { return date; }
    std::optional<QString> environment(const QString& name) override;

    QStringList messageTexts() const;
    QStringList statusLines() const;
    // Questions and dialogs held back (answerLater), oldest first.
    int pendingCount() const { return int(pending_.size()); }
    // Answers the oldest held question (or dialog) from the queues, as if it had just come.
    void answerPending();

  private:
    Answer nextAnswer(Buttons buttons);
    std::optional<QString> nextFile();

    std::deque<std::function<void()>> pending_;
};

} // namespace quorvel
