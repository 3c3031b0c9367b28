#pragma once
// The "DAS header generator" panel: sends a session's ID to the unit as its 0x43 message, or
// (started from the header panel's "Make ID raw file") writes the session ID line as a raw file.

#include "link/Link.h"
#include "link/UnitJobSlot.h"
#include "platform/AppFolder.h"
#include "platform/Host.h"
#include "session/SessionState.h"

namespace quorvel {

struct IdPanelView {
    bool visible = false;
    QString buttonCaption = "Send"; // "Send", or "Make File" when started from the header panel
    QString idText;                 // the ID box
};

class IdPanel {
  public:
    IdPanel(Link& link, Host& host, UnitJobSlot& slot, const SessionState& session,
            const AppFolder& folder);

    const IdPanelView& view() const { return view_; }

    // "Send DAS Header": the panel shown with "Send", ready for an ID.
    void open();
    // "Make ID raw file": the session ID line written as a raw file at once.
    void makeRawFile();
    // The ID box's text as the user typed it.
    void setIdText(const QString& text) { view_.idText = text; }
    // The panel's first button ("Send" or "Make File"); the panel is hidden afterwards.
    void confirm();
    void cancel() { view_.visible = false; }

  private:
    void send(const QByteArray& id);
    void writeRawFile(const QByteArray& id);

    Link& link_;
    Host& host_;
    UnitJobSlot& slot_;
    const SessionState& session_;
    const AppFolder& folder_;
    IdPanelView view_;
};

} // namespace quorvel
