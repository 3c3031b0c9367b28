#pragma once
// Where the unit keeps its sessions: the data area, the session address table after it, and the
// sizes the upload works in.

namespace quorvel::flashmap {

constexpr int SessionDataStart = 0x6C00;
constexpr int SessionDataSize = 32768;
constexpr int SessionTableAddress = 0xEC00; // also the end of the data area
constexpr int PageSize = 512;               // flash is erased a page at a time
constexpr int UploadBlockSize = 128;        // the upload writes the data area in these
constexpr int MessageDataBytes = 64;        // data bytes of one programming message
constexpr int MaxSessions = 250;
constexpr int MaxTableEntriesPerMessage = 32;
constexpr int ErasedWord = 0xFFFF; // the table's end mark

constexpr int roundUp(int value, int step) {
    return (value + step - 1) / step * step;
}

} // namespace quorvel::flashmap
