#pragma once
// The command line of quorvel-sim.

#include "sim/SimulatedUnit.h"

#include <QString>
#include <QStringList>

namespace quorvel {

struct SimOptions {
    QString linkPath;
    QString flashImage; // empty: a fresh unit, not saved
    UnitConfig config;
    UnitFaults faults;
    bool help = false;
    bool version = false;
};

// The synopsis, shown after a mistake on the command line and at the head of --help.
extern const char* const SimUsage;
// What follows the synopsis in the --help text, from which the manual page is made: every option
// explained.
extern const char* const SimHelp;

// Parses the arguments after the program name; on failure returns false with one line in *error.
bool parseSimOptions(const QStringList& arguments, SimOptions* options, QString* error);

} // namespace quorvel
