// Takes the pictures of the user guide from the real main window on the offscreen platform,
// talking to the built-in simulated unit:
//   quorvel-screenshots OUTPUT_FOLDER
// The example session comes from example-session.txt beside this file. `./dev screenshots`
// builds it and writes docs/guide/images.

#include "ShotScript.h"
#include "app/AppContext.h"
#include "app/MainWindow.h"
#include "diagnostics/ui/DiagnosticsPart.h"
#include "editor/ui/EditorPart.h"
#include "help/ui/HelpPart.h"
#include "help/ui/HelpWindow.h"
#include "link/Link.h"
#include "link/ui/LinkPart.h"
#include "platform/ScriptedHost.h"
#include "session/SessionText.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <cstdio>

using namespace quorvel;
using namespace quorvel::screenshots;

namespace {

// The answers of a user who says yes, on the real clock, with the status bar's texts shown in
// the window as the editor shows them.
class ShotHost : public ScriptedHost {
  public:
    ShotHost() { clock_.start(); }
    QMainWindow* window = nullptr;
    float timeOfDay() override { return float(100.0 + clock_.nsecsElapsed() / 1e9); }
    void status(const QString& text, double seconds) override {
        ScriptedHost::status(text, seconds);
        if (window) window->statusBar()->showMessage(text, int(seconds * 1000));
    }

  private:
    QElapsedTimer clock_;
};

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The example session's two files in `folder`; the session file's path, or empty.
QString makeExampleSession(const QString& folder) {
    QFile text(QStringLiteral(QUORVEL_EXAMPLE_SESSION));
    if (!text.open(QIODevice::ReadOnly)) return {};
    const SessionTextImport session = sessionFromText(text.readAll());
    if (!session.files) return {};
    const QString path = folder + "/Evening walk.QVw";
    if (!writeFile(path, session.files->segmentFile) ||
        !writeFile(folder + "/Evening walk.QVh", session.files->headerFile))
        return {};
    return path;
}

QMenu* menuNamed(MainWindow& window, const QString& title) {
    for (QAction* a : window.menuBar()->actions())
        if (a->menu() && a->text().remove('&') == title) return a->menu();
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    // A screen as large as a usual desktop's, so the window opens at the size users see first.
    QTemporaryDir scratch;
    const QString screens = scratch.filePath("screens.json");
    writeFile(screens, R"({"screens":[{"name":"shots","x":0,"y":0,"width":1600,"height":1000,)"
                       R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).toUtf8());
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: quorvel-screenshots OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    if (!output.mkpath(".")) {
        std::fprintf(stderr, "quorvel-screenshots: cannot make the folder %s\n", argv[1]);
        return 1;
    }
    const QString home = scratch.filePath("home");
    QDir().mkpath(home);
    writeFile(home + "/Ports.map", "1=Simulated unit\n");
    const QString session = makeExampleSession(scratch.path());
    if (session.isEmpty()) {
        std::fputs("quorvel-screenshots: the example session could not be made\n", stderr);
        return 1;
    }

    AppContext context{AppFolder(home)};
    ShotHost host;
    MainWindow window(context, &host);
    host.window = &window;
    window.start();
    window.resize(1180, 820);
    window.show();
    context.settings.portNumber = 1;
    Link& link = window.linkPart().link();

    auto act = [&window](const char* item) {
        return [&window, item] { window.action(item)->trigger(); };
    };
    auto shown = [&window](const char* name) {
        return [&window, name] {
            auto* w = window.findChild<QWidget*>(name);
            return w && w->isVisible();
        };
    };
    auto whole = [&window] { return static_cast<QWidget*>(&window); };
    QMenu* tools = menuNamed(window, "Tools");
    HelpPart& help = window.helpPart();

    std::vector<Shot> shots = {
        {"", [&] { window.openFile(session); }, {}, {}},
        {"port-panel", act("mnuSetCommPort"),
         [&] { return link.view().portPanel.visible && !link.view().portPanel.examining; }, whole},
        {"",
         [&] {
             window.closeSidePanels();
             window.action("mnuAccessCommPort")->trigger();
         },
         [&] { return link.unitVersion() != 0 && link.idle() && link.settingsReadTicket() == 0; },
         {}},
        {"main-window", [&] { window.editorPart().goToSegment(3); }, {}, whole},
        {"looping-manager", act("mnuLoopCntrl"), shown("fraMangLoops"), whole},
        {"store-panel",
         [&] {
             window.closeSidePanels();
             window.action("mnuUpLodSeshn")->trigger();
         },
         shown("fraProgFLASH"), whole},
        {"graphics-editor",
         [&] {
             window.closeSidePanels();
             window.action("mnuDispType")->trigger();
             if (auto* amplitude = window.findChild<QAbstractButton*>("optDisp_1"))
                 amplitude->click();
         },
         {},
         whole},
        // Back in the text editor, at the size the window first had.
        {"",
         [&] {
             window.action("mnuDispType")->trigger();
             window.resize(1180, 820);
         },
         {},
         {}},
        // The row under the editor, from the link's indicator to the keyword box.
        {"keyword-box",
         [&] { window.diagnosticsPart().developer().act(KeywordAction::Enhance); },
         {},
         whole,
         [&] {
             QWidget* box = window.findChild<QWidget*>("fraEnhance");
             const QRect row(box->mapTo(&window, QPoint(0, 0)), box->size());
             return row.adjusted(-420, -8, 8, 8).intersected(window.rect());
         }},
        {"codec-panel", act("mnuAdjCodec"), shown("fraDAC32"), whole},
        {"tools-menu-developer",
         [&] {
             window.closeSidePanels();
             window.diagnosticsPart().developer().act(KeywordAction::Develop);
             tools->popup(window.mapToGlobal(QPoint(300, 30)));
         },
         [&] { return tools->isVisible(); }, [&] { return static_cast<QWidget*>(tools); }},
        {"",
         [&] {
             tools->hide();
             help.showHelp();
         },
         {},
         {}},
        {"help-search",
         [&] {
             help.helpWindow()->search("repeat count");
             help.helpWindow()->showPage("composing.md");
         },
         {},
         [&] { return static_cast<QWidget*>(help.helpWindow()); }},
    };

    ShotScript script(output, std::move(shots));
    int status = 0;
    QObject::connect(&script, &ShotScript::finished, &app, [&] {
        for (const QString& path : script.saved())
            std::printf("%s\n", qPrintable(path));
        for (const QString& problem : script.problems())
            std::fprintf(stderr, "quorvel-screenshots: %s\n", qPrintable(problem));
        status = script.problems().isEmpty() ? 0 : 1;
        // The editor closes as a user closes it, so its working files go with the scratch folder.
        host.answers.push_back(Answer::No); // the example session is not saved
        window.close();
        app.quit();
    });
    script.start();
    app.exec();
    return status;
}
