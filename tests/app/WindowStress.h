#pragma once
// A user who does everything at once: the running window against the built-in simulated unit,
// driven by a seeded random choice of unit commands, Cancel Command and Stop, menus opened with
// the mouse (and items clicked in them), the "Connect…" menu, panel buttons, Escape, the port
// opened and closed, and pauses of random length. Questions are answered at random, as the user
// would: a window-modal question or dialog is dealt with before anything else. Each command must
// end (done, refused as busy, or cancelled) within its time limits; what overran is recorded.

#include "../link/RealClockHost.h"
#include "../transfer/TransferTestSupport.h"
#include "app/MainWindow.h"
#include "firmware/S19Conversion.h"
#include "link/UnitJobSlot.h"
#include "link/ui/LinkIndicator.h"
#include "link/ui/LinkPart.h"
#include "support/S19Fixture.h"
#include "support/TempAppFolder.h"
#include "transfer/Album.h"
#include "transfer/ArchiveFile.h"
#include "ui/MenuTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <memory>
#include <random>

namespace quorvel::test {

// Answers every question and file dialog at random, with files that make sense for it.
class StressHost : public RealClockHost {
  public:
    std::mt19937* random = nullptr;
    QString session, album, archive, newArchive, code;

    Answer message(const QString& text, Buttons buttons, Icon icon, const QString& title) override {
        answers.push_back(pick(buttons));
        return ScriptedHost::message(text, buttons, icon, title);
    }
    void ask(const QString& text, Buttons buttons, Icon icon, const QString& title,
             AnswerHandler answered) override {
        answers.push_back(pick(buttons));
        ScriptedHost::ask(text, buttons, icon, title, std::move(answered));
    }
    std::optional<QString> fileDialog(const FileDialogRequest& request) override {
        fileAnswers.push_back(fileFor(request));
        return ScriptedHost::fileDialog(request);
    }
    void chooseFile(const FileDialogRequest& request, FileHandler chosen) override {
        fileAnswers.push_back(fileFor(request));
        ScriptedHost::chooseFile(request, std::move(chosen));
    }

  private:
    bool coin() { return (*random)() % 2 == 0; }
    Answer pick(Buttons buttons) {
        switch (buttons) {
        case Buttons::YesNo:
            return coin() ? Answer::Yes : Answer::No;
        case Buttons::YesNoCancel:
            return std::array{Answer::Yes, Answer::No, Answer::Cancel}[(*random)() % 3];
        case Buttons::OkCancel:
            return coin() ? Answer::Ok : Answer::Cancel;
        default:
            return Answer::Ok;
        }
    }
    // One dialog in four is cancelled; the others get the file of their kind.
    std::optional<QString> fileFor(const FileDialogRequest& request) {
        if ((*random)() % 4 == 0) return std::nullopt;
        const QString& f = request.filter;
        if (f.contains("QVw")) return session;
        if (f.contains("QVb")) return album;
        if (f.contains("QVk")) return request.fileMustExist ? archive : newArchive;
        if (f.contains("QV2")) return code;
        return std::nullopt;
    }
};

// The window as the editor starts it, with COM1 pointed at the built-in simulated unit and every
// maintenance level's commands offered.
inline std::unique_ptr<MainWindow> startStressWindow(AppContext& ctx, Host& host,
                                                     const TempAppFolder& dir) {
    dir.write("Ports.map", "1=Simulated unit\n");
    auto window = std::make_unique<MainWindow>(ctx, &host);
    window->start();
    window->resize(1400, 900);
    window->show();
    ctx.settings.portNumber = 1;
    window->linkPart().link().setBaud("115200");
    QTest::keyClicks(window->findChild<QLineEdit*>("txtEnhance"), "boostertjtlgexaeq");
    return window;
}

class WindowStress {
  public:
    // Ending the program is left to the test.
    static inline const QStringList LeftOut{"mnuExit"};
    // The commands that talk to the unit, chosen more often than the rest.
    static inline const QStringList UnitCommands{
        "mnuUpLodSeshn", "mnuCompileAlbm", "mnuSaveProcSeshns", "mnuRestorSeshns", "mnuRunSeg",
        "mnuRunSession", "mnuPause",       "mnuSendInfo",       "mnuGetSesHdr",    "mnuUpload",
        "mnuDASheader",  "mnuAdjCodec",    "mnuAdjAS",          "mnuDownload",     "mnuUploadGB60",
        "mnuSetMode",    "mnuGetErrorData"};
    // The buttons that start what a panel offers (store, dump, mode, ID).
    static inline const QStringList GoButtons{"cmdPF_0", "cmdPF_1", "cmdUpChk_0", "cmdSlctMod_0",
                                              "cmdDAS_0"};
    // The longest a command may take here: the archive's own limit, with room to spare.
    static constexpr qint64 CommandLimitMs = 100'000;

    WindowStress(MainWindow& window, StressHost& host, const TempAppFolder& files, unsigned seed)
        : window_(window), host_(host), random_(seed) {
        host_.random = &random_;
        host_.answerLater = true;
        host_.session = writeSessionOfSize(files, "stress", 900);
        host_.album = files.file("stress.QVb");
        files.write("stress.QVb", albumText({host_.session}));
        host_.archive = files.file("stored.QVk");
        files.write("stored.QVk", archiveBytes());
        host_.newArchive = files.file("saved.QVk");
        host_.code = files.file("code.QV2");
        files.write(
            "code.QV2",
            convertS19(s19Code(0x3000, 0x3200, [](int a) { return a; }), nullptr).fileBytes());
        for (const MenuItem& item : mainMenuItems())
            if (item.objectName.startsWith("mnu") && !LeftOut.contains(item.objectName))
                commands_ << item.objectName;
        slot().connect(&slot(), &UnitJobSlot::busyChanged, &slot(), [this](bool busy) {
            if (!busy) return;
            commandClock_.start();
            ++jobsStarted_;
        });
    }

    // One thing the user does, then a pause of up to 300 ms with the window running.
    void step() {
        checkCommandTime();
        if (host_.pendingCount() > 0 && chance(2)) {
            log("answer");
            host_.answerPending();
        } else if (QWidget* modal = QApplication::activeModalWidget()) {
            dealWith(modal);
        } else {
            act();
        }
        QTest::qWait(int(random_() % 300));
    }

    // Cancels what runs and waits for the unit's slot to be free; false when it stays busy.
    bool settle() {
        while (host_.pendingCount() > 0)
            host_.answerPending();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        window_.action("mnuCancelCmnd")->trigger();
        return QTest::qWaitFor([this] { return !slot().busy() && host_.pendingCount() == 0; },
                               15000);
    }

    const QStringList& overruns() const { return overruns_; }
    int jobsStarted() const { return jobsStarted_; }
    // The last things done, for a failure's message.
    QString recent() const {
        return done_.mid(std::max<qsizetype>(0, done_.size() - 100)).join(", ");
    }

  private:
    UnitJobSlot& slot() { return window_.linkPart().slot(); }
    bool chance(int oneIn) { return random_() % unsigned(oneIn) == 0; }
    void log(const QString& what) {
        done_ << (window_.linkPart().link().portOpen() ? "+" : "") + what;
    }

    void act() {
        switch (random_() % 10) {
        case 0:
        case 1:
            triggerCommand(UnitCommands);
            break;
        case 2:
            triggerCommand(commands_);
            break;
        case 3:
            log("F2");
            window_.action("mnuCancelCmnd")->trigger();
            break;
        case 4:
            log("Stop");
            window_.action("mnuStop")->trigger();
            break;
        case 5:
            clickInMenuBar();
            break;
        case 6:
            connectMenu();
            break;
        case 7:
            clickPanelButton();
            break;
        case 8:
            log("Escape");
            QTest::keyClick(&window_, Qt::Key_Escape);
            break;
        default:
            // The port opened, then at once another command.
            log("port");
            window_.action("mnuAccessCommPort")->trigger();
            if (chance(2)) triggerCommand(UnitCommands);
            break;
        }
    }

    void triggerCommand(const QStringList& names) {
        const QString& name = names[int(random_() % names.size())];
        log(name);
        QAction* a = window_.action(name);
        if (a && a->isEnabled()) a->trigger();
    }

    // A menu of the menu bar opened with the mouse; an item clicked in it, or the menu closed.
    void clickInMenuBar() {
        const QList<QAction*> menus = window_.menuBar()->actions();
        QAction* top = menus[int(random_() % menus.size())];
        QMenu* menu = top->menu();
        if (!menu) return;
        menu->popup(window_.mapToGlobal(QPoint(20, 20)));
        QTest::qWait(int(random_() % 100));
        QList<QAction*> items;
        for (QAction* a : menu->actions())
            if (a->isVisible() && a->isEnabled() && !a->isSeparator() &&
                !LeftOut.contains(a->objectName()))
                items << a;
        if (items.isEmpty() || chance(3)) {
            log("menu " + top->text() + " closed");
            menu->hide();
            return;
        }
        QAction* item = items[int(random_() % items.size())];
        log("menu " + item->objectName());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        menu->hide();
    }

    // "Connect…" under the editor, and one of its items clicked with the mouse.
    void connectMenu() {
        auto* label = window_.findChild<PortStatusLabel*>();
        if (!label) return;
        emit label->linkActivated("connect");
        auto* menu = window_.findChild<QMenu*>("connectMenu");
        if (!menu || !menu->isVisible()) return;
        const char* names[] = {"actConnectOpen", "actConnectSimulated", "actConnectChoose"};
        auto* item = menu->findChild<QAction*>(names[random_() % 3]);
        if (!item || !item->isEnabled() || chance(4)) {
            log("connect menu closed");
            menu->close();
            return;
        }
        log(item->objectName());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }

    // A button of a side panel the user can see (store choices, mode, progress Cancel...).
    void clickPanelButton() {
        QList<QAbstractButton*> shown;
        for (QAbstractButton* b : window_.findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && !b->objectName().isEmpty() &&
                !otherPort(b->objectName()))
                shown << b;
        if (shown.isEmpty()) return;
        QList<QAbstractButton*> go;
        for (QAbstractButton* b : shown)
            if (GoButtons.contains(b->objectName())) go << b;
        const QList<QAbstractButton*>& from = !go.isEmpty() && chance(2) ? go : shown;
        QAbstractButton* b = from[int(random_() % from.size())];
        log("click " + b->objectName());
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Only COM1 leads to the unit; choosing another port now and then is enough.
    bool otherPort(const QString& name) {
        return name.startsWith("optPortNum_") && name != "optPortNum_1" && !chance(10);
    }

    // A window-modal dialog takes the user's input: one of its buttons, or closed.
    void dealWith(QWidget* modal) {
        QList<QAbstractButton*> buttons;
        for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled()) buttons << b;
        if (buttons.isEmpty() || chance(3)) {
            log("dialog " + modal->objectName() + " closed");
            modal->close();
            return;
        }
        QAbstractButton* b = buttons[int(random_() % buttons.size())];
        log("dialog " + modal->objectName() + " " + b->objectName());
        QTest::mouseClick(b, Qt::LeftButton);
    }

    void checkCommandTime() {
        if (slot().busy() && commandClock_.isValid() && commandClock_.elapsed() > CommandLimitMs) {
            overruns_ << recent();
            commandClock_.invalidate();
        }
    }

    // A restorable archive of one small session.
    static QByteArray archiveBytes() {
        Archive a;
        a.sessions = 1;
        a.table = QByteArray::fromHex("6c006c80");
        for (int address = 0x6C00; address < 0x6C80; address += 64)
            a.blocks.push_back({address, QByteArray(64, char(address >> 6))});
        return archiveFileBytes(a);
    }

    MainWindow& window_;
    StressHost& host_;
    std::mt19937 random_;
    QStringList commands_; // the menu table's items (Open Recent's come and go)
    QStringList done_;
    QStringList overruns_;
    QElapsedTimer commandClock_;
    int jobsStarted_ = 0;
};

} // namespace quorvel::test
