// Damaged archives, made by seeded mutations of a good one: every archive the restore accepts must
// be well-formed by the rules of the file format, read here independently of the restore's own
// reader, and must hold what that reading finds; every well-formed one must be accepted.

#include "transfer/ArchiveRead.h"

#include <gtest/gtest.h>
#include <random>

using namespace quorvel;

namespace {

// The format, read plainly: lines end with CR LF, LF or CR, blank lines may close the file; every
// value is a whole number from 0 to 255 (the count up to 250) followed by a comma; line 1 holds
// the count n and 2n + 2 table bytes whose entries rise inside the data area; then one line per
// 64-byte block from 0x6C00 up to the last entry, each its address and 64 bytes.
std::optional<Archive> wellFormed(const QByteArray& file) {
    QString text = QString::fromLatin1(file);
    text.replace("\r\n", "\n").replace('\r', '\n');
    QStringList lines = text.split('\n');
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    auto isNumber = [](const QString& f) {
        const QString t = f.trimmed();
        return !t.isEmpty() && t.size() <= 3 &&
               std::all_of(t.begin(), t.end(), [](QChar c) { return c >= '0' && c <= '9'; });
    };
    auto values = [&](const QString& line) -> std::optional<std::vector<int>> {
        QStringList fields = line.split(',');
        if (!fields.takeLast().trimmed().isEmpty()) return std::nullopt;
        std::vector<int> out;
        for (const QString& f : fields) {
            if (!isNumber(f)) return std::nullopt;
            out.push_back(f.trimmed().toInt());
        }
        return out;
    };
    if (lines.isEmpty()) return std::nullopt;
    const auto first = values(lines[0]);
    if (!first || first->empty()) return std::nullopt;
    const int n = (*first)[0];
    if (n > 250 || int(first->size()) != 2 * n + 3) return std::nullopt;
    Archive archive;
    archive.sessions = n;
    std::vector<int> entries;
    for (size_t i = 1; i < first->size(); ++i) {
        if ((*first)[i] > 255) return std::nullopt;
        archive.table.append(char((*first)[i]));
        if (i % 2 == 0) entries.push_back((*first)[i - 1] * 256 + (*first)[i]);
    }
    const int end = entries.back();
    if (end < 0x6C00 || end >= 0xEC00) return std::nullopt;
    if (!std::is_sorted(entries.begin(), entries.end()) || entries.front() < 0x6C00)
        return std::nullopt;
    const int blocks = (end - 0x6C00 + 63) / 64;
    if (lines.size() != blocks + 1) return std::nullopt;
    for (int b = 0; b < blocks; ++b) {
        const auto v = values(lines[b + 1]);
        if (!v || v->size() != 66) return std::nullopt;
        if ((*v)[0] * 256 + (*v)[1] != 0x6C00 + 64 * b) return std::nullopt;
        ArchiveBlock block{0x6C00 + 64 * b, {}};
        for (int i = 2; i < 66; ++i) {
            if ((*v)[size_t(i)] > 255) return std::nullopt;
            block.data.append(char((*v)[size_t(i)]));
        }
        archive.blocks.push_back(block);
    }
    return archive;
}

// Three sessions in 12 blocks, the last one partly used.
QByteArray goodArchive() {
    Archive a;
    a.sessions = 3;
    for (int entry : {0x6C00, 0x6C80, 0x6DC0, 0x6EF0}) {
        a.table.append(char(entry >> 8));
        a.table.append(char(entry & 0xFF));
    }
    for (int b = 0; b < 12; ++b) {
        QByteArray data;
        for (int i = 0; i < 64; ++i)
            data.append(char((b * 64 + i) * 37 % 256));
        a.blocks.push_back({0x6C00 + 64 * b, data});
    }
    return archiveFileBytes(a);
}

QByteArray mutated(QByteArray text, std::mt19937& rng) {
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    static const char alphabet[] = "0123456789,\r\n .x-";
    for (int k = pick(1, 3); k > 0 && !text.isEmpty(); --k) {
        const int at = pick(0, int(text.size()) - 1);
        QList<QByteArray> lines = text.split('\n');
        const int l = pick(0, int(lines.size()) - 1);
        switch (pick(0, 7)) {
        case 0:
            text[at] = alphabet[pick(0, sizeof alphabet - 2)];
            break;
        case 1:
            text.remove(at, pick(1, 4));
            break;
        case 2:
            text.insert(at, alphabet[pick(0, sizeof alphabet - 2)]);
            break;
        case 3:
            lines.removeAt(l);
            text = lines.join('\n');
            break;
        case 4:
            lines.insert(l, lines[l]);
            text = lines.join('\n');
            break;
        case 5:
            lines.swapItemsAt(l, pick(0, int(lines.size()) - 1));
            text = lines.join('\n');
            break;
        case 6:
            text.truncate(at);
            break;
        default:
            text.replace("\r\n", "\r"); // the same file with CR-only line ends
            break;
        }
    }
    return text;
}

} // namespace

TEST(ArchiveReadFuzz, EveryAcceptedArchiveIsWellFormedAndEveryWellFormedOneIsAccepted) {
    const QByteArray good = goodArchive();
    ASSERT_TRUE(wellFormed(good));
    ASSERT_TRUE(readArchiveForRestore(good, "a.QVk").archive);
    std::mt19937 rng(31337);
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        const QByteArray text = mutated(good, rng);
        const RestoreRead read = readArchiveForRestore(text, "a.QVk");
        const auto expected = wellFormed(text);
        ASSERT_EQ(bool(read.archive), bool(expected))
            << "mutant " << i << ": " << qPrintable(read.problem.text) << "\n"
            << text.toStdString();
        if (!read.archive) {
            ASSERT_GT(read.problem.line, 0) << i;
            continue;
        }
        ++accepted;
        ASSERT_EQ(archiveFileBytes(*read.archive), archiveFileBytes(*expected)) << i;
    }
    EXPECT_GT(accepted, 100) << "the mutations should leave many archives whole";
}
