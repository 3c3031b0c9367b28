#include "link/StandaloneLink.h"

#include "link/StatusResponse.h"

#include <QCoreApplication>
#include <QThread>

namespace quorvel {

namespace {

constexpr double TickSeconds = 0.01;

} // namespace

StandaloneLink::StandaloneLink(Host& host, const AppFolder& folder)
    : settings(Settings::defaults(folder.path())),
      link(state, LinkContext{host, folder, settings, session, scales, wait, ports}) {}

void StandaloneLink::useDevice(const QString& device) {
    ports.point(1, device);
    settings.portNumber = 1;
}

bool StandaloneLink::idle() const {
    return state.queue.empty() && state.replyState == Reply::Ready && !state.settingsRequested;
}

RealTimeDriver::RealTimeDriver(Link& link, SerialPort& port) : link_(link), port_(port) {
    clock_.start();
}

void RealTimeDriver::pump() {
    QCoreApplication::processEvents();
    QThread::usleep(300);
    if (elapsed() >= nextTick_) {
        nextTick_ = elapsed() + TickSeconds;
        link_.tick();
    }
    if (link_.portOpen() && port_.bytesWaiting() > 0) link_.bytesArrived();
}

} // namespace quorvel
