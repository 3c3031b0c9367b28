/*
 * Owns the settings, session, scales and port map a Link works on, built before the link by their
 * declaration order, plus an unstarted timer that can drive the link's tick.
 */
#include "link/StandaloneLink.h"

namespace quorvel {

namespace {

constexpr int TickMilliseconds = 10;

} // namespace

StandaloneLink::StandaloneLink(Host& host, const AppFolder& folder)
    : settings(Settings::defaults(folder.path())),
      link(LinkContext{host, folder, settings, session, scales, ports}) {
    timer_.setInterval(TickMilliseconds);
    QObject::connect(&timer_, &QTimer::timeout, &link, &Link::tick);
}

void StandaloneLink::useDevice(const QString& device) {
    ports.point(1, device);
    settings.portNumber = 1;
    link.setPortDisplayName(device == PortMap::SimulatedUnitPath ? QString() : device);
}

void StandaloneLink::startTicking() {
    timer_.start();
}

} // namespace quorvel
