#pragma once

class QIcon;

/// The windows' icon: a white dollar sign on a blue square, at every embedded size.
QIcon ProgramIcon();
