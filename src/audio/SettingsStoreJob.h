#pragma once
// Storing the settings block and making sure the unit holds it: the unit is stopped (when asked)
// and put into its programming mode, the settings page is erased and the block written, the unit
// goes back into the mode given, and the quiet version query reads the block back. The block
// that comes back is compared with the one written, and a unit that holds something else is
// reported instead of being taken as done.
//
// Cancel ends a store only while the unit has not yet been put into its programming mode: once
// the settings page may be erased the block is written and read back all the same, since a unit
// left with an erased page would have lost every setting.

#include "audio/AudioContext.h"
#include "link/UnitJob.h"

namespace quorvel {

inline const QString SettingsNotStoredText = "The unit did not store the settings.";

struct SettingsStoreSteps {
    bool stopFirst = false; // STOP SESSION before anything else
    int modeAfter = -1;     // the mode the unit is put back in before the read-back; -1 none
};

class SettingsStoreJob : public UnitJob {
    Q_OBJECT
  public:
    SettingsStoreJob(AudioContext& context, const SettingsBytes& block, SettingsStoreSteps steps,
                     QObject* parent = nullptr);

  protected:
    void begin() override;
    void answered(Ticket ticket, const MessageRecord& message, const UnitReply& reply) override;
    void stoppedByLink(const QString& text) override;
    void cancelRequested() override;

  private:
    void store();
    void readBack();
    void notStored(const QString& reason);

    AudioContext& c_;
    SettingsBytes block_;
    SettingsStoreSteps steps_;
    Ticket stopTicket_ = 0;
    Ticket settingsTicket_ = 0;
    bool storing_ = false;
};

} // namespace quorvel
