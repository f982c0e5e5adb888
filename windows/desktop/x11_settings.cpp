#include "windows/desktop/x11_settings.h"

#include "windows/desktop/x11_connection.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QTimer>
#include <string>
#include <vector>

namespace rental::windows::x11 {

namespace {

// No settings manager writes a megabyte of settings.
constexpr std::uint32_t MostSettingsWords = 1 << 18;

// Whether the window's settings property is absent, or readable at once: of its type, in
// format 8, whole within the bytes read, well-formed.
bool SettingsOfWindowReadable(xcb_connection_t* connection, xcb_window_t window,
                              xcb_atom_t settings) {
    const auto reply = Own(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window, settings,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, MostSettingsWords),
                               nullptr));
    if (reply == nullptr || reply->type == XCB_ATOM_NONE) {
        return true; // no window, or no settings on it: nothing for Qt to read
    }
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
    return reply->type == settings && reply->format == 8 && reply->bytes_after == 0 &&
           SettingsWellFormed(
               {static_cast<const std::uint8_t*>(xcb_get_property_value(reply.get())), length});
}

// Takes a change of a malformed settings property away from Qt. Qt reads the property again
// after this check, so the server stays grabbed from the check until it has: no other client
// can make the settings malformed in between. Qt's read grabs the server and ungrabs it, which
// ends this grab too; where Qt reads nothing, the grab ends once the events at hand are handled.
class SettingsGuard : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        const xcb_property_notify_event_t* change = PropertyChange(eventType, message);
        const auto program = change != nullptr ? ProgramConnection() : std::nullopt;
        if (!program || change->atom != program->atoms.settings) {
            return false;
        }
        xcb_connection_t* connection = program->connection;
        const auto ungrab = [connection] {
            xcb_ungrab_server(connection);
            xcb_flush(connection);
        };
        xcb_grab_server(connection);
        if (!SettingsOfWindowReadable(connection, change->window, change->atom)) {
            ungrab();
            return true;
        }
        QTimer::singleShot(0, qApp, ungrab);
        return false;
    }
};

} // namespace

bool SettingsWellFormed(std::span<const std::uint8_t> bytes) {
    // Counted in 64 bits, against the bytes: no length in them can wrap past the end.
    const std::uint64_t size = bytes.size();
    if (size < 12 || bytes[0] > 1) {
        return false;
    }
    const bool mostSignificantFirst = bytes[0] == 1;
    const auto number = [&](std::uint64_t at, int width) { // at + width <= size
        std::uint64_t value = 0;
        for (int i = 0; i < width; ++i) {
            const std::uint64_t byte = bytes[at + (mostSignificantFirst ? i : width - 1 - i)];
            value = value << 8 | byte;
        }
        return value;
    };
    const auto padded = [](std::uint64_t length) { return (length + 3) / 4 * 4; };
    const std::uint64_t count = number(8, 4);
    std::uint64_t at = 12;
    for (std::uint64_t setting = 0; setting < count; ++setting) {
        // Its type, a byte, the name's length and the name padded to four, then a serial.
        if (size - at < 4) {
            return false;
        }
        const std::uint64_t type = bytes[at];
        std::uint64_t next = at + 4 + padded(number(at + 2, 2)) + 4;
        if (type == 1) { // a string: its length, then its bytes padded to four
            if (next > size || size - next < 4) {
                return false;
            }
            next += 4 + padded(number(next, 4));
        } else if (type == 0 || type == 2) { // an integer, a colour
            next += type == 0 ? 4 : 8;
        } else {
            return false;
        }
        if (next > size) {
            return false;
        }
        at = next;
    }
    return true;
}

bool DesktopSettingsReadable(xcb_connection_t* connection, int screen) {
    // A connection of its own, before Qt's exists: the program's atoms are not interned yet.
    const std::string selectionName = "_XSETTINGS_S" + std::to_string(screen);
    const std::vector<xcb_atom_t> atoms =
        InternAtoms(connection, {selectionName, "_XSETTINGS_SETTINGS"});
    const auto owner = Own(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atoms[0]), nullptr));
    if (owner == nullptr || owner->owner == XCB_WINDOW_NONE) {
        return true; // no settings manager
    }
    return SettingsOfWindowReadable(connection, owner->owner, atoms[1]);
}

void KeepMalformedSettingsFromQt() {
    static SettingsGuard guard; // for the program's run, its one X connection's
    QCoreApplication::instance()->installNativeEventFilter(&guard);
}

} // namespace rental::windows::x11
