/*
 * Keeps the header panel's state in a HeaderPanelView and edits the header lines in SessionState.
 * editHeader or showUnitHeader opens the panel, and typeLine and fillLine change lines and refresh
 * the size label. accept closes the panel, saving the lines only when they were edited rather than
 * read from the unit.
 */
#include "session/HeaderPanel.h"

#include "session/HeaderFile.h"

#include <QLocale>

namespace quorvel {

HeaderPanel::HeaderPanel(SessionState& session, Host& host, std::function<QString()> timeText)
    : s_(session), host_(host), sessionTimeText_(std::move(timeText)) {}

void HeaderPanel::refreshSize() {
    view_.sizeText = QString::number(headerTotalLength(s_.headerLines));
    // Make Raw File is offered only while the first line has text.
    view_.makeRawFileEnabled = !s_.headerLines[0].isEmpty();
}

void HeaderPanel::editHeader() {
    // Editing starts from the last accepted header, so lines changed but not accepted are
    // discarded.
    s_.headerLines = s_.savedHeader;
    view_.visible = true;
    view_.editable = true;
    s_.headerPanelVisible = true;
    refreshSize();
}

void HeaderPanel::showUnitHeader() {
    view_.visible = true;
    view_.editable = false;
    // Both buttons stay off until accept, which also makes fillLine do nothing while a unit header
    // is shown.
    view_.editHeaderEnabled = false;
    view_.getSessionHeaderEnabled = false;
    s_.headerPanelVisible = true;
    refreshSize();
}

QString HeaderPanel::typeLine(int index, const QString& text) {
    // An index outside 0..5 changes no line and hands the text back as typed.
    if (index < 0 || index >= HeaderLineCount) return text;
    s_.headerLines[index] = sanitizeHeaderLine(text);
    refreshSize();
    return s_.headerLines[index];
}

void HeaderPanel::fillLine(int index) {
    if (!view_.editHeaderEnabled) return;
    switch (index) {
    case 1:
        s_.headerLines[1] = s_.sessionName;
        break;
    case 2: {
        // The user's login name; USERNAME where it is set, else this platform's USER.
        auto name = host_.environment("USERNAME");
        if (!name) name = host_.environment("USER");
        if (name) s_.headerLines[2] = sanitizeHeaderLine(*name);
        break;
    }
    case 3:
        s_.headerLines[3] = QLocale::system().toString(host_.today(), QLocale::ShortFormat);
        break;
    case 4:
        if (sessionTimeText_) s_.headerLines[4] = sessionTimeText_().trimmed();
        break;
    default:
        return;
    }
    refreshSize();
}

void HeaderPanel::accept() {
    view_.visible = false;
    s_.headerPanelVisible = false;
    // A header read from the unit never becomes the saved header; only the flag is cleared, so the
    // next editHeader starts from the previous saved one.
    if (s_.headerFromUnit)
        s_.headerFromUnit = false;
    else
        s_.savedHeader = s_.headerLines;
    view_.editable = false;
    view_.editHeaderEnabled = true;
    view_.getSessionHeaderEnabled = true;
}

} // namespace quorvel
