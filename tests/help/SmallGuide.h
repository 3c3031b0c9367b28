#pragma once
// A guide of three pages in a folder of its own: the index lists them and a fourth page that the
// folder does not have; one more page is in the folder but not in the index.

#include "support/TempAppFolder.h"

namespace quorvel::test {

struct SmallGuide {
    TempAppFolder dir;

    SmallGuide() {
        dir.write("index.md", "# The guide\n\n"
                              "1. [Starting](start.md): the first steps.\n"
                              "2. [Loops and more](loops.md)\n"
                              "3. [Uploading](uploading.md): not written yet.\n"
                              "4. [Starting again](start.md)\n");
        dir.write("start.md", "# First start\n\nOpen the window. Then read about "
                              "[loops](loops.md).\n\n![The window](images/window.png)\n");
        dir.write("loops.md", "# Loops\n\nA loop with a *repeat count* of 2 plays three times.\n"
                              "The body of a loop plays again.\n");
        dir.write("notes.md", "# Notes\n\nA page of loose notes about repeat counts.\n");
    }
    QString folder() const { return dir.path(); }
};

} // namespace quorvel::test
