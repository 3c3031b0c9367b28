/*
 * Runs the S19 conversion as one step driven by dialogs. The user picks a file, its folder is
 * remembered in dialogFolders[2] for the next time, and the converted file goes into the
 * application folder under the name codeUpdateFileName gives. Each character that is not
 * hexadecimal is put to the user, who may treat it as zero or stop the conversion.
 */
#include "firmware/ConvertS19Command.h"

#include "firmware/S19File.h"
#include "platform/AppFolder.h"
#include "platform/Host.h"
#include "session/Settings.h"

#include <QFileInfo>

namespace quorvel {

namespace {

constexpr double ConvertedStatusSeconds = 5;

FileDialogRequest dialogS19(const Settings& settings) {
    FileDialogRequest request;
    request.filter = "Quorvel Session (*.S19)|*.S19";
    request.defaultExtension = "*.S19";
    request.initialFolder = settings.dialogFolders[2];
    request.title = "Convert S19 file";
    request.fileMustExist = true;
    return request;
}

} // namespace

void convertS19Interactively(Host& host, Settings& settings, const AppFolder& folder) {
    const auto chosen = host.fileDialog(dialogS19(settings));
    if (!chosen) return;
    // Stored before converting, so the folder is remembered even when the conversion fails.
    settings.dialogFolders[2] = QFileInfo(*chosen).absolutePath();

    const QString outputName = codeUpdateFileName(*chosen);
    if (outputName.isEmpty()) {
        host.message("Cannot name a code-update file after " + QFileInfo(*chosen).fileName());
        return;
    }
    const QString outputPath = folder.file(outputName);
    // OK treats the character as zero, Cancel aborts the conversion; the second argument is
    // ignored.
    const auto askAboutNonHex = [&host](QChar character, int) {
        const Answer a = host.message(nonHexPromptText(character), Buttons::OkCancel, Icon::Warning,
                                      nonHexPromptTitle());
        return a == Answer::Ok ? NonHexAnswer::TreatAsZero : NonHexAnswer::Abort;
    };
    const S19FileResult result = convertS19File(*chosen, outputPath, askAboutNonHex);
    if (result.written()) {
        host.status("S19 file converted to " + outputPath, ConvertedStatusSeconds);
        return;
    }
    // When the result carries no message, nothing is shown.
    const QString message = result.message();
    if (!message.isEmpty()) host.message(message);
}

} // namespace quorvel
