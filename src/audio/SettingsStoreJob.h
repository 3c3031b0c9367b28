#pragma once
// Storing the settings block and making sure the unit holds it: the unit is stopped (when asked),
// its version and settings block are read afresh, the change is made to that block, the unit is
// put into its programming mode, the settings page is erased and the block written, the unit
// goes back into the mode given, and the quiet version query reads the block back. The block
// that comes back is compared with the one written, and a unit that holds something else is
// reported instead of being taken as done.
//
// Before anything is erased the block the unit holds is kept in the application folder (named by
// the unit's serial number). When the store before did not finish (the unit's page found erased,
// or a store that stopped between the erase and a read-back that matched), the kept block is what
// the change is made to, so a rerun puts the unit's own values back; with the page erased and no
// kept block nothing is written. A store that fails once the erase has gone out
// says that the page may be erased and how to put it back.
//
// Cancel ends a store only while the unit has not yet been put into its programming mode: once
// the settings page may be erased the block is written and read back all the same, since a unit
// left with an erased page would have lost every setting.

#include "audio/AudioContext.h"
#include "link/UnitJob.h"

#include <functional>

namespace quorvel {

inline const QString SettingsNotStoredText = "The unit did not store the settings.";

// What a store changes in the block the unit holds.
using SettingsChange = std::function<void(SettingsBytes&)>;

struct SettingsStoreSteps {
    bool stopFirst = false; // STOP SESSION before anything else
    int modeAfter = -1;     // the mode the unit is put back in before the read-back; -1 none
    // Once the unit's version and block are read and before anything is erased: a question to
    // ask (Yes goes on, No ends the store with nothing changed), or empty to go on.
    std::function<QString()> confirmation = {};
};

class SettingsStoreJob : public UnitJob {
    Q_OBJECT
  public:
    SettingsStoreJob(AudioContext& context, SettingsChange change, SettingsStoreSteps steps,
                     QObject* parent = nullptr);

    // The block written, once the store has begun writing.
    const SettingsBytes& block() const { return block_; }
    // Where the unit's block was kept (once known).
    const QString& keptPath() const { return keptPath_; }

  protected:
    void begin() override;
    void answered(Ticket ticket, const MessageRecord& message, const UnitReply& reply) override;
    void stoppedByLink(const QString& text) override;
    void cancelRequested() override;
    void ending() override;

  private:
    void readCurrent();
    void prepare();
    bool takeBase();
    void store();
    void readBack();
    void notStored(const QString& reason);

    AudioContext& c_;
    SettingsChange change_;
    SettingsStoreSteps steps_;
    SettingsBytes block_{};
    QString keptPath_;
    Ticket stopTicket_ = 0;
    Ticket currentTicket_ = 0;
    Ticket settingsTicket_ = 0;
    bool settingsCame_ = false;
    bool storing_ = false;
    bool eraseSent_ = false;
    QMetaObject::Connection settingsConnection_;
};

} // namespace quorvel
