#include "transfer/RestorePlan.h"

#include "transfer/FlashMap.h"

#include <QFileInfo>
#include <cmath>

namespace quorvel {

using namespace flashmap;

namespace {

constexpr int FirstPreviousAddress = 0x6BC0;
constexpr int HighestBlockAddress = 0xEBC0;
constexpr int MaxTableBytes = 503;

// The rest of one line, from which values are taken one at a time.
class LineValues {
  public:
    explicit LineValues(QString line) : rest_(std::move(line)) {}

    // The text before the next ",", read as a number and rounded; nothing when there is none.
    std::optional<long> take() {
        const int comma = rest_.indexOf(',');
        if (comma <= 0) return std::nullopt;
        const QString text = rest_.left(comma).trimmed();
        rest_.remove(0, comma + 1);
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value) || std::abs(value) > 1e9) return std::nullopt;
        return std::lround(value);
    }
    std::optional<uint8_t> takeByte() {
        const auto v = take();
        if (!v || *v < 0 || *v > 255) return std::nullopt;
        return uint8_t(*v);
    }

  private:
    QString rest_;
};

QString corruptText(const QString& title) {
    return "Restore file " + title + " is corrupt.\nCannot restore sessions!";
}

RestoreRead failed(const QString& fileTitle, const QString& checkTitle = {}) {
    return RestoreRead{std::nullopt, {corruptText(fileTitle), checkTitle}};
}

} // namespace

RestoreRead readArchiveForRestore(const QByteArray& fileBytes, const QString& fileTitle) {
    QStringList lines = QString::fromLatin1(fileBytes).split('\n');
    for (QString& line : lines)
        if (line.endsWith('\r')) line.chop(1);
    // The file's last line end does not start another line.
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();

    Archive archive;
    LineValues first(lines.value(0));
    const auto n = first.take();
    if (!n || *n < 0) return failed(fileTitle);
    const long u = 2 * *n + 2;
    if (u >= MaxTableBytes)
        return RestoreRead{std::nullopt,
                           {"Number of sessions in Restore file " + fileTitle +
                                " is too large (>250).\nCannot restore sessions!",
                            {}}};
    archive.sessions = int(*n);
    for (long i = 0; i < u; ++i) {
        const auto b = first.takeByte();
        if (!b) return failed(fileTitle);
        archive.table.append(char(*b));
    }

    int previous = FirstPreviousAddress;
    for (qsizetype l = 1; l < lines.size(); ++l) {
        LineValues values(lines[l]);
        const auto high = values.takeByte();
        const auto low = high ? values.takeByte() : std::nullopt;
        if (!high || !low) return failed(fileTitle, "Error reading data address.");
        const int address = *high * 256 + *low;
        if (address % MessageDataBytes != 0)
            return failed(fileTitle, "Data address not on 64 byte boundary.");
        if (address < previous) return failed(fileTitle, "Data address regressed.");
        if (address > HighestBlockAddress) return failed(fileTitle, "Data address too high.");
        previous = address;
        ArchiveBlock block{address, {}};
        for (int i = 0; i < MessageDataBytes; ++i) {
            const auto b = values.takeByte();
            if (!b) return failed(fileTitle, "Data string too short.");
            block.data.append(char(*b));
        }
        archive.blocks.push_back(block);
    }
    return RestoreRead{archive, {}};
}

QByteArray restoreTableBytes(const Archive& archive) {
    QByteArray table = archive.table;
    const int blocks = int(table.size()) / MessageDataBytes + 1;
    table.append(blocks * MessageDataBytes - int(table.size()), char(0xFF));
    return table;
}

std::vector<MessageRecord> restoreMessages(const Archive& archive) {
    std::vector<MessageRecord> messages;
    messages.push_back(addressMessage(CommandCode::EraseFlashPage, SessionTableAddress));
    int nextPage = SessionDataStart;
    for (const ArchiveBlock& block : archive.blocks) {
        if (block.address >= nextPage) {
            messages.push_back(addressMessage(CommandCode::EraseFlashPage, block.address));
            nextPage = (block.address / PageSize + 1) * PageSize;
        }
        messages.push_back(
            *addressDataMessage(CommandCode::ProgramSessionFlash, block.address, block.data));
    }
    const QByteArray table = restoreTableBytes(archive);
    for (int at = 0; at < table.size(); at += MessageDataBytes)
        messages.push_back(*addressDataMessage(CommandCode::ProgramSessionFlash,
                                               SessionTableAddress + at,
                                               table.mid(at, MessageDataBytes)));
    return messages;
}

} // namespace quorvel
