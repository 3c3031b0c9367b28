#include "editor/SegmentView.h"

#include "session/SessionState.h"

namespace quorvel {

namespace {

QString& ledText(std::array<std::array<QString, LedSlots>, 5>& led, FieldCode f, int index) {
    return led[static_cast<int>(f)][index];
}

} // namespace

QString* SegmentView::textOf(FieldCode f, int index) {
    if (index < 0 || index >= boxCount(f)) return nullptr;
    if (isLedField(f)) return &ledText(led, f, index);
    switch (f) {
    case FieldCode::Pitch:
        return &txtPitch[index];
    case FieldCode::Volm:
        return &txtVolm[index];
    case FieldCode::SegTime:
        return &txtSeshnTime;
    case FieldCode::SndModPhs:
        return &txtSndModPhs[index];
    case FieldCode::SndMod:
        return &cmboSndModText[index];
    default:
        return nullptr;
    }
}

QString SegmentView::text(FieldCode f, int index) const {
    const QString* t = const_cast<SegmentView*>(this)->textOf(f, index);
    return t ? *t : QString();
}

QStringList SoundModEntries(bool whiteEnabled) {
    QStringList entries{"None", "Red", "Green", "Blue"};
    if (whiteEnabled) entries << "White";
    return entries;
}

QString FreqText(float hz, const NumberFormat& fmt) {
    // Seven significant digits: what a single-precision number holds.
    QString t = QString::number(static_cast<double>(hz), 'g', 7);
    t.replace('.', fmt.DecimalSeparator);
    return t;
}

QString PitchText(float hz, const NumberFormat& fmt) {
    return FreqText(hz, fmt);
}

QString ByteText(uint8_t v) {
    return QString::number(v);
}

int SoundModListIndex(const SegmentRecord& r, int side, bool whiteEnabled) {
    const uint16_t on = side == 0 ? SegFlag::LeftModOn : SegFlag::RightModOn;
    if (!(r.SegFlags & on)) return 0;
    int code = side == 0 ? (r.SegFlags & SegFlag::LeftModFollowMask) / 16
                         : (r.SegFlags & SegFlag::RightModFollowMask) / 256;
    // Without the white channel its list entry is missing; a white follow shows as blue.
    if (code == 3 && !whiteEnabled) code = 2;
    return code + 1;
}

void FillSegmentView(SegmentView& view, const SegmentRecord& r, const SessionState& session) {
    const NumberFormat& fmt = session.format;
    view.txtSeshnTime = r.SegTime;
    for (int slot = 0; slot < LedSlots; ++slot) {
        ledText(view.led, FieldCode::Freq, slot) = FreqText(r.Freq[slot], fmt);
        ledText(view.led, FieldCode::Amplitude, slot) = ByteText(r.Amplitude[slot]);
        ledText(view.led, FieldCode::DC_off, slot) = ByteText(r.DC_off[slot]);
        ledText(view.led, FieldCode::DutyCycle, slot) = ByteText(r.DutyCycle[slot]);
        ledText(view.led, FieldCode::Phase, slot) = ByteText(r.Phase[slot]);
    }
    for (int c = 0; c < LedChannels; ++c) {
        view.Combo1[c] = std::min<int>(r.WaveForm[c], 3);
        view.chkClrActv[c] = r.ClrActv[c] != 0;
    }
    for (int slot = 0; slot < SoundSlots; ++slot) {
        view.txtPitch[slot] = PitchText(r.Pitch[slot], fmt);
        view.txtVolm[slot] = ByteText(r.Volm[slot]);
    }
    view.chkSndActv = r.SndActv != 0;
    view.cmboSndModEntries = SoundModEntries(session.WhiteEnabled);
    const uint16_t phaseBits[SoundSides] = {SegFlag::LeftModPhase180, SegFlag::RightModPhase180};
    for (int side = 0; side < SoundSides; ++side) {
        view.cmboSndMod[side] = SoundModListIndex(r, side, session.WhiteEnabled);
        view.cmboSndModText[side] = view.cmboSndModEntries[view.cmboSndMod[side]];
        view.txtSndModPhs[side] = (r.SegFlags & phaseBits[side]) ? HalfTurnDegrees : ZeroDegrees;
    }
}

} // namespace quorvel
