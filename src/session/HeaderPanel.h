#pragma once
// The session header panel "Session Header Information": editing the six header lines, the size
// label, the shift-click shortcuts and "Okay".

#include "platform/Host.h"
#include "session/SessionState.h"

#include <functional>

namespace quorvel {

struct HeaderPanelView {
    bool visible = false;
    bool editable = false;
    QString sizeText; // the total trimmed length
    bool makeRawFileEnabled = false;
    bool editHeaderEnabled = true;
    bool getSessionHeaderEnabled = true;
};

class HeaderPanel {
  public:
    // `sessionTimeText` recomputes the session time and returns its text (for line 4).
    HeaderPanel(SessionState& session, Host& host, std::function<QString()> sessionTimeText = {});

    const HeaderPanelView& view() const { return view_; }

    void editHeader();
    // The header read from the unit (already in the lines): shown read-only until "Okay".
    void showUnitHeader();
    // A line was typed; returns the text the box keeps (characters the file cannot hold replaced).
    QString typeLine(int index, const QString& text);
    // Shift + mouse button on a line: fills lines 1 to 4 from what the program knows.
    void fillLine(int index);
    void accept();

  private:
    void refreshSize();

    SessionState& s_;
    Host& host_;
    std::function<QString()> sessionTimeText_;
    HeaderPanelView view_;
};

} // namespace quorvel
