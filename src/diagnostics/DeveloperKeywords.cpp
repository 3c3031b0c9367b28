/*
 * Reads the keyword texts and matches typed keys against them. The texts start from the table's
 * defaults, and valid lines of the keyword file are laid over them. KeywordBuffer keeps a trimmed
 * tail of the typed characters and returns the action of the longest keyword that tail ends with.
 * It empties itself on a match, or on a character that no keyword uses.
 */
#include "diagnostics/DeveloperKeywords.h"

#include <QFile>

namespace quorvel {

namespace {

// Only upper-case A to Z and digits pass, so callers upper-case the text first. Empty texts and
// texts longer than MaxKeywordLength fail.
bool plainKeyword(const QString& text) {
    if (text.isEmpty() || text.size() > MaxKeywordLength) return false;
    for (QChar c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Compares exactly, case included, with the setting names; gives -1 when none matches.
int entryNamed(const QString& name) {
    for (size_t i = 0; i < KeywordTable.size(); ++i)
        if (name == QLatin1String(KeywordTable[i].settingName)) return int(i);
    return -1;
}

} // namespace

KeywordTexts KeywordTexts::defaults() {
    KeywordTexts k;
    for (size_t i = 0; i < KeywordTable.size(); ++i)
        k.texts[i] = QString::fromLatin1(KeywordTable[i].defaultText);
    return k;
}

KeywordTexts KeywordTexts::fromText(const QString& text, QStringList* problems) {
    KeywordTexts k = defaults();
    const QStringList lines = text.split('\n');
    auto note = [&](int lineNumber, const QString& why) {
        if (problems)
            problems->append(KeywordFileName + " line " + QString::number(lineNumber) + ": " + why);
    };
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const qsizetype equals = line.indexOf('=');
        // equals must be above 0, so a line with no '=' or with nothing before it names no
        // keyword.
        const int entry = equals > 0 ? entryNamed(line.left(equals).trimmed()) : -1;
        if (entry < 0) {
            note(n + 1, "no keyword of that name; the line is skipped.");
            continue;
        }
        const QString value = line.mid(equals + 1).trimmed().toUpper();
        if (!plainKeyword(value)) {
            note(n + 1, "a keyword is 1 to " + QString::number(MaxKeywordLength) +
                            " letters and digits; the line is skipped.");
            continue;
        }
        // Compared with the texts as they stand now, defaults included. Swapping two keywords'
        // texts therefore fails on the first line, because the other keyword still has that text.
        // A later line for the same name replaces an earlier one.
        bool taken = false;
        for (size_t i = 0; i < k.texts.size(); ++i)
            if (int(i) != entry && k.texts[i] == value) taken = true;
        if (taken) {
            note(n + 1, "another keyword has that text; the line is skipped.");
            continue;
        }
        k.texts[size_t(entry)] = value;
    }
    return k;
}

KeywordTexts KeywordTexts::load(const AppFolder& folder, QStringList* problems) {
    QFile file(folder.file(KeywordFileName));
    // A file that cannot be opened gives the defaults with no note. At most 64 KiB of the file is
    // read.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return defaults();
    return fromText(QString::fromUtf8(file.read(64 * 1024)), problems);
}

KeywordBuffer::KeywordBuffer(KeywordTexts keywords) : keywords_(std::move(keywords)) {
    for (const QString& text : keywords_.texts) {
        longest_ = std::max(longest_, text.size());
        for (QChar c : text)
            if (!characters_.contains(c)) characters_ += c;
    }
}

std::optional<KeywordAction> KeywordBuffer::take(QChar key) {
    const QChar c = key.toUpper();
    if (c.isNull() || !characters_.contains(c)) {
        buffer_.clear();
        return std::nullopt;
    }
    // Only the last keys typed can still end a keyword: a slip before a keyword (a letter that
    // belongs to another one) must not stop the keyword typed after it.
    buffer_ += c;
    // Example: with a longest keyword of 10 characters, the 11th key drops the first, so the
    // buffer never holds more than longest_ characters.
    if (buffer_.size() > longest_) buffer_.remove(0, buffer_.size() - longest_);
    // Where two keywords end the typed keys, the longer one is the one that was typed.
    std::optional<size_t> match;
    for (size_t i = 0; i < keywords_.texts.size(); ++i)
        if (buffer_.endsWith(keywords_.texts[i]) &&
            (!match || keywords_.texts[i].size() > keywords_.texts[*match].size()))
            match = i;
    if (!match) return std::nullopt;
    // Emptied on a match, so the next keyword starts from no keys.
    buffer_.clear();
    return KeywordTable[*match].action;
}

} // namespace quorvel
