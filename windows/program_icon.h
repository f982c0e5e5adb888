#pragma once

class QIcon;

/// The windows' icon: a blue tag with a white dollar sign, drawn by the program.
QIcon ProgramIcon();
