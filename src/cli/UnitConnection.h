#pragma once
// What the transfer subcommands share: a link to the unit on a serial device, run in real time
// through the editor's own link, with a Host that never asks (the command line is the user's
// answer) and a progress bar on a terminal.

#include "cli/Commands.h"
#include "link/StandaloneLink.h"
#include "platform/QtSerialPort.h"
#include "transfer/UnitTransfer.h"

#include <QTemporaryDir>

namespace quorvel::cli {

// The link's door to the user when nobody is there: OK-style boxes are taken as read, questions
// are answered No or Cancel, and every text is kept for the error line.
class CommandLineHost : public Host {
  public:
    QStringList shown;
    std::function<void()> onYield;

    Answer message(const QString& text, Buttons buttons, Icon, const QString& title) override;
    std::optional<QString> fileDialog(const FileDialogRequest&) override { return std::nullopt; }
    void status(const QString&, double) override {}
    void yield() override;
    float timeOfDay() override;
    QDate today() override;
    std::optional<QString> environment(const QString& name) override;
};

// Draws "[#####.....]  42% caption" over itself when the output is a terminal, nothing otherwise.
class ProgressBar {
  public:
    explicit ProgressBar(QTextStream& out);
    void show(const TransferProgress& progress);
    void finish(); // ends the bar's line

  private:
    QTextStream& out_;
    bool terminal_;
    bool drawn_ = false;
    QString last_;
};

class UnitConnection {
  public:
    explicit UnitConnection(const QString& device, QTextStream& out);

    // Opens the port and waits for the unit's version and settings; then reads its table.
    bool open();
    bool readSessionTable();
    // Every text the link and the steps showed, as one line; the link's own words for a unit
    // that does not answer when nothing was shown.
    QString failureText() const;
    void close();

    QTemporaryDir scratch; // the link's folder: nothing of a running editor is touched
    AppFolder folder;
    CommandLineHost host;
    QtSerialPort port;
    StandaloneLink unit;
    RealTimeDriver driver;
    UnitTransfer transfer;
    ProgressBar bar;
    QString device;
};

// One line of a text that may run over several.
QString oneLine(QString text);

} // namespace quorvel::cli
