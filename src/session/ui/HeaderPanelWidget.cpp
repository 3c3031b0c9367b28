/*
 * Shows the header panel as six line edits, a size label and two buttons, and passes the user's
 * actions to HeaderPanel. Typing goes through typeLine, Okay through accept, and a shift-click on
 * a line through fillLine. After each action, refresh copies the session's header lines and the
 * panel's view back into the widgets.
 */
#include "session/ui/HeaderPanelWidget.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

namespace {
const char* const LineLabels[HeaderLineCount] = {
    "Session ID ...", "Title ...", "Author ...", "Date ...", "Session Time ...", "Description ..."};
}

HeaderPanelWidget::HeaderPanelWidget(HeaderPanel& panel, SessionState& session, QWidget* parent)
    : QGroupBox("Session Header Information", parent), panel_(panel), session_(session) {
    setObjectName("fraSesHeader");
    auto* form = new QFormLayout;
    for (int i = 0; i < HeaderLineCount; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString("txtSesHedr_%1").arg(i));
        edit->installEventFilter(this);
        // textEdited fires only for user edits, not for setText, so the text written back here or
        // in refresh never calls typeLine again.
        connect(edit, &QLineEdit::textEdited, this, [this, i, edit](const QString& text) {
            const QString kept = panel_.typeLine(i, text);
            // typeLine may return other text than was typed; only then is the edit overwritten.
            if (kept != text) edit->setText(kept);
            refresh();
        });
        lines_[i] = edit;
        form->addRow(LineLabels[i], edit);
    }
    sizeLabel_ = new QLabel(this);
    sizeLabel_->setObjectName("lblSize");
    form->addRow("Size of Header", sizeLabel_);
    okayButton_ = new QPushButton("Okay", this);
    okayButton_->setObjectName("cmdSesHedr");
    connect(okayButton_, &QPushButton::clicked, this, [this] {
        panel_.accept();
        refresh();
        emit closed();
    });
    makeRawFileButton_ = new QPushButton("Make ID raw file", this);
    makeRawFileButton_->setObjectName("cmdMakRawFile");
    connect(makeRawFileButton_, &QPushButton::clicked, this,
            &HeaderPanelWidget::makeRawFileClicked);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(makeRawFileButton_);
    buttons->addStretch(1);
    buttons->addWidget(okayButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setToolTip("Shift-click Title, Author, Date or Session Time to fill it in.");
    refresh();
}

void HeaderPanelWidget::refresh() {
    refreshing_ = true;
    const HeaderPanelView& v = panel_.view();
    setVisible(v.visible);
    for (int i = 0; i < HeaderLineCount; ++i) {
        // Text is set only when it differs, so a line that has not changed is left alone.
        if (lines_[i]->text() != session_.headerLines[i])
            lines_[i]->setText(session_.headerLines[i]);
        lines_[i]->setReadOnly(!v.editable);
    }
    sizeLabel_->setText(v.sizeText);
    makeRawFileButton_->setEnabled(v.makeRawFileEnabled);
    refreshing_ = false;
}

bool HeaderPanelWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        (static_cast<QMouseEvent*>(event)->modifiers() & Qt::ShiftModifier)) {
        for (int i = 0; i < HeaderLineCount; ++i)
            if (watched == lines_[i]) {
                // A shift-press on a line asks the panel to fill that line, and the widgets are
                // then refreshed from the session.
                panel_.fillLine(i);
                refresh();
            }
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace quorvel
