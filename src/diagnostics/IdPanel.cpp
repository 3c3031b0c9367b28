/*
 * Holds the ID panel's state and sends its single button to one of two paths: sending the session
 * ID to the unit, or writing it as a raw file. The button caption, set by open or makeRawFile,
 * decides which path runs, and both first turn the text into bytes through sessionIdOf.
 */
#include "diagnostics/IdPanel.h"

#include "diagnostics/IdRawFile.h"
#include "diagnostics/SessionId.h"

#include <QFileInfo>

namespace quorvel {

namespace {
const QString SendCaption = "Send";
const QString MakeFileCaption = "Make File";
} // namespace

IdPanel::IdPanel(Link& link, Host& host, UnitJobSlot& slot, const SessionState& session,
                 const AppFolder& folder)
    : link_(link), host_(host), slot_(slot), session_(session), folder_(folder) {}

void IdPanel::open() {
    view_.buttonCaption = SendCaption;
    view_.visible = true;
}

void IdPanel::makeRawFile() {
    view_.buttonCaption = MakeFileCaption;
    confirm();
}

void IdPanel::confirm() {
    // The caption is the only record of how the panel was started, so open or makeRawFile must
    // have run before confirm.
    const bool sending = view_.buttonCaption == SendCaption;
    // For a file the ID comes from the session's first header line, read without a check, so
    // headerLines must hold at least one line.
    const QString source = sending ? view_.idText : session_.headerLines[0];
    // The box shows the ID cut to its length even when the range question is cancelled.
    if (sending) view_.idText = source.trimmed().left(MaxIdLength);
    // No id means the user cancelled the range question: nothing is sent or written, yet the panel
    // still hides.
    if (const auto id = sessionIdOf(source, host_)) {
        if (sending) {
            view_.idText = id->shownText;
            send(id->bytes);
        } else {
            writeRawFile(id->bytes);
        }
    }
    view_.visible = false;
}

void IdPanel::send(const QByteArray& id) {
    // Nothing is sent while the job slot is taken or checkPortOpen fails.
    if (!slot_.free() || !checkPortOpen(link_, host_)) return;
    link_.send(sessionIdMessage(id));
}

void IdPanel::writeRawFile(const QByteArray& id) {
    const IdRawFileResult r =
        writeIdRawFile(folder_, session_.headerLines[0], sessionIdMessage(id).bytes());
    if (!r.ok) {
        host_.message("The file '" + QFileInfo(r.path).fileName() + "' could not be written.\n" +
                          r.error,
                      Buttons::Ok, Icon::Warning);
        return;
    }
    host_.message(idRawFileCreatedText(QFileInfo(r.path).fileName(), folder_.path()), Buttons::Ok);
}

} // namespace quorvel
