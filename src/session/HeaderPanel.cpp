#include "session/HeaderPanel.h"

#include "session/HeaderFile.h"

#include <QLocale>

namespace quorvel {

HeaderPanel::HeaderPanel(SessionState& session, Host& host, std::function<QString()> timeText)
    : s_(session), host_(host), sessionTimeText_(std::move(timeText)) {}

void HeaderPanel::refreshSize() {
    view_.lblSize = QString::number(HeaderTotalLength(s_.txtSesHedr));
    view_.cmdMakRawFileEnabled = !s_.txtSesHedr[0].isEmpty();
}

void HeaderPanel::cmdEditHdr_Click() {
    s_.txtSesHedr = s_.SavedHeader;
    view_.visible = true;
    view_.editable = true;
    s_.HeaderPanelVisible = true;
    refreshSize();
}

QString HeaderPanel::txtSesHedr_Change(int index, const QString& text) {
    if (index < 0 || index >= HeaderLineCount) return text;
    s_.txtSesHedr[index] = SanitizeHeaderLine(text);
    refreshSize();
    return s_.txtSesHedr[index];
}

void HeaderPanel::txtSesHedr_ShiftClick(int index) {
    if (!view_.cmdEditHdrEnabled) return;
    switch (index) {
    case 1:
        s_.txtSesHedr[1] = s_.SessionName;
        break;
    case 2: {
        // The user's login name; USERNAME where it is set, else this platform's USER.
        auto name = host_.environment("USERNAME");
        if (!name) name = host_.environment("USER");
        if (name) s_.txtSesHedr[2] = SanitizeHeaderLine(*name);
        break;
    }
    case 3:
        s_.txtSesHedr[3] = QLocale::system().toString(host_.today(), QLocale::ShortFormat);
        break;
    case 4:
        if (sessionTimeText_) s_.txtSesHedr[4] = sessionTimeText_().trimmed();
        break;
    default:
        return;
    }
    refreshSize();
}

void HeaderPanel::cmdSesHedr_Click() {
    view_.visible = false;
    s_.HeaderPanelVisible = false;
    if (s_.HeaderFromUnit)
        s_.HeaderFromUnit = false;
    else
        s_.SavedHeader = s_.txtSesHedr;
    view_.editable = false;
    view_.cmdEditHdrEnabled = true;
    view_.mnuGetSesHdrEnabled = true;
}

} // namespace quorvel
