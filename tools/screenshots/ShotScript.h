#pragma once
// A list of pictures to take, one after the other, on the program's own event loop: each step
// does something to the window, waits until what it shows is ready, and saves a picture of a
// widget as a PNG file.

#include <QDir>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

class QWidget;

namespace quorvel::screenshots {

struct Shot {
    QString name;                     // the file name without ".png"; empty: a step without one
    std::function<void()> prepare;    // what the user would do
    std::function<bool()> ready;      // empty: ready at once (after a short settling time)
    std::function<QWidget*()> widget; // what is shown in the picture
    std::function<QRect()> area = {}; // empty: the whole widget; else this part of it
};

class ShotScript : public QObject {
    Q_OBJECT
  public:
    ShotScript(QDir folder, std::vector<Shot> shots);

    void start();
    // The files saved and the problems met, once finished() came.
    const QStringList& saved() const { return saved_; }
    const QStringList& problems() const { return problems_; }

  signals:
    void finished();

  private:
    void step();
    void begin(size_t index);
    void take();

    QDir folder_;
    std::vector<Shot> shots_;
    size_t current_ = 0;
    int waitedTicks_ = 0;
    int readyTicks_ = 0; // ticks since the step was ready
    QTimer timer_;
    QStringList saved_;
    QStringList problems_;
};

} // namespace quorvel::screenshots
