#pragma once
// The one door through which lower layers reach the user and the outside world: message boxes,
// file dialogs, the status bar, the clock and the environment. The main window implements it with
// Qt, tests with ScriptedHost, the command-line tool from its flags.
//
// Nothing here runs the event loop for its caller. A box with OK alone is shown and the call
// returns at once (boxes follow one another in order). A question the caller must wait for is
// asked with ask() or chooseFile(), whose answer arrives later; only a command's first steps,
// run straight from the user's click before it has started anything, may ask with message()
// and fileDialog(), which return the answer.

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace quorvel {

enum class Answer { Ok, Cancel, Yes, No };
// YesNoDefaultNo: a question whose safe answer is No, the one Enter and Escape give.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };
enum class Icon { None, Information, Warning, Critical, Question };

struct FileDialogRequest {
    bool save = false;
    QString filter; // in the "Description (*.ext)|*.ext" form
    QString defaultExtension;
    QString initialFolder;
    QString fileName; // the name a save dialog suggests; empty for none
    QString title;
    bool overwritePrompt = false;
    bool fileMustExist = false;
};

class Host {
  public:
    virtual ~Host() = default;

    using AnswerHandler = std::function<void(Answer)>;
    using FileHandler = std::function<void(std::optional<QString>)>;

    virtual Answer message(const QString& text, Buttons buttons = Buttons::Ok,
                           Icon icon = Icon::None, const QString& title = {}) = 0;
    // The question is shown and the call returns; `answered` runs once the user has chosen.
    virtual void ask(const QString& text, Buttons buttons, Icon icon, const QString& title,
                     AnswerHandler answered) = 0;
    // Returns the chosen full path, or nothing when the user cancelled.
    virtual std::optional<QString> fileDialog(const FileDialogRequest& request) = 0;
    // The dialog is shown and the call returns; `chosen` runs with the path, or nothing.
    virtual void chooseFile(const FileDialogRequest& request, FileHandler chosen) = 0;
    virtual void status(const QString& text, double seconds) = 0;
    // Seconds since midnight with fraction, single precision as the unit's timers use.
    virtual float timeOfDay() = 0;
    virtual QDate today() = 0;
    virtual std::optional<QString> environment(const QString& name) = 0;
};

} // namespace quorvel
