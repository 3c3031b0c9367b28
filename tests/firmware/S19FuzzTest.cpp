// Generated inputs, bounded and seeded so that every run sees the same files: valid images of
// random shape must convert exactly, truncated or damaged files must never crash the converter
// nor pass for a complete image, and a code-update file with its lines out of place must never
// pass for a sound update.

#include "S19Text.h"
#include "firmware/CodeUpdateFile.h"
#include "firmware/S19Conversion.h"

#include <gtest/gtest.h>
#include <random>

using namespace quorvel;

namespace {

struct GeneratedImage {
    QByteArray text;
    std::map<int, uint8_t> image; // every byte below the loader
};

// Each page's data begins at the page's start; within a page there may be gaps; records of random
// length may run across page boundaries; unless `loaderRecords` is false, records for the loader's
// area sometimes follow (the conversion then ends at them, S9 or not).
GeneratedImage generate(std::mt19937& rng, bool loaderRecords = true) {
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    GeneratedImage g;
    int address = pick(0, 20) * 512;
    const int pages = pick(1, 4);
    for (int p = 0; p < pages && address < 0xF000; ++p) {
        const int runs = pick(1, 3);
        for (int r = 0; r < runs; ++r) {
            const int limit = 0xF000 + (loaderRecords && pick(0, 4) == 0 ? 64 : 0);
            const int end = std::min(address + pick(1, 600), limit);
            while (address < end) {
                const int n = std::min(pick(1, pick(0, 5) == 0 ? 252 : 40), end - address);
                std::vector<uint8_t> data(n);
                for (auto& b : data)
                    b = static_cast<uint8_t>(pick(0, 255));
                g.text += test::s1(address, data);
                for (int i = 0; i < n && address + i < 0xF000; ++i)
                    g.image[address + i] = data[i];
                address += n;
            }
            if (address >= 0xF000) break;
            const int pageEnd = (address - 1) / 512 * 512 + 512;
            if (pageEnd - address > 1) address += pick(1, pageEnd - address - 1); // a gap
        }
        address = ((address + 511) / 512 + pick(0, 3)) * 512;
    }
    if (loaderRecords && pick(0, 3) == 0) g.text += test::s1(0xFFFE, {0x10, 0x80});
    g.text += test::s9();
    return g;
}

// The whole end record: a cut inside it leaves a damaged record, which is refused.
bool hasEndRecord(const QByteArray& text) {
    return text.contains(test::s9().trimmed());
}

} // namespace

TEST(S19Fuzz, RandomImagesConvertToExactlyTheirBytes) {
    std::mt19937 rng(20240517);
    for (int i = 0; i < 100; ++i) {
        const auto g = generate(rng);
        const auto c = convertS19(g.text, {});
        ASSERT_EQ(S19Outcome::Completed, c.outcome) << "file " << i << "\n" << g.text.toStdString();
        const auto r = test::replay(c.lines);
        ASSERT_EQ("", r.problem) << "file " << i;
        ASSERT_EQ(g.image, r.image) << "file " << i;
    }
}

TEST(S19Fuzz, ATruncatedFileNeverCompletes) {
    std::mt19937 rng(7);
    for (int i = 0; i < 8; ++i) {
        const auto g = generate(rng, false);
        const int size = static_cast<int>(g.text.size());
        // Every cut near the end, where the end record is lost, and a sample of the others.
        std::vector<int> cuts;
        for (int cut = std::max(0, size - 120); cut < size; ++cut)
            cuts.push_back(cut);
        for (int k = 0; k < 40; ++k)
            cuts.push_back(std::uniform_int_distribution<int>(0, size)(rng));
        for (int cut : cuts) {
            const QByteArray text = g.text.left(cut);
            const auto c = convertS19(text, {});
            ASSERT_EQ(hasEndRecord(text), c.outcome == S19Outcome::Completed) << cut;
            if (c.keepOutput()) {
                ASSERT_EQ(g.image, test::replay(c.lines).image);
            }
        }
    }
}

TEST(S19Fuzz, DamagedFilesNeverCrashNorProgramUnsoundly) {
    std::mt19937 rng(99);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char alphabet[] = "0123456789ABCDEFabcdefS19 \r\nG\0\xff";
    for (int i = 0; i < 200; ++i) {
        QByteArray text = generate(rng).text;
        if (i % 10 == 0) { // plain noise
            text.resize(pick(0, 300));
            for (auto& ch : text)
                ch = alphabet[pick(0, sizeof alphabet - 2)];
        } else {
            for (int k = pick(1, 3); k > 0; --k)
                text[pick(0, static_cast<int>(text.size()) - 1)] =
                    alphabet[pick(0, sizeof alphabet - 2)];
        }
        int asked = 0;
        const auto c = convertS19(text, [&](QChar, int) {
            return ++asked % 4 == 0 ? NonHexAnswer::Abort : NonHexAnswer::TreatAsZero;
        });
        if (c.keepOutput()) {
            ASSERT_EQ("", test::replay(c.lines).problem) << text.toStdString();
        }
    }
}

TEST(CodeUpdateFuzz, FilesWithLinesOutOfPlaceThatPassProgramSoundly) {
    std::mt19937 rng(4242);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int passed = 0;
    for (int f = 0; f < 12; ++f) {
        const QList<QByteArray> good = convertS19(generate(rng, false).text, {}).lines;
        if (good.size() < 2) continue;
        for (int i = 0; i < 80; ++i) {
            // Whole lines moved, repeated, dropped or swapped: each still a sound message.
            QList<QByteArray> lines = good;
            for (int k = pick(1, 2); k > 0; --k) {
                const int a = pick(0, int(lines.size()) - 1);
                const int b = pick(0, int(lines.size()) - 1);
                switch (pick(0, 3)) {
                case 0:
                    lines.move(a, b);
                    break;
                case 1:
                    lines.insert(b, lines[a]);
                    break;
                case 2:
                    if (lines.size() > 1) lines.removeAt(a);
                    break;
                default:
                    lines.swapItemsAt(a, b);
                    break;
                }
            }
            if (!checkCodeUpdate(lines.join("\r\n")).ok()) continue;
            ++passed;
            ASSERT_EQ("", test::replay(lines).problem) << f << "/" << i << "\n"
                                                       << lines.join("\n").toStdString();
        }
    }
    EXPECT_GT(passed, 10);
}
