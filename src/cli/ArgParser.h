#pragma once
// A small argument reader shared by the subcommands: positional arguments, "--flag" switches and
// "-o VALUE" / "--name VALUE" options.

#include <QStringList>
#include <optional>

namespace quorvel::cli {

class ArgParser {
  public:
    // `valueOptions` take the next argument as their value, `switches` stand alone.
    ArgParser(const QStringList& args, const QStringList& valueOptions,
              const QStringList& switches);

    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }
    const QStringList& positional() const { return positional_; }
    bool has(const QString& name) const { return switchesSeen_.contains(name); }
    std::optional<QString> value(const QString& name) const;

  private:
    QStringList positional_;
    QStringList switchesSeen_;
    QList<std::pair<QString, QString>> values_;
    QString error_;
};

} // namespace quorvel::cli
