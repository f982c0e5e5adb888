#include "windows/forms/twips.h"

#include <QRect>
#include <cmath>

namespace rental::windows {

namespace {
constexpr int TwipsPerInch = 1440;
}

int PixelsFromTwips(int twips, int logicalDpi, double shrink) {
    if (shrink != 1.0) {
        return static_cast<int>(
            std::round(twips * static_cast<double>(logicalDpi) * shrink / TwipsPerInch));
    }
    // Integer arithmetic rounding half away from zero, so 15 twips are exactly 1 pixel at 96 DPI.
    const long long scaled = static_cast<long long>(twips) * logicalDpi;
    const long long half = TwipsPerInch / 2;
    return static_cast<int>(scaled >= 0 ? (scaled + half) / TwipsPerInch
                                        : -((-scaled + half) / TwipsPerInch));
}

QRect PixelRectFromTwips(int left, int top, int width, int height, int logicalDpi, double shrink) {
    // Edges are converted, not sizes, so that neighbouring controls never overlap by rounding.
    const int x = PixelsFromTwips(left, logicalDpi, shrink);
    const int y = PixelsFromTwips(top, logicalDpi, shrink);
    return QRect(x, y, PixelsFromTwips(left + width, logicalDpi, shrink) - x,
                 PixelsFromTwips(top + height, logicalDpi, shrink) - y);
}

} // namespace rental::windows
