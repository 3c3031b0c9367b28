// quorvel-cli read --port PATH ADDRESS | --register N: one 64-byte block of the unit's memory, in
// the layout of the memory listing, or one register of its DAC32 codec as "register:value".

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/UnitConnection.h"
#include "firmware/MemoryListing.h"
#include "firmware/MemoryReadout.h"
#include "link/ExchangeJob.h"
#include "link/MemoryReadJob.h"

#include <QRegularExpression>

namespace quorvel::cli {

namespace {

// "EC00", "ec00" or "0xEC00": one to four hexadecimal digits.
std::optional<int> hexAddress(const QString& text) {
    // The optional 0x prefix is group 1 and the digits group 2, so only the digits reach toInt.
    // Five or more digits do not match, so the address never exceeds FFFF.
    static const QRegularExpression form("^(0[xX])?([0-9A-Fa-f]{1,4})$");
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(2).toInt(nullptr, 16);
}

int readBlock(Invocation& call, UnitConnection& unit, int address) {
    // Reads MemoryReadout::BlockStep bytes starting at the address.
    MemoryReadJob read(unit.link(), unit.host(), address, MemoryReadout::BlockStep, {});
    if (!unit.openAndRun(read)) return unit.fail(call);
    // The listing's CRLF line ends become plain newlines on the output stream.
    call.io.out << memoryBlockListing(address, read.bytes()).replace("\r\n", "\n");
    return 0;
}

int readRegister(Invocation& call, UnitConnection& unit, int number) {
    ExchangeJob read(unit.link(), unit.host(), dacRegisterRequest(number));
    if (!unit.openAndRun(read)) return unit.fail(call);
    const UnitReply& reply = read.reply();
    // A reply with another code, or with fewer than two data bytes, is a failure. Otherwise data
    // byte 0 is printed before the colon and byte 1 after it.
    if (reply.code != IncomingCode::DacRead || reply.data.size() < 2)
        return call.fail("the unit did not send the register");
    call.io.out << uint8_t(reply.data[0]) << ":" << uint8_t(reply.data[1]) << "\n";
    return 0;
}

int run(Invocation& call) {
    const bool byRegister = call.isSet("register");
    // byRegister equals "a positional was given" exactly when both forms or neither are given, and
    // both cases are refused.
    if (byRegister == !call.positional().isEmpty())
        return call.usageError("give either an ADDRESS or --register N");
    int exitCode = 0;
    std::optional<int> address;
    std::optional<int> number;
    if (byRegister) {
        // The number is held to the range 0 to MemoryReadout::HighestRegister; when it is refused,
        // exitCode carries the result.
        number = call.intOption("register", 0, 0, MemoryReadout::HighestRegister,
                                "the register number", &exitCode);
        if (!number) return exitCode;
    } else {
        address = hexAddress(call.positional()[0]);
        if (!address)
            return call.usageError("ADDRESS is one to four hexadecimal digits, such as EC00");
    }

    UnitConnection unit(*call.value("port"));
    // Exactly one of the two optionals holds a value here, and it decides which job runs.
    return address ? readBlock(call, unit, *address) : readRegister(call, unit, *number);
}

} // namespace

CommandSpec readCommand() {
    return {"read",
            "--port PATH (ADDRESS | --register N)",
            "one 64-byte block of the unit's memory at a hexadecimal ADDRESS, or one DAC32 "
            "register (0 to 102)",
            {portOption(), QCommandLineOption("register", "a DAC32 register, 0 to 102", "N")},
            {"port"},
            0,
            1,
            run};
}

} // namespace quorvel::cli
