#pragma once

class QIcon;

namespace rental::windows {

/// The windows' icon: a white dollar sign on a blue square, at every embedded size.
QIcon ProgramIcon();

} // namespace rental::windows
