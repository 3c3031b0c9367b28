/*
 * Opens and closes together the four record files the session keeps open.
 */
#include "session/WorkFiles.h"

namespace quorvel {

bool WorkFiles::openAll() {
    bool ok = working_.open(path(WorkFileName::Working));
    // open comes before && ok, so each file is tried even after one fails; the result is true only
    // when all four opened.
    ok = reference_.open(path(WorkFileName::Reference)) && ok;
    ok = cutPaste_.open(path(WorkFileName::CutPaste)) && ok;
    ok = compiled_.open(path(WorkFileName::Compiled)) && ok;
    return ok;
}

void WorkFiles::closeAll() {
    working_.close();
    reference_.close();
    cutPaste_.close();
    compiled_.close();
}

} // namespace quorvel
