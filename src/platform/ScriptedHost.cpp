/*
 * Stands in for the user: every message and file dialog is recorded, then answered from answers
 * and fileAnswers, oldest first. The handler forms answer at once or, with answerLater set, queue
 * the call for answerPending. A deferred answer is taken from the queues when answerPending runs
 * it, not when it was asked.
 */
#include "platform/ScriptedHost.h"

namespace quorvel {

Answer ScriptedHost::nextAnswer(Buttons buttons) {
    if (!answers.empty()) {
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    // With no scripted answer left, YesNoDefaultNo gets No, YesNo and YesNoCancel get Yes, and any
    // other buttons get Ok.
    if (buttons == Buttons::YesNoDefaultNo) return Answer::No;
    return (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel) ? Answer::Yes
                                                                          : Answer::Ok;
}

std::optional<QString> ScriptedHost::nextFile() {
    // With no scripted file left, the answer is no file.
    if (fileAnswers.empty()) return std::nullopt;
    auto a = fileAnswers.front();
    fileAnswers.pop_front();
    return a;
}

Answer ScriptedHost::message(const QString& text, Buttons buttons, Icon icon,
                             const QString& title) {
    messages.push_back({text, buttons, icon, title});
    return nextAnswer(buttons);
}

void ScriptedHost::ask(const QString& text, Buttons buttons, Icon icon, const QString& title,
                       AnswerHandler answered) {
    messages.push_back({text, buttons, icon, title});
    if (answerLater) {
        // The handler is moved into the deferred call and the buttons copied; the call uses this,
        // so it must run while the host still exists.
        pending_.push_back(
            [this, buttons, answered = std::move(answered)] { answered(nextAnswer(buttons)); });
        return;
    }
    answered(nextAnswer(buttons));
}

std::optional<QString> ScriptedHost::fileDialog(const FileDialogRequest& request) {
    dialogs.push_back(request);
    return nextFile();
}

void ScriptedHost::chooseFile(const FileDialogRequest& request, FileHandler chosen) {
    dialogs.push_back(request);
    if (answerLater) {
        pending_.push_back([this, chosen = std::move(chosen)] { chosen(nextFile()); });
        return;
    }
    chosen(nextFile());
}

void ScriptedHost::answerPending() {
    if (pending_.empty()) return;
    // The call is taken off the queue before it runs, so a handler that asks again queues behind
    // the rest instead of being answered now; each call answers only one.
    auto next = std::move(pending_.front());
    pending_.pop_front();
    next();
}

void ScriptedHost::status(const QString& text, double seconds) {
    statusTexts.push_back({text, seconds});
}

std::optional<QString> ScriptedHost::environment(const QString& name) {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return *it;
}

QStringList ScriptedHost::messageTexts() const {
    QStringList out;
    for (const auto& m : messages)
        out << m.text;
    return out;
}

QStringList ScriptedHost::statusLines() const {
    QStringList out;
    for (const auto& s : statusTexts)
        out << s.text;
    return out;
}

} // namespace quorvel
