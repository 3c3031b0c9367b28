/*
 * Keeps a unit's settings block in a file beside an empty ".unfinished" mark file, and reads it
 * back only when it is exactly one block long and not an erased page. Both files are written
 * through writeFileAtomically, and the mark's presence alone carries its meaning.
 */
#include "audio/KeptSettings.h"

#include "platform/LocalFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace quorvel {

QString keptSettingsPath(const QString& folder, const QString& serial) {
    return QDir(folder).filePath("UnitSettings-" + serial + ".QVs");
}

bool settingsPageErased(const SettingsBytes& block) {
    return std::all_of(block.begin(), block.begin() + SettingsBlockSize,
                       [](uint8_t b) { return b == 0xFF; });
}

bool keepSettings(const QString& path, const SettingsBytes& block, QString* error) {
    const QByteArray bytes(reinterpret_cast<const char*>(block.data()), SettingsBlockSize);
    return writeFileAtomically(path, bytes, error);
}

namespace {

QString unfinishedMarkPath(const QString& keptPath) {
    return keptPath + ".unfinished";
}

} // namespace

bool settingsStoreUnfinished(const QString& keptPath) {
    return QFileInfo::exists(unfinishedMarkPath(keptPath));
}

bool markSettingsStoreUnfinished(const QString& keptPath, bool unfinished, QString* error) {
    if (unfinished) return writeFileAtomically(unfinishedMarkPath(keptPath), {}, error);
    // Clearing reports success whether or not a mark existed or could be removed.
    QFile::remove(unfinishedMarkPath(keptPath));
    return true;
}

std::optional<SettingsBytes> readKeptSettings(const QString& path, QString* problem) {
    const FileRead read = readRegularFile(path, SettingsBlockSize + 1);
    if (!read.ok()) {
        *problem = read.reason;
        return std::nullopt;
    }
    // A file of the wrong length, shorter or longer, is rejected rather than padded or cut.
    if (read.bytes.size() != SettingsBlockSize) {
        *problem = "it holds " + QString::number(read.bytes.size()) + " bytes, not " +
                   QString::number(SettingsBlockSize);
        return std::nullopt;
    }
    SettingsBytes block;
    // Any bytes of SettingsBytes past the copied block read 0xFF.
    block.fill(0xFF);
    std::copy(read.bytes.begin(), read.bytes.end(), block.begin());
    // A kept copy of an erased page would put nothing back.
    if (settingsPageErased(block)) {
        *problem = QStringLiteral("it holds an erased page");
        return std::nullopt;
    }
    return block;
}

} // namespace quorvel
