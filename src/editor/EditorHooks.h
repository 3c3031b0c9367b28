#pragma once
// What the text editor asks of the rest of the program. The compiler and the Looping Manager sit
// beside the editor, so the main window wires them in; an empty hook does nothing.

#include <functional>

namespace quorvel {

struct EditorHooks {
    std::function<void(int)> compileSegment;    // compile segment n into the compiled file
    std::function<void()> compileSession;       // compile every segment
    std::function<void()> recomputeSessionTime; // the total time through the loops
    std::function<void()> hideLoopingManager;
    std::function<void()> showLoopingManager; // refresh the loop table and show the panel
    std::function<void()> hideOtherPanels;    // the About and port-selection panels
};

} // namespace quorvel
