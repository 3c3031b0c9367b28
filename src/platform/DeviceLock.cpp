#include "platform/DeviceLock.h"

#include "platform/LocalFile.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace quorvel {

#ifdef Q_OS_UNIX

DeviceLock::Outcome DeviceLock::acquire(const QString& device) {
    release();
    // Opened without waiting for a carrier and without becoming anyone's controlling terminal;
    // this descriptor only carries the lock, the port reads and writes through its own.
    const QByteArray path = localBytesOfPath(device);
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == EBUSY ? Outcome::InUse : Outcome::NotHeld;
    // Every name of a device leads to the same file, and the lock is the file's.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Outcome::InUse : Outcome::NotHeld;
    }
    descriptor_ = fd;
    return Outcome::Held;
}

void DeviceLock::release() {
    if (descriptor_ < 0) return;
    ::close(descriptor_); // closing the descriptor ends its lock
    descriptor_ = -1;
}

void DeviceLock::makeExclusive(int descriptor) {
    if (descriptor >= 0) ::ioctl(descriptor, TIOCEXCL);
}

void DeviceLock::endExclusive(int descriptor) {
    if (descriptor >= 0) ::ioctl(descriptor, TIOCNXCL);
}

#else

// Other systems open a serial device for one program at a time by themselves.
DeviceLock::Outcome DeviceLock::acquire(const QString&) {
    return Outcome::Held;
}
void DeviceLock::release() {}

#endif

} // namespace quorvel
