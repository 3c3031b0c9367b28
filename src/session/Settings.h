#pragma once
// The application's preferences, kept between runs in the 47-line settings file "Quorvel.In3".

#include "platform/AppFolder.h"

#include <QString>
#include <array>
#include <cstdint>

namespace quorvel {

inline const QString SettingsFileName = "Quorvel.In3";
constexpr int SettingsLineCount = 47;
constexpr int DefaultPortNumber = 4;
constexpr int DefaultUpdateRate = 7812;
constexpr int MinUpdateRate = 5000;
constexpr int MaxUpdateRate = 10000;

struct Settings {
    int portNumber = DefaultPortNumber;
    float windowTop = 0; // twips
    float windowLeft = 0;
    // Initial folders of the file dialogs: 1 session files, 2 S-record files, 3 album images,
    // 4 code-update files, 5 archives to restore, 6 raw data files. Index 0 is unused.
    std::array<QString, 7> dialogFolders;
    // Shown unless the user hid it: it is where the program says what it did.
    bool statusBarVisible = true;
    std::array<QString, 4> developerMarkers{"False", "False", "False", "False"};
    int layoutValue1 = 815;
    int layoutValue2 = 135;
    int graphicsWindowHeight = 3000;
    int graphicsWindowWidth = 5000;
    int graphOffsetX = 0;
    int graphOffsetY = 0;
    int displayMode = 1;
    std::array<int, 4> selectedRow{0, 0, 100, 750}; // rows for display modes 1..3
    bool useGraphicsEditor = false;
    int updateRate = DefaultUpdateRate;
    bool autoPortDetect = false;
    std::array<uint8_t, 20> bioRanges{};
    // The two check boxes of the biofeedback ranges, taken from bioRanges(18) and (19) on load.
    bool colourChangesAllowed = false;
    bool repeatingAllowed = true;

    // Defaults with every dialog folder set to the application folder.
    // `dialogFolder`: where the file dialogs start until the user has used them.
    static Settings defaults(const QString& dialogFolder);
};

// The main window's size and the screen's size, both in twips, so that a window restored from
// the file stays on screen. A zero screen size skips that part of the repair.
struct WindowFit {
    float windowWidth = 0;
    float windowHeight = 0;
    float screenWidth = 0;
    float screenHeight = 0;
};

struct SettingsLoad {
    Settings settings;
    bool complete = true; // every one of the 47 lines was read
    bool created = false; // the file was missing and has been written with the defaults
    // Why the file could not be read, created or read to its end; empty when all went well.
    QString problem;
};

// The file's text: one value per line, strings in double quotes, numbers with "." as the decimal
// point whatever the locale. An update rate outside 5000..10000 is written as 7812.
QString settingsToText(const Settings& settings);

// Reads the 47 lines and repairs out-of-range values. A text that ends early or holds a value of
// the wrong type keeps what was read before it and the defaults for the rest.
SettingsLoad settingsFromText(const QString& text, const QString& dialogFolder,
                              const WindowFit& fit = {});

// Load-time repairs that depend on nothing but the values themselves and the screen.
void repairSettings(Settings& settings, const WindowFit& fit);
void keepWindowOnScreen(Settings& settings, const WindowFit& fit);

// The settings file of the application folder; created with the defaults when missing. An
// existing file is only ever read here, however damaged.
SettingsLoad loadSettings(const AppFolder& folder, const WindowFit& fit = {});
bool saveSettings(const AppFolder& folder, const Settings& settings, QString* error = nullptr);

} // namespace quorvel
