#include "firmware/UpdateOsCommand.h"

#include "link/Link.h"

#include <QFileInfo>

namespace quorvel {

namespace {

constexpr int DialogFolderIndex = 4; // the remembered code-update folder
constexpr int DownloadMode = 2;      // "DL1 MODE": the unit takes operating code
constexpr double DoneStatusSeconds = 5;

FileDialogRequest dialogUpgradeOs(const Settings& settings) {
    FileDialogRequest request;
    request.filter = "Code Update (*.QV2)|*.QV2";
    request.defaultExtension = "*.QV2";
    request.initialFolder = settings.dialogFolders[DialogFolderIndex];
    request.title = "Upload Quorvel OS code";
    request.fileMustExist = true;
    return request;
}

QString refusalText(const QString& fileName, const CodeUpdateCheck& check) {
    return "The code-update file " + fileName + " cannot be used.\n" +
           codeUpdateProblemText(check) + "\nNothing has been sent to the Quorvel unit.";
}

void reportEnd(Host& host, const OsUpdateResult& result, int lineCount) {
    switch (result.outcome) {
    case OsUpdateOutcome::Finished:
        host.status("The Quorvel OS has been updated.", DoneStatusSeconds);
        return;
    case OsUpdateOutcome::Cancelled:
        host.message("The update was cancelled after " + QString::number(result.linesAcknowledged) +
                         " of " + QString::number(lineCount) +
                         " lines.\nThe unit's operating code is incomplete: update it again "
                         "before using the unit.",
                     Buttons::Ok, Icon::Warning, "Update Quorvel OS");
        return;
    case OsUpdateOutcome::Stopped:
        // The link has already told the user why.
        host.status("The Quorvel OS update stopped after " +
                        QString::number(result.linesAcknowledged) + " of " +
                        QString::number(lineCount) + " lines.",
                    DoneStatusSeconds);
        return;
    }
}

} // namespace

QString replaceOsQuestion(const QString& fileName) {
    return "The unit's operating code will be replaced by " + fileName +
           ".\nKeep the USB cable plugged in until the update has finished: an interrupted "
           "update can leave the unit unusable until it is updated again.";
}

void updateOsInteractively(Host& host, Settings& settings, Link& link, OsUpdateSender& sender,
                           const TransferPanelHooks& panel) {
    if (sender.running() || !link.checkPortOpen()) return;
    const auto chosen = host.fileDialog(dialogUpgradeOs(settings));
    if (!chosen) return;
    settings.dialogFolders[DialogFolderIndex] = QFileInfo(*chosen).absolutePath();
    const QString fileName = QFileInfo(*chosen).fileName();

    // The file is checked, and the user asked, before the unit hears anything.
    const CodeUpdateCheck check = readCodeUpdateFile(*chosen);
    if (!check.ok()) {
        host.message(refusalText(fileName, check), Buttons::Ok, Icon::Warning,
                     "Upload Quorvel OS code");
        return;
    }
    if (host.message(replaceOsQuestion(fileName), Buttons::OkCancel, Icon::Warning,
                     "Update Quorvel OS") != Answer::Ok)
        return;

    if (!link.checkPortOpen() || !link.stopSessionNow()) return;
    host.yield();
    if (!link.sendModeChange(DownloadMode)) return;
    host.yield();

    // The sender reports 0 first thing, before a repaint could show the last update's value.
    sender.onProgress = panel.setProgress;
    if (panel.setVisible) panel.setVisible(true);
    const OsUpdateResult result = sender.send(check.file, QFileInfo(*chosen).absoluteFilePath());
    sender.onProgress = nullptr;
    if (panel.setVisible) panel.setVisible(false);
    reportEnd(host, result, static_cast<int>(check.file.lines.size()));
}

} // namespace quorvel
