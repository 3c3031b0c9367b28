#pragma once
// The menu command "Update Quorvel OS": asks for a code-update file or an S-record file, checks
// all of it and asks once, saying what will be erased and programmed, before replacing the
// unit's code. What it returns is the update, ready to run; it reads the code back afterwards.

#include "firmware/OsUpdateJob.h"

namespace quorvel {

class Host;
class Link;
struct Settings;

// The question asked before the unit's code is replaced; `fileName` without its folder.
QString replaceOsQuestion(const QString& fileName);

// Nothing when the user cancelled or the file was refused (the user has been told why).
OsUpdateJob* chooseOsUpdate(Host& host, Settings& settings, Link& link, QObject* parent);

} // namespace quorvel
