#include "windows/desktop/placement.h"

#include <QtMath>
#include <algorithm>
#include <cstdlib>

namespace rental::windows {

namespace {

// A move put back this soon after the last put-back was the window manager's refusal of it.
constexpr std::int64_t RefusalMilliseconds = 1000;
// Refusals in a row after which the window stays where the window manager wants it.
constexpr int MostRefusedPutBacks = 3;

int DeviceCoordinate(int logical, int origin, qreal ratio) {
    return origin + qRound((logical - origin) * ratio);
}

int DeviceLength(int logical, qreal ratio) {
    return qRound(logical * ratio);
}

QPoint DevicePoint(QPoint logical, QPoint origin, qreal ratio) {
    return {DeviceCoordinate(logical.x(), origin.x(), ratio),
            DeviceCoordinate(logical.y(), origin.y(), ratio)};
}

QRect DeviceRect(const QRect& logical, QPoint origin, qreal ratio) {
    return {DevicePoint(logical.topLeft(), origin, ratio), DeviceSize(logical.size(), ratio)};
}

// The largest logical length whose device length is at most deviceLength (0 when none is).
int LargestLogicalLength(int deviceLength, qreal ratio) {
    if (deviceLength <= 0) {
        return 0;
    }
    // The estimate is off by one at most where the division is inexact; the rounding decides.
    int logical = qCeil((deviceLength + 0.5) / ratio) - 1;
    while (logical > 0 && DeviceLength(logical, ratio) > deviceLength) {
        --logical;
    }
    while (DeviceLength(logical + 1, ratio) <= deviceLength) {
        ++logical;
    }
    return logical;
}

// One axis of a window on its screen, in device pixels.
struct Axis {
    int areaStart;
    int areaLength;
    int frameNear; // the frame before the client area: the left border, the title bar
    int frameFar;  // after it: the right or bottom border
    int origin;
    qreal ratio;
};

// The logical coordinate of the client's near edge that puts it, in device pixels, nearest to
// the frame's wanted (logical) place with the whole frame inside the area; where none does,
// the nearest that keeps the frame's near edge inside.
int FittedClientCoordinate(const Axis& axis, int wantedFrame, int clientLength) {
    const int lowest = axis.areaStart + axis.frameNear;
    const int highest = axis.areaStart + axis.areaLength - axis.frameFar - clientLength;
    const bool fits = highest >= lowest;
    const int wanted = DeviceCoordinate(wantedFrame, axis.origin, axis.ratio) + axis.frameNear;
    const int target = fits ? std::clamp(wanted, lowest, highest) : lowest;
    const auto inside = [&](int device) {
        return device >= lowest && (!fits || device <= highest);
    };

    // Only some device coordinates can be reached: the logical ones around the target decide.
    const int guess = axis.origin + qFloor((target - axis.origin) / axis.ratio);
    int best = guess - 2;
    int bestDevice = DeviceCoordinate(best, axis.origin, axis.ratio);
    for (int logical = guess - 1; logical <= guess + 2; ++logical) {
        const int device = DeviceCoordinate(logical, axis.origin, axis.ratio);
        const int distance = std::abs(device - target);
        const int bestDistance = std::abs(bestDevice - target);
        // Inside first, then nearest, then (a tie) no further up or left than wanted.
        if (inside(device) != inside(bestDevice)
                ? inside(device)
                : (distance != bestDistance ? distance < bestDistance : device > bestDevice)) {
            best = logical;
            bestDevice = device;
        }
    }
    // Nothing reachable lies inside: keep the title bar's corner in rather than the far edge.
    while (DeviceCoordinate(best, axis.origin, axis.ratio) < lowest) {
        ++best;
    }
    return best;
}

// The facts' screen with the area the window may use: right of the window it is kept beside,
// where anything is left there, so that the other's frame covers no more than the window's own
// left border; the whole area otherwise.
DeviceFrame UsableScreen(const PlacementFacts& facts) {
    DeviceFrame screen = facts.screen;
    QRect& available = screen.available;
    const std::optional<QRect>& beside = facts.beside;
    if (beside && !beside->isEmpty() && beside->right() < available.right()) {
        available.setLeft(std::max(available.left(), beside->right() + 1 - screen.frame.left()));
    }
    return screen;
}

// Whether the window's client area is at the place: on the X server once mapped, where a drag
// may leave it a device pixel off any logical position, else as Qt has it.
bool IsAt(const PlacementFacts& facts, QPoint place) {
    return facts.deviceCorner
               ? *facts.deviceCorner == DevicePoint(place, facts.screen.origin, facts.screen.ratio)
               : facts.logicalCorner == place;
}

// The window back at the program's size and its place: as it is shown, or normal again.
void Restore(Placement& placement, const PlacementFacts& facts, QSize size, QPoint openingFrame) {
    placement.memory.refusedPutBacks = 0;
    if (facts.logicalSize != size) {
        placement.resizeTo = size;
    }
    const QPoint place =
        FittedClientPosition(facts, openingFrame, DeviceSize(size, facts.screen.ratio));
    if (!IsAt(facts, place)) {
        placement.moveTo = place;
    }
}

// Whether the window has the size the program asked for, as the window manager rounds it: at a
// scale such as 1.5 Qt announces resize steps of two device pixels, to which the size is
// rounded, a pixel less, which is no user's resize.
bool HasAskedSize(const PlacementFacts& facts, QSize asked) {
    const qreal ratio = facts.screen.ratio;
    const int step = std::max(1, qRound(ratio));
    const QSize device = DeviceSize(asked, ratio);
    return std::abs(facts.clientSize.width() - device.width()) < step &&
           std::abs(facts.clientSize.height() - device.height()) < step;
}

} // namespace

QSize DeviceSize(QSize logical, qreal ratio) {
    return {DeviceLength(logical.width(), ratio), DeviceLength(logical.height(), ratio)};
}

bool FrameFitsScreen(const QMarginsF& frame, QSize screen) {
    return std::min({frame.left(), frame.top(), frame.right(), frame.bottom()}) >= 0 &&
           std::max(frame.left(), frame.right()) <= screen.width() &&
           std::max(frame.top(), frame.bottom()) <= screen.height();
}

std::optional<QMargins> TrustedFrame(const FrameSources& sources, QSize screenSize) {
    if (sources.announced) {
        return sources.announced;
    }
    // Qt's, fitting the screen, still fits it rounded to whole pixels.
    const std::optional<QMargins> frame =
        FrameFitsScreen(sources.qt, screenSize) ? sources.qt.toMargins() : sources.windowTree();
    if (!frame || !FrameFitsScreen(*frame, screenSize)) {
        return std::nullopt;
    }
    if (frame->isNull() && sources.anotherWindow) {
        return sources.anotherWindow().value_or(*frame);
    }
    return frame;
}

QRect AvailableArea(const std::optional<QRect>& workArea, bool severalScreens, const QRect& screen,
                    const QRect& screenAvailable, qreal ratio) {
    const QPoint origin = screen.topLeft();
    if (!workArea) {
        return DeviceRect(screenAvailable, origin, ratio);
    }
    return severalScreens ? *workArea & DeviceRect(screen, origin, ratio) : *workArea;
}

QSize ClientRoom(const PlacementFacts& facts) {
    const DeviceFrame screen = UsableScreen(facts);
    if (screen.available.isEmpty()) {
        return {};
    }
    // Reachable device coordinates lie at most ceil(ratio) apart: that many in a row hold one.
    const int play = qCeil(screen.ratio - 1e-6) - 1;
    const int width = screen.available.width() - screen.frame.left() - screen.frame.right() - play;
    const int height =
        screen.available.height() - screen.frame.top() - screen.frame.bottom() - play;
    return {LargestLogicalLength(width, screen.ratio), LargestLogicalLength(height, screen.ratio)};
}

QPoint FittedClientPosition(const PlacementFacts& facts, QPoint openingFrame, QSize clientSize) {
    const DeviceFrame screen = UsableScreen(facts);
    const Axis across{screen.available.left(), screen.available.width(), screen.frame.left(),
                      screen.frame.right(),    screen.origin.x(),        screen.ratio};
    const Axis down{screen.available.top(), screen.available.height(), screen.frame.top(),
                    screen.frame.bottom(),  screen.origin.y(),         screen.ratio};
    return {FittedClientCoordinate(across, openingFrame.x(), clientSize.width()),
            FittedClientCoordinate(down, openingFrame.y(), clientSize.height())};
}

Placement PlaceOnShow(const PlacementFacts& facts, const PlacementMemory& memory,
                      QPoint openingFrame) {
    Placement placement;
    placement.memory = memory;
    if (!facts.normalState) {
        return placement; // the window manager's to place
    }
    placement.memory.normalSize = memory.askedSize;
    // Not mapped yet: its size is the one Qt will ask for.
    Restore(placement, facts, memory.askedSize, openingFrame);
    return placement;
}

Placement PlaceOnLayout(const PlacementMemory& memory, QSize clientSize, QSize presentSize,
                        bool normalState) {
    Placement placement;
    placement.memory = memory;
    placement.memory.askedSize = clientSize;
    placement.memory.normalSize = clientSize;
    if (normalState && presentSize != clientSize) {
        placement.resizeTo = clientSize;
    }
    return placement;
}

Placement PlaceOnSettle(const PlacementFacts& facts, const PlacementMemory& memory,
                        QPoint openingFrame, std::int64_t now) {
    Placement placement;
    placement.memory = memory;
    PlacementMemory& next = placement.memory;
    if (facts.buttonHeld) {
        placement.waitForDrag = true; // the move has not ended
        return placement;
    }
    if (!facts.normalState) {
        next.leftNormalState = true; // the window manager's to place until it is normal again
        return placement;
    }
    if (memory.leftNormalState) {
        // Back from maximized, minimized or full screen: as it was before.
        next.leftNormalState = false;
        Restore(placement, facts, memory.normalSize, openingFrame);
        return placement;
    }
    if (facts.logicalSize != memory.normalSize) {
        next.normalSize = facts.logicalSize;
        if (!HasAskedSize(facts, memory.askedSize)) {
            return placement; // resized by the user: a resize is no move
        }
    }
    const QPoint place = FittedClientPosition(facts, openingFrame, facts.clientSize);
    if (IsAt(facts, place)) {
        return placement;
    }
    const bool refused = memory.lastPutBack && now - *memory.lastPutBack < RefusalMilliseconds;
    next.refusedPutBacks = refused ? memory.refusedPutBacks + 1 : 0;
    if (next.refusedPutBacks >= MostRefusedPutBacks) {
        return placement; // left where the window manager wants it
    }
    next.lastPutBack = now;
    placement.moveTo = place;
    return placement;
}

} // namespace rental::windows
