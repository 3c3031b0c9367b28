#include "audio/SettingsStoreJob.h"

#include "link/MessageRunJob.h"

#include <algorithm>

namespace quorvel {

SettingsStoreJob::SettingsStoreJob(AudioContext& context, const SettingsBytes& block,
                                   SettingsStoreSteps steps, QObject* parent)
    : UnitJob(context.link, context.host, parent), c_(context), block_(block), steps_(steps) {}

void SettingsStoreJob::begin() {
    storing_ = false;
    if (!steps_.stopFirst) {
        store();
        return;
    }
    stopTicket_ = link_.stopSessionNow();
    if (!stopTicket_) {
        finish(Result::Failed);
        return;
    }
    track(stopTicket_);
}

void SettingsStoreJob::store() {
    std::vector<MessageRecord> messages{
        controlMessage(ControlSubCode::ChangeMode, uint8_t(UnitMode::Dl2)),
        addressMessage(CommandCode::EraseFlashPage, SettingsBlockAddress)};
    const QByteArray bytes(reinterpret_cast<const char*>(block_.data()), SettingsBlockSize);
    if (bytes.count(char(0xFF)) != SettingsBlockSize)
        messages.push_back(
            *addressDataMessage(CommandCode::ProgramSessionFlash, SettingsBlockAddress, bytes));
    if (steps_.modeAfter >= 0)
        messages.push_back(controlMessage(ControlSubCode::ChangeMode, uint8_t(steps_.modeAfter)));
    // Not a step of this job: a Cancel must not reach the run.
    storing_ = true;
    auto* run = new MessageRunJob(link_, host_, std::move(messages), this);
    connect(run, &Job::finished, this, [this, run](Result r) {
        if (!running()) return;
        if (r == Result::Done)
            readBack();
        else
            notStored(run->text());
    });
    run->start();
}

void SettingsStoreJob::cancelRequested() {
    if (!storing_) finish(Result::Cancelled);
}

void SettingsStoreJob::readBack() {
    settingsTicket_ = link_.showVersionAndQuery(true);
    if (!settingsTicket_) {
        notStored({});
        return;
    }
    track(settingsTicket_);
}

void SettingsStoreJob::answered(Ticket ticket, const MessageRecord&, const UnitReply&) {
    if (ticket == stopTicket_) {
        if (cancelling())
            finish(Result::Cancelled);
        else
            store();
        return;
    }
    if (ticket != settingsTicket_) return;
    const SettingsBytes& held = link_.settingsBlock();
    if (!std::equal(block_.begin(), block_.begin() + SettingsBlockSize, held.begin())) {
        notStored({});
        return;
    }
    finish(Result::Done);
}

void SettingsStoreJob::stoppedByLink(const QString& text) {
    notStored(text);
}

void SettingsStoreJob::notStored(const QString& reason) {
    const QString text =
        reason.isEmpty() ? SettingsNotStoredText : SettingsNotStoredText + "\n" + reason;
    host_.message(text, Buttons::Ok, Icon::Warning);
    finish(Result::Failed, text);
}

} // namespace quorvel
