#include "windows/forms/twips.h"

#include <QRect>
#include <cmath>

namespace rental::windows {

int PixelsFromTwips(int twips, int logicalDpi, double shrink) {
    // At shrink 1 the product is exact, and so is a half pixel: the rounding is as in integers.
    return static_cast<int>(std::round(twips * static_cast<double>(logicalDpi) * shrink / 1440));
}

QRect PixelRectFromTwips(int left, int top, int width, int height, int logicalDpi, double shrink) {
    // Edges are converted, not sizes, so that neighbouring controls never overlap by rounding.
    const int x = PixelsFromTwips(left, logicalDpi, shrink);
    const int y = PixelsFromTwips(top, logicalDpi, shrink);
    return QRect(x, y, PixelsFromTwips(left + width, logicalDpi, shrink) - x,
                 PixelsFromTwips(top + height, logicalDpi, shrink) - y);
}

} // namespace rental::windows
