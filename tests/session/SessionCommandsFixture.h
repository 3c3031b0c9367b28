#pragma once
// The session commands over a fresh application folder, a scripted host and default settings,
// started on the scratch session.

#include "SessionTestFiles.h"
#include "platform/ScriptedHost.h"
#include "session/SessionCommands.h"
#include "support/TempAppFolder.h"

#include <gtest/gtest.h>

namespace quorvel::test {

class SessionCommandsFixture : public ::testing::Test {
  protected:
    TempAppFolder dir;
    WorkFiles files{dir.folder()};
    SessionState state;
    Settings settings;
    ScriptedHost host;
    ConsistencyState consistency;
    SessionCommands commands{state, files, settings, host, consistency};

    void SetUp() override { commands.newSessionRecord(); }

    bool openFile(const QString& name) {
        host.fileAnswers.push_back(dir.file(name));
        return commands.openSession();
    }
    // Segment 1 of the working copy edited, as the editor leaves an unsaved edit.
    void editFirstSegment() {
        auto r = *files.working().read(1);
        r.amplitude[2] = 9;
        files.working().write(1, r);
    }
};

} // namespace quorvel::test
