#include "session/SessionCommands.h"

#include "platform/LocalFile.h"
#include "session/HeaderFile.h"
#include "session/SessionFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace quorvel {

namespace {

const QString SessionFilter = "Quorvel Session (*.QVw)|*.QVw";
const QString SessionExtension = "*.QVw";
const QString CaptionPrefix = "Quorvel : Editing ... ";

void call(const std::function<void()>& f) {
    if (f) f();
}

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

// The base of a session path: the path less its three extension letters (it ends with ".").
QString baseOf(const QString& path) {
    return path.chopped(3);
}

bool copyFile(const QString& from, const QString& to) {
    QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace

QString fileTitle(const QString& path) {
    return QFileInfo(path).fileName();
}

QString oldFormatBackupName(const QString& path) {
    QString stem = path.chopped(4); // less ".QVw"
    static const QRegularExpression oldSuffix("_old\\d+$");
    stem.remove(oldSuffix);
    for (int n = 1; n <= 10; ++n) {
        const QString candidate = stem + "_old" + QString::number(n) + path.right(4);
        if (!QFileInfo::exists(candidate)) return candidate;
    }
    return {};
}

SessionCommands::SessionCommands(SessionState& session, WorkFiles& files, Settings& settings,
                                 Host& host, ConsistencyState& consistency, SessionHooks hooks)
    : s_(session), files_(files), settings_(settings), host_(host), consistency_(consistency),
      hooks_(std::move(hooks)) {}

bool SessionCommands::isScratch() const {
    return fileTitle(s_.currentFile).toUpper() == WorkFileName::Scratch.toUpper();
}

void SessionCommands::setCaptionFor(const QString& title) {
    s_.caption = CaptionPrefix + title;
}

void SessionCommands::newSessionRecord(bool resetOnly) {
    s_.loops.clear();
    SegmentRecord first = defaultSegment(s_.format.decimalSeparator, s_.whiteEnabled);
    if (!resetOnly) {
        files_.closeAll();
        QFile::remove(files_.path(WorkFileName::Working));
        QFile::remove(files_.path(WorkFileName::Compiled));
        files_.openAll();
        s_.currentFile = files_.scratchPath();
        s_.sessionName.clear();
        setCaptionFor(WorkFileName::Scratch);
    }
    s_.segmentCount = 1;
    s_.currentSegment = 1;
    files_.working().truncate(0);
    files_.reference().truncate(0);
    files_.working().write(1, first);
    files_.reference().write(1, first);
    if (hooks_.showSegment) hooks_.showSegment(1);
    call(hooks_.compileSession);
    call(hooks_.recomputeSessionTime);
}

void SessionCommands::isUnchanged() {
    s_.unchanged = true;
    if (!files_.working().isOpen() || !files_.reference().isOpen()) return;
    // A different number of segments is a change even when the common ones are equal (deleting
    // the last segment leaves the others untouched).
    if (files_.reference().count() != s_.segmentCount) {
        s_.unchanged = false;
        return;
    }
    for (int k = 1; k <= s_.segmentCount; ++k) {
        const auto a = files_.working().read(k);
        const auto b = files_.reference().read(k);
        if (!a || !b || !sameForChangedTest(*a, *b)) {
            s_.unchanged = false;
            return;
        }
    }
}

bool SessionCommands::saveChangesPrompt() {
    isUnchanged();
    if (s_.unchanged) return true;
    if (isScratch()) {
        const Answer a = host_.message("Do you wish to save the scratch data as a session?",
                                       Buttons::YesNoCancel, Icon::Question);
        if (a == Answer::Cancel) return false;
        // A Save As the user cancels must not let the command throw the scratch data away.
        return a == Answer::No || saveSessionAs();
    }
    const Answer a = host_.message("Do you wish to save the changes to \n\n" + s_.currentFile + "?",
                                   Buttons::YesNoCancel, Icon::Question);
    if (a == Answer::Cancel) return false;
    return a == Answer::No || saveSession();
}

bool SessionCommands::newSession() {
    call(hooks_.commitPendingEdit);
    if (!saveChangesPrompt()) return false;
    files_.closeAll();
    QFile::remove(files_.path(WorkFileName::Reference));
    // A new session starts with an empty header rather than the previous session's.
    s_.headerLines = HeaderLines{};
    s_.savedHeader = HeaderLines{};
    newSessionRecord();
    call(hooks_.sessionReplaced);
    return true;
}

bool SessionCommands::openSession() {
    call(hooks_.commitPendingEdit);
    call(hooks_.hidePanels);
    if (s_.openWithoutDialog) {
        s_.openWithoutDialog = false;
    } else {
        if (!saveChangesPrompt()) return false;
        FileDialogRequest request;
        request.filter = SessionFilter;
        request.defaultExtension = SessionExtension;
        request.initialFolder = settings_.dialogFolders[1];
        request.title = "Open Quorvel sessions";
        request.fileMustExist = true;
        const auto chosen = host_.fileDialog(request);
        if (!chosen) return false;
        settings_.dialogFolders[1] = folderOf(*chosen);
        s_.pendingOpenPath = *chosen;
        s_.pendingOpenTitle = fileTitle(*chosen);
    }
    return openPending();
}

bool SessionCommands::openPending() {
    s_.currentFile = s_.pendingOpenPath;
    QString title = s_.pendingOpenTitle;
    if (s_.currentFile.isEmpty()) {
        s_.currentFile = files_.scratchPath();
        title = WorkFileName::Scratch;
    }
    // A folder, a device, a pipe or a file far larger than any session is refused before it
    // is read.
    const FileRead probe = readRegularFile(s_.currentFile, MaxSegmentFileBytes);
    if (!probe.ok()) {
        host_.message("Can't open " + s_.currentFile + "\n" + probe.reason +
                          "\n'Open File' aborted",
                      Buttons::Ok, Icon::Warning);
        abandonToScratch();
        return false;
    }
    return loadWorkingCopy(title, 0);
}

bool SessionCommands::loadWorkingCopy(const QString& title, int depth) {
    const QString base = baseOf(s_.currentFile);
    files_.closeAll();
    for (const QString& name :
         {WorkFileName::Working, WorkFileName::Reference, WorkFileName::Header})
        QFile::remove(files_.path(name));
    copyFile(base + "QVw", files_.path(WorkFileName::Working));
    copyFile(base + "QVw", files_.path(WorkFileName::Reference));
    copyFile(base + "QVh", files_.path(WorkFileName::Header));

    s_.loops.clear();
    files_.openAll();
    readHeaderStaging();

    const QByteArray bytes = readWholeFile(files_.path(WorkFileName::Working));
    const SegmentFileFormat format = detectSegmentFile(bytes);
    if (format == SegmentFileFormat::Old && depth == 0) return convertOldFormat(title);
    if (format != SegmentFileFormat::Current) {
        host_.message(incompatibleFileMessage(title), Buttons::Ok, Icon::Warning);
        abandonToScratch();
        return false;
    }

    int top = bytes.size() / RecordSize;
    if (top < 1) {
        reportInconsistency(consistency_, "mnuOpen_Click ",
                            " 'TopSegNum' (" + QString::number(top) + ") < 1 .", host_.timeOfDay());
        newSessionRecord(true);
        top = 1;
    }
    s_.segmentCount = repairSegmentCount(consistency_, "mnuOpen_Click ", top, host_.timeOfDay());
    setCaptionFor(title);
    s_.sessionName = title.chopped(4);
    s_.currentSegment = 1;

    std::vector<SegmentRecord> records;
    for (int k = 1; k <= s_.segmentCount; ++k)
        if (auto r = files_.working().read(k)) records.push_back(*r);
    s_.loops = loopTableFromRecords(records);

    call(hooks_.sessionReplaced);
    if (hooks_.showSegment) hooks_.showSegment(1);
    return true;
}

bool SessionCommands::convertOldFormat(const QString& title) {
    const QString original = s_.currentFile;
    const QString backup = oldFormatBackupName(original);
    if (backup.isEmpty()) {
        host_.message(title + " is in the old format and needs a backup before it is converted,\n"
                              "but the backup names _old1 to _old10 are all taken.\n"
                              "Move or rename some of them and open the file again.\n"
                              "'Open File' aborted",
                      Buttons::Ok, Icon::Warning);
        abandonToScratch();
        return false;
    }
    const QByteArray oldBytes = readWholeFile(original);
    QString error;
    if (!QFile::copy(original, backup)) {
        host_.message("Can't make the backup " + backup + "\n'Open File' aborted", Buttons::Ok,
                      Icon::Warning);
        abandonToScratch();
        return false;
    }
    std::vector<SegmentRecord> records = decodeSegmentFile(oldBytes, SegmentFileFormat::Old);
    for (auto& r : records)
        r.loopRepeat = r.loopLength = 0;
    const QByteArray converted = encodeSegmentFile(records);
    files_.closeAll();
    writeFileAtomically(files_.path(WorkFileName::Reference), converted);
    // The converted file replaces the old one in one step; the old one stays whole until then.
    if (!writeFileAtomically(original, converted, &error)) {
        host_.message("Can't write the converted file " + original + "\n" + error +
                          "\n'Open File' aborted",
                      Buttons::Ok, Icon::Warning);
        abandonToScratch();
        return false;
    }
    host_.status(title + " was converted sucessfully into new format.", 5);
    return loadWorkingCopy(title, 1);
}

void SessionCommands::abandonToScratch() {
    files_.closeAll();
    s_.headerLines = HeaderLines{};
    s_.savedHeader = HeaderLines{};
    newSessionRecord();
    call(hooks_.sessionReplaced);
}

bool SessionCommands::saveSession() {
    call(hooks_.commitPendingEdit);
    call(hooks_.hidePanels);
    if (isScratch()) return saveSessionAs();
    call(hooks_.compileSession);
    return saveTo(s_.currentFile);
}

bool SessionCommands::saveSessionAs() {
    call(hooks_.commitPendingEdit);
    call(hooks_.hidePanels);
    call(hooks_.compileSession);
    FileDialogRequest request;
    request.save = true;
    request.filter = SessionFilter;
    request.defaultExtension = SessionExtension;
    request.initialFolder = settings_.dialogFolders[1];
    request.title = "Save Quorvel sessions as";
    request.overwritePrompt = true;
    for (;;) {
        const auto chosen = host_.fileDialog(request);
        if (!chosen) return false;
        if (QFileInfo(*chosen).completeBaseName().toUpper() == "SCRATCH") {
            if (host_.message("'SCRATCH' is a reserved file name.", Buttons::OkCancel,
                              Icon::Warning) == Answer::Ok)
                continue;
            return false;
        }
        settings_.dialogFolders[1] = folderOf(*chosen);
        return saveTo(*chosen);
    }
}

QByteArray SessionCommands::sessionRecordBytes() const {
    std::vector<SegmentRecord> records;
    for (int k = 1; k <= s_.segmentCount; ++k)
        if (auto r = files_.working().read(k)) records.push_back(*r);
    return encodeSegmentFile(records);
}

bool SessionCommands::saveTo(const QString& segmentPath) {
    for (int k = 1; k <= s_.segmentCount; ++k)
        normalizeSegment(files_.working(), k, s_.normalizeOptions());
    const QByteArray segmentBytes = sessionRecordBytes();
    if (!writeHeaderStaging()) return false;
    const QByteArray headerBytes = readWholeFile(headerStagingPath());

    // The user's files are replaced through temporary files, so an interruption leaves them whole.
    QString error;
    const QString base = baseOf(segmentPath);
    if (!writeFileAtomically(base + "QVw", segmentBytes, &error) ||
        !writeFileAtomically(base + "QVh", headerBytes, &error)) {
        host_.message("The session could not be saved to\n" + segmentPath + "\n" + error,
                      Buttons::Ok, Icon::Critical);
        return false;
    }
    writeFileAtomically(files_.path(WorkFileName::Copy), segmentBytes);
    resetWorkingCopies(segmentBytes, "mnuSave");

    s_.currentFile = segmentPath;
    const QString title = fileTitle(segmentPath);
    setCaptionFor(title);
    s_.sessionName = title.chopped(4);
    s_.unchanged = true;
    return true;
}

void SessionCommands::resetWorkingCopies(const QByteArray& segmentBytes, const QString& proc) {
    files_.closeAll();
    QString error;
    const bool ok =
        writeFileAtomically(files_.path(WorkFileName::Reference), segmentBytes, &error) &&
        writeFileAtomically(files_.path(WorkFileName::Working), segmentBytes, &error);
    if (!files_.openAll() && error.isEmpty()) error = "the working files could not be opened";
    if (!ok || !error.isEmpty()) host_.status("'" + proc + "' Error : " + error, 5);
}

bool SessionCommands::writeHeaderStaging() {
    if (s_.headerFromUnit) {
        s_.headerLines = s_.savedHeader;
        s_.headerFromUnit = false;
        s_.headerPanelVisible = false;
    }
    const int total = headerTotalLength(s_.headerLines);
    if (total > MaxHeaderCharacters) host_.message(headerSizeMessage(total), Buttons::Ok);
    QString error;
    if (!writeFileAtomically(headerStagingPath(), encodeHeader(s_.headerLines), &error)) {
        host_.message("The session header could not be written.\n" + error, Buttons::Ok,
                      Icon::Critical);
        return false;
    }
    return true;
}

void SessionCommands::readHeaderStaging() {
    bool ok = false;
    const QByteArray bytes = readWholeFile(headerStagingPath(), &ok);
    s_.headerLines = ok ? decodeHeader(bytes) : HeaderLines{};
    s_.savedHeader = s_.headerLines;
}

bool SessionCommands::closeSession() {
    call(hooks_.commitPendingEdit);
    if (!saveChangesPrompt()) return false;
    const QByteArray segmentBytes = sessionRecordBytes();
    resetWorkingCopies(segmentBytes, "mnuClose");
    s_.currentFile = files_.scratchPath();
    s_.sessionName.clear();
    s_.caption = "Quorvel project : Editing ... scratch.QVw";
    return true;
}

} // namespace quorvel
