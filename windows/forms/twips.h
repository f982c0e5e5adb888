#pragma once

// Every position and size of the windows is kept in twips (1/1440 inch) and turned into
// pixels here, through the widget's logical DPI, so that layouts keep their proportions
// beside fonts given in points on any screen.

class QRect;

namespace rental::windows {

/// Pixels for a length in twips at the given logical DPI, rounded to the nearest pixel.
int PixelsFromTwips(int twips, int logicalDpi);

/// A rectangle in twips as pixels at the given logical DPI.
QRect PixelRectFromTwips(int left, int top, int width, int height, int logicalDpi);

} // namespace rental::windows
