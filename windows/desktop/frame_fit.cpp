#include "windows/desktop/frame_fit.h"

#include <QtMath>
#include <algorithm>
#include <cstdlib>
#include <optional>

namespace rental::windows {

namespace {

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
// the frame's wanted place with the whole frame inside the area; where none does, the nearest
// that keeps the frame's near edge inside.
int FittedClientCoordinate(const Axis& axis, int wantedFrame, int clientLength) {
    const int lowest = axis.areaStart + axis.frameNear;
    const int highest = axis.areaStart + axis.areaLength - axis.frameFar - clientLength;
    const bool fits = highest >= lowest;
    const int wanted = wantedFrame + axis.frameNear;
    const int target = fits ? std::clamp(wanted, lowest, highest) : lowest;

    // Only some device coordinates can be reached: try the logical ones around the target.
    const int guess = axis.origin + qFloor((target - axis.origin) / axis.ratio);
    std::optional<int> best;
    int bestDevice = 0;
    const auto better = [&](int device) {
        const bool inside = fits ? (device >= lowest && device <= highest) : device >= lowest;
        const bool bestInside =
            fits ? (bestDevice >= lowest && bestDevice <= highest) : bestDevice >= lowest;
        if (inside != bestInside) {
            return inside;
        }
        const int distance = std::abs(device - target);
        const int bestDistance = std::abs(bestDevice - target);
        if (distance != bestDistance) {
            return distance < bestDistance;
        }
        return device > bestDevice; // a tie: the frame no further up or left than wanted
    };
    for (int logical = guess - 2; logical <= guess + 2; ++logical) {
        const int device = DeviceCoordinate(logical, axis.origin, axis.ratio);
        if (!best || better(device)) {
            best = logical;
            bestDevice = device;
        }
    }
    if (!fits || bestDevice >= lowest) {
        return *best;
    }
    // Nothing reachable lies inside: keep the title bar's corner in rather than the far edge.
    int logical = *best;
    while (DeviceCoordinate(logical, axis.origin, axis.ratio) < lowest) {
        ++logical;
    }
    return logical;
}

} // namespace

QPoint FittedPosition(QPoint wanted, QSize frameSize, const QRect& available) {
    // Right and bottom first, so that a window larger than the area keeps its top-left
    // corner, and so its title bar, inside it.
    const int x =
        std::max(std::min(wanted.x(), available.right() + 1 - frameSize.width()), available.left());
    const int y = std::max(std::min(wanted.y(), available.bottom() + 1 - frameSize.height()),
                           available.top());
    return {x, y};
}

int DeviceCoordinate(int logical, int origin, qreal ratio) {
    return origin + qRound((logical - origin) * ratio);
}

int DeviceLength(int logical, qreal ratio) {
    return qRound(logical * ratio);
}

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

QSize ClientRoom(const DeviceFrame& screen) {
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

QPoint FittedClientPosition(const DeviceFrame& screen, QPoint wantedFrame, QSize clientSize) {
    const Axis across{screen.available.left(), screen.available.width(), screen.frame.left(),
                      screen.frame.right(),    screen.origin.x(),        screen.ratio};
    const Axis down{screen.available.top(), screen.available.height(), screen.frame.top(),
                    screen.frame.bottom(),  screen.origin.y(),         screen.ratio};
    return {FittedClientCoordinate(across,
                                   DeviceCoordinate(wantedFrame.x(), across.origin, across.ratio),
                                   clientSize.width()),
            FittedClientCoordinate(down, DeviceCoordinate(wantedFrame.y(), down.origin, down.ratio),
                                   clientSize.height())};
}

} // namespace rental::windows
