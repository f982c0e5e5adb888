#pragma once

// The arithmetic's texts are UTF-8 std::strings, the windows' QStrings: this is the one way in.

#include <QString>
#include <string_view>

namespace rental::windows {

/// The UTF-8 text as the windows hold it.
inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace rental::windows
