#pragma once
// The Host of the running editor: Qt message boxes and file dialogs parented to the main window,
// its status bar, and the event loop.

#include "platform/Host.h"

class QMainWindow;

namespace quorvel {

class QtHost : public Host {
  public:
    explicit QtHost(QMainWindow* window) : window_(window) {}

    Answer message(const QString& text, Buttons buttons, Icon icon, const QString& title) override;
    std::optional<QString> fileDialog(const FileDialogRequest& request) override;
    void status(const QString& text, double seconds) override;
    void yield() override;
    float timeOfDay() override;
    QDate today() override;
    std::optional<QString> environment(const QString& name) override;

  private:
    QMainWindow* window_;
};

// "Description (*.ext)|*.ext|..." as Qt's "Description (*.ext);;..." filter list.
QString qtFilterFrom(const QString& filter);

} // namespace quorvel
