#pragma once
// Everything the running editor keeps for the life of the process, owned in one place and handed
// to the parts of the program by reference.

#include "compiler/Compiler.h"
#include "control/ControlState.h"
#include "editor/EditorState.h"
#include "platform/AppFolder.h"
#include "platform/PortMap.h"
#include "session/ConsistencyReport.h"
#include "session/ScaleFactors.h"
#include "session/SessionState.h"
#include "session/Settings.h"
#include "session/WorkFiles.h"
#include "transfer/StoreCommands.h"

namespace quorvel {

struct AppContext {
    explicit AppContext(AppFolder appFolder)
        : folder(appFolder), settings(Settings::defaults(userDocumentsFolder())), files(appFolder) {
    }

    AppFolder folder;
    Settings settings;
    SessionState session;
    WorkFiles files;
    ConsistencyState consistency;
    ScaleFactors scales;
    CompilerState compiler;
    EditorState editor;
    PortMap portMap;
    TransferState transfer;
    ControlState control;
    // The maintenance levels revealed by the settings file's marker lines.
    bool enhancedOn = false;
    bool enhanceLocked = false;
    // The application folder's last editor ended without closing (its lock was left behind):
    // its working copies may hold unsaved work.
    bool lastEditorDidNotClose = false;
};

} // namespace quorvel
