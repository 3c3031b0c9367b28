/*
 * Runs a settings store as a chain of link tickets: an optional session stop, a version query that
 * reads the current block, the kept copy and the caller's change, an optional yes/no question, one
 * message run that changes mode, erases and writes the settings page, then a second version query
 * whose block is compared. answered() picks the next step by ticket. The kept file and its
 * unfinished mark are written before the erase and the mark is cleared only after a matching
 * read-back; eraseSent_ decides whether the failure text warns of an erased page.
 */
#include "audio/SettingsStoreJob.h"

#include "audio/KeptSettings.h"
#include "link/MessageRunJob.h"
#include "platform/HostJobs.h"

#include <algorithm>

namespace quorvel {

namespace {

// Index in the run's message list: index 0 is the mode change, so index 1 or later means the erase
// may have reached the unit.
constexpr int EraseMessage = 1; // after the change into the programming mode

} // namespace

SettingsStoreJob::SettingsStoreJob(AudioContext& context, SettingsChange change,
                                   SettingsStoreSteps steps, QObject* parent)
    : UnitJob(context.link, context.host, parent), c_(context), change_(std::move(change)),
      steps_(std::move(steps)) {}

void SettingsStoreJob::begin() {
    // Cleared at each start so a rerun does not inherit the previous run's warning or path.
    storing_ = false;
    eraseSent_ = false;
    keptPath_.clear();
    if (!steps_.stopFirst) {
        readCurrent();
        return;
    }
    stopTicket_ = link_.stopSessionNow();
    if (!stopTicket_) {
        finish(Result::Failed);
        return;
    }
    track(stopTicket_);
}

void SettingsStoreJob::ending() {
    disconnect(settingsConnection_);
    UnitJob::ending();
}

void SettingsStoreJob::readCurrent() {
    // The block kept and changed is the one the unit holds now, whatever was read before.
    settingsCame_ = false;
    // Dropping the previous connection keeps a single handler; settingsCame_ then tells prepare
    // whether this query actually brought a block.
    disconnect(settingsConnection_);
    settingsConnection_ =
        connect(&link_, &Link::settingsReceived, this, [this] { settingsCame_ = true; });
    currentTicket_ = link_.showVersionAndQuery(true);
    if (!currentTicket_) {
        finish(Result::Failed);
        return;
    }
    track(currentTicket_);
}

bool SettingsStoreJob::takeBase() {
    const QString serial = link_.unitSerialText();
    if (serial.isEmpty() || c_.keptSettingsFolder.isEmpty()) {
        notStored("The unit's settings could not be kept before its settings page is erased "
                  "(its serial number is not known).");
        return false;
    }
    keptPath_ = keptSettingsPath(c_.keptSettingsFolder, serial);
    const SettingsBytes& held = link_.settingsBlock();
    // After a store that did not finish, what the unit reports may be an erased page or a block
    // it wrote wrongly: the kept block is the unit's own.
    if (settingsStoreUnfinished(keptPath_) || settingsPageErased(held)) {
        QString problem;
        if (const auto kept = readKeptSettings(keptPath_, &problem)) {
            block_ = *kept;
            return true;
        }
        // With the mark set but the kept file unusable and the page not erased, the unit's own
        // block is kept afresh and used.
        if (settingsPageErased(held)) {
            notStored("The unit's settings page is erased, and no copy of its settings is kept "
                      "in " +
                      keptPath_ + " (" + problem + "). Nothing was written.");
            return false;
        }
    }
    QString error;
    // The block is kept before anything is erased; failing to write the file stops the store with
    // nothing sent.
    if (!keepSettings(keptPath_, held, &error)) {
        notStored("The unit's settings could not be kept in " + keptPath_ +
                  " before its settings page is erased: " + error);
        return false;
    }
    block_ = held;
    return true;
}

void SettingsStoreJob::prepare() {
    if (!settingsCame_) {
        notStored(QStringLiteral("The unit's settings could not be read; nothing was written."));
        return;
    }
    if (!takeBase()) return;
    // The change is applied to the base copy in block_, never to the link's block.
    change_(block_);
    const QString question = steps_.confirmation ? steps_.confirmation() : QString();
    if (question.isEmpty()) {
        store();
        return;
    }
    auto* ask = new QuestionJob(host_, question, Buttons::YesNoDefaultNo, Icon::Warning, {}, this);
    runStep(ask, [this, ask](Result r) {
        if (r == Result::Done && ask->answer() == Answer::Yes)
            store();
        else
            finish(Result::Cancelled);
    });
}

void SettingsStoreJob::store() {
    std::vector<MessageRecord> messages{
        controlMessage(ControlSubCode::ChangeMode, uint8_t(UnitMode::Dl2)),
        addressMessage(CommandCode::EraseFlashPage, SettingsBlockAddress)};
    const QByteArray bytes(reinterpret_cast<const char*>(block_.data()), SettingsBlockSize);
    // An all-0xFF block is left as the erase leaves it, with no program message.
    if (bytes.count(char(0xFF)) != SettingsBlockSize)
        messages.push_back(
            *addressDataMessage(CommandCode::ProgramSessionFlash, SettingsBlockAddress, bytes));
    if (steps_.modeAfter >= 0)
        messages.push_back(controlMessage(ControlSubCode::ChangeMode, uint8_t(steps_.modeAfter)));
    QString error;
    // The mark is written before any message is sent, so a stop during the run leaves it for the
    // next store.
    if (!markSettingsStoreUnfinished(keptPath_, true, &error)) {
        notStored("Nothing was sent to the unit: " + error);
        return;
    }
    // Not a step of this job: a Cancel must not reach the run.
    storing_ = true;
    auto* run = new MessageRunJob(link_, host_, std::move(messages), this);
    connect(run, &MessageRunJob::sending, this, [this](int index) {
        if (index >= EraseMessage) eraseSent_ = true;
    });
    connect(run, &Job::finished, this, [this, run](Result r) {
        // A result arriving after this job has already finished is ignored.
        if (!running()) return;
        if (r == Result::Done)
            readBack();
        else
            notStored(run->text());
    });
    run->start();
}

void SettingsStoreJob::cancelRequested() {
    // Once the message run has started a cancel is ignored, and the job ends through the run's own
    // result.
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
    if (ticket == stopTicket_ || ticket == currentTicket_) {
        // A cancel asked for during the stop or the first read ends the job at the next answer,
        // before anything is written.
        if (cancelling())
            finish(Result::Cancelled);
        else if (ticket == stopTicket_)
            readCurrent();
        else
            prepare();
        return;
    }
    if (ticket != settingsTicket_) return;
    const SettingsBytes& held = link_.settingsBlock();
    // Compared with block_, the changed block that was written.
    if (!std::equal(block_.begin(), block_.begin() + SettingsBlockSize, held.begin())) {
        notStored({});
        return;
    }
    // The unit holds its block again: a later store starts from what the unit reports.
    markSettingsStoreUnfinished(keptPath_, false, nullptr);
    finish(Result::Done);
}

void SettingsStoreJob::stoppedByLink(const QString& text) {
    notStored(text);
}

void SettingsStoreJob::notStored(const QString& reason) {
    QString text = reason.isEmpty() ? SettingsNotStoredText : SettingsNotStoredText + "\n" + reason;
    // Only once the erase has begun sending is the user pointed at the kept file.
    if (eraseSent_)
        text += "\nThe unit's settings page may now be erased or only partly written. Its "
                "settings as they were are kept in " +
                keptPath_ +
                ": give the same command again once the unit answers, and they are written back "
                "with the new values.";
    host_.message(text, Buttons::Ok, Icon::Warning);
    finish(Result::Failed, text);
}

} // namespace quorvel
