/*
 * Builds the raw audio bytes that carry an ID message and writes them under a name made from the
 * ID line. The tone block is computed once and shared. idRawFileBytes lays out silence and tone
 * blocks per bit, and writeIdRawFile joins the name, the bytes and an atomic write.
 */
#include "diagnostics/IdRawFile.h"

#include "platform/LocalFile.h"

#include <QDir>

namespace quorvel {

namespace {

// One period of the tone: 16 samples of 100 x sin(k x 22.5 degrees), rounded.
constexpr std::int8_t TonePeriod[16] = {0, 38,  71,  92,  100,  92,  71,  38,
                                        0, -38, -71, -92, -100, -92, -71, -38};

} // namespace

const std::array<std::uint8_t, SampleBlockSize>& toneBlock() {
    // Built on the first call and kept afterwards; the signed samples are stored as their
    // two's-complement bytes, so -38 becomes 218.
    static const auto block = [] {
        std::array<std::uint8_t, SampleBlockSize> b{};
        // 144 samples over a 16-sample period gives nine whole periods.
        for (int i = 0; i < SampleBlockSize; ++i)
            b[size_t(i)] = std::uint8_t(TonePeriod[i % 16]);
        return b;
    }();
    return block;
}

QByteArray idRawFileBytes(const QByteArray& message) {
    const QByteArray tone(reinterpret_cast<const char*>(toneBlock().data()), SampleBlockSize);
    const QByteArray silence(SampleBlockSize, '\0');
    QByteArray out;
    // Each message byte takes 8 bit blocks and one silence block, hence 9, plus the closing 0
    // byte; a 4-byte message gives (8 + 122 + 61 + 36) x 144 + 1 = 32689 bytes.
    out.reserve((LeadingSilenceBlocks + LeadingToneBlocks + GapSilenceBlocks + message.size() * 9) *
                    SampleBlockSize +
                1);
    auto blocks = [&out](const QByteArray& block, int count) {
        for (int i = 0; i < count; ++i)
            out += block;
    };
    blocks(silence, LeadingSilenceBlocks);
    blocks(tone, LeadingToneBlocks);
    blocks(silence, GapSilenceBlocks);
    for (const char byte : message) {
        const auto value = std::uint8_t(byte);
        for (int bit = 0; bit < 8; ++bit)
            out += (value >> bit) & 1 ? silence : tone;
        out += silence;
    }
    out += '\0';
    return out;
}

QString idRawFileName(const QString& idLine) {
    QString safe = idLine.trimmed();
    // Control characters, DEL and <>:"/\|?* each become "_", so the line " A/B " gives
    // "x_A_B_x.raw".
    for (QChar& c : safe)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("<>:\"/\\|?*").contains(c))
            c = '_';
    return "x_" + safe + "_x.raw";
}

IdRawFileResult writeIdRawFile(const AppFolder& folder, const QString& idLine,
                               const QByteArray& message) {
    IdRawFileResult r;
    r.path = folder.file(idRawFileName(idLine));
    r.ok = writeFileAtomically(r.path, idRawFileBytes(message), &r.error);
    return r;
}

QString idRawFileCreatedText(const QString& fileName, const QString& folder) {
    return "The file '" + fileName + "' was successfully \ncreated in the <" +
           QDir::toNativeSeparators(folder) + "> directory.";
}

} // namespace quorvel
