/*
 * Shows message boxes and file dialogs for the Host interface, each parented to the main window. A
 * message with only an Ok button goes into the same queue as ask(): it returns Ok at once, before
 * the user has seen it. Any other message, and fileDialog(), runs a nested exec() and returns the
 * user's choice. Queued boxes open one at a time through showNext(). Each finished box first runs
 * its handler and then schedules the next box, so their order is kept.
 */
#include "app/QtHost.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QStatusBar>
#include <QTime>
#include <QTimer>

namespace quorvel {

namespace {

// YesNo and YesNoDefaultNo give the same button set; makeBox tells them apart by the default
// button. A value outside the switch falls back to Ok alone.
QMessageBox::StandardButtons standardButtons(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon messageIcon(Icon icon) {
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The box is built but not shown, and the caller owns it: message() deletes it after exec(), while
// showNext() marks it to delete itself on close. An empty title becomes "Quorvel".
QMessageBox* makeBox(QWidget* parent, const QString& text, Buttons buttons, Icon icon,
                     const QString& title) {
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(title.isEmpty() ? QStringLiteral("Quorvel") : title);
    box->setText(text);
    box->setIcon(messageIcon(icon));
    box->setStandardButtons(standardButtons(buttons));
    // Both Enter and Esc land on No, so a box can only be answered Yes by a deliberate click.
    if (buttons == Buttons::YesNoDefaultNo) {
        box->setDefaultButton(QMessageBox::No);
        box->setEscapeButton(QMessageBox::No);
    }
    return box;
}

// Closing a box without a button is its Cancel, or No where it has no Cancel.
Answer answerOf(QMessageBox::StandardButton button, Buttons buttons) {
    switch (button) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoDefaultNo ? Answer::No
                                                                               : Answer::Cancel;
    }
}

// A defaultExtension such as "*.ext" becomes the suffix "ext", which is appended to a typed name
// that has none. The overwrite question is turned off only for a save that asks for that.
QFileDialog* makeFileDialog(QWidget* parent, const FileDialogRequest& r) {
    auto* dialog = new QFileDialog(parent, r.title, r.initialFolder, qtFilterFrom(r.filter));
    dialog->setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QString ext = r.defaultExtension;
    ext.remove("*.");
    if (!ext.isEmpty()) dialog->setDefaultSuffix(ext);
    if (r.save && !r.overwritePrompt) dialog->setOption(QFileDialog::DontConfirmOverwrite);
    if (!r.fileName.isEmpty()) dialog->selectFile(r.fileName);
    return dialog;
}

} // namespace

// Keeps the even-indexed pieces, which are the descriptions. For example, "Text (*.txt)|*.txt|All
// (*.*)|*.*" splits into 4 pieces, keeps pieces 0 and 2, and gives "Text (*.txt);;All (*.*)".
QString qtFilterFrom(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList out;
    for (int i = 0; i < parts.size(); i += 2)
        out << parts[i];
    return out.join(";;");
}

Answer QtHost::message(const QString& text, Buttons buttons, Icon icon, const QString& title) {
    if (buttons == Buttons::Ok) {
        pending_.push_back({text, buttons, icon, title, {}});
        showNext();
        return Answer::Ok;
    }
    QMessageBox* box = makeBox(window_, text, buttons, icon, title);
    // This path does not use the queue, so a box already queued may be open at the same time.
    box->exec();
    const Answer answer = answerOf(box->standardButton(box->clickedButton()), buttons);
    delete box;
    return answer;
}

void QtHost::ask(const QString& text, Buttons buttons, Icon icon, const QString& title,
                 AnswerHandler answered) {
    pending_.push_back({text, buttons, icon, title, std::move(answered)});
    showNext();
}

void QtHost::showNext() {
    // Only one queued box is shown at a time. shown_ is a QPointer, so it also reads as empty once
    // a box has been destroyed.
    if (shown_ || pending_.empty()) return;
    Pending next = std::move(pending_.front());
    pending_.pop_front();
    QMessageBox* box = makeBox(window_, next.text, next.buttons, next.icon, next.title);
    box->setAttribute(Qt::WA_DeleteOnClose);
    shown_ = box;
    QObject::connect(box, &QDialog::finished, window_,
                     [this, box, buttons = next.buttons, answered = std::move(next.answered)] {
                         const Answer answer =
                             answerOf(box->standardButton(box->clickedButton()), buttons);
                         // shown_ is cleared before the handler runs, so a handler that calls
                         // ask() can open its own box straight away.
                         shown_ = nullptr;
                         if (answered) answered(answer);
                         // The next box comes once this one has gone.
                         QTimer::singleShot(0, window_, [this] { showNext(); });
                     });
    box->open();
}

std::optional<QString> QtHost::fileDialog(const FileDialogRequest& r) {
    QFileDialog* dialog = makeFileDialog(window_, r);
    // Accepted with nothing selected also counts as cancelled. The status note then lasts 0.2 s,
    // which is 200 ms.
    const bool accepted = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
    const QString path = accepted ? dialog->selectedFiles().constFirst() : QString();
    delete dialog;
    if (!accepted) {
        status("Cancelled", 0.2);
        return std::nullopt;
    }
    return path;
}

// This is the non-blocking form of fileDialog(). The handler always gets a call: nullopt on
// cancel, otherwise the first selected path.
void QtHost::chooseFile(const FileDialogRequest& r, FileHandler chosen) {
    QFileDialog* dialog = makeFileDialog(window_, r);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, window_,
                     [this, dialog, chosen = std::move(chosen)](int result) {
                         if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
                             status("Cancelled", 0.2);
                             chosen(std::nullopt);
                             return;
                         }
                         chosen(dialog->selectedFiles().constFirst());
                     });
    dialog->open();
}

void QtHost::status(const QString& text, double seconds) {
    // The seconds become milliseconds, so 0.2 gives 200. A value of 0 keeps the message until
    // another one replaces it.
    window_->statusBar()->showMessage(text, static_cast<int>(seconds * 1000));
}

float QtHost::timeOfDay() {
    // Seconds since midnight with millisecond part; for example, 13:00:00.500 gives 46800.5.
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0f;
}

QDate QtHost::today() {
    return QDate::currentDate();
}

std::optional<QString> QtHost::environment(const QString& name) {
    const auto env = QProcessEnvironment::systemEnvironment();
    // An unset variable gives nullopt, while a variable set to empty gives an empty string.
    if (!env.contains(name)) return std::nullopt;
    return env.value(name);
}

} // namespace quorvel
