#include "cli/UnitConnection.h"

#include "link/MessageRunJob.h"
#include "link/UnitJob.h"

#include <QCoreApplication>
#include <QTime>

namespace quorvel::cli {

namespace {

const QString NotAnswered = "The Quorvel unit did not answer in time.";
const QString SettingsUnusable =
    "The Quorvel unit's answer to the settings read could not be used.";
const QString NoVersion = "The Quorvel unit did not report its versions.";

// Opens the port and waits until the unit has told its versions and settings.
class OpenJob : public UnitJob {
  public:
    using UnitJob::UnitJob;

  protected:
    void begin() override {
        settingsCame_ = false;
        if (!link_.openPort()) {
            finish(Result::Failed);
            return;
        }
        connect(&link_, &Link::settingsReceived, this, [this] { settingsCame_ = true; });
        settings_ = link_.settingsReadTicket();
        track(settings_);
    }
    void answered(Ticket ticket, const MessageRecord&, const UnitReply&) override {
        if (ticket != settings_) return;
        if (!settingsCame_)
            finish(Result::Failed, SettingsUnusable);
        else if (link_.unitVersion() == 0)
            finish(Result::Failed, NoVersion);
        else
            finish(Result::Done);
    }

  private:
    Ticket settings_ = 0;
    bool settingsCame_ = false;
};

} // namespace

Answer QuietHost::message(const QString& text, Buttons buttons, Icon, const QString&) {
    shown << text;
    return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::No;
}

void QuietHost::ask(const QString& text, Buttons buttons, Icon icon, const QString& title,
                    AnswerHandler answered) {
    answered(message(text, buttons, icon, title));
}

float QuietHost::timeOfDay() {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0f;
}

QDate QuietHost::today() {
    return QDate::currentDate();
}

std::optional<QString> QuietHost::environment(const QString& name) {
    if (!qEnvironmentVariableIsSet(name.toUtf8().constData())) return std::nullopt;
    return qEnvironmentVariable(name.toUtf8().constData());
}

UnitConnection::UnitConnection(const QString& device)
    : device_(device), folder_(scratch_.path()), unit_(host_, folder_), slot_(host_) {
    unit_.useDevice(device);
    unit_.link.setBaud("115200");
    unit_.link.setPorts(&port_);
    unit_.startTicking();
    // Every word from the unit starts the patience again.
    auto heard = [this] { sinceHeard_.restart(); };
    QObject::connect(&unit_.link, &Link::answered, &watchdog_, heard);
    QObject::connect(&unit_.link, &Link::failed, &watchdog_, heard);
    QObject::connect(&unit_.link, &Link::statusReceived, &watchdog_, heard);
    QObject::connect(&unit_.link, &Link::sessionDataReceived, &watchdog_, heard);
    watchdog_.setInterval(250);
    QObject::connect(&watchdog_, &QTimer::timeout, &watchdog_, [this] { watch(); });
    // Which mode the unit was last put in, as far as it carried the change out.
    QObject::connect(&unit_.link, &Link::answered, &watchdog_,
                     [this](Ticket, const MessageRecord& m, const UnitReply& reply) {
                         if (m.isControl(ControlSubCode::ChangeMode) && isMessageOkay(reply))
                             inProgrammingMode_ = m.data[5] == UnitMode::Dl2;
                     });
    QObject::connect(&interrupts_, &InterruptWatch::interrupted, &watchdog_,
                     [this](int, int count) { interrupted(count); });
}

UnitConnection::~UnitConnection() {
    if (unit_.link.portOpen()) unit_.link.closePortNow();
}

void UnitConnection::watch() {
    if (sinceHeard_.elapsed() < GiveUpSeconds * 1000) return;
    timedOut_ = true;
    // The job gets its chance to end at a safe point; a line that stays silent is closed under
    // it, which ends whatever still waits.
    if (Job* job = slot_.current()) job->cancel();
    if (sinceHeard_.elapsed() > (GiveUpSeconds + 5) * 1000) unit_.link.closePortNow();
}

Job* UnitConnection::openJob(QObject* parent) {
    return new OpenJob(unit_.link, host_, parent);
}

bool UnitConnection::open() {
    OpenJob job(unit_.link, host_);
    return run(job);
}

bool UnitConnection::openAndRun(Job& job) {
    JobChain chain;
    chain.then([&] { return openJob(&chain); }).then([&job] { return &job; });
    return run(chain);
}

bool UnitConnection::run(Job& job) {
    timedOut_ = false;
    jobText_.clear();
    interrupts_.collect();
    if (interruptedBy() != 0) return false;
    const bool done = runOnLoop(job);
    jobText_ = job.text();
    if (!done && interruptedBy() != 0) leaveProgrammingMode();
    return done;
}

bool UnitConnection::runOnLoop(Job& job) {
    sinceHeard_.restart();
    QObject::connect(&job, &Job::finished, &watchdog_, [] { QCoreApplication::exit(0); });
    watchdog_.start();
    if (slot_.start(&job) && job.running()) QCoreApplication::exec();
    watchdog_.stop();
    QObject::disconnect(&job, &Job::finished, &watchdog_, nullptr);
    return job.done();
}

void UnitConnection::interrupted(int count) {
    if (count == 1) {
        // The job ends at its next safe point: the message on the wire is answered first, and
        // the table rules of an upload or a restore hold.
        if (Job* job = slot_.current()) job->cancel();
        return;
    }
    // Asked twice: nothing more is awaited from the unit.
    abandoned_ = true;
    unit_.link.closePortNow();
    if (slot_.busy()) QCoreApplication::exit(0);
}

void UnitConnection::leaveProgrammingMode() {
    if (abandoned_ || !inProgrammingMode_ || !unit_.link.portOpen()) return;
    MessageRunJob back(unit_.link, host_,
                       {controlMessage(ControlSubCode::ChangeMode, uint8_t(UnitMode::Session))});
    runOnLoop(back);
}

QString UnitConnection::failure() const {
    const QString step = oneLine(jobText_);
    const QString link = linkFailure();
    if (link.isEmpty() || link == step) return step.isEmpty() && timedOut_ ? NotAnswered : step;
    return step.isEmpty() ? link : link + " " + step;
}

int UnitConnection::fail(const Invocation& call, const QString& more,
                         const QString& whenInterrupted) const {
    const int signal = interruptedBy();
    if (signal == 0) return call.fail(failure() + more);
    QStringList parts;
    for (const QString& part : {oneLine(jobText_), more.trimmed(), whenInterrupted.trimmed()})
        if (!part.isEmpty()) parts << part;
    if (parts.isEmpty()) parts << "the command stopped before it had finished.";
    call.fail("Interrupted: " + parts.join(' '));
    return exitCodeForSignal(signal);
}

QString UnitConnection::linkFailure() const {
    // A port that would not open is named by the path the user gave; otherwise the first box
    // the link showed says what went wrong.
    if (!unit_.link.portOpenError().isEmpty())
        return device_ + ": " + oneLine(unit_.link.portOpenError());
    if (!host_.shown.isEmpty()) return oneLine(host_.shown.first());
    if (timedOut_) return NotAnswered;
    return {};
}

} // namespace quorvel::cli
