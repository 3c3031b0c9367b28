#pragma once
// An open session in a fresh application folder with the compiler wired to it, as the main window
// wires it: the working copy holds the given records.

#include "compiler/Compiler.h"
#include "platform/ScriptedHost.h"
#include "support/TempAppFolder.h"

#include <vector>

namespace quorvel::test {

struct CompilerWorkbench {
    TempAppFolder dir;
    WorkFiles files{dir.folder()};
    SessionState session;
    CompilerState state;
    ScaleFactors scale;
    ScriptedHost host;
    SessionCompiler compiler{state, session, files, scale, host};

    explicit CompilerWorkbench(const std::vector<SegmentRecord>& records) {
        files.openAll();
        for (size_t k = 0; k < records.size(); ++k)
            files.working().write(int(k) + 1, records[k]);
        session.segmentCount = int(records.size());
    }
    CompiledSegment compiled(int k) { return decodeCompiled(files.compiled().readBytes(k)); }
};

} // namespace quorvel::test
