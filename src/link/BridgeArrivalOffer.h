#pragma once
// When a bridge of the unit is plugged in while the program runs, offers to connect to it: only
// when nothing else would (the port is closed, no command talks to the unit, and automatic
// detection is not about to open it by itself), one question at a time, never waiting for the
// answer. A bridge that goes away before the answer is not connected to.

#include "link/Link.h"
#include "link/UnitJobSlot.h"
#include "platform/BridgeEvents.h"

#include <QPointer>
#include <functional>
#include <utility>

namespace quorvel {

inline const QString BridgeArrivalTitle = QStringLiteral("Quorvel unit plugged in");

class BridgeArrivalOffer : public QObject {
    Q_OBJECT
  public:
    // `connectTo` points the port at the device and opens it.
    using Connect = std::function<void(const QString& devicePath)>;
    BridgeArrivalOffer(Link& link, UnitJobSlot& slot, Host& host, const Settings& settings,
                       Connect connectTo, QObject* parent = nullptr);

    // Listens to this source from now on (none: to nothing).
    void watch(BridgeEventSource* source);

    // The question, for the device path.
    static QString questionText(const QString& devicePath);

  private:
    void arrived(const QString& devicePath);
    bool free() const;

    Link& link_;
    UnitJobSlot& slot_;
    Host& host_;
    const Settings& settings_;
    Connect connectTo_;
    QPointer<BridgeEventSource> source_;
    QString offered_; // the device asked about, while the question is open and it is there
    bool asking_ = false;
};

} // namespace quorvel
