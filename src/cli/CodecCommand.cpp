// quorvel-cli codec --port PATH REGISTER VALUE [--page 0|1]: the DAC32 panel's free register
// write, with its rules: a register or value the panel refuses is refused here too, before the
// unit is asked anything. The page is selected first (register 0), so the write lands where it
// is meant to whatever page the codec was left on, and a page-1 write returns the codec to page
// 0. Each word sent is printed.

#include "audio/AudioContext.h"
#include "audio/CodecWord.h"
#include "audio/Dac32Rules.h"
#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/UnitConnection.h"
#include "link/MessageRunJob.h"

namespace quorvel::cli {

namespace {

int run(Invocation& call) {
    const QString pageText = call.value("page").value_or("0");
    if (pageText != "0" && pageText != "1") return call.usageError("--page takes 0 or 1");
    const int page = pageText.toInt();
    const QStringList args = call.positional();
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        const int n = args[i].trimmed().toInt(&ok);
        if (!ok || n < 0 || n > 255)
            return call.usageError(QString("%1 must be a number from 0 to 255, not '%2'")
                                       .arg(i == 0 ? "REGISTER" : "VALUE", printable(args[i])));
    }
    const FreeWriteCheck check = checkFreeWrite(page, args[0], args[1]);
    if (check.registerRefused)
        return call.refuse(QString("register %1 is refused on page %2").arg(check.reg).arg(page));
    if (check.valueRefused)
        return call.refuse(QString("value %1 is refused for register %2 on page %3")
                               .arg(check.value)
                               .arg(check.reg)
                               .arg(page));

    UnitConnection unit(*call.value("port"));
    // The write waits until the unit's version is known: only the DAC32 takes it.
    JobChain write;
    const std::vector<CodecWord> words =
        pagedWriteWords(page, uint8_t(check.reg), uint8_t(check.value));
    std::vector<MessageRecord> messages;
    for (CodecWord w : words)
        messages.push_back(codecWordMessage(w));
    MessageRunJob word(unit.link(), unit.host(), std::move(messages));
    write.then([&]() -> Job* {
        const int core = unit.link().unitVersion();
        if (core == Dac32Core) return &word;
        return write.stop(Job::Result::Failed,
                          QString("the unit has core version %1; the register write is for the "
                                  "DAC32 codec of core 1500")
                              .arg(core));
    });
    if (!unit.openAndRun(write)) return unit.fail(call);
    int onPage = 0;
    for (CodecWord w : words) {
        if (w.first == Dac32PageSelectRegister) {
            call.io.out << "register 0 = " << int(w.second) << ": the codec is on page "
                        << int(w.second) << "\n";
            onPage = w.second;
        } else {
            call.io.out << "page " << onPage << " register " << int(w.first) << " = "
                        << int(w.second) << "\n";
        }
    }
    return 0;
}

} // namespace

CommandSpec codecCommand() {
    return {"codec",
            "--port PATH REGISTER VALUE [--page 0|1]",
            "write one register of the unit's DAC32 codec, with the DAC32 panel's rules",
            {portOption(), {"page", "the codec page the register is on (0 unless given)", "PAGE"}},
            {"port"},
            2,
            2,
            run};
}

} // namespace quorvel::cli
