#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QMutex>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "app/App.h"
#include "app/AppMainWindow.h"
#include "app/AppWiring.h"
#include "app/Application.h"
#include "app/FileTypes.h"
#include "core/BundleResourcesState.h"
#include "platform/sys/OwnedThreads.h"
#include "platform/sys/LocalTimeZone.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Shell.h"
#include "platform/sys/TerminationSignals.h"
#include "platform/ui/MenuRoomStyle.h"
#include "receiver/Dreambox.h"
#include "receiver/ReceiverQueue.h"

namespace {
const char kUsage[] =
    "Usage: veltrano [OPTION...] [FILE...]\n"
    "Manages Enigma1 and Enigma2 satellite receivers over the network.\n"
    "Each FILE opens as a document: receiver profiles (.vlt) or conversion presets (.vltc).\n"
    "\n"
    "  --debug-logging  start the debug log at once\n"
    "  -h, --help       show this help and end\n"
    "  --version        show the version and end\n"
    "  --               take every argument after it as a FILE, also one that starts with '-'\n"
    "\n"
    "The preferences are kept in ~/.config/Veltrano (VELTRANO_CONFIG_DIR sets another folder).\n";

// Qt's own options, taken with one dash or two as Qt takes them: true when a value follows.
std::optional<bool> qtOption(std::string_view arg) {
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    static constexpr std::string_view withValue[] = {
        "platform", "platformpluginpath", "platformtheme", "plugin",      "qwindowgeometry",
        "geometry", "qwindowtitle",       "title",         "qwindowicon", "icon",
        "style",    "stylesheet",         "session",       "display",     "name",
        "visual"};
    static constexpr std::string_view alone[] = {"reverse", "widgetcount", "nograb", "dograb", "testability"};
    static constexpr std::string_view joined[] = {"qmljsdebugger=", "style=", "stylesheet="};
    for (std::string_view o : withValue)
        if (arg == o)
            return true;
    for (std::string_view o : alone)
        if (arg == o)
            return false;
    for (std::string_view o : joined)
        if (arg.starts_with(o))
            return false;
    return std::nullopt;
}

// What the command line asks for, read before anything starts: help, the version and an
// option nobody knows are answered at once, without a display or a preference file.
struct CommandLine {
    std::optional<int> exitStatus;
    bool debugLogging = false;
    // -platform or -display: the user chose where the windows go.
    bool displayChosen = false;
    QStringList documents;
    // Qt is given the arguments before "--" only, so that a file after it keeps its name.
    int qtArgc = 0;
};

CommandLine readCommandLine(int argc, char** argv) {
    CommandLine c;
    c.qtArgc = argc;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (c.qtArgc < argc || arg.size() < 2 || arg[0] != '-') {
            c.documents << QFile::decodeName(argv[i]);
        } else if (arg == "--") {
            c.qtArgc = i;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            c.exitStatus = 0;
            return c;
        } else if (arg == "--version") {
            std::printf("Veltrano %s\n", VELTRANO_VERSION);
            c.exitStatus = 0;
            return c;
        } else if (arg == "--demo") {
            // The emulated receiver is part of the source code, not of an installed program.
            std::fputs("veltrano: --demo: the emulated receiver comes with the program's source code "
                       "(scripts/run --demo there), not with the program itself\n",
                       stderr);
            c.exitStatus = 2;
            return c;
        } else if (arg == "--debug-logging") {
            c.debugLogging = true;
        } else if (const std::optional<bool> takesValue = qtOption(arg)) {
            std::string_view name = arg.substr(arg.starts_with("--") ? 2 : 1);
            if (name == "platform" || name == "display")
                c.displayChosen = true;
            if (*takesValue)
                ++i;
        } else {
            std::fprintf(stderr,
                         "veltrano: unknown option '%s'\nTry 'veltrano --help' for more information.\n",
                         argv[i]);
            c.exitStatus = 2;
            return c;
        }
    }
    return c;
}

// A start with no display to show the program on ends with one line and status 1. Qt would end
// it with an abort (status 134) and a page about reinstalling.
void noDisplay(const QString& why) {
    std::fprintf(stderr, "veltrano: no display to show the program on (%s)\n", qPrintable(why));
    std::fflush(stderr);
}

// Qt's Wayland platform is in a folder where Qt looks for its platforms.
bool waylandPlatformFound() {
    QStringList folders = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH").split(':', Qt::SkipEmptyParts);
    for (const QString& folder : qEnvironmentVariable("QT_PLUGIN_PATH").split(':', Qt::SkipEmptyParts))
        folders << folder + QStringLiteral("/platforms");
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms")
            << QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/platforms");
    for (const QString& folder : folders)
        if (!QDir(folder).entryList({QStringLiteral("libqwayland*.so*")}, QDir::Files).isEmpty())
            return true;
    return false;
}

// What a Wayland session without an X display (no XWayland) lacks where Qt has no Wayland
// platform, which Debian ships in a package of its own; empty elsewhere.
QString waylandPlatformMissing() {
    const bool wayland =
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    if (!wayland || !qEnvironmentVariableIsEmpty("DISPLAY") || waylandPlatformFound())
        return {};
    return QStringLiteral("; this Wayland session has no X display, and Qt's Wayland platform is not "
                          "installed: install the package qt6-wayland");
}

// Neither display is named and nothing else was chosen: Qt would try X and find none. (In a
// Wayland session Qt tries the session's default display, which may be there unnamed.)
bool noDisplayNamed(const CommandLine& c) {
    return !c.displayChosen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
           qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
           qgetenv("XDG_SESSION_TYPE") != "wayland";
}

// While the application object is made, Qt's messages are held back: where its platform cannot be
// opened (a display that does not answer, a platform that is not there), its warning says why,
// and its fatal message ends the start at once, with that reason on one line. Otherwise they are
// passed on as they came once it is made.
class DisplayOpening {
public:
    DisplayOpening() { s_previous = qInstallMessageHandler(&DisplayOpening::hold); }
    ~DisplayOpening() {
        qInstallMessageHandler(s_previous);
        const QMutexLocker lock(&s_mutex);
        for (const Held& h : s_held) {
            const QMessageLogContext context(h.file.constData(), h.line, h.function.constData(),
                                             h.category.constData());
            s_previous(h.type, context, h.message);
        }
        s_held.clear();
    }
    DisplayOpening(const DisplayOpening&) = delete;
    DisplayOpening& operator=(const DisplayOpening&) = delete;

private:
    struct Held {
        QtMsgType type;
        QByteArray file, function, category;
        int line;
        QString message;
    };

    static void hold(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        const QMutexLocker lock(&s_mutex);
        if (type != QtFatalMsg) {
            s_held.push_back({type, context.file, context.function, context.category, context.line, message});
            return;
        }
        // The platform's own warning names the reason; Qt's closing message only that it failed.
        QString why = message.section(QLatin1Char('\n'), 0, 0);
        for (const Held& h : s_held)
            if (h.type != QtDebugMsg && h.category.startsWith("qt.qpa")) {
                why = h.message;
                break;
            }
        noDisplay(why.trimmed() + waylandPlatformMissing());
        ::_exit(1);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline std::vector<Held> s_held;
};
} // namespace

int main(int argc, char** argv) {
    // Answered before anything else: no display, no application object, no preference file.
    const CommandLine commandLine = readCommandLine(argc, argv);
    if (commandLine.exitStatus)
        return *commandLine.exitStatus;
    if (noDisplayNamed(commandLine)) {
        noDisplay(QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set"));
        return 1;
    }
    LocalTimeZone::pinForProcess();
    TerminationSignals::catchAll();
    // The layouts place controls in pixels and size texts in points, where a point is one
    // pixel; at 72 dots per inch texts stay inside their controls. A user's own value wins.
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", "72");
    int qtArgc = commandLine.qtArgc;
    std::optional<DisplayOpening> opening(std::in_place);
    Application app(qtArgc, argv);
    opening.reset();
    // Deciphering the preferences takes a few milliseconds: meanwhile the rest starts. Only once
    // there is a display: a start that ends for want of one makes nothing, not even the folder.
    App::preloadPreferences();
    App::preloadIcon();
    {
        QFont font = QApplication::font();
        font.setPointSize(12);
        QApplication::setFont(font);
    }
    QApplication::setStyle(new MenuRoomStyle);
    QApplication::setApplicationName("Veltrano");
    QApplication::setApplicationVersion(VELTRANO_VERSION);
    TerminationSignals::quitOnThem(app);
    // What a crashed run left in the temp folder goes; folders of running instances stay.
    Paths::removeLeftoverTempFolders();

    // The file-type sets exist before the application object.
    FileTypes1::members();
    FileTypes_Pictures::members();

    App appObject;
    AppWiring::install(appObject);
    // --debug-logging asks for the debug log before anything else.
    appObject.hooks.debugLoggingAtStart = commandLine.debugLogging;
    // One program per preference folder: a later start hands its documents to it and ends.
    if (const std::optional<int> handedOver = appObject.claimPreferences(commandLine.documents))
        return *handedOver;

    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&appObject] {
        AppMainWindow::closeForQuit();
        appObject.Event_Close();
        // After the last request of the quit: the job still running ends, waiting ones go.
        ReceiverQueue::shutdown();
        ChildProcesses::killAll();
        Dreambox::EndAvailabilityChecks();
        OwnedThreads::endAll();
        Paths::removeTempFolder();
        // The kept sounds, texts and cursors are let go with the program.
        BundleResources::releaseAll();
    });

    // Documents open once the start-up has ended, after the receiver choice when it is asked.
    appObject.openAtStart(commandLine.documents);
    // Start-up runs inside the event loop, so that an exception reaches the fatal-error report
    // and a quit asked for during it ends the loop.
    QTimer::singleShot(0, &appObject, [&appObject] {
        appObject.Event_Open();
        if (appObject.quitRequested())
            return;
        AppMainWindow::Open();
    });
    const int status = app.exec();
    // A start that ended because the program's own files could not be found failed.
    return appObject.quitRequested() ? 1 : status;
}
