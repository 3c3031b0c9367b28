#pragma once
// A text editor over a real working copy in a fresh application folder, with hooks that record
// what the editor asked the compiler for.

#include "editor/TextEditor.h"
#include "platform/ScriptedHost.h"
#include "support/TempAppFolder.h"

#include <vector>

namespace quorvel::test {

// Segment k of a session whose every value tells its segment and slot apart.
SegmentRecord distinctSegment(int k, const NumberFormat& fmt = {});

class EditorFixture {
  public:
    // A session of `segments` distinct segments, segment 1 current and shown.
    explicit EditorFixture(int segments = 1, NumberFormat fmt = {});
    // Replaces the session with these records.
    void load(const std::vector<SegmentRecord>& records);

    SegmentRecord record(int n);
    QByteArray workingBytes() const;

    TempAppFolder folder;
    WorkFiles files{folder.folder()};
    SessionState session;
    EditorState state;
    ScriptedHost host;
    ConsistencyState consistency;
    std::vector<int> compiledSegments;
    int sessionCompiles = 0;
    int timeRecomputes = 0;
    TextEditor editor;
};

} // namespace quorvel::test
