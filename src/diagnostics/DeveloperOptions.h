#pragma once
// The maintenance levels behind the keyword box: the enhanced options, above them the full
// developer level (which also brings the fine frequency resolution), and the lock that keeps the
// level through a restart. The white channel's controls go with them.

#include "diagnostics/DeveloperKeywords.h"
#include "platform/Host.h"
#include "session/SessionState.h"
#include "session/Settings.h"

#include <functional>

namespace quorvel {

// The state the levels change; owned by the application.
struct DeveloperContext {
    Host& host;
    bool& enhancedOn;
    bool& enhanceLocked;
    SessionState& session; // fineFrequency, minFrequency, whiteEnabled
    Settings& settings;    // selectedRow
};

// What the window does for the levels. Every hook may be left empty.
struct DeveloperHooks {
    std::function<void()> levelChanged;      // menu items, the "GB60" choice, the box colour
    std::function<void()> whiteFrameChanged; // the white channel's controls shown or hidden
    std::function<void()> openReadout;       // "Read data from Quorvel unit"
    std::function<void()> startCodeDump;     // "Upload memory from GB60"
};

constexpr double KeywordStatusSeconds = 3;

class DeveloperOptions {
  public:
    DeveloperOptions(const DeveloperContext& context, KeywordTexts keywords);

    DeveloperHooks hooks;

    // One key let go in the keyword box (a null character for a key without one).
    void keyReleased(QChar key);
    void act(KeywordAction action);
    // The white channel's controls shown or hidden (the "White channel" item).
    void setWhiteChannel(bool shown);
    const QString& buffer() const { return buffer_.text(); }

  private:
    void setFineFrequency(bool on);

    DeveloperContext c_;
    KeywordBuffer buffer_;
};

} // namespace quorvel
