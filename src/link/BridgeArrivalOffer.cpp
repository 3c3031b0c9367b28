/*
 * Reacts to the arrival events of one bridge event source. It asks the host a yes/no question only
 * while free() holds and no other question is open. The answer callback checks free() again and
 * connects only if the device path is still set, because a bridgeLeft event for that path clears
 * it.
 */
#include "link/BridgeArrivalOffer.h"

namespace quorvel {

BridgeArrivalOffer::BridgeArrivalOffer(Link& link, UnitJobSlot& slot, Host& host,
                                       const Settings& settings, Connect connectTo, QObject* parent)
    : QObject(parent), link_(link), slot_(slot), host_(host), settings_(settings),
      connectTo_(std::move(connectTo)) {}

QString BridgeArrivalOffer::questionText(const QString& devicePath) {
    return "A Quorvel unit was plugged in (" + devicePath + ").\nConnect to it now?";
}

void BridgeArrivalOffer::watch(BridgeEventSource* source) {
    // Drops the previous source's connections so that its events no longer reach this object.
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (!source) return;
    connect(source, &BridgeEventSource::bridgeArrived, this, &BridgeArrivalOffer::arrived);
    connect(source, &BridgeEventSource::bridgeLeft, this, [this](const QString& devicePath) {
        if (devicePath == offered_) offered_.clear();
    });
}

bool BridgeArrivalOffer::free() const {
    // Automatic detection opens a bridge by itself unless the user closed the port.
    const bool autoOpens = settings_.autoPortDetect && !link_.portClosedByUser();
    return !link_.portOpen() && !slot_.busy() && !autoOpens;
}

void BridgeArrivalOffer::arrived(const QString& devicePath) {
    // An arrival while a question is open is ignored, not queued.
    if (asking_ || !free()) return;
    asking_ = true;
    offered_ = devicePath;
    host_.ask(questionText(devicePath), Buttons::YesNo, Icon::Question, BridgeArrivalTitle,
              [self = QPointer<BridgeArrivalOffer>(this)](Answer answer) {
                  // The offer may be destroyed before the answer comes; QPointer then turns null,
                  // and the answer is dropped.
                  if (!self) return;
                  self->asking_ = false;
                  // This clears the offered path whatever the answer was.
                  const QString path = std::exchange(self->offered_, QString());
                  // Whatever happened meanwhile decides: the unit gone, a port opened, a command.
                  if (answer == Answer::Yes && !path.isEmpty() && self->free())
                      self->connectTo_(path);
              });
}

} // namespace quorvel
