#pragma once
// The application's preferences, kept between runs in the 47-line settings file "Quorvel.In3".

#include <QString>
#include <array>
#include <cstdint>

namespace quorvel {

struct Settings {
    int PortNumber = 4;
    float WindowTop = 0;   // twips
    float WindowLeft = 0;
    // Initial folders of the file dialogs: 1 session files, 2 S-record files, 3 album images,
    // 4 code-update files, 5 archives to restore, 6 raw data files. Index 0 is unused.
    std::array<QString, 7> DialogFolder;
    bool StatusBarVisible = false;
    std::array<QString, 4> DeveloperMarkers{"False", "False", "False", "False"};
    int LayoutValue1 = 815;
    int LayoutValue2 = 135;
    int GraphicsWindowHeight = 3000;
    int GraphicsWindowWidth = 5000;
    int GraphOffsetX = 0;
    int GraphOffsetY = 0;
    int DisplayMode = 1;
    std::array<int, 4> SelectedRow{0, 0, 100, 750}; // rows for display modes 1..3
    bool UseGraphicsEditor = false;
    int UpdateRate = 7812;
    bool AutoPortDetect = false;
    std::array<uint8_t, 20> BioRanges{};

    // Defaults with every dialog folder set to the application folder.
    static Settings defaults(const QString& appFolder);
};

} // namespace quorvel
