#pragma once
// Runs a function for the events of the objects it watches; the function says whether the event
// is consumed.

#include <QEvent>
#include <QObject>
#include <functional>

namespace quorvel {

class EventWatch : public QObject {
  public:
    EventWatch(QObject* parent, std::function<bool(QObject*, QEvent*)> onEvent)
        : QObject(parent), onEvent_(std::move(onEvent)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        return onEvent_(watched, event) || QObject::eventFilter(watched, event);
    }

  private:
    std::function<bool(QObject*, QEvent*)> onEvent_;
};

} // namespace quorvel
