#pragma once
// A connection to the unit on a serial device for the command-line tool: the editor's own link in
// a scratch folder (nothing of a running editor is touched), a host that never asks (questions are
// answered No or Cancel; what would be a message box is kept for the error line), and a driver
// that runs the link in real time.

#include "link/StandaloneLink.h"
#include "platform/QtSerialPort.h"

#include <QTemporaryDir>
#include <QTextStream>

namespace quorvel::cli {

class QuietHost : public Host {
  public:
    QStringList shown;
    std::function<void()> onYield;

    Answer message(const QString& text, Buttons buttons, Icon, const QString&) override;
    std::optional<QString> fileDialog(const FileDialogRequest&) override { return std::nullopt; }
    void status(const QString&, double) override {}
    void yield() override {
        if (onYield) onYield();
    }
    float timeOfDay() override;
    QDate today() override { return QDate::currentDate(); }
    std::optional<QString> environment(const QString& name) override;
};

class UnitConnection {
  public:
    explicit UnitConnection(const QString& device);

    bool failed() const;
    // Runs the link until the condition holds; false when the link failed or time ran out.
    template <typename Condition> bool runUntil(Condition condition, double seconds = 15.0) {
        return driver.runUntil([&] { return failed() || condition(); }, seconds) && !failed();
    }
    // Opens the port and waits for the unit's version and settings.
    bool open();
    // "The Quorvel unit is not responding. ..." with the reasons the link gave.
    void reportNotResponding(const QString& command, QTextStream& err) const;
    // That line when the link is lost; otherwise what the unit or the link said instead.
    void reportFailure(const QString& command, QTextStream& err) const;

    QString device;
    QTemporaryDir scratch;
    AppFolder folder;
    QuietHost host;
    QtSerialPort port;
    StandaloneLink unit;
    RealTimeDriver driver;
};

QString oneLine(QString text);

} // namespace quorvel::cli
