/*
 * Turns Settings into the 47-line settings file and back, and loads and saves that file in the
 * application folder. visitSettingsLines fixes the line order once: LineWriter formats each value
 * as a line, and LineReader takes lines in the same order. LineReader stops for good at the first
 * missing or ill-typed line, so every later field keeps its default. Every load path ends in
 * repairSettings, which clamps values and sets the two biofeedback check boxes. A missing file is
 * written from the defaults and then read back like any other.
 */
#include "session/Settings.h"

#include "platform/LocalFile.h"
#include "session/SessionFiles.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace quorvel {

namespace {

// Bounds are held as doubles so they compare directly with the parsed double before it is
// narrowed.
struct IntRange {
    double min;
    double max;
};
constexpr IntRange Int32Range{std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max()};
constexpr IntRange Int16Range{std::numeric_limits<int16_t>::min(),
                              std::numeric_limits<int16_t>::max()};
constexpr IntRange ByteRange{0, 255};

// The one place that fixes the order of the 47 lines; the writer and the reader both walk it.
template <class S, class Visitor> void visitSettingsLines(S& s, Visitor& v) {
    // S is const Settings for the writer and Settings for the reader, so one walk serves both; the
    // calls add up to 1+2+4+1+4+6+1+3+1+2+1+1+18+2 = 47 lines.
    v.integer(s.portNumber, Int32Range);
    v.single(s.windowTop);
    v.single(s.windowLeft);
    // Folders 1..4 go here and 5 and 6 further down; index 0 is never written.
    for (int i = 1; i <= 4; ++i)
        v.text(s.dialogFolders[i]);
    v.flag(s.statusBarVisible);
    for (auto& marker : s.developerMarkers)
        v.text(marker);
    v.integer(s.layoutValue1, Int32Range);
    v.integer(s.layoutValue2, Int32Range);
    v.integer(s.graphicsWindowHeight, Int32Range);
    v.integer(s.graphicsWindowWidth, Int32Range);
    v.integer(s.graphOffsetX, Int32Range);
    v.integer(s.graphOffsetY, Int32Range);
    v.integer(s.displayMode, Int16Range);
    for (int i = 1; i <= 3; ++i)
        v.integer(s.selectedRow[i], Int16Range);
    v.flag(s.useGraphicsEditor);
    v.text(s.dialogFolders[5]);
    v.text(s.dialogFolders[6]);
    v.integer(s.updateRate, Int16Range);
    v.flag(s.autoPortDetect);
    // Channel by channel: maximum and minimum frequency, brightness and duty cycle.
    for (int channel = 0; channel < 3; ++channel)
        for (int k = 0; k < 6; ++k)
            v.byte(s.bioRanges[channel + 3 * k]);
    // The loop writes the array channel by channel: indices 0,3,…,15, then 1,4,…,16, then
    // 2,5,…,17. The two check-box bytes come last.
    v.byte(s.bioRanges[18]);
    v.byte(s.bioRanges[19]);
}

bool updateRateValid(int rate) {
    return rate >= MinUpdateRate && rate <= MaxUpdateRate;
}

// Single-precision values as plain decimals: no exponent, no trailing zeros, "." always.
QString singleText(float value) {
    // Zero, negative zero, infinity and NaN are all written as 0.
    if (value == 0.0f || !std::isfinite(value)) return "0";
    QString text = QString::number(static_cast<double>(value), 'g', 7);
    // When seven significant digits would need an exponent, the value is printed with no decimals.
    // Example: 123456789.0f is stored as 123456792 and written that way, while 0.00001f becomes
    // "0".
    if (text.contains('e')) text = QString::number(static_cast<double>(value), 'f', 0);
    return text;
}

class LineWriter {
  public:
    void integer(const int& value, IntRange) { line(QString::number(value)); }
    void byte(const uint8_t& value) { line(QString::number(value)); }
    void single(const float& value) { line(singleText(value)); }
    void flag(const bool& value) { line(value ? "\"True\"" : "\"False\""); }
    // A line break inside a value would shift every line after it; a folder name cannot
    // sensibly hold one, so it is dropped.
    void text(const QString& value) {
        QString oneLine = value;
        oneLine.remove('\r').remove('\n');
        line('"' + oneLine + '"');
    }
    QString out;

  private:
    void line(const QString& text) { out += text + '\n'; }
};

// A value with its surrounding double quotes taken off; unquoted values lose outer blanks.
QString unquoted(const QString& raw) {
    const QString t = raw.trimmed();
    if (!t.startsWith('"')) return t;
    const qsizetype close = t.lastIndexOf('"');
    // Takes everything up to the last quote, so "abc" gives abc, and a lone opening quote gives
    // the rest after it.
    return close > 0 ? t.mid(1, close - 1) : t.mid(1);
}

class LineReader {
  public:
    explicit LineReader(QStringList lines) : lines_(std::move(lines)) {}

    void integer(int& value, IntRange range) {
        // A failed read leaves the field untouched, so it keeps the default set before reading.
        if (const auto v = number(range)) value = static_cast<int>(*v);
    }
    void byte(uint8_t& value) {
        if (const auto v = number(ByteRange)) value = static_cast<uint8_t>(*v);
    }
    void single(float& value) {
        // Floats are not rounded; a value beyond ±FLT_MAX stops the reader instead of becoming
        // infinity.
        if (const auto v = number(
                {-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()}, false))
            value = static_cast<float>(*v);
    }
    void flag(bool& value) {
        // Any text but True, quoted or not, reads as false, and a flag never stops the reader.
        if (const auto raw = next()) value = unquoted(*raw) == "True";
    }
    void text(QString& value) {
        if (const auto raw = next()) value = unquoted(*raw);
    }

    bool stopped() const { return stopped_; }
    const QString& problem() const { return problem_; }

  private:
    std::optional<QString> next() {
        // Once stopped, every later call returns nothing, so one bad line leaves all later fields
        // at their defaults.
        if (stopped_) return std::nullopt;
        if (index_ >= lines_.size()) {
            // index_ counts the lines already read; a 40-line file reports 40 of its 47.
            stop(QString("The settings file ends after %1 of its %2 lines; the remaining "
                         "settings keep their defaults.")
                     .arg(index_)
                     .arg(SettingsLineCount));
            return std::nullopt;
        }
        return lines_[index_++];
    }

    // An empty value reads as 0. Integers are rounded to the nearest, ties to even; a value the
    // field cannot hold counts as the wrong type.
    std::optional<double> number(IntRange range, bool whole = true) {
        const auto raw = next();
        if (!raw) return std::nullopt;
        const QString t = unquoted(*raw);
        if (t.isEmpty()) return 0.0;
        bool ok = false;
        double v = t.toDouble(&ok);
        // Rounding comes before the range test. Example: for a byte, 255.4 becomes 255 and is
        // kept, 255.6 becomes 256 and stops the reader, and 2.5 becomes 2.
        if (ok && whole) v = std::nearbyint(v);
        if (!ok || !std::isfinite(v) || v < range.min || v > range.max) {
            // next has already advanced index_, so it gives the bad line's number counting from 1;
            // only the first 40 characters are quoted.
            stop(QString("Line %1 of the settings file holds a value of the wrong type (%2); it "
                         "and the settings after it keep their defaults.")
                     .arg(index_)
                     .arg(raw->left(40)));
            return std::nullopt;
        }
        return v;
    }

    void stop(const QString& problem) {
        stopped_ = true;
        problem_ = problem;
    }

    QStringList lines_;
    qsizetype index_ = 0;
    bool stopped_ = false;
    QString problem_;
};

QStringList splitLines(const QString& text) {
    QStringList lines = text.split('\n');
    // A final newline would leave an empty last element that is not a line; chopping CR makes CRLF
    // files read the same.
    if (text.endsWith('\n')) lines.removeLast();
    for (auto& line : lines)
        if (line.endsWith('\r')) line.chop(1);
    return lines;
}

float fitOnScreen(float position, float extent, float screen) {
    // The negated test also catches NaN, which fails every comparison.
    if (!(position >= 0)) position = 0; // NaN too
    // Example: top 14000, height 4000 and screen 15360 give 11360; a window taller than the screen
    // goes to 0.
    if (screen > 0 && position + extent > screen) position = std::max(0.0f, screen - extent);
    return position;
}

} // namespace

Settings Settings::defaults(const QString& appFolder) {
    Settings s;
    for (int i = 1; i < static_cast<int>(s.dialogFolders.size()); ++i)
        s.dialogFolders[i] = appFolder;
    // With these bytes, repairSettings sets colour changes off and repeating on.
    s.bioRanges[18] = 0;
    s.bioRanges[19] = 1;
    return s;
}

QString settingsToText(const Settings& settings) {
    Settings s = settings;
    // The repair works on a copy, so writing never changes the caller's settings.
    if (!updateRateValid(s.updateRate)) s.updateRate = DefaultUpdateRate;
    LineWriter writer;
    // as_const makes S const, so the writer's const-reference methods bind.
    visitSettingsLines(std::as_const(s), writer);
    return writer.out;
}

SettingsLoad settingsFromText(const QString& text, const QString& appFolder, const WindowFit& fit) {
    SettingsLoad load;
    // Defaults come first, so any field the reader does not reach keeps them.
    load.settings = Settings::defaults(appFolder);
    LineReader reader(splitLines(text));
    visitSettingsLines(load.settings, reader);
    load.complete = !reader.stopped();
    load.problem = reader.problem();
    repairSettings(load.settings, fit);
    return load;
}

void keepWindowOnScreen(Settings& s, const WindowFit& fit) {
    s.windowTop = fitOnScreen(s.windowTop, fit.windowHeight, fit.screenHeight);
    s.windowLeft = fitOnScreen(s.windowLeft, fit.windowWidth, fit.screenWidth);
}

void repairSettings(Settings& s, const WindowFit& fit) {
    if (s.portNumber < 1 || s.portNumber > 16) s.portNumber = DefaultPortNumber;
    keepWindowOnScreen(s, fit);
    if (s.selectedRow[1] < 0) s.selectedRow[1] = 0;
    if (s.selectedRow[2] > 2) s.selectedRow[2] = 2;
    if (!updateRateValid(s.updateRate)) s.updateRate = DefaultUpdateRate;
    // The flags are taken before byte 19 is reset, so a stored 0 still turns repeating off while
    // the byte becomes 1.
    s.colourChangesAllowed = s.bioRanges[18] != 0;
    s.repeatingAllowed = s.bioRanges[19] != 0;
    if (s.bioRanges[19] == 0) s.bioRanges[19] = 1;
}

SettingsLoad loadSettings(const AppFolder& folder, const WindowFit& fit) {
    const QString path = folder.file(SettingsFileName);
    if (!QFileInfo::exists(path)) {
        // The defaults text is read back through settingsFromText so this case gets the same
        // repairs; complete stays true and created says whether the write worked.
        const QString text = settingsToText(Settings::defaults(folder.path()));
        SettingsLoad load = settingsFromText(text, folder.path(), fit);
        QString error;
        load.created = writeFileAtomically(path, text.toUtf8(), &error);
        if (!load.created)
            load.problem = "The settings file " + path + " could not be created: " + error;
        return load;
    }
    bool readable = false;
    const QByteArray bytes = readWholeFile(path, &readable);
    // An unreadable file is left as it is and not overwritten; the defaults are used with complete
    // false.
    if (!readable) {
        SettingsLoad load;
        load.settings = Settings::defaults(folder.path());
        repairSettings(load.settings, fit);
        load.complete = false;
        load.problem = "The settings file " + path + " could not be read; the defaults are used.";
        return load;
    }
    return settingsFromText(QString::fromUtf8(bytes), folder.path(), fit);
}

bool saveSettings(const AppFolder& folder, const Settings& settings, QString* error) {
    return writeFileAtomically(folder.file(SettingsFileName), settingsToText(settings).toUtf8(),
                               error);
}

} // namespace quorvel
