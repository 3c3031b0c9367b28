#pragma once
// Runs quorvel-cli as its own process and collects what it printed.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorvel::test {

struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

CliResult runCli(const QStringList& args, const QString& workingFolder = {});

} // namespace quorvel::test
