#include "platform/ScriptedHost.h"

namespace quorvel {

Answer ScriptedHost::message(const QString& text, Buttons buttons, Icon icon,
                             const QString& title) {
    messages.push_back({text, buttons, icon, title});
    if (!answers.empty()) {
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    return (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel) ? Answer::Yes
                                                                          : Answer::Ok;
}

std::optional<QString> ScriptedHost::fileDialog(const FileDialogRequest& request) {
    dialogs.push_back(request);
    if (fileAnswers.empty()) return std::nullopt;
    auto a = fileAnswers.front();
    fileAnswers.pop_front();
    return a;
}

void ScriptedHost::status(const QString& text, double seconds) {
    statusTexts.push_back({text, seconds});
}

void ScriptedHost::yield() {
    ++yields;
    if (onYield) onYield();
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

} // namespace quorvel
