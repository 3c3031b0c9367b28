/*
 * Builds the text the link log shows for each outgoing message. outgoingLogText switches on the
 * command code at data[2]. Adjust messages go to adjustText, which turns the target byte and value
 * bytes into channel, parameter, value and unit. Control messages get a name for their sub-code.
 * Commands that carry an address show it as four upper-case hex digits. Codes without a text give
 * an empty string, and so do unknown control sub-codes after their prefix.
 */
#include "link/CommandLog.h"

#include <cmath>

namespace quorvel {

namespace {

QString hex4(const MessageRecord& m) {
    // The address is the two data bytes at indexes 4 and 5, high byte first; for example 0x2A and
    // 0x00 give 10752, shown as "2A00".
    const int address = m.data[4] * 256 + m.data[5];
    return QString("%1").arg(address, 4, 16, QChar('0')).toUpper();
}

QString controlName(const MessageRecord& m) {
    // The sub-code is the first data byte (index 4), and the mode of a mode change is the second
    // (index 5). The four literal cases lie between RequestHeader1 and RequestHeader4.
    switch (m.subCode()) {
    case ControlSubCode::StopSession:
        return "STOP SESSION";
    case ControlSubCode::PausePlay:
        return "PAUSE/PLAY";
    case ControlSubCode::GetSessionData:
        return "GET SESSION DATA";
    case ControlSubCode::RequestOkToSend:
        return "REQUEST OK TO SEND?";
    case ControlSubCode::AckShutdown:
        return "ACK. QUORVEL SHUTDOWN";
    case ControlSubCode::ChangeMode:
        return "CHANGE TO " + modeName(m.data[5]);
    case ControlSubCode::DoYouHearMe:
        return "DO YOU HEAR ME";
    case ControlSubCode::RequestVersion:
        return "REQUEST VERSION NUMBER";
    case 0x29:
        return "REQUEST 1st HEADER BLK.";
    case 0x2A:
        return "REQUEST 2nd HEADER BLK.";
    case 0x2B:
        return "REQUEST 3rd HEADER BLK.";
    case 0x2C:
        return "REQUEST 4th HEADER BLK.";
    case ControlSubCode::ContinueSessionData:
        return "CONTINUE SENDING SES. DATA";
    default:
        return {};
    }
}

// A unit frequency word: 12-bit mantissa in the low nibble of `hi` and `lo`, exponent in the high
// nibble of `hi` (reduced by `exponentBias`), in Hz.
double frequencyWord(uint8_t hi, uint8_t lo, int exponentBias) {
    // The mantissa takes the low nibble of hi as its top four bits; the exponent nibble less the
    // bias divides it by that power of two. Example with bias 0: hi 0x12, lo 0x34 gives mantissa
    // 564, halved to 282, then 282 / 32.768 * 6510 / 8000 ≈ 7.00 Hz. With bias 3, the same nibble
    // 1 multiplies by 4 instead.
    const double mantissa = (hi & 0x0F) * 256 + lo;
    return std::ldexp(mantissa, -((hi >> 4) - exponentBias)) / 32.768 * 6510.0 / 8000.0;
}

QString fixed(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

} // namespace

QString modeName(int mode) {
    static const char* names[] = {"SESSION MODE", "PC MODE",  "DL1 MODE",
                                  "DL2 MODE",     "DAS MODE", "AS MODE"};
    // Guards the table index, so only 0..5 read the names array.
    if (mode < 0 || mode > 5) return "?? MODE";
    return names[mode];
}

QString adjustText(const MessageRecord& m) {
    // The target's high nibble picks the parameter and its low nibble the channel.
    const uint8_t target = m.data[4];
    const int channel = target & 0x0F;
    QString channelText;
    // Targets 0x60 and above name an audio side: channels 1 and 3 are right, and every other
    // channel is left. Lower targets name a colour for channels 0..3, and no channel text for
    // 4..15.
    if (target >= 0x60) {
        channelText = (channel == 1 || channel == 3) ? " right audio " : " left audio ";
    } else {
        static const char* colours[] = {" red", " green", " blue", " white"};
        channelText = channel < 4 ? colours[channel] : "";
    }
    const uint8_t hi = m.data[5];
    const uint8_t lo = m.data[6];
    QString parameter;
    // High nibbles 8..15 add no parameter, so the text is "Adjust" plus the channel alone.
    switch (target >> 4) {
    case 0:
        parameter = " frequency to " + fixed(frequencyWord(hi, lo, 0), 2) + " Hz";
        break;
    case 1:
        // Dividing by 255 makes 255 read 100.0 %, while duty cycle and phase divide by 256, so 255
        // reads 99.6 % or 358.6 degrees, and 128 reads 180.0 degrees.
        parameter = " amplitude to " + fixed(lo * 100.0 / 255, 1) + " %";
        break;
    case 2:
        parameter = " DC offset to " + fixed(lo * 100.0 / 255, 1) + " %";
        break;
    case 3:
        parameter = " duty cycle to " + fixed(lo * 100.0 / 256, 1) + " %";
        break;
    case 4:
        parameter = " phase to " + fixed(lo * 360.0 / 256, 1) + " degrees";
        break;
    case 5: {
        static const char* waves[] = {" Sine ", " Square ", " Triangle ", " User "};
        // Only the low two bits of the value byte pick the waveform, so every value maps to one of
        // the four names.
        parameter = QString(" LF waveform to ") + waves[lo & 3];
        break;
    }
    case 6:
        parameter = " pitch to " + fixed(frequencyWord(hi, lo, 3), 1) + " Hz";
        break;
    case 7:
        parameter = " volume to " + fixed(lo * 100.0 / 255, 1) + " %";
        break;
    default:
        break;
    }
    return "Adjust" + channelText + parameter;
}

QString outgoingLogText(const MessageRecord& m) {
    // AudioStrobe and any other code without a case give an empty string.
    switch (m.code()) {
    case CommandCode::Adjust:
        return adjustText(m);
    case CommandCode::RunSegment:
        return "Run segment";
    case CommandCode::UpdateSoundChip:
        return "Update sound chip";
    case CommandCode::Control:
        return "Control message : " + controlName(m);
    case CommandCode::EraseFlashPage:
        return "Erase FLASH page " + hex4(m);
    case CommandCode::ProgramSessionFlash:
        return "Programming Session FLASH at " + hex4(m);
    case CommandCode::ProgramCodeFlash:
        return "Programming Code FLASH at " + hex4(m);
    case CommandCode::ReadMemory:
        return "Requesting memory contents at " + hex4(m);
    case CommandCode::DasHeader:
        return "Sending DAS Header ";
    case CommandCode::ReadSessionData:
        return "Requesting session memory contents from  6C00 to " + hex4(m);
    default:
        return {};
    }
}

} // namespace quorvel
