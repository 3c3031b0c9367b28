/*
 * Turns keyword matches into level changes. keyReleased feeds the buffer, and act applies the
 * matched action to the context's shared flags and session. It then posts a short status and calls
 * whichever of the window's hooks apply.
 */
#include "diagnostics/DeveloperOptions.h"

#include <algorithm>

namespace quorvel {

DeveloperOptions::DeveloperOptions(const DeveloperContext& context, KeywordTexts keywords)
    : c_(context), buffer_(std::move(keywords)) {}

void DeveloperOptions::keyReleased(QChar key) {
    if (const auto action = buffer_.take(key)) act(*action);
}

void DeveloperOptions::setFineFrequency(bool on) {
    // The lowest frequency follows the resolution at once, so a typed value and its display agree.
    c_.session.fineFrequency = on;
    c_.session.minFrequency = on ? FineMinFreq : CoarseMinFreq;
}

void DeveloperOptions::act(KeywordAction action) {
    auto post = [this](const QString& text) { c_.host.status(text, KeywordStatusSeconds); };
    auto changed = [](const std::function<void()>& hook) {
        if (hook) hook();
    };
    switch (action) {
    case KeywordAction::Lock:
        // Lock and Develop do nothing below the enhanced level, and Enhance does nothing when it
        // is already on; in those cases no status is posted either.
        if (!c_.enhancedOn) return;
        c_.enhanceLocked = true;
        post("Enhanced options are LOCKED.");
        changed(hooks.levelChanged);
        return;
    case KeywordAction::Enhance:
        if (c_.enhancedOn) return;
        post("Enhanced options are active.");
        c_.enhancedOn = true;
        changed(hooks.levelChanged);
        return;
    case KeywordAction::Develop:
        if (!c_.enhancedOn) return;
        post("Vorezi Ruza mode is active.");
        // The fine resolution is the only state this action changes.
        setFineFrequency(true);
        changed(hooks.levelChanged);
        return;
    case KeywordAction::Reset:
        post("Enhanced options are NOT active.");
        c_.enhanceLocked = false;
        c_.enhancedOn = false;
        setFineFrequency(false);
        c_.session.whiteEnabled = false;
        // A row choice above 1 is pulled back to 1: for example, 3 becomes 1 and 0 stays 0.
        c_.settings.selectedRow[1] = std::min(c_.settings.selectedRow[1], 1);
        changed(hooks.levelChanged);
        changed(hooks.whiteFrameChanged);
        return;
    case KeywordAction::ToggleWhiteFrame:
        // Works at any level, and posts no status.
        setWhiteChannel(!c_.session.whiteEnabled);
        return;
    case KeywordAction::OpenReadout:
        changed(hooks.openReadout);
        return;
    case KeywordAction::StartCodeDump:
        changed(hooks.startCodeDump);
        return;
    }
}

void DeveloperOptions::setWhiteChannel(bool shown) {
    c_.session.whiteEnabled = shown;
    if (hooks.whiteFrameChanged) hooks.whiteFrameChanged();
}

} // namespace quorvel
