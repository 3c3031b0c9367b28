#pragma once
// The Host of the running editor: Qt message boxes and file dialogs parented to the main window,
// and its status bar. Boxes that need no answer, and questions asked with ask(), are window-modal
// and never wait: they are shown one after another, in the order they came.

#include "platform/Host.h"

#include <QPointer>
#include <deque>

class QMainWindow;
class QMessageBox;

namespace quorvel {

class QtHost : public Host {
  public:
    explicit QtHost(QMainWindow* window) : window_(window) {}

    Answer message(const QString& text, Buttons buttons, Icon icon, const QString& title) override;
    void ask(const QString& text, Buttons buttons, Icon icon, const QString& title,
             AnswerHandler answered) override;
    std::optional<QString> fileDialog(const FileDialogRequest& request) override;
    void chooseFile(const FileDialogRequest& request, FileHandler chosen) override;
    void status(const QString& text, double seconds) override;
    float timeOfDay() override;
    QDate today() override;
    std::optional<QString> environment(const QString& name) override;

  private:
    struct Pending {
        QString text;
        Buttons buttons;
        Icon icon;
        QString title;
        AnswerHandler answered; // empty for a box that needs no answer
    };
    void showNext();

    QMainWindow* window_;
    std::deque<Pending> pending_;
    QPointer<QMessageBox> shown_;
};

// "Description (*.ext)|*.ext|..." as Qt's "Description (*.ext);;..." filter list.
QString qtFilterFrom(const QString& filter);

} // namespace quorvel
