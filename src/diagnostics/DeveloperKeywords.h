#pragma once
// The keywords of the keyword box that reveal the maintenance commands. Their texts are settings,
// not part of the program: the file "Keywords.cfg" in the application folder may give any of them
// a text of its own ("name=TEXT" lines); the others keep their defaults.

#include "platform/AppFolder.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace quorvel {

enum class KeywordAction {
    Lock,             // keep the current level through a restart (only while enhanced)
    Enhance,          // the enhanced options
    Develop,          // the full developer level (only while enhanced)
    Reset,            // back to the normal menus, lock cleared
    ToggleWhiteFrame, // the white channel's controls shown or hidden
    OpenReadout,      // "Read data from Quorvel unit"
    StartCodeDump,    // "Upload memory from GB60"
};

struct KeywordEntry {
    KeywordAction action;
    const char* settingName; // the name in the keyword file
    const char* defaultText;
};

// Every keyword with its action, in the order the box compares them.
inline constexpr std::array<KeywordEntry, 7> KeywordTable{{
    {KeywordAction::Lock, "lock", "BOLT"},
    {KeywordAction::Enhance, "enhance", "BOOSTER"},
    {KeywordAction::Develop, "develop", "TJTLGEXAEQ"},
    {KeywordAction::Reset, "reset", "DROPS"},
    {KeywordAction::ToggleWhiteFrame, "whiteFrame", "VEILED"},
    {KeywordAction::OpenReadout, "memoryReadout", "PULLDK31"},
    {KeywordAction::StartCodeDump, "codeDump", "DUMPHX47"},
}};

inline const QString KeywordFileName = QStringLiteral("Keywords.cfg");
constexpr int MaxKeywordLength = 32;

// The texts in KeywordTable's order, upper case.
struct KeywordTexts {
    std::array<QString, KeywordTable.size()> texts;

    static KeywordTexts defaults();
    // Defaults with the file's lines applied. A line that names no keyword, gives a text of other
    // characters than letters and digits (or longer than MaxKeywordLength), or a text another
    // keyword has at that point (its default or an earlier line's), is skipped with a note in
    // *problems. A missing file gives the defaults.
    static KeywordTexts load(const AppFolder& folder, QStringList* problems = nullptr);
    static KeywordTexts fromText(const QString& text, QStringList* problems = nullptr);
};

// The keyword box's buffer: characters are taken one key at a time, and the keys typed last are
// compared with the keywords.
class KeywordBuffer {
  public:
    explicit KeywordBuffer(KeywordTexts keywords = KeywordTexts::defaults());

    // One key let go: its character (a null character for a key that has none). A character that
    // occurs in no keyword empties the buffer; the buffer keeps the last keys typed, as many as
    // the longest keyword has. Returns the action of the keyword the typed keys now end with (the
    // longest, where two do), and empties the buffer.
    std::optional<KeywordAction> take(QChar key);
    const QString& text() const { return buffer_; }

  private:
    KeywordTexts keywords_;
    QString characters_; // every character that occurs in a keyword
    qsizetype longest_ = 0;
    QString buffer_;
};

} // namespace quorvel
