#include "windows/desktop/platform_choice.h"

#include <QByteArray>
#include <QtGlobal>

namespace rental::windows {

bool PreferX11(const QByteArray& chosenPlatform, const QByteArray& waylandDisplay,
               const QByteArray& sessionType, const QByteArray& x11Display) {
    const bool wayland = !waylandDisplay.isEmpty() || sessionType == "wayland";
    // Without DISPLAY there is no X server to prefer: Qt's own choice stands.
    return chosenPlatform.isEmpty() && wayland && !x11Display.isEmpty();
}

void ChooseX11OnWayland() {
    if (PreferX11(qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"),
                  qgetenv("XDG_SESSION_TYPE"), qgetenv("DISPLAY"))) {
        qputenv("QT_QPA_PLATFORM", X11ThenWayland);
    }
}

} // namespace rental::windows
