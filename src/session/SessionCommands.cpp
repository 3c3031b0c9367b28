#include "session/SessionCommands.h"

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

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

// The base of a session path: the path less its three extension letters (it ends with ".").
QString baseOf(const QString& path) { return path.chopped(3); }

bool copyFile(const QString& from, const QString& to) {
    QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace

QString FileTitle(const QString& path) { return QFileInfo(path).fileName(); }

QString OldFormatBackupName(const QString& path) {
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
    return FileTitle(s_.CurrentFile).toUpper() == WorkFileName::Scratch.toUpper();
}

void SessionCommands::setCaptionFor(const QString& title) { s_.Caption = CaptionPrefix + title; }

void SessionCommands::NewSessionRecord(bool resetOnly) {
    s_.loops.clear();
    SegmentRecord first = defaultSegment(s_.format.DecimalSeparator, s_.WhiteEnabled);
    if (!resetOnly) {
        files_.closeAll();
        QFile::remove(files_.path(WorkFileName::Working));
        QFile::remove(files_.path(WorkFileName::Compiled));
        files_.openAll();
        s_.CurrentFile = files_.scratchPath();
        s_.SessionName.clear();
        setCaptionFor(WorkFileName::Scratch);
    }
    s_.TopSegNum = 1;
    s_.CurrentSeg = 1;
    files_.working().truncate(0);
    files_.reference().truncate(0);
    files_.working().write(1, first);
    files_.reference().write(1, first);
    if (hooks_.showSegment) hooks_.showSegment(1);
    call(hooks_.compileSession);
    call(hooks_.recomputeSessionTime);
}

void SessionCommands::CheckUnchanged() {
    s_.SessionUnchanged = true;
    if (!files_.working().isOpen() || !files_.reference().isOpen()) return;
    // A different number of segments is a change even when the common ones are equal (deleting
    // the last segment leaves the others untouched).
    if (files_.reference().count() != s_.TopSegNum) {
        s_.SessionUnchanged = false;
        return;
    }
    for (int k = 1; k <= s_.TopSegNum; ++k) {
        const auto a = files_.working().read(k);
        const auto b = files_.reference().read(k);
        if (!a || !b || !sameForChangedTest(*a, *b)) {
            s_.SessionUnchanged = false;
            return;
        }
    }
}

bool SessionCommands::SaveChangesPrompt() {
    CheckUnchanged();
    if (s_.SessionUnchanged) return true;
    if (isScratch()) {
        const Answer a = host_.message("Do you wish to save the scratch data as a session?",
                                       Buttons::YesNoCancel, Icon::Question);
        if (a == Answer::Cancel) return false;
        // A Save As the user cancels must not let the command throw the scratch data away.
        return a == Answer::No || mnuSaveAS_Click();
    }
    const Answer a = host_.message("Do you wish to save the changes to \n\n" + s_.CurrentFile + "?",
                                   Buttons::YesNoCancel, Icon::Question);
    if (a == Answer::Cancel) return false;
    return a == Answer::No || mnuSave_Click();
}

bool SessionCommands::cmdNewSeshn_Click() {
    call(hooks_.commitPendingEdit);
    if (!SaveChangesPrompt()) return false;
    files_.closeAll();
    QFile::remove(files_.path(WorkFileName::Reference));
    // A new session starts with an empty header rather than the previous session's.
    s_.txtSesHedr = HeaderLines{};
    s_.SavedHeader = HeaderLines{};
    NewSessionRecord();
    call(hooks_.sessionReplaced);
    return true;
}

bool SessionCommands::mnuOpen_Click() {
    call(hooks_.commitPendingEdit);
    call(hooks_.hidePanels);
    if (s_.OpenWithoutDialog) {
        s_.OpenWithoutDialog = false;
    } else {
        if (!SaveChangesPrompt()) return false;
        FileDialogRequest request;
        request.filter = SessionFilter;
        request.defaultExtension = SessionExtension;
        request.initialFolder = settings_.DialogFolder[1];
        request.title = "Open Quorvel sessions";
        request.fileMustExist = true;
        const auto chosen = host_.fileDialog(request);
        if (!chosen) return false;
        settings_.DialogFolder[1] = folderOf(*chosen);
        s_.PendingOpenPath = *chosen;
        s_.PendingOpenTitle = FileTitle(*chosen);
    }
    return openPending();
}

bool SessionCommands::openPending() {
    s_.CurrentFile = s_.PendingOpenPath;
    QString title = s_.PendingOpenTitle;
    if (s_.CurrentFile.isEmpty()) {
        s_.CurrentFile = files_.scratchPath();
        title = WorkFileName::Scratch;
    }
    QFile source(s_.CurrentFile);
    if (!source.open(QIODevice::ReadOnly)) {
        host_.message("Can't open " + s_.CurrentFile + "\n" + source.errorString() +
                          "\n'Open File' aborted",
                      Buttons::Ok, Icon::Warning);
        abandonToScratch();
        return false;
    }
    source.close();
    return loadWorkingCopy(title, 0);
}

bool SessionCommands::loadWorkingCopy(const QString& title, int depth) {
    const QString base = baseOf(s_.CurrentFile);
    files_.closeAll();
    for (const QString& name : {WorkFileName::Working, WorkFileName::Reference, WorkFileName::Header})
        QFile::remove(files_.path(name));
    copyFile(base + "QVw", files_.path(WorkFileName::Working));
    copyFile(base + "QVw", files_.path(WorkFileName::Reference));
    copyFile(base + "QVh", files_.path(WorkFileName::Header));

    s_.loops.clear();
    files_.openAll();
    readHeaderStaging();

    const QByteArray bytes = ReadWholeFile(files_.path(WorkFileName::Working));
    const SegmentFileFormat format = DetectSegmentFile(bytes);
    if (format == SegmentFileFormat::Old && depth == 0) return convertOldFormat(title);
    if (format != SegmentFileFormat::Current) {
        host_.message(IncompatibleFileMessage(title), Buttons::Ok, Icon::Warning);
        abandonToScratch();
        return false;
    }

    int top = bytes.size() / RecordSize;
    if (top < 1) {
        ConsistencyReport(consistency_, "mnuOpen_Click ",
                          " 'TopSegNum' (" + QString::number(top) + ") < 1 .", host_.timeOfDay());
        NewSessionRecord(true);
        top = 1;
    }
    s_.TopSegNum = RepairSegmentCount(consistency_, "mnuOpen_Click ", top, host_.timeOfDay());
    setCaptionFor(title);
    s_.SessionName = title.chopped(4);
    s_.CurrentSeg = 1;

    std::vector<SegmentRecord> records;
    for (int k = 1; k <= s_.TopSegNum; ++k)
        if (auto r = files_.working().read(k)) records.push_back(*r);
    s_.loops = LoopTableFromRecords(records);

    call(hooks_.sessionReplaced);
    if (hooks_.showSegment) hooks_.showSegment(1);
    return true;
}

bool SessionCommands::convertOldFormat(const QString& title) {
    const QString original = s_.CurrentFile;
    const QString backup = OldFormatBackupName(original);
    if (backup.isEmpty()) {
        host_.message(title + " is in the old format and needs a backup before it is converted,\n"
                              "but the backup names _old1 to _old10 are all taken.\n"
                              "Move or rename some of them and open the file again.\n"
                              "'Open File' aborted",
                      Buttons::Ok, Icon::Warning);
        abandonToScratch();
        return false;
    }
    const QByteArray oldBytes = ReadWholeFile(original);
    QString error;
    if (!QFile::copy(original, backup)) {
        host_.message("Can't make the backup " + backup + "\n'Open File' aborted", Buttons::Ok,
                      Icon::Warning);
        abandonToScratch();
        return false;
    }
    std::vector<SegmentRecord> records = DecodeSegmentFile(oldBytes, SegmentFileFormat::Old);
    for (auto& r : records) r.LoopRepeat = r.LoopLength = 0;
    const QByteArray converted = EncodeSegmentFile(records);
    files_.closeAll();
    WriteFileSafely(files_.path(WorkFileName::Reference), converted);
    // The converted file replaces the old one in one step; the old one stays whole until then.
    if (!WriteFileSafely(original, converted, &error)) {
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
    s_.txtSesHedr = HeaderLines{};
    s_.SavedHeader = HeaderLines{};
    NewSessionRecord();
    call(hooks_.sessionReplaced);
}

bool SessionCommands::mnuSave_Click() {
    call(hooks_.commitPendingEdit);
    call(hooks_.hidePanels);
    if (isScratch()) return mnuSaveAS_Click();
    call(hooks_.compileSession);
    return saveTo(s_.CurrentFile);
}

bool SessionCommands::mnuSaveAS_Click() {
    call(hooks_.commitPendingEdit);
    call(hooks_.hidePanels);
    call(hooks_.compileSession);
    FileDialogRequest request;
    request.save = true;
    request.filter = SessionFilter;
    request.defaultExtension = SessionExtension;
    request.initialFolder = settings_.DialogFolder[1];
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
        settings_.DialogFolder[1] = folderOf(*chosen);
        return saveTo(*chosen);
    }
}

QByteArray SessionCommands::sessionRecordBytes() const {
    std::vector<SegmentRecord> records;
    for (int k = 1; k <= s_.TopSegNum; ++k)
        if (auto r = files_.working().read(k)) records.push_back(*r);
    return EncodeSegmentFile(records);
}

bool SessionCommands::saveTo(const QString& segmentPath) {
    for (int k = 1; k <= s_.TopSegNum; ++k)
        NormalizeSegment(files_.working(), k, s_.normalizeOptions());
    const QByteArray segmentBytes = sessionRecordBytes();
    if (!writeHeaderStaging()) return false;
    const QByteArray headerBytes = ReadWholeFile(headerStagingPath());

    // The user's files are replaced through temporary files, so an interruption leaves them whole.
    QString error;
    const QString base = baseOf(segmentPath);
    if (!WriteFileSafely(base + "QVw", segmentBytes, &error) ||
        !WriteFileSafely(base + "QVh", headerBytes, &error)) {
        host_.message("The session could not be saved to\n" + segmentPath + "\n" + error,
                      Buttons::Ok, Icon::Critical);
        return false;
    }
    WriteFileSafely(files_.path(WorkFileName::Copy), segmentBytes);
    resetWorkingCopies(segmentBytes, "mnuSave");

    s_.CurrentFile = segmentPath;
    const QString title = FileTitle(segmentPath);
    setCaptionFor(title);
    s_.SessionName = title.chopped(4);
    s_.SessionUnchanged = true;
    return true;
}

void SessionCommands::resetWorkingCopies(const QByteArray& segmentBytes, const QString& proc) {
    files_.closeAll();
    QString error;
    const bool ok = WriteFileSafely(files_.path(WorkFileName::Reference), segmentBytes, &error) &&
                    WriteFileSafely(files_.path(WorkFileName::Working), segmentBytes, &error);
    if (!files_.openAll() && error.isEmpty()) error = "the working files could not be opened";
    if (!ok || !error.isEmpty()) host_.status("'" + proc + "' Error : " + error, 5);
}

bool SessionCommands::writeHeaderStaging() {
    if (s_.HeaderFromUnit) {
        s_.txtSesHedr = s_.SavedHeader;
        s_.HeaderFromUnit = false;
        s_.HeaderPanelVisible = false;
    }
    const int total = HeaderTotalLength(s_.txtSesHedr);
    if (total > MaxHeaderCharacters) host_.message(HeaderSizeMessage(total), Buttons::Ok);
    QString error;
    if (!WriteFileSafely(headerStagingPath(), EncodeHeader(s_.txtSesHedr), &error)) {
        host_.message("The session header could not be written.\n" + error, Buttons::Ok,
                      Icon::Critical);
        return false;
    }
    return true;
}

void SessionCommands::readHeaderStaging() {
    bool ok = false;
    const QByteArray bytes = ReadWholeFile(headerStagingPath(), &ok);
    s_.txtSesHedr = ok ? DecodeHeader(bytes) : HeaderLines{};
    s_.SavedHeader = s_.txtSesHedr;
}

bool SessionCommands::mnuClose_Click() {
    call(hooks_.commitPendingEdit);
    if (!SaveChangesPrompt()) return false;
    const QByteArray segmentBytes = sessionRecordBytes();
    resetWorkingCopies(segmentBytes, "mnuClose");
    s_.CurrentFile = files_.scratchPath();
    s_.SessionName.clear();
    s_.Caption = "Quorvel project : Editing ... scratch.QVw";
    return true;
}

} // namespace quorvel
