/*
 * Keeps two tables indexed by port number: the user's choices, read from and written to the map
 * file, and the bridges of the latest discovery. Lookups prefer a choice over a bridge. load fills
 * only the choices, so setBridges must run afterwards to number the bridges; point runs it itself.
 * Numbers outside 1..16 are ignored by the setters and give an empty path or false from the
 * queries.
 */
#include "platform/PortMap.h"

#include "platform/AppFolder.h"
#include "platform/LocalFile.h"

#include <QFile>

namespace quorvel {

const QString PortMap::FileName = QStringLiteral("Ports.map");
const QString PortMap::SimulatedUnitPath = QStringLiteral("Simulated unit");

PortMap PortMap::load(const AppFolder& folder, QStringList* problems) {
    PortMap map;
    QFile file(folder.file(FileName));
    // A file that cannot be opened, whether missing or not, yields a map with no choices and adds
    // no note to problems.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return map;
    int lineNumber = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        bool ok = false;
        // An "=" at the very start leaves no number and is refused like a line without one, while
        // "7 = /dev/ttyUSB0" gives 7 and "/dev/ttyUSB0".
        const int number = equals > 0 ? line.left(equals).trimmed().toInt(&ok) : 0;
        const QString path = equals > 0 ? line.mid(equals + 1).trimmed() : QString();
        if (!ok || !valid(number) || path.isEmpty()) {
            if (problems)
                problems->append(
                    QStringLiteral("%1 line %2 is not \"N=path\" with N from 1 to 16: %3")
                        .arg(FileName)
                        .arg(lineNumber)
                        .arg(line));
            continue;
        }
        // A later line for the same number overwrites an earlier one.
        map.chosen_[number] = path;
    }
    return map;
}

bool PortMap::save(const AppFolder& folder, QString* error) const {
    QByteArray text = "# COM port number = device path\n";
    for (int number = FirstNumber; number <= LastNumber; ++number)
        if (!chosen_[number].isEmpty())
            text += QByteArray::number(number) + '=' + chosen_[number].toUtf8() + '\n';
    return writeFileAtomically(folder.file(FileName), text, error);
}

void PortMap::point(int number, const QString& path) {
    if (!valid(number)) return;
    // Gathers the current bridges, lowest number first, before the choice changes.
    const QStringList found = [this] {
        QStringList paths;
        for (const QString& bridge : bridges_)
            if (!bridge.isEmpty()) paths.append(bridge);
        return paths;
    }();
    // For example, with bridges A at 1 and B at 2, pointing 1 at a pseudo-terminal moves A to 2
    // and B to 3.
    chosen_[number] = path.trimmed();
    // Renumber the bridges around the new choice, keeping their order.
    setBridges(found);
}

void PortMap::setBridges(const QStringList& devicePaths) {
    bridges_.fill(QString());
    for (const QString& device : devicePaths) {
        int number = 0;
        // A bridge the user chose keeps that number. Otherwise it takes the lowest number with
        // neither a choice nor an earlier bridge; with 1 chosen and 2 already given to a bridge,
        // that is 3.
        for (int n = FirstNumber; n <= LastNumber && number == 0; ++n)
            if (chosen_[n] == device) number = n;
        for (int n = FirstNumber; n <= LastNumber && number == 0; ++n)
            if (chosen_[n].isEmpty() && bridges_[n].isEmpty()) number = n;
        if (number != 0) bridges_[number] = device;
    }
}

QString PortMap::path(int number) const {
    if (!valid(number)) return {};
    // A user choice hides any bridge at the same number.
    return chosen_[number].isEmpty() ? bridges_[number] : chosen_[number];
}

int PortMap::numberOf(const QString& devicePath) const {
    for (int number = FirstNumber; number <= LastNumber; ++number)
        if (!devicePath.isEmpty() && path(number) == devicePath) return number;
    return 0;
}

bool PortMap::isBridge(int number) const {
    return valid(number) && !bridges_[number].isEmpty();
}

bool PortMap::isUserChoice(int number) const {
    return valid(number) && !chosen_[number].isEmpty();
}

} // namespace quorvel
