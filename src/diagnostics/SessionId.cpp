#include "diagnostics/SessionId.h"

#include "session/HeaderFile.h"

#include <QRegularExpression>

namespace quorvel {

namespace {

QByteArray codePageBytes(const QString& text) {
    QByteArray bytes;
    for (QChar c : text) {
        const int b = toCp1252(c);
        bytes += char(b < 0 ? '?' : b);
    }
    return bytes;
}

} // namespace

std::optional<SessionId> sessionIdOf(const QString& source, Host& host) {
    SessionId id;
    QString text = source.trimmed();
    if (text.size() > MaxIdLength) {
        text = text.left(MaxIdLength);
        id.cut = true;
    }
    id.shownText = text;
    if (text == "SES") text = "SES0";
    // Only "SES" followed by a whole number is a session number; any other text starting with
    // "SES" (a word such as "SESSION") is an ID of its own.
    static const QRegularExpression number("^SES([+-]?[0-9]+)$");
    const QRegularExpressionMatch m = number.match(text);
    if (text.size() >= 4 && m.hasMatch()) {
        bool fits = false;
        int n = m.captured(1).toInt(&fits);
        if (!fits || n < 0 || n > MaxSessionNumber) {
            if (host.message(SessionNumberRangeText, Buttons::OkCancel) != Answer::Ok)
                return std::nullopt;
            n = 0;
        }
        id.bytes = QByteArray("SES") + char(n);
        id.shownText = "SES" + QString::number(n);
        return id;
    }
    id.bytes = codePageBytes(text);
    return id;
}

MessageRecord sessionIdMessage(const QByteArray& id) {
    MessageRecord m;
    buildFrame(m, CommandCode::DasHeader, id);
    return m;
}

} // namespace quorvel
