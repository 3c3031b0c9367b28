#pragma once
// Holds a serial device for one open port at a time. The hold goes by the device itself, not by
// the name it was opened under: "/dev/serial/by-id/..." and "/dev/ttyUSB0" are one device, and a
// second opener under either name is refused before it can change the line's settings or send a
// byte that would mix with the first one's messages.

#include <QString>

namespace quorvel {

class DeviceLock {
  public:
    enum class Outcome { Held, InUse, NotHeld };

    DeviceLock() = default;
    ~DeviceLock() { release(); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

    // Held: this lock now holds the device. InUse: another holder has it. NotHeld: the device
    // could not be reached here (missing, no permission, ...); the port's own open says why.
    Outcome acquire(const QString& device);
    void release();

#ifdef Q_OS_UNIX
    // Once the port is open on `descriptor`, no one else may open the device at all while it
    // stays open (the system's exclusive mode). Root is not kept out by that, but the hold
    // above keeps out every opener that asks for it, root included.
    static void makeExclusive(int descriptor);
    static void endExclusive(int descriptor);
#endif

  private:
    int descriptor_ = -1;
};

} // namespace quorvel
