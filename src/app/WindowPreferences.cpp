/*
 * Loads the window's geometry, its Qt window state and the recent-session list from an INI file in
 * the application folder when constructed. It keeps them in memory while the setters and the
 * recent-list methods change them, and writes all three back only when save is called.
 * withRecentSession holds the rule for the recent list, and the constructor applies the same
 * limits while reading.
 */
#include "app/WindowPreferences.h"

#include <QSettings>

namespace quorvel {

namespace {

constexpr auto GeometryKey = "window/geometry";
constexpr auto StateKey = "window/state";
constexpr auto RecentKey = "recent/sessions";

} // namespace

// Works on its own copy of the list: ["a","b","c"] with "b" gives ["b","a","c"], and an empty path
// returns the list unchanged.
QStringList withRecentSession(QStringList recent, const QString& path) {
    if (path.isEmpty()) return recent;
    recent.removeAll(path);
    recent.prepend(path);
    // A list already at the limit of 10 loses its oldest entry once the new path has been put in
    // front.
    while (recent.size() > RecentSessionLimit)
        recent.removeLast();
    return recent;
}

WindowPreferences::WindowPreferences(const AppFolder& folder)
    : path_(folder.file(WindowPreferencesFileName)) {
    const QSettings file(path_, QSettings::IniFormat);
    geometry_ = file.value(GeometryKey).toByteArray();
    windowState_ = file.value(StateKey).toByteArray();
    // Newest first, as saved; a hand-edited file may repeat a path or hold too many.
    for (const QString& p : file.value(RecentKey).toStringList())
        if (!p.isEmpty() && !recent_.contains(p) && recent_.size() < RecentSessionLimit)
            recent_.append(p);
}

void WindowPreferences::setPlacement(const QByteArray& geometry, const QByteArray& windowState) {
    geometry_ = geometry;
    windowState_ = windowState;
}

void WindowPreferences::addRecentSession(const QString& path) {
    recent_ = withRecentSession(recent_, path);
}

void WindowPreferences::removeRecentSession(const QString& path) {
    recent_.removeAll(path);
}

void WindowPreferences::clearRecentSessions() {
    recent_.clear();
}

bool WindowPreferences::save() const {
    QSettings file(path_, QSettings::IniFormat);
    file.setValue(GeometryKey, geometry_);
    file.setValue(StateKey, windowState_);
    file.setValue(RecentKey, recent_);
    // sync writes the file now, so status reports a failed write here rather than leaving it
    // unseen until the object is destroyed.
    file.sync();
    return file.status() == QSettings::NoError;
}

} // namespace quorvel
