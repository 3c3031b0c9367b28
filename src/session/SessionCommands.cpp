/*
 * Carries out the session file commands against the editor's working files. Opening reads a
 * session's segment and header files into memory, writes them over the working copy and the header
 * staging file, converts an old-format file once through a numbered backup, repairs the records
 * and makes them the baseline. Saving normalizes the working records, writes the header staging
 * file and replaces the user's segment and header files together, then rewrites both working
 * copies from what was saved. The changed test compares the working copy and header with the
 * reference copy and header baseline. A failed open falls back to a fresh scratch session.
 */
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

// Runs a hook only when one is set, so commands work with any subset of hooks; calling an empty
// std::function would throw std::bad_function_call.
void call(const std::function<void()>& f) {
    if (f) f();
}

// The absolute folder of a chosen file, kept so the next dialog starts there.
QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

} // namespace

QString fileTitle(const QString& path) {
    return QFileInfo(path).fileName();
}

QString sessionTitle(const QString& segmentPath) {
    return fileTitle(sessionBasePath(segmentPath));
}

// The suffix is whatever follows the base path: ".QVw" in any case, or empty when the path has
// none, so "walk" gives "walk_old1".
QString oldFormatBackupName(const QString& path) {
    QString stem = sessionBasePath(path);
    const QString suffix = path.mid(stem.size());
    // An existing _oldN is stripped first, so converting "walk_old3.QVw" tries "walk_old1.QVw"
    // rather than "walk_old3_old1.QVw".
    static const QRegularExpression oldSuffix("_old\\d+$");
    stem.remove(oldSuffix);
    // Numbers are tried from 1 upward and the first name with no file wins, even when a higher
    // number is also free.
    for (int n = 1; n <= 10; ++n) {
        const QString candidate = stem + "_old" + QString::number(n) + suffix;
        if (!QFileInfo::exists(candidate)) return candidate;
    }
    // Empty makes convertOldFormat refuse the conversion.
    return {};
}

SessionCommands::SessionCommands(SessionState& session, WorkFiles& files, Settings& settings,
                                 Host& host, ConsistencyState& consistency, SessionHooks hooks)
    : s_(session), files_(files), settings_(settings), host_(host), consistency_(consistency),
      hooks_(std::move(hooks)) {}

// Only the file name counts, compared without case, so a file with the scratch name in any folder
// is treated as scratch.
bool SessionCommands::isScratch() const {
    return fileTitle(s_.currentFile).toUpper() == WorkFileName::Scratch.toUpper();
}

void SessionCommands::setCaptionFor(const QString& title) {
    s_.caption = CaptionPrefix + title;
}

// Without resetOnly it also drops recovery, deletes the working and compiled files, points at the
// scratch file and remembers the session; with resetOnly only the loops, counts and both copies
// are reset.
void SessionCommands::newSessionRecord(bool resetOnly) {
    s_.loops.clear();
    SegmentRecord first = defaultSegment(s_.format.decimalSeparator, s_.whiteEnabled);
    if (!resetOnly) {
        recovery_.forget();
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
    // Both copies are emptied and given the same default record, so the changed test finds the
    // segments unchanged.
    files_.working().truncate(0);
    files_.reference().truncate(0);
    files_.working().write(1, first);
    files_.reference().write(1, first);
    if (hooks_.showSegment) hooks_.showSegment(1);
    call(hooks_.compileSession);
    call(hooks_.recomputeSessionTime);
    if (!resetOnly) rememberSession();
}

// While the header shown came from the unit, Save writes the saved header instead of the lines on
// screen.
const HeaderLines& SessionCommands::headerToSave() const {
    return s_.headerFromUnit ? s_.savedHeader : s_.headerLines;
}

void SessionCommands::rememberSession() {
    recovery_.remember(s_.currentFile, s_.headerBaseline, headerToSave());
}

// The header is compared first and decides alone when either copy is closed; then the record
// count; then each record byte for byte, where an empty read of a working record counts as a
// change.
bool SessionCommands::updateChangedState() {
    s_.unchanged = true;
    if (headerToSave() != s_.headerBaseline) s_.unchanged = false;
    if (!s_.unchanged || !files_.working().isOpen() || !files_.reference().isOpen())
        return s_.unchanged;
    // A different number of segments is a change even when the common ones are equal (deleting
    // the last segment leaves the others untouched). Loops live in the records' loop fields, so
    // comparing whole records counts a loop edit too.
    if (files_.reference().count() != s_.segmentCount) {
        s_.unchanged = false;
        return false;
    }
    for (int k = 1; k <= s_.segmentCount; ++k) {
        const QByteArray a = files_.working().readBytes(k);
        if (a.isEmpty() || a != files_.reference().readBytes(k)) {
            s_.unchanged = false;
            return false;
        }
    }
    return true;
}

// The reference copy is rebuilt from records 1..segmentCount only, so records past the count in
// the working file are not part of the baseline.
void SessionCommands::takeAsBaseline() {
    files_.reference().truncate(0);
    for (int k = 1; k <= s_.segmentCount; ++k)
        files_.reference().writeBytes(k, files_.working().readBytes(k));
    s_.headerBaseline = headerToSave();
    s_.unchanged = true;
    rememberSession();
}

// True when nothing changed, when the user answered No, or when the save succeeded; a scratch
// session has no file of its own, so it goes through Save As.
bool SessionCommands::saveChangesPrompt() {
    updateChangedState();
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
    recovery_.forget();
    files_.closeAll();
    // The reference file is deleted while the files are closed; newSessionRecord then reopens them
    // and writes the default record into both copies.
    QFile::remove(files_.path(WorkFileName::Reference));
    // A new session starts with an empty header rather than the previous session's.
    s_.headerLines = HeaderLines{};
    s_.savedHeader = HeaderLines{};
    s_.headerBaseline = HeaderLines{};
    newSessionRecord();
    call(hooks_.sessionReplaced);
    return true;
}

bool SessionCommands::openSession() {
    call(hooks_.commitPendingEdit);
    call(hooks_.hidePanels);
    if (!saveChangesPrompt()) return false;
    const auto chosen = chooseFileToOpen(SessionFilter, SessionExtension, "Open Quorvel sessions");
    if (!chosen) return false;
    return openPending(*chosen);
}

std::optional<QString> SessionCommands::chooseFileToOpen(const QString& filter,
                                                         const QString& extension,
                                                         const QString& title) {
    FileDialogRequest request;
    request.filter = filter;
    request.defaultExtension = extension;
    // The same folder slot as Save As, so opening and saving start in the same place.
    request.initialFolder = settings_.dialogFolders[1];
    request.title = title;
    request.fileMustExist = true;
    const auto chosen = host_.fileDialog(request);
    if (chosen) settings_.dialogFolders[1] = folderOf(*chosen);
    return chosen;
}

bool SessionCommands::openFile(const QString& path) {
    call(hooks_.commitPendingEdit);
    call(hooks_.hidePanels);
    if (!saveChangesPrompt()) return false;
    // A relative path is made absolute before it becomes the current file.
    return openPending(QFileInfo(path).absoluteFilePath());
}

std::optional<QString> SessionCommands::closeForUpload() {
    // A scratch session is not closed, so an upload has nothing to reopen.
    if (isScratch()) return std::nullopt;
    // Captured before closeSession, which switches the current file to the scratch file.
    const QString path = s_.currentFile;
    if (!closeSession()) return std::nullopt;
    return path;
}

bool SessionCommands::reopenAfterUpload(const QString& path) {
    // Unlike openFile it neither commits an edit nor asks to save; the file is opened as it stands
    // on disk.
    call(hooks_.hidePanels);
    return openPending(path);
}

QString emptySessionFileMessage(const QString& title) {
    return "The session file " + title +
           " holds no segments.\nIt opens with one new segment in their place.";
}

bool SessionCommands::openPending(const QString& path) {
    s_.currentFile = path;
    QString title = path.isEmpty() ? QString() : fileTitle(path);
    // An empty path opens the scratch file under the scratch title.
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
    // Depth 0 allows one old-format conversion.
    return loadWorkingCopy(title, 0);
}

bool SessionCommands::loadWorkingCopy(const QString& title, int depth) {
    // The session's files are read into memory before the working files are written: a session
    // kept in the application folder may share a name with a working file, and must not be lost
    // by being copied onto itself.
    QString error;
    // Depth 1 is the reload after a conversion: a file still detected as old-format then is
    // refused as incompatible instead of being converted again.
    const auto segmentBytes = readSegmentFile(s_.currentFile, &error);
    if (!segmentBytes) {
        host_.message("Can't open " + s_.currentFile + "\n" + error + "\n'Open File' aborted",
                      Buttons::Ok, Icon::Warning);
        abandonToScratch();
        return false;
    }
    // A missing or refused header is tolerated: no staging file is written after the removal
    // below, and readHeaderStaging yields an empty header.
    const FileRead header = readRegularFile(headerPathFor(s_.currentFile), MaxHeaderFileBytes);
    recovery_.forget();
    files_.closeAll();
    for (const QString& name :
         {WorkFileName::Working, WorkFileName::Reference, WorkFileName::Header})
        QFile::remove(files_.path(name));
    // Only the working copy is written here; the reference copy stays removed until takeAsBaseline
    // rebuilds it at the end.
    writeFileAtomically(files_.path(WorkFileName::Working), *segmentBytes);
    if (header.ok()) writeFileAtomically(headerStagingPath(), header.bytes);

    s_.loops.clear();
    files_.openAll();
    readHeaderStaging();

    const SegmentFileFormat format = detectSegmentFile(*segmentBytes);
    if (format == SegmentFileFormat::Old && depth == 0) return convertOldFormat(title);
    if (format != SegmentFileFormat::Current) {
        host_.message(incompatibleFileMessage(title), Buttons::Ok, Icon::Warning);
        abandonToScratch();
        return false;
    }

    // Only whole records count: a file 2.5 records long gives 2, and a trailing partial record is
    // ignored.
    int top = int(segmentBytes->size() / RecordSize);
    // A file shorter than one record is reported and opened as one default segment; resetOnly
    // keeps the file name and caption being set here.
    if (top < 1) {
        reportInconsistency(consistency_, "mnuOpen_Click ",
                            " 'TopSegNum' (" + QString::number(top) + ") < 1 .", host_.timeOfDay());
        // The flash alone does not say why the session came up with one new segment.
        host_.message(emptySessionFileMessage(title), Buttons::Ok, Icon::Information);
        newSessionRecord(true);
        top = 1;
    }
    s_.segmentCount = repairSegmentCount(consistency_, "mnuOpen_Click ", top, host_.timeOfDay());
    setCaptionFor(title);
    s_.sessionName = sessionTitle(s_.currentFile);
    s_.currentSegment = 1;

    // The records are repaired as the compiler would repair them, and what was opened is the
    // baseline of the changed test: opening a file is no change of the user's.
    for (int k = 1; k <= s_.segmentCount; ++k)
        normalizeSegment(files_.working(), k, s_.normalizeOptions());
    s_.loops = loopTableFromRecords(files_.working().readFirst(s_.segmentCount));
    takeAsBaseline();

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
    // The old bytes are read before the copy and the overwrite, so decoding uses the file as it
    // was.
    const QByteArray oldBytes = readWholeFile(original);
    QString error;
    if (!QFile::copy(original, backup)) {
        host_.message("Can't make the backup " + backup + "\n'Open File' aborted", Buttons::Ok,
                      Icon::Warning);
        abandonToScratch();
        return false;
    }
    std::vector<SegmentRecord> records = decodeSegmentFile(oldBytes, SegmentFileFormat::Old);
    // Loop fields are cleared in every converted record, so the converted session starts with no
    // loops.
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
    // The rewritten file is loaded again at depth 1 through the normal path.
    return loadWorkingCopy(title, 1);
}

// The header, saved header and baseline are all cleared before the full reset, so the scratch
// session starts with an empty header.
void SessionCommands::abandonToScratch() {
    files_.closeAll();
    s_.headerBaseline = HeaderLines{};
    s_.headerLines = HeaderLines{};
    s_.savedHeader = HeaderLines{};
    newSessionRecord();
    call(hooks_.sessionReplaced);
}

bool SessionCommands::saveSession() {
    call(hooks_.commitPendingEdit);
    call(hooks_.hidePanels);
    // A scratch session has no file to save to, so Save becomes Save As.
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
    // The dialog repeats until a usable name is chosen or the user cancels.
    for (;;) {
        const auto chosen = host_.fileDialog(request);
        if (!chosen) return false;
        // A name without the ".QVw" suffix gets it, so "walk" is saved as "walk.QVw".
        const QString segmentPath = segmentPathFor(*chosen);
        // Compared in upper case, so "scratch" or "Scratch.qvw" are refused too; OK reopens the
        // dialog and Cancel ends Save As.
        if (sessionTitle(segmentPath).toUpper() == "SCRATCH") {
            if (host_.message("'SCRATCH' is a reserved file name.", Buttons::OkCancel,
                              Icon::Warning) == Answer::Ok)
                continue;
            return false;
        }
        // isWorkingFileName has already told the user; the dialog opens again.
        if (isWorkingFileName(segmentPath)) continue;
        settings_.dialogFolders[1] = folderOf(segmentPath);
        return saveTo(segmentPath);
    }
}

QByteArray SessionCommands::sessionRecordBytes() const {
    return encodeSegmentFile(files_.working().readFirst(s_.segmentCount));
}

bool SessionCommands::saveTo(const QString& segmentPath) {
    // The records are normalized in the working copy, so what stays open matches what is written.
    for (int k = 1; k <= s_.segmentCount; ++k)
        normalizeSegment(files_.working(), k, s_.normalizeOptions());
    const QByteArray segmentBytes = sessionRecordBytes();
    if (!writeHeaderStaging()) return false;
    // The header saved is the staging file's bytes as just written, so the user's header file and
    // the staging file agree.
    const QByteArray headerBytes = readWholeFile(headerStagingPath());

    // The user's files are replaced through temporary files, and together: an interruption or a
    // failure leaves both whole.
    QString error;
    // Both files are committed as one set: after a failure neither user file is half written.
    FileSetWriter files;
    files.add(segmentPath, segmentBytes);
    files.add(headerPathFor(segmentPath), headerBytes);
    if (!files.commit(&error)) {
        host_.message("The session could not be saved to\n" + segmentPath + "\n" + error,
                      Buttons::Ok, Icon::Critical);
        return false;
    }
    // From here on the unsaved work is in the new file: a crash must not offer it back under the
    // name it had before Save As.
    recovery_.remember(segmentPath, s_.headerLines, s_.headerLines);
    writeFileAtomically(files_.path(WorkFileName::Copy), segmentBytes);
    // Both working copies are rewritten from the saved bytes and reopened, so the reference copy
    // equals the saved file.
    resetWorkingCopies(segmentBytes, "mnuSave");

    // The current file changes before takeAsBaseline, so its rememberSession records the new path.
    s_.currentFile = segmentPath;
    setCaptionFor(fileTitle(segmentPath));
    s_.sessionName = sessionTitle(segmentPath);
    takeAsBaseline();
    host_.status("Session saved to " + segmentPath + ".", 5);
    return true;
}

void SessionCommands::resetWorkingCopies(const QByteArray& segmentBytes, const QString& proc) {
    files_.closeAll();
    QString error;
    // The reference copy is written first; && skips the working copy once a write fails, leaving
    // that failure in `error`.
    const bool ok =
        writeFileAtomically(files_.path(WorkFileName::Reference), segmentBytes, &error) &&
        writeFileAtomically(files_.path(WorkFileName::Working), segmentBytes, &error);
    // A failure to reopen is reported only when no write error is already in `error`.
    if (!files_.openAll() && error.isEmpty()) error = "the working files could not be opened";
    if (!ok || !error.isEmpty())
        host_.message("'" + proc + "' Error : " + error, Buttons::Ok, Icon::Warning);
}

bool SessionCommands::isWorkingFileName(const QString& segmentPath) {
    // The header staging file is "temp.QVh" in the application folder: a session named "temp"
    // kept there would have its header overwritten by the next edit.
    const QString header = sessionBasePath(segmentPath) + ".QVh";
    // Folders are compared with sameFile and names without case, so "Temp.QVw" in the application
    // folder clashes as well.
    const bool clash = sameFile(QFileInfo(header).absolutePath(), files_.folder().path()) &&
                       fileTitle(header).compare(WorkFileName::Header, Qt::CaseInsensitive) == 0;
    if (clash)
        host_.message(fileTitle(segmentPath) + " cannot be saved in\n" + files_.folder().path() +
                          "\nThe editor keeps its working copies there under that name. "
                          "Choose another name or folder.",
                      Buttons::Ok, Icon::Warning);
    return clash;
}

bool SessionCommands::writeHeaderStaging() {
    // A header read from the unit is dropped in favour of the saved one, and the header panel is
    // closed.
    if (s_.headerFromUnit) {
        s_.headerLines = s_.savedHeader;
        s_.headerFromUnit = false;
        s_.headerPanelVisible = false;
    }
    const int total = headerTotalLength(s_.headerLines);
    // An oversized header is only warned about; it is still written.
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
    // A missing or unreadable staging file gives an empty header; the saved header mirrors
    // whatever was read.
    s_.headerLines = ok ? decodeHeader(bytes) : HeaderLines{};
    s_.savedHeader = s_.headerLines;
}

bool SessionCommands::closeSession() {
    call(hooks_.commitPendingEdit);
    if (!saveChangesPrompt()) return false;
    recovery_.forget();
    // After No these are the unsaved records; they stay in both copies as the scratch session.
    const QByteArray segmentBytes = sessionRecordBytes();
    resetWorkingCopies(segmentBytes, "mnuClose");
    s_.currentFile = files_.scratchPath();
    s_.sessionName.clear();
    s_.caption = "Quorvel project : Editing ... scratch.QVw";
    // The kept records become the baseline, so the scratch session starts unchanged.
    takeAsBaseline();
    call(hooks_.sessionClosed);
    return true;
}

void SessionCommands::restoreSession(const LeftSession& left) {
    adoptSession(left.segments, left.header, left.headerBaseline, left.sessionFile);
}

void SessionCommands::adoptSession(const QByteArray& segments, const HeaderLines& header,
                                   const HeaderLines& headerBaseline, const QString& sessionFile) {
    recovery_.forget();
    files_.closeAll();
    QFile::remove(files_.path(WorkFileName::Compiled));
    files_.openAll();
    // The records are put back where they are, numbered and without a broken last record; the
    // reference copy is left as it is (the session as last opened or saved, empty for an imported
    // one), so the changed test sees the recovered or imported records as changes.
    std::vector<SegmentRecord> records;
    // Integer division drops a broken last record: 2.5 records' worth of bytes gives 2.
    const int count = int(segments.size() / RecordSize);
    files_.working().truncate(count);
    for (int k = 1; k <= count; ++k) {
        // Record k occupies bytes (k-1)*RecordSize up to k*RecordSize of the buffer.
        const QByteArray bytes = segments.mid(qsizetype(k - 1) * RecordSize, RecordSize);
        files_.working().writeBytes(k, bytes);
        records.push_back(decodeRecord(bytes));
    }
    s_.segmentCount = count;
    s_.currentSegment = 1;
    s_.loops = loopTableFromRecords(records);

    s_.headerFromUnit = false;
    s_.headerPanelVisible = false;
    s_.headerLines = header;
    s_.savedHeader = header;
    s_.headerBaseline = headerBaseline;

    s_.currentFile = sessionFile;
    // Checked after taking the given name, so a session left as scratch is moved to this editor's
    // scratch path.
    if (isScratch()) {
        s_.currentFile = files_.scratchPath();
        s_.sessionName.clear();
    } else {
        s_.sessionName = sessionTitle(s_.currentFile);
    }
    setCaptionFor(fileTitle(s_.currentFile));
    rememberSession();
    // The reference copy was left untouched, so recovered or imported records differing from it
    // count as changes.
    updateChangedState();

    call(hooks_.sessionReplaced);
    if (hooks_.showSegment) hooks_.showSegment(1);
    call(hooks_.compileSession);
    call(hooks_.recomputeSessionTime);
}

} // namespace quorvel
