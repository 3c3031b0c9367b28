#pragma once
// A connection to a unit on a serial device for the commands that talk to one. It runs the
// editor's own link in real time on a folder of its own (nothing of a running editor is touched),
// answers the link's questions as a script would (No), and tells in one line why the link gave up.

#include "link/StandaloneLink.h"
#include "platform/QtSerialPort.h"

#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace quorvel::cli {

// The link's door to the user when nobody is there: questions are answered No (a plain message
// is acknowledged), and what would be a message box is kept as the failure's reason.
class QuietHost : public Host {
  public:
    QStringList shown;
    QString lastStatus;
    std::function<void()> onYield;

    Answer message(const QString& text, Buttons buttons, Icon, const QString&) override;
    std::optional<QString> fileDialog(const FileDialogRequest&) override { return std::nullopt; }
    void status(const QString& text, double) override { lastStatus = text; }
    void yield() override;
    float timeOfDay() override;
    QDate today() override;
    std::optional<QString> environment(const QString& name) override;
};

class UnitConnection {
  public:
    // Seconds a step may take before the command gives up on it.
    static constexpr double GiveUpSeconds = 15.0;

    explicit UnitConnection(const QString& device);
    ~UnitConnection();

    // Opens the port and reads the unit's version and settings. False when that failed; failure()
    // then says why.
    bool open();
    // Runs the link until `condition` holds. False when the link gave up first, or when `seconds`
    // passed (failure() then says the unit did not answer in time).
    bool runUntil(const std::function<bool()>& condition, double seconds = GiveUpSeconds);
    // Runs until everything queued is sent and answered.
    bool runUntilIdle(double seconds = GiveUpSeconds) {
        return runUntil([this] { return unit_.idle(); }, seconds);
    }
    // Whether the link gave up: the port closed, or the unit refused for good.
    bool gaveUp() const;
    // Why the last step failed, in the words the editor would show, on one line.
    QString failure() const;

    Link& link() { return unit_.link; }
    LinkState& state() { return unit_.state; }
    StandaloneLink& unit() { return unit_; }
    QuietHost& host() { return host_; }

  private:
    QString device_;
    QTemporaryDir scratch_;
    AppFolder folder_;
    QuietHost host_;
    QtSerialPort port_;
    StandaloneLink unit_;
    RealTimeDriver driver_;
    bool timedOut_ = false;
};

} // namespace quorvel::cli
