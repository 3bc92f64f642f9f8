// TrovikDemo: the desktop window over the graph view control and the path engine, both loaded
// at run time. Exit status 1 when either cannot be created, 2 for a refused command line; 0
// after --help and --version, which need no display.
#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include <cstdio>

#include "CTrovikDemoDlg.h"
#include "ComponentLoader.h"
#include "DemoCommandLine.h"
#include "DemoScreenshot.h"
#include "MapFilesController.h"
#include "RecoveryCopy.h"
#include "WindowGone.h"

namespace {

using namespace trovik::demo;

// A screenshot needs no display: without one, Qt draws off screen.
void ChooseOffscreenWithoutDisplay(const DemoCommand& command) {
    if (!command.screenshotPath.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

int Run(const DemoCommand& command) {
    const std::string directory = QCoreApplication::applicationDirPath().toStdString();
    const DemoObjects objects = LoadDemoObjects(LibraryCandidates(kControlLibrary, directory),
                                                LibraryCandidates(kEngineLibrary, directory));
    std::unique_ptr<CTrovikDemoDlg> window;
    try {
        window = std::make_unique<CTrovikDemoDlg>(objects);
    } catch (const StartupError& error) {
        if (command.screenshotPath.isEmpty()) {
            QMessageBox::critical(nullptr, QStringLiteral("Trovik Demo"), error.what());
        } else {
            std::fprintf(stderr, "TrovikDemo: %s\n", error.what());
        }
        return 1;
    }
    if (!command.screenshotPath.isEmpty()) {
        return WriteScreenshot(*window, command);
    }
    window->mapFiles().KeepRecentFilesIn(
        std::make_unique<QSettings>(QStringLiteral("trovik"), QStringLiteral("TrovikDemo")));
    // Once the window shows, over it: the map file's refusal, if any, then the offer of a copy
    // an earlier run left.
    QTimer::singleShot(0, window.get(), [&] {
        if (!command.mapFile.isEmpty()) {
            window->RunHandler([&] { window->mapFiles().OpenMapFile(command.mapFile); });
        }
        window->mapFiles().KeepRecoveryCopies(RecoveryFolder());
    });
    // A window another program destroyed ends the run at once, unless edits are unsaved: those
    // stay in the recovery copy and the run goes on.
    const WindowGoneWatch watch(*window, [&] {
        if (window->mapFiles().WindowGone()) {
            window->accept();
        }
    });
    window->exec();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The line is read before Qt starts, so a refused one needs no display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(QString::fromLocal8Bit(argv[i]));
    }
    const ParsedCommandLine parsed = ParseDemoCommandLine(arguments);
    if (!parsed.command) {
        std::fprintf(stderr, "TrovikDemo: %s\n%s", parsed.error.toLocal8Bit().constData(),
                     kDemoUsage);
        return 2;
    }
    if (parsed.command->help || parsed.command->version) {
        std::fputs(parsed.command->help ? kDemoUsage : kDemoVersion, stdout);
        return 0;
    }
    ChooseOffscreenWithoutDisplay(*parsed.command);
    QApplication application(argc, argv);
    // Lets the desktop match the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.trovik.TrovikDemo"));
    return Run(*parsed.command);
}
