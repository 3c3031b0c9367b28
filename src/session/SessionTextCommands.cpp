// File > Export as Text and File > Import Text: the open session written as a session text
// (SessionText.h), and a session text opened as a new session.

#include "platform/LocalFile.h"
#include "session/HeaderFile.h"
#include "session/SessionCommands.h"
#include "session/SessionFiles.h"
#include "session/SessionText.h"

#include <QFileInfo>

namespace quorvel {

namespace {

const QString SessionTextFilter = "Session Text (*.txt)|*.txt|All Files (*)|*";
const QString TextExtension = "*.txt";
constexpr double DoneStatusSeconds = 5;

} // namespace

bool SessionCommands::exportText() {
    if (hooks_.commitPendingEdit) hooks_.commitPendingEdit();
    if (hooks_.hidePanels) hooks_.hidePanels();
    // Beside the session, under its name; a scratch session where sessions were last kept.
    const bool named = !isScratch();
    const auto chosen =
        host_.fileDialog({.save = true,
                          .filter = SessionTextFilter,
                          .defaultExtension = TextExtension,
                          .initialFolder = named ? QFileInfo(s_.currentFile).absolutePath()
                                                 : settings_.dialogFolders[1],
                          .fileName = named ? s_.sessionName + ".txt" : QString(),
                          .title = "Export Quorvel session as text",
                          .overwritePrompt = true});
    if (!chosen) return false;
    if (sameFile(*chosen, s_.currentFile) || sameFile(*chosen, headerPathFor(s_.currentFile))) {
        host_.message(fileTitle(*chosen) +
                          " is a file of the session itself.\nChoose another name for the text.",
                      Buttons::Ok, Icon::Warning);
        return false;
    }

    // What is on screen, unsaved edits included; the header as Save would write it.
    const SessionTextExport text = sessionToText(sessionRecordBytes(), encodeHeader(headerToSave()),
                                                 fileTitle(s_.currentFile));
    QString error = text.error;
    if (text.text.isEmpty() || !writeFileAtomically(*chosen, text.text.toUtf8(), &error)) {
        host_.message("The session could not be exported to\n" + *chosen + "\n" + error,
                      Buttons::Ok, Icon::Critical);
        return false;
    }
    host_.status("Session exported as text to " + *chosen + ".", DoneStatusSeconds);
    return true;
}

bool SessionCommands::importText() {
    if (hooks_.commitPendingEdit) hooks_.commitPendingEdit();
    if (hooks_.hidePanels) hooks_.hidePanels();
    const auto chosen =
        chooseFileToOpen(SessionTextFilter, TextExtension, "Import Quorvel session text");
    if (!chosen) return false;

    const FileRead read = readRegularFile(*chosen, MaxSessionTextBytes);
    if (!read.ok()) {
        host_.message("Can't import " + *chosen + "\n" + read.reason, Buttons::Ok, Icon::Warning);
        return false;
    }
    // Checked whole before the open session is touched or the user asked about it.
    const SessionTextImport imported = sessionFromText(read.bytes);
    if (!imported.files) {
        host_.message(fileTitle(*chosen) + " could not be imported; nothing was changed.\n\n" +
                          problemLines(imported.problems),
                      Buttons::Ok, Icon::Warning);
        return false;
    }
    if (!saveChangesPrompt()) return false;

    // The records as Open repairs a file it opens. The header lines become the session's header
    // as if typed into the header panel: a new session's header starts empty, so they are a
    // change that Save writes.
    std::vector<SegmentRecord> records =
        decodeSegmentFile(imported.files->segmentFile, SegmentFileFormat::Current);
    for (int k = 1; k <= int(records.size()); ++k)
        normalizeRecord(records[size_t(k - 1)], k, s_.normalizeOptions());
    // A session that was never saved: nothing to compare with, so it counts as changed.
    files_.reference().truncate(0);
    adoptSession(encodeSegmentFile(records), decodeHeader(imported.files->headerFile),
                 HeaderLines{}, files_.scratchPath());
    host_.status("Session imported from " + *chosen + ".", DoneStatusSeconds);
    return true;
}

} // namespace quorvel
