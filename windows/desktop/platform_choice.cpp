#include "windows/desktop/platform_choice.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace rental::windows {
namespace {

// Whether an X server answers at the display's name (a connection set up and closed again).
bool X11Answers(const QByteArray& display) {
    if (display.isEmpty()) {
        return false;
    }
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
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

} // namespace

std::optional<QByteArray> PlatformFor(const Displays& displays) {
    if (!displays.chosenPlatform.isEmpty()) {
        return QByteArray();
    }
    if (displays.x11Answers) {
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
    return "rental-counter: no display to show the windows on (" + named("DISPLAY", displays.x11) +
           ", " + named("WAYLAND_DISPLAY", displays.wayland) + ')';
}

Displays DisplaysOfEnvironment() {
    Displays displays;
    displays.chosenPlatform = qgetenv("QT_QPA_PLATFORM");
    displays.x11 = qgetenv("DISPLAY");
    displays.wayland = qgetenv("WAYLAND_DISPLAY");
    if (displays.chosenPlatform.isEmpty()) {
        displays.x11Answers = X11Answers(displays.x11);
        // Only asked where X cannot serve.
        displays.waylandAnswers = !displays.x11Answers && WaylandAnswers(displays.wayland);
    }
    return displays;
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
