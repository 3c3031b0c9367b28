#pragma once
// Which device each COM port number 1..16 stands for. The numbers are what the unit's users know;
// the devices are whatever this computer has. USB bridges found by discovery take the lowest free
// numbers in the order they were found; on top of that the user may point any number at any path
// (a pseudo-terminal, a fixed device name, or the simulated unit). Those choices are kept in the
// application folder as "Ports.map", one "N=path" line each.

#include <QString>
#include <QStringList>
#include <array>

namespace quorvel {

class AppFolder;

class PortMap {
  public:
    static constexpr int FirstNumber = 1;
    static constexpr int LastNumber = 16;
    static const QString FileName;
    // The path that stands for the simulated unit running inside the program.
    static const QString SimulatedUnitPath;

    // The user's choices from the map file; a missing file means none. Lines that make no sense
    // are skipped, each with a note in *problems.
    static PortMap load(const AppFolder& folder, QStringList* problems = nullptr);
    // Writes the user's choices (not the discovered bridges) through a temporary file.
    bool save(const AppFolder& folder, QString* error = nullptr) const;

    // Points a number at a path; an empty path removes the user's choice for it.
    void point(int number, const QString& path);
    // The bridges of the latest discovery, in the order found. A bridge the user already pointed
    // a number at keeps that number; the others take the lowest numbers nobody else uses. A
    // bridge that finds no free number is left unnumbered.
    void setBridges(const QStringList& devicePaths);

    // The device of a number, empty when it stands for nothing.
    QString path(int number) const;
    // The number a device is reached under, 0 when none.
    int numberOf(const QString& devicePath) const;
    bool isBridge(int number) const;
    bool isUserChoice(int number) const;

  private:
    static bool valid(int number) { return number >= FirstNumber && number <= LastNumber; }

    std::array<QString, LastNumber + 1> chosen_;  // user's choices, index = number
    std::array<QString, LastNumber + 1> bridges_; // discovered bridges, index = number
};

} // namespace quorvel
