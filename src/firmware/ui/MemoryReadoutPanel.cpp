/*
 * A group box that shows the MemoryReadout's state and passes the user's actions to it. Most
 * controls call the readout inside act(), which then emits acted so the owner calls refresh.
 * refresh copies the state back into the widgets, guarding the checkbox, address and listing so
 * unchanged values neither reset the text nor fire signals again. The listing's height follows the
 * chosen memory and the enhanced level.
 */
#include "firmware/ui/MemoryReadoutPanel.h"

#include "firmware/ui/MouseButtonPushButton.h"
#include "ui/FlowLayout.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextDocument>

namespace quorvel {

namespace {

constexpr int DataLines = 5;
constexpr int TallDataLines = 12;

// The listing asks for the width of a whole line (the label and 32 bytes) but makes do with less
// in a narrow side area, where it scrolls sideways inside itself.
class ListingBox : public QPlainTextEdit {
  public:
    using QPlainTextEdit::QPlainTextEdit;
    QSize sizeHint() const override {
        // The width is that of 7 + 32 × 3 = 103 characters. At 8 pixels per character that is 824
        // pixels, plus the frame and document margins on both sides and 8 more.
        const int margins = 2 * (frameWidth() + int(document()->documentMargin())) + 8;
        const int line = fontMetrics().horizontalAdvance(QString(7 + 32 * 3, 'F')) + margins;
        return {line, QPlainTextEdit::sizeHint().height()};
    }
    QSize minimumSizeHint() const override {
        // 160 pixels is the narrowest width the box accepts. Because wrapping is off, anything
        // wider scrolls sideways.
        return {160, QPlainTextEdit::minimumSizeHint().height()};
    }
};

} // namespace

MemoryReadoutPanel::MemoryReadoutPanel(MemoryReadout& readout, QWidget* parent)
    : QGroupBox(QStringLiteral("Download data from Quorvel unit"), parent), readout_(readout) {
    setObjectName("fraDLdata");
    auto* layout = new QGridLayout(this);

    const char* memories[] = {"GB60", "M25P10", "DAC32"};
    auto* choiceRow = new FlowLayout;
    for (int i = 0; i < 3; ++i) {
        choices_[i] = new QRadioButton(memories[i], this);
        choices_[i]->setObjectName(QString("optMem_%1").arg(i));
        choiceRow->addWidget(choices_[i]);
        connect(choices_[i], &QRadioButton::clicked, this,
                [this, i] { act([this, i] { readout_.choose(MemoryChoice(i)); }); });
    }
    layout->addLayout(choiceRow, 0, 0, 1, 4);

    auto* label = new QLabel(QStringLiteral("Starting Address"), this);
    label->setObjectName("lblDLdata");
    layout->addWidget(label, 1, 0);
    address_ = new QLineEdit(this);
    address_->setObjectName("txtDLaddrs");
    address_->setMaxLength(12);
    address_->setFixedWidth(address_->fontMetrics().horizontalAdvance("00000000") + 16);
    layout->addWidget(address_, 1, 1);
    hex_ = new QCheckBox(QStringLiteral("Hex Addr"), this);
    hex_->setObjectName("chkHEX");
    layout->addWidget(hex_, 1, 2);
    decimalAddress_ = new QLabel(this);
    decimalAddress_->setObjectName("lblAV");
    decimalAddress_->setMinimumWidth(50);
    layout->addWidget(decimalAddress_, 1, 3);

    data_ = new ListingBox(this);
    data_->setObjectName("txtDLdata");
    data_->setReadOnly(true);
    data_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    data_->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(data_, 2, 0, 1, 4);

    const char* captions[] = {"Read Data", "Cancel", "Inc/Dec Addr Block", "Make files"};
    auto* buttonRow = new FlowLayout;
    for (int i = 0; i < 4; ++i) {
        buttons_[i] = new MouseButtonPushButton(captions[i], this);
        buttons_[i]->setObjectName(QString("cmndDLdata_%1").arg(i));
        buttons_[i]->setAutoDefault(false);
        buttonRow->addWidget(buttons_[i]);
    }
    layout->addLayout(buttonRow, 3, 0, 1, 4);
    buttons_[2]->setToolTip(QStringLiteral("Left button: next block. Right button: block before."));

    connect(buttons_[0], &MouseButtonPushButton::pressedWith, this,
            [this] { act([this] { readout_.read(); }); });
    connect(buttons_[1], &MouseButtonPushButton::pressedWith, this,
            [this] { act([this] { readout_.hide(); }); });
    connect(buttons_[2], &MouseButtonPushButton::pressedWith, this,
            [this](Qt::MouseButton b) { act([this, b] { readout_.step(b == Qt::LeftButton); }); });
    // "Make files" has nothing to make.
    connect(address_, &QLineEdit::textEdited, this,
            [this](const QString& text) { readout_.setAddressText(text); });
    connect(address_, &QLineEdit::returnPressed, this,
            [this] { act([this] { readout_.read(); }); });
    connect(hex_, &QCheckBox::toggled, this,
            [this](bool on) { act([this, on] { readout_.setHexAddress(on); }); });

    // The first refresh sets visibility, the choice and the listing's height before the owner
    // supplies any text.
    refresh(QString());
}

void MemoryReadoutPanel::act(const std::function<void()>& action) {
    action();
    emit acted();
}

void MemoryReadoutPanel::refresh(const QString& readoutText) {
    const ReadoutState& s = readout_.state();
    setVisible(s.visible);
    const int chosen = static_cast<int>(s.choice);
    // setChecked does not emit clicked, so this cannot call back into the readout. Radio buttons
    // sharing the panel as parent are auto-exclusive, so the others clear.
    if (!choices_[chosen]->isChecked()) choices_[chosen]->setChecked(true);
    buttons_[0]->setText(s.choice == MemoryChoice::Dac32 ? "Read/Write Data" : "Read Data");
    if (hex_->isChecked() != s.hexAddress) {
        // toggled does fire on setChecked. Without the blocker it would call setHexAddress and
        // emit acted, re-entering refresh.
        const QSignalBlocker block(hex_);
        hex_->setChecked(s.hexAddress);
    }
    // Rewriting an unchanged text would move the cursor to the end while the user types.
    if (address_->text() != s.addressText) address_->setText(s.addressText);
    decimalAddress_->setText(s.decimalAddress);
    // Comparing with shownText_ avoids resetting the listing and its scroll position on every
    // refresh. New text is scrolled to its end.
    if (readoutText != shownText_) {
        shownText_ = readoutText;
        data_->setPlainText(readoutText);
        data_->moveCursor(QTextCursor::End);
    }
    fitDataBox();
}

void MemoryReadoutPanel::setGb60Available(bool available) {
    readout_.setGb60Available(available);
    // The GB60 choice is hidden rather than removed, so the indexes of the other choices stay the
    // same.
    choices_[0]->setVisible(available);
}

void MemoryReadoutPanel::setEnhanced(bool enhanced) {
    enhanced_ = enhanced;
    fitDataBox();
}

void MemoryReadoutPanel::fitDataBox() {
    // With a line spacing of 15 and a scroll bar height of 17, the five normal lines give 75 + 12
    // + 17 = 104 pixels. DAC32 at the enhanced level gives 180 + 12 + 17 = 209.
    const bool tall = enhanced_ && readout_.state().choice == MemoryChoice::Dac32;
    const int lines = tall ? TallDataLines : DataLines;
    // The lines, and a sideways scroll bar for when the side area is narrower than a line.
    data_->setFixedHeight(data_->fontMetrics().lineSpacing() * lines + 12 +
                          data_->horizontalScrollBar()->sizeHint().height());
}

} // namespace quorvel
