#include "windows/desktop/platform_choice.h"

#include "windows/desktop/x11_settings.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace rental::windows {
namespace {

// Whether an X server answers at the display's name, and whether its desktop settings can be
// read (a connection set up and closed again).
void AskX11(Displays& displays) {
    if (displays.x11.isEmpty()) {
        return;
    }
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(displays.x11.constData(), &screen);
    displays.x11Answers = xcb_connection_has_error(connection) == 0;
    displays.x11SettingsReadable =
        !displays.x11Answers || x11::DesktopSettingsReadable(connection, screen);
    xcb_disconnect(connection);
}

// Whether a compositor listens at the Wayland display's socket: its name, relative to
// XDG_RUNTIME_DIR unless it is a path.
bool WaylandAnswers(const QByteArray& display) {
    if (display.isEmpty()) {
        return false;
    }
    const QByteArray path =
        display.startsWith('/') ? display : qgetenv("XDG_RUNTIME_DIR") + '/' + display;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) {
        return false;
    }
    std::copy(path.begin(), path.end(), address.sun_path);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return false;
    }
    const bool answers =
        ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return answers;
}

// The displays of this process's environment, each asked whether it answers.
Displays DisplaysOfEnvironment() {
    Displays displays;
    displays.chosenPlatform = qgetenv("QT_QPA_PLATFORM");
    displays.x11 = qgetenv("DISPLAY");
    displays.wayland = qgetenv("WAYLAND_DISPLAY");
    if (displays.chosenPlatform.isEmpty() || displays.chosenPlatform.startsWith("xcb")) {
        AskX11(displays);
    }
    if (displays.chosenPlatform.isEmpty()) {
        // Only asked where X cannot serve.
        displays.waylandAnswers = !displays.X11Serves() && WaylandAnswers(displays.wayland);
    }
    return displays;
}

} // namespace

std::optional<QByteArray> PlatformFor(const Displays& displays) {
    if (!displays.chosenPlatform.isEmpty()) {
        // The user's choice stands, but X11 with settings Qt cannot read would freeze.
        const bool x11Chosen = displays.chosenPlatform.startsWith("xcb");
        return x11Chosen && displays.x11Answers && !displays.X11Serves()
                   ? std::nullopt
                   : std::optional(QByteArray());
    }
    if (displays.X11Serves()) {
        return QByteArray("xcb");
    }
    if (displays.waylandAnswers) {
        return QByteArray("wayland");
    }
    return std::nullopt;
}

QByteArray NoDisplayMessage(const Displays& displays) {
    auto named = [](const char* variable, const QByteArray& value) {
        return value.isEmpty() ? QByteArray(variable) + " is not set"
                               : QByteArray(variable) + '=' + value + " does not answer";
    };
    const QByteArray x11 =
        displays.x11Answers
            ? "DISPLAY=" + displays.x11 +
                  " has desktop settings (XSETTINGS) that another program wrote malformed"
            : named("DISPLAY", displays.x11);
    return "rental-counter: no display to show the windows on (" + x11 + ", " +
           named("WAYLAND_DISPLAY", displays.wayland) + ')';
}

bool ScaleFactorInRange(const QByteArray& factor) {
    bool number = false;
    const double value = factor.toDouble(&number); // never a NaN or an infinity where number
    return number && value >= 0.5 && value <= 8;
}

void DropScaleFactorOutOfRange() {
    constexpr const char* variable = "QT_SCALE_FACTOR";
    if (qEnvironmentVariableIsSet(variable) && !ScaleFactorInRange(qgetenv(variable))) {
        qunsetenv(variable);
    }
}

bool ChoosePlatform() {
    const Displays displays = DisplaysOfEnvironment();
    const std::optional<QByteArray> platform = PlatformFor(displays);
    if (!platform) {
        std::fprintf(stderr, "%s\n", NoDisplayMessage(displays).constData());
        return false;
    }
    if (!platform->isEmpty()) {
        qputenv("QT_QPA_PLATFORM", *platform);
    }
    return true;
}

} // namespace rental::windows
