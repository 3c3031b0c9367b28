#pragma once
// The fixed temporary files of the open session in the application folder.

#include "platform/AppFolder.h"
#include "session/RecordFile.h"

namespace quorvel {

constexpr int CompiledRecordSize = 97;

namespace WorkFileName {
inline const QString Working = "temp.QVq";  // the working copy every edit reads and writes
inline const QString Reference = "ORG.QVq"; // the session as last opened, saved or closed
inline const QString Copy = "copy.QVq";     // staging copy built by Save
inline const QString CutPaste = "CutnPste.QVq";
inline const QString Compiled = "temp.QVd"; // 97-byte compiled records
inline const QString Header = "temp.QVh";   // staging copy of the header file
inline const QString Scratch = "scratch.QVw";
} // namespace WorkFileName

class WorkFiles {
  public:
    explicit WorkFiles(AppFolder folder) : folder_(std::move(folder)) {}

    const AppFolder& folder() const { return folder_; }
    QString path(const QString& name) const { return folder_.file(name); }
    QString scratchPath() const { return path(WorkFileName::Scratch); }

    RecordFile& working() { return working_; }
    RecordFile& reference() { return reference_; }
    RecordFile& cutPaste() { return cutPaste_; }
    RecordFile& compiled() { return compiled_; }

    // Opens the working, reference, cut-and-paste and compiled files (creating them when missing).
    bool openAll();
    void closeAll();

  private:
    AppFolder folder_;
    RecordFile working_;
    RecordFile reference_;
    RecordFile cutPaste_;
    RecordFile compiled_{CompiledRecordSize};
};

} // namespace quorvel
