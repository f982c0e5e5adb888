#pragma once

// Which of Qt's platforms shows the windows, chosen before the QApplication exists: X11
// (XWayland on a Wayland session) wherever an X server answers with desktop settings Qt 6.4
// can read, for only X11 lets the program place its windows; Wayland where only a compositor
// answers (docs/desktops.md).

#include <QByteArray>
#include <optional>

namespace rental::windows {

/// The displays the environment names, and whether each answers.
struct Displays {
    QByteArray chosenPlatform; ///< QT_QPA_PLATFORM, as the user set it
    QByteArray x11;            ///< DISPLAY
    QByteArray wayland;        ///< WAYLAND_DISPLAY
    bool x11Answers = false;
    bool waylandAnswers = false;
    /// The X screen's desktop settings can be read (x11_settings.h): none, or well-formed.
    bool x11SettingsReadable = true;

    /// Whether the X server can show the windows: it answers, with settings Qt can read.
    bool X11Serves() const { return x11Answers && x11SettingsReadable; }
};

/// The value for QT_QPA_PLATFORM: the user's where chosen ("" then, to leave it; nothing where
/// the user chose X11 and its settings cannot be read), "xcb" where an X server answers with
/// desktop settings that can be read, "wayland" where only a compositor does; nothing where no
/// display serves.
std::optional<QByteArray> PlatformFor(const Displays& displays);

/// The one line that says no display answers, naming what was looked for.
QByteArray NoDisplayMessage(const Displays& displays);

/// Sets QT_QPA_PLATFORM as PlatformFor() says; false, after the message on standard error,
/// where no display answers.
bool ChoosePlatform();

/// Whether a scale factor asked of Qt (QT_SCALE_FACTOR) is one a desktop sets: a number from
/// 0.5 (an 8-point text still 4 points high) to 8 (twice what GNOME and Plasma offer).
bool ScaleFactorInRange(const QByteArray& factor);

/// Takes QT_SCALE_FACTOR out of the environment before Qt reads it, where it is set out of
/// range: 0 or less showed no window at all, 1000 one larger than any screen, off it.
void DropScaleFactorOutOfRange();

} // namespace rental::windows
