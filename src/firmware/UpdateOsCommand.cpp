#include "firmware/UpdateOsCommand.h"

#include "firmware/OsUpdateInput.h"
#include "link/Link.h"
#include "session/Settings.h"

#include <QFileInfo>

namespace quorvel {

namespace {

constexpr int DialogFolderIndex = 4; // the remembered code-update folder

FileDialogRequest dialogUpgradeOs(const Settings& settings) {
    FileDialogRequest request;
    // The S-record file itself is taken too: it is converted in memory and read back against.
    request.filter = "Code Update (*.QV2 *.S19)|*.QV2;*.S19";
    request.defaultExtension = "*.QV2";
    request.initialFolder = settings.dialogFolders[DialogFolderIndex];
    request.title = "Upload Quorvel OS code";
    request.fileMustExist = true;
    return request;
}

QString refusalText(const QString& fileName, const OsUpdateInput& input) {
    // The conversion's own message stays first for an S-record file.
    if (input.fromS19)
        return input.problem + "\nThe S19 file " + fileName +
               " cannot be used; nothing has been sent to the Quorvel unit.";
    return "The code-update file " + fileName + " cannot be used.\n" + input.problem +
           "\nNothing has been sent to the Quorvel unit.";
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
    OsUpdateInput input = readOsUpdateInput(*chosen);
    if (!input.ok()) {
        host.message(refusalText(fileName, input), Buttons::Ok, Icon::Warning,
                     "Upload Quorvel OS code");
        return nullptr;
    }
    const QString question =
        replaceOsQuestion(fileName) + "\n\n" + codeUpdateSummary(input.file).join('\n');
    if (host.message(question, Buttons::OkCancel, Icon::Warning, "Update Quorvel OS") != Answer::Ok)
        return nullptr;
    auto* job =
        new OsUpdateJob(link, host, input.file, QFileInfo(*chosen).absoluteFilePath(), parent);
    job->verifyAfterwards(std::move(input.expected));
    return job;
}

} // namespace quorvel
