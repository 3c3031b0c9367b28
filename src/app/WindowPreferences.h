#pragma once
// What the window keeps between runs beside the settings file: its geometry and the state of its
// toolbar and side area as Qt saves them, and the last sessions opened. They live in a small file
// of their own in the application folder, so the settings file keeps its 47 lines.

#include "platform/AppFolder.h"

#include <QByteArray>
#include <QStringList>

namespace quorvel {

inline const QString WindowPreferencesFileName = "QuorvelWindow.ini";
constexpr int RecentSessionLimit = 10;

// The list with `path` at its head: a path already there moves up, the oldest beyond the limit
// goes.
QStringList withRecentSession(QStringList recent, const QString& path);

class WindowPreferences {
  public:
    explicit WindowPreferences(const AppFolder& folder);

    QByteArray geometry() const { return geometry_; }
    QByteArray windowState() const { return windowState_; }
    const QStringList& recentSessions() const { return recent_; }

    void setPlacement(const QByteArray& geometry, const QByteArray& windowState);
    void addRecentSession(const QString& path);
    void removeRecentSession(const QString& path);
    void clearRecentSessions();
    // False when the file could not be written.
    bool save() const;

  private:
    QString path_;
    QByteArray geometry_;
    QByteArray windowState_;
    QStringList recent_;
};

} // namespace quorvel
