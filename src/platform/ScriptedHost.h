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
    // (OK, or Yes for the yes/no kinds) and a file dialog is cancelled.
    std::deque<Answer> answers;
    std::deque<std::optional<QString>> fileAnswers;
    QMap<QString, QString> env;
    float clock = 0.0f;
    QDate date{2026, 1, 1};
    // Runs on every yield(); tests use it to advance a fake clock or a simulated peer.
    std::function<void()> onYield;

    std::vector<Shown> messages;
    std::vector<FileDialogRequest> dialogs;
    std::vector<StatusText> statusTexts;
    int yields = 0;

    Answer message(const QString& text, Buttons buttons, Icon icon, const QString& title) override;
    std::optional<QString> fileDialog(const FileDialogRequest& request) override;
    void status(const QString& text, double seconds) override;
    void yield() override;
    float timeOfDay() override { return clock; }
    QDate today() override { return date; }
    std::optional<QString> environment(const QString& name) override;

    QStringList messageTexts() const;
};

} // namespace quorvel
