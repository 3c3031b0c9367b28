#pragma once
// The one door through which lower layers reach the user and the outside world: message boxes,
// file dialogs, the status bar, event processing, the clock and the environment. The main window
// implements it with Qt, tests with ScriptedHost, the command-line tool from its flags.

#include <QDate>
#include <QString>
#include <optional>

namespace quorvel {

enum class Answer { Ok, Cancel, Yes, No };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Information, Warning, Critical, Question };

struct FileDialogRequest {
    bool save = false;
    QString filter; // in the "Description (*.ext)|*.ext" form
    QString defaultExtension;
    QString initialFolder;
    QString title;
    bool overwritePrompt = false;
    bool fileMustExist = false;
};

class Host {
  public:
    virtual ~Host() = default;

    virtual Answer message(const QString& text, Buttons buttons = Buttons::Ok,
                           Icon icon = Icon::None, const QString& title = {}) = 0;
    // Returns the chosen full path, or nothing when the user cancelled.
    virtual std::optional<QString> fileDialog(const FileDialogRequest& request) = 0;
    virtual void status(const QString& text, double seconds) = 0;
    // Lets pending events (timer ticks, user input) run in the middle of a long operation.
    virtual void yield() = 0;
    // Seconds since midnight with fraction, single precision as the unit's timers use.
    virtual float timeOfDay() = 0;
    virtual QDate today() = 0;
    virtual std::optional<QString> environment(const QString& name) = 0;
};

} // namespace quorvel
