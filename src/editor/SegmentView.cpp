/*
 * Turns a record into the texts, list indices and enabled states of the text editor's boxes.
 * fillSegmentView writes every box, and the single-value text functions are the same ones the
 * commits use to reshow what they stored. textOf gives the commits one pointer per box, chosen by
 * field code and index.
 */
#include "editor/SegmentView.h"

#include "session/SessionState.h"

namespace quorvel {

namespace {

// The five LED fields index the outer array directly by their field code value, matching the
// layout of SegmentView::led.
QString& ledText(std::array<std::array<QString, LedSlots>, 5>& led, FieldCode f, int index) {
    return led[static_cast<int>(f)][index];
}

} // namespace

QString* SegmentView::textOf(FieldCode f, int index) {
    // The bounds check comes first, so callers may pass unchecked indices and only have to test
    // for null.
    if (index < 0 || index >= boxCount(f)) return nullptr;
    if (isLedField(f)) return &ledText(led, f, index);
    switch (f) {
    case FieldCode::Pitch:
        return &pitch[index];
    case FieldCode::Volume:
        return &volume[index];
    case FieldCode::SegmentTime:
        return &segmentTime;
    case FieldCode::SoundModulationPhase:
        return &modulationPhase[index];
    case FieldCode::SoundModulation:
        return &modulationText[index];
    default:
        return nullptr;
    }
}

QString SegmentView::text(FieldCode f, int index) const {
    // The non-const lookup only finds a box and changes nothing, so casting away const here is
    // harmless.
    const QString* t = const_cast<SegmentView*>(this)->textOf(f, index);
    return t ? *t : QString();
}

QStringList soundModulationEntries(bool whiteEnabled) {
    QStringList entries{"None", "Red", "Green", "Blue"};
    if (whiteEnabled) entries << "White";
    return entries;
}

QString frequencyText(float hz, const NumberFormat& fmt) {
    // Seven significant digits: what a single-precision number holds.
    QString t = QString::number(static_cast<double>(hz), 'g', 7);
    // For example, 12.5 Hz with a comma separator shows as "12,5".
    t.replace('.', fmt.decimalSeparator);
    return t;
}

QString pitchText(float hz, const NumberFormat& fmt) {
    return frequencyText(hz, fmt);
}

QString byteText(uint8_t v) {
    return QString::number(v);
}

int soundModulationListIndex(const SegmentRecord& r, int side, bool whiteEnabled) {
    const uint16_t on = side == 0 ? SegmentFlag::LeftModOn : SegmentFlag::RightModOn;
    // Modulation that is off shows as entry 0, "None".
    if (!(r.flags & on)) return 0;
    int code = side == 0 ? (r.flags & SegmentFlag::LeftModFollowMask) / 16
                         : (r.flags & SegmentFlag::RightModFollowMask) / 256;
    // Without the white channel its list entry is missing; a white follow shows as blue.
    if (code == 3 && !whiteEnabled) code = 2;
    // One is added because entry 0 is "None"; for example, a green follow (code 1) shows as entry
    // 2, "Green".
    return code + 1;
}

void fillSegmentView(SegmentView& view, const SegmentRecord& r, const SessionState& session) {
    const NumberFormat& fmt = session.format;
    view.segmentTime = r.segmentTime;
    for (int slot = 0; slot < LedSlots; ++slot) {
        ledText(view.led, FieldCode::Frequency, slot) = frequencyText(r.frequency[slot], fmt);
        ledText(view.led, FieldCode::Amplitude, slot) = byteText(r.amplitude[slot]);
        ledText(view.led, FieldCode::DcOffset, slot) = byteText(r.dcOffset[slot]);
        ledText(view.led, FieldCode::DutyCycle, slot) = byteText(r.dutyCycle[slot]);
        ledText(view.led, FieldCode::Phase, slot) = byteText(r.phase[slot]);
    }
    for (int c = 0; c < LedChannels; ++c) {
        // A waveform code above 3 shows as the last list entry.
        view.waveform[c] = std::min<int>(r.waveform[c], 3);
        view.channelActive[c] = r.channelActive[c] != 0;
    }
    for (int slot = 0; slot < SoundSlots; ++slot) {
        view.pitch[slot] = pitchText(r.pitch[slot], fmt);
        view.volume[slot] = byteText(r.volume[slot]);
    }
    view.soundActive = r.soundActive != 0;
    // The entries are filled before the loop below indexes into them. White can be chosen only
    // when its entry exists.
    view.modulationEntries = soundModulationEntries(session.whiteEnabled);
    const uint16_t phaseBits[SoundSides] = {SegmentFlag::LeftModPhase180,
                                            SegmentFlag::RightModPhase180};
    for (int side = 0; side < SoundSides; ++side) {
        view.modulationSource[side] = soundModulationListIndex(r, side, session.whiteEnabled);
        view.modulationText[side] = view.modulationEntries[view.modulationSource[side]];
        // Each side's phase box shows only one of the two fixed texts, chosen by its phase flag.
        view.modulationPhase[side] = (r.flags & phaseBits[side]) ? HalfTurnDegrees : ZeroDegrees;
    }
}

} // namespace quorvel
