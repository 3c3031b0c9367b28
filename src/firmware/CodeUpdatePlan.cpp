/*
 * Turns a checked code-update file into what it does to code flash. contentOf reads each frame's
 * address and plain data, OrderCheck walks the lines in file order to find the first one that
 * breaks the erase-then-program rule, and the runs that program lines write are gathered and
 * merged for the summary. contentOf relies on the lines having passed checkCodeUpdate, so each
 * frame is whole and of a known command; nothing here checks lengths or checksums again.
 * mergedPieces joins both the erased pages and the programmed bytes.
 */
#include "firmware/CodeUpdatePlan.h"

#include "firmware/CodeUpdateLine.h"
#include "link/Frame.h"
#include "platform/HexText.h"

#include <algorithm>
#include <map>

namespace quorvel {

namespace {

// One line reduced to what it does: erase the page at address, or write data from address on.
struct LineContent {
    bool erase = false;
    int address = 0;
    QByteArray data; // program lines: the plain data bytes
};

// The lines of a checked file are whole frames of 7 or more bytes.
LineContent contentOf(const CodeUpdateFile::Line& line) {
    const QByteArray& frame = line.frame;
    // Erase frames are not scrambled, so their page address is read straight from bytes 3 and 4;
    // program frames are unscrambled first, or their address and data would come out wrong.
    if (uint8_t(frame[1]) == CommandCode::EraseFlashPage)
        return {true, uint8_t(frame[3]) * 256 + uint8_t(frame[4]), {}};
    const QByteArray plain = unscrambledProgramFrame(frame);
    // The data lies between the five header bytes and the two checksum bytes: a 55-number frame
    // gives mid(5, 48), all 48 data bytes.
    return {false, uint8_t(plain[3]) * 256 + uint8_t(plain[4]),
            plain.mid(5, plain.size() - CodeLineOverhead)};
}

// end is one past the last byte, so the printed range is inclusive: from 0x1000 with end 0x1030,
// it shows 0x1000 to 0x102F.
QString range(int from, int end) {
    return hexAddress(from) + " to " + hexAddress(end - 1);
}

// Why one line breaks the whole-file rule, given what the lines before it did.
class OrderCheck {
  public:
    QString take(const LineContent& c, int lineNumber) {
        return c.erase ? erase(c.address, lineNumber) : program(c.address, int(c.data.size()));
    }

  private:
    // 0x1100 fails the first test, since 4352 % 512 is 256. A page that passes is kept with its
    // line for the duplicate test and becomes the page that later program lines must lie in.
    QString erase(int page, int lineNumber) {
        if (page % CodePageSize != 0)
            return "its erase address " + hexAddress(page) + " is not the start of a page";
        if (page >= LoaderStart)
            return "it erases page " + hexAddress(page) + ", where the unit's loader lives";
        if (const auto first = erasedOn_.find(page); first != erasedOn_.end())
            return "it erases page " + hexAddress(page) + " a second time (first on line " +
                   QString::number(first->second) + ")";
        erasedOn_[page] = lineNumber;
        page_ = page;
        return {};
    }

    // The tests run in a fixed order, so the message names the first rule broken: 32 bytes from
    // 0xEFF0 end at 0xF010 and fail the loader test before any page test.
    QString program(int from, int count) {
        const int end = from + count;
        const QString what = "it programs " + range(from, end);
        if (end > LoaderStart) return what + ", reaching 0xF000 where the unit's loader lives";
        if (page_ < 0) return what + " before any page is erased";
        // With page 0x1000 erased last, 32 bytes from 0x11F0 end at 0x1210, past 0x1200, and are
        // refused.
        if (from < page_ || end > page_ + CodePageSize)
            return what + " outside page " + hexAddress(page_) + ", the page last erased";
        // An erase does not reset lastStart_ or programmedTo_, so ascending order and no overlap
        // hold across the whole file, not only inside one page.
        if (from < lastStart_)
            return what + ", below the program line before it (from " + hexAddress(lastStart_) +
                   ")";
        if (from < programmedTo_)
            return what + ", overlapping the program line before it (up to " +
                   hexAddress(programmedTo_ - 1) + ")";
        lastStart_ = from;
        programmedTo_ = end;
        return {};
    }

    std::map<int, int> erasedOn_; // page -> the line that erased it
    int page_ = -1;               // the page last erased
    // Starting at -1 and 0, these let the first program line pass both order tests.
    int lastStart_ = -1;
    int programmedTo_ = 0;
};

} // namespace

// Stops at the first line that breaks the rule and reports it counted from 1; a file with no lines
// has no problem.
std::optional<CodeUpdateFileProblem> codeUpdateFileProblem(const CodeUpdateFile& file) {
    OrderCheck check;
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        const QString problem = check.take(contentOf(file.lines[i]), int(i) + 1);
        if (!problem.isEmpty()) return CodeUpdateFileProblem{int(i) + 1, problem};
    }
    return std::nullopt;
}

// Erase lines add nothing; the runs keep file order and may overlap, which mergedPieces resolves.
CodeMemoryPieces codeUpdateProgrammedBytes(const CodeUpdateFile& file) {
    CodeMemoryPieces pieces;
    for (const CodeUpdateFile::Line& line : file.lines) {
        const LineContent c = contentOf(line);
        if (!c.erase) pieces.push_back({c.address, c.data});
    }
    return pieces;
}

CodeMemoryPieces mergedPieces(CodeMemoryPieces pieces) {
    // stable_sort keeps file order among runs that start at one address, so of two such runs the
    // one later in the file is laid over the earlier.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    CodeMemoryPieces merged;
    for (auto& [address, bytes] : pieces) {
        if (!merged.empty()) {
            auto& [lastAddress, lastBytes] = merged.back();
            const int lastEnd = lastAddress + int(lastBytes.size());
            // Runs that only touch are joined too: 48 bytes at 0x1000 end at 0x1030, so a run at
            // 0x1030 extends it. A run inside keeps the tail: 8 bytes at 0x1010 over those 48 give
            // left(16), the 8 new bytes, then mid(24), still 48 bytes.
            if (address <= lastEnd) {
                // Where runs overlap, the later one is what stays in memory.
                lastBytes = lastBytes.left(address - lastAddress) + bytes +
                            lastBytes.mid(address - lastAddress + bytes.size());
                continue;
            }
        }
        merged.push_back({address, std::move(bytes)});
    }
    return merged;
}

QStringList codeUpdateSummary(const CodeUpdateFile& file) {
    CodeMemoryPieces pages;
    for (const CodeUpdateFile::Line& line : file.lines)
        if (const LineContent c = contentOf(line); c.erase)
            pages.push_back({c.address, QByteArray(CodePageSize, char(0xFF))});
    const CodeMemoryPieces erased = mergedPieces(pages);
    const CodeMemoryPieces programmed = mergedPieces(codeUpdateProgrammedBytes(file));

    qsizetype bytes = 0;
    // Counted over the merged runs, so a byte written by two lines counts once.
    for (const auto& [address, data] : programmed)
        bytes += data.size();
    const auto plural = [](qsizetype n, const QString& one, const QString& many) {
        return QString::number(n) + " " + (n == 1 ? one : many);
    };
    // The page count is of erase lines, taken before merging.
    QStringList summary{"The update has " + plural(file.lines.size(), "line", "lines") + ": " +
                        plural(qsizetype(pages.size()), "page", "pages") + " erased, " +
                        plural(bytes, "byte", "bytes") + " programmed."};
    for (const auto& [address, data] : erased)
        summary << "Erases " + range(address, address + int(data.size())) + " (" +
                       plural(data.size() / CodePageSize, "page", "pages") + ").";
    for (const auto& [address, data] : programmed)
        summary << "Programs " + range(address, address + int(data.size())) + " (" +
                       plural(data.size(), "byte", "bytes") + ").";
    return summary;
}

} // namespace quorvel
