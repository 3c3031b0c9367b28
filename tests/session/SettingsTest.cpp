/*
 * Checks how settings are written to and read back from the 47-line Quorvel.In3 text file.
 * settingsFromText parses text into a SettingsLoad whose complete, created and problem fields
 * report the outcome, and settingsToText renders a Settings back to text. loadSettings and
 * saveSettings move that text through a folder's file. The helpers build the exact defaults text
 * so a test can swap single lines and check the value that comes back. The tests cover repaired
 * ranges, window placement, round trips, damaged input and numbers that ignore the locale.
 */
#include "session/Settings.h"

#include "session/LocaleTest.h"
#include "support/TempAppFolder.h"

#include <QLocale>
#include <functional>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

const QString App = "/home/ann/Quorvel";

// The file a first start writes, spelled out line by line.
QString defaultFileText(const QString& folder) {
    // Folder lines are stored inside double quotes, and so are the boolean words.
    const QString f = '"' + folder + '"';
    QStringList lines{"4",   "0",        "0",         f,           f,           f,
                      f,     "\"True\"", "\"False\"", "\"False\"", "\"False\"", "\"False\"",
                      "815", "135",      "3000",      "5000",      "0",         "0",
                      "1",   "0",        "100",       "750",       "\"False\"", f,
                      f,     "7812",     "\"False\""};
    for (int i = 0; i < 18; ++i)
        lines << "0";
    lines << "0"
          << "1";
    // Every line ends in '\n', the last one included, which is why the tests expect 47 newlines.
    return lines.join('\n') + '\n';
}

// The defaults text with some lines (numbered from 1) replaced.
QString withLines(std::initializer_list<std::pair<int, QString>> changes) {
    // The text ends in '\n', so split leaves an empty last element, and keeping it makes join put
    // the final newline back.
    QStringList lines = defaultFileText(App).split('\n');
    for (const auto& [number, value] : changes)
        lines[number - 1] = value;
    return lines.join('\n');
}

} // namespace

TEST(SettingsFile, FirstStartCreatesTheDefaultsFile) {
    test::TempAppFolder app;
    // An empty folder counts as a first start: the file is written and the load is reported as
    // created and complete.
    const SettingsLoad load = loadSettings(app.folder());
    EXPECT_TRUE(load.created);
    EXPECT_TRUE(load.complete);
    EXPECT_TRUE(load.problem.isEmpty());
    EXPECT_EQ(4, load.settings.portNumber);
    const QString written = QString::fromUtf8(app.read("Quorvel.In3"));
    EXPECT_EQ(47, written.count('\n'));
    // The folder lines of a new file point at userDocumentsFolder(), not at the app folder.
    EXPECT_EQ(defaultFileText(userDocumentsFolder()), written);
}

TEST(SettingsFile, OutOfRangeValuesAreRepairedOnLoad) {
    using Get = std::function<int(const Settings&)>;
    const Get port = [](const Settings& s) { return s.portNumber; };
    const Get rate = [](const Settings& s) { return s.updateRate; };
    const Get row1 = [](const Settings& s) { return s.selectedRow[1]; };
    const Get row2 = [](const Settings& s) { return s.selectedRow[2]; };
    const Get row3 = [](const Settings& s) { return s.selectedRow[3]; };
    const Get repeats = [](const Settings& s) { return s.bioRanges[19]; };
    const Get repeatOn = [](const Settings& s) { return int(s.repeatingAllowed); };
    const Get colourOn = [](const Settings& s) { return int(s.colourChangesAllowed); };
    // Each case stores one value on one line of the defaults text and names the field it lands in.
    // A port of 0, 17 or an empty line falls back to 4, while 1 and 16 stay, and "3.4" is cut to
    // 3. Update rates outside 5000 to 10000 become 7812.
    struct Case {
        int line;
        const char* stored;
        Get get;
        int loaded;
    } cases[] = {
        {1, "0", port, 4},          {1, "17", port, 4},        {1, "", port, 4},
        {1, "1", port, 1},          {1, "16", port, 16},       {1, "3.4", port, 3},
        {26, "4999", rate, 7812},   {26, "10001", rate, 7812}, {26, "5000", rate, 5000},
        {26, "10000", rate, 10000}, {20, "-3", row1, 0},       {21, "5", row2, 2},
        {21, "-9", row2, -9},       {22, "-9", row3, -9},      {47, "0", repeats, 1},
        {47, "0", repeatOn, 0},     {47, "7", repeatOn, 1},    {46, "3", colourOn, 1},
        {46, "0", colourOn, 0},
    };
    for (const auto& c : cases) {
        // A repaired value still counts as a complete load.
        const SettingsLoad load = settingsFromText(withLines({{c.line, c.stored}}), App);
        EXPECT_TRUE(load.complete) << c.line << ": " << c.stored;
        EXPECT_EQ(c.loaded, c.get(load.settings)) << c.line << ": " << c.stored;
    }
}

TEST(SettingsFile, UpdateRateOutsideItsRangeIsSavedAs7812) {
    for (int rate : {4999, 10001, 5000, 10000}) {
        Settings s = Settings::defaults(App);
        s.updateRate = rate;
        const QString expected = (rate == 4999 || rate == 10001) ? "7812" : QString::number(rate);
        EXPECT_EQ(expected, settingsToText(s).split('\n')[25]) << rate;
    }
}

TEST(SettingsFile, WindowIsKeptOnTheScreen) {
    const WindowFit fit{5000, 3000, 12000, 9000}; // window w x h, screen w x h
    struct Case {
        const char* top;
        const char* left;
        WindowFit fit;
        float loadedTop;
        float loadedLeft;
    } cases[] = {
        {"-200", "-1", {}, 0, 0},
        {"-200", "-1", fit, 0, 0},
        {"8000", "9000", fit, 6000, 7000}, // pulled up and left to the screen's edges
        {"6000", "7000", fit, 6000, 7000}, // already ends at the edges
        {"1234.5", "20", fit, 1234.5f, 20},
        {"500", "500", {20000, 20000, 12000, 9000}, 0, 0}, // larger than the screen: top left
    };
    // With no WindowFit, negative positions still load as 0. With a fit, top is capped at screen
    // height minus window height and left at screen width minus window width, so 9000 - 3000 =
    // 6000 and 12000 - 5000 = 7000. A window larger than the screen goes to 0, 0.
    for (const auto& c : cases) {
        const Settings s =
            settingsFromText(withLines({{2, c.top}, {3, c.left}}), App, c.fit).settings;
        EXPECT_FLOAT_EQ(c.loadedTop, s.windowTop) << c.top;
        EXPECT_FLOAT_EQ(c.loadedLeft, s.windowLeft) << c.left;
    }
}

TEST(SettingsFile, RoundTripKeepsEveryValue) {
    Settings s = Settings::defaults(App);
    s.portNumber = 11;
    s.windowTop = 1234.5f;
    s.windowLeft = 60;
    // The folder names carry a comma and double quotes to check that quoting survives the round
    // trip.
    for (int i = 1; i <= 6; ++i)
        s.dialogFolders[i] = QString("/data/dir %1, \"quoted\"").arg(i);
    s.statusBarVisible = true;
    s.developerMarkers = {"True", "Y ess", "Yeas", "Nix Nobly"};
    s.layoutValue1 = 900;
    s.layoutValue2 = -5;
    s.graphicsWindowHeight = 4000;
    s.graphicsWindowWidth = 6000;
    s.graphOffsetX = 12;
    s.graphOffsetY = -30;
    s.displayMode = 3;
    s.selectedRow = {0, 4, 2, -1};
    s.useGraphicsEditor = true;
    s.updateRate = 9000;
    s.autoPortDetect = true;
    for (int i = 0; i < 20; ++i)
        s.bioRanges[i] = static_cast<uint8_t>(10 * i + 5);

    const QString text = settingsToText(s);
    EXPECT_EQ(47, text.count('\n'));
    // Bytes are written channel by channel: red's six bytes first.
    EXPECT_EQ(QStringList({"5", "35", "65", "95", "125", "155", "15"}),
              text.split('\n').mid(27, 7));

    test::TempAppFolder app;
    ASSERT_TRUE(saveSettings(app.folder(), s));
    const SettingsLoad fromFile = loadSettings(app.folder());
    EXPECT_TRUE(fromFile.complete);
    EXPECT_FALSE(fromFile.created);
    // Comparing the rendered text checks every field at once.
    EXPECT_EQ(text, settingsToText(fromFile.settings));
    EXPECT_EQ("/data/dir 6, \"quoted\"", fromFile.settings.dialogFolders[6]);

    // A file with Windows line ends reads the same.
    QString crlf = text;
    crlf.replace("\n", "\r\n");
    EXPECT_EQ(text, settingsToText(settingsFromText(crlf, App).settings));
}

TEST(SettingsFile, ShortOrDamagedFileKeepsWhatWasReadAndDefaultsTheRest) {
    struct Case {
        const char* name;
        QString text;
        int port;
        int layout2;
        int rate;
    } cases[] = {
        {"empty", "", 4, 135, 7812},
        {"ends after line 13", withLines({{1, "9"}, {26, "6000"}}).section('\n', 0, 12), 9, 135,
         7812},
        {"letters in a number", withLines({{1, "9"}, {14, "abc"}, {26, "6000"}}), 9, 135, 7812},
        {"byte out of range", withLines({{26, "6000"}, {28, "300"}}), 4, 135, 6000},
        {"16-bit overflow", withLines({{26, "70000"}}), 4, 135, 7812},
        {"binary junk", QString::fromLatin1("\x01\xff\"\n\x00\x7f\n", 7), 4, 135, 7812},
    };
    for (const auto& c : cases) {
        const SettingsLoad load = settingsFromText(c.text, App);
        EXPECT_FALSE(load.complete) << c.name;
        EXPECT_FALSE(load.problem.isEmpty()) << c.name;
        EXPECT_EQ(c.port, load.settings.portNumber) << c.name;
        EXPECT_EQ(c.layout2, load.settings.layoutValue2) << c.name;
        EXPECT_EQ(c.rate, load.settings.updateRate) << c.name;
        EXPECT_EQ(1, load.settings.bioRanges[19]) << c.name;
    }

    // Loading never rewrites a damaged file.
    test::TempAppFolder app;
    // The file has only two lines, so the load stops short and must leave the bytes on disk as
    // they were.
    const QByteArray damaged = "9\n-200\n";
    app.write("Quorvel.In3", damaged);
    const SettingsLoad load = loadSettings(app.folder());
    EXPECT_FALSE(load.complete);
    EXPECT_FALSE(load.created);
    EXPECT_EQ(9, load.settings.portNumber);
    EXPECT_EQ(userDocumentsFolder(), load.settings.dialogFolders[1]); // not the hidden app folder
    EXPECT_EQ(damaged, app.read("Quorvel.In3"));
}

TEST(LocaleTest, FindsTheDecimalSeparatorAndNumbersStayWithAPoint) {
    const LocaleTestResult english = runLocaleTest(QLocale(QLocale::English));
    EXPECT_EQ(QChar('.'), english.format.decimalSeparator);
    EXPECT_EQ(QChar(','), english.format.digitGroupSeparator);
    EXPECT_EQ("Using . as decimal separator.", english.logLine);

    const LocaleTestResult german = runLocaleTest(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(QChar(','), german.format.decimalSeparator);
    EXPECT_EQ(QChar('.'), german.format.digitGroupSeparator);
    EXPECT_EQ("Using , as decimal separator.", german.logLine);

    // A default-constructed QLocale copies the current default, so it can be restored afterwards.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Settings s = Settings::defaults(App);
    s.windowTop = 1234.5f;
    const QString text = settingsToText(s);
    // Restoring right after writing means only settingsToText runs under the German default, and
    // later tests see the old one.
    QLocale::setDefault(previous);
    // The decimal point is written as '.' even though the locale uses ','.
    EXPECT_EQ("1234.5", text.split('\n')[1]);
    EXPECT_FLOAT_EQ(1234.5f, settingsFromText(text, App).settings.windowTop);
}
