#include "windows/forms/twips.h"

#include <QRect>

namespace rental::windows {

namespace {
constexpr int TwipsPerInch = 1440;
}

int PixelsFromTwips(int twips, int logicalDpi) {
    // Integer arithmetic rounding half away from zero, so 15 twips are exactly 1 pixel at 96 DPI.
    const long long scaled = static_cast<long long>(twips) * logicalDpi;
    const long long half = TwipsPerInch / 2;
    return static_cast<int>(scaled >= 0 ? (scaled + half) / TwipsPerInch
                                        : -((-scaled + half) / TwipsPerInch));
}

QRect PixelRectFromTwips(int left, int top, int width, int height, int logicalDpi) {
    // Edges are converted, not sizes, so that neighbouring controls never overlap by rounding.
    const int x = PixelsFromTwips(left, logicalDpi);
    const int y = PixelsFromTwips(top, logicalDpi);
    return QRect(x, y, PixelsFromTwips(left + width, logicalDpi) - x,
                 PixelsFromTwips(top + height, logicalDpi) - y);
}

} // namespace rental::windows
