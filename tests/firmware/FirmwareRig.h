#pragma once
// The link's test rig with its port open to the simulated unit, which has answered the version
// and settings requests, the unit's job slot, and what the firmware tests look at: the frames the
// unit received since, and its memory read back through the link.

#include "LinkRig.h"
#include "link/UnitJobSlot.h"

#include <QList>

namespace quorvel::test {

class FirmwareRig : public LinkRig {
  public:
    FirmwareRig();

    bool ready = false; // the port is open and the unit has answered
    UnitJobSlot slot{host};
    // Frames the unit received since the rig was ready (code frames unscrambled).
    QList<QByteArray> framesSinceReady() const;
    // Frames of one command code since the rig was ready.
    QList<QByteArray> framesWithCode(int code) const;
    // Memory of the unit read block by block with memory requests, as the link delivers it.
    QByteArray readBack(int address, int length);
    // Writes a file into the application folder and returns its full path.
    QString writeFile(const QString& name, const QByteArray& bytes);

  private:
    size_t framesAtReady_ = 0;
};

} // namespace quorvel::test
