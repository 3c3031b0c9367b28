#pragma once
// The copy of a unit's settings block kept in the application folder before a store erases the
// unit's settings page. A store that stops after the erase (the unit silent, unplugged or shut
// down) would otherwise leave the unit without its update rate, codec clock and every other
// setting; the next store finds the page erased and writes the kept block back instead of a block
// of defaults. One file per unit, named by its serial number, so one unit's values never go into
// another.

#include "link/Frame.h"
#include "link/LinkState.h"

#include <QString>
#include <optional>

namespace quorvel {

// "UnitSettings-123456.QVs" in `folder`.
QString keptSettingsPath(const QString& folder, const QString& serial);

// A settings page that reads all 0xFF holds no settings: it was erased and not written again.
bool settingsPageErased(const SettingsBytes& block);

// Writes the 64 bytes of the block through a temporary file renamed into place.
bool keepSettings(const QString& path, const SettingsBytes& block, QString* error);

// A store between the erase of the unit's settings page and the read-back that confirms the
// new block: the next store starts from the kept block, not from what the unit reports then
// (an erased page, or a block the unit wrote wrongly). Noted beside the kept file, so that it
// survives the editor or the command line being stopped half-way.
bool settingsStoreUnfinished(const QString& keptPath);
bool markSettingsStoreUnfinished(const QString& keptPath, bool unfinished, QString* error);

// The kept block; nothing (with *problem saying why) when there is no file or it is not one.
std::optional<SettingsBytes> readKeptSettings(const QString& path, QString* problem);

} // namespace quorvel
