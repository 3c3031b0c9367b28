#include "firmware/UpdateOsCommand.h"

#include "link/Link.h"
#include "session/Settings.h"

#include <QFileInfo>

namespace quorvel {

namespace {

constexpr int DialogFolderIndex = 4; // the remembered code-update folder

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

} // namespace

QString replaceOsQuestion(const QString& fileName) {
    return "The unit's operating code will be replaced by " + fileName +
           ".\nKeep the USB cable plugged in until the update has finished: an interrupted "
           "update can leave the unit unusable until it is updated again.";
}

OsUpdateJob* chooseOsUpdate(Host& host, Settings& settings, Link& link, QObject* parent) {
    const auto chosen = host.fileDialog(dialogUpgradeOs(settings));
    if (!chosen) return nullptr;
    settings.dialogFolders[DialogFolderIndex] = QFileInfo(*chosen).absolutePath();
    const QString fileName = QFileInfo(*chosen).fileName();

    // The file is checked, and the user asked, before the unit hears anything.
    const CodeUpdateCheck check = readCodeUpdateFile(*chosen);
    if (!check.ok()) {
        host.message(refusalText(fileName, check), Buttons::Ok, Icon::Warning,
                     "Upload Quorvel OS code");
        return nullptr;
    }
    if (host.message(replaceOsQuestion(fileName), Buttons::OkCancel, Icon::Warning,
                     "Update Quorvel OS") != Answer::Ok)
        return nullptr;
    return new OsUpdateJob(link, host, check.file, QFileInfo(*chosen).absoluteFilePath(), parent);
}

} // namespace quorvel
