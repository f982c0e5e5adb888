#pragma once

// Every position and size of the windows is kept in twips (1/1440 inch) and turned into
// pixels here, through the widget's logical DPI, so that layouts keep their proportions
// beside fonts given in points on any screen.

class QRect;

namespace rental::windows {

/// Pixels for a length in twips at the given logical DPI, laid out smaller by shrink (1: as
/// given), rounded to the nearest pixel, half away from zero: 15 twips are 1 pixel at 96 DPI.
int PixelsFromTwips(int twips, int logicalDpi, double shrink = 1.0);

/// A rectangle in twips as pixels at the given logical DPI, laid out smaller by shrink.
QRect PixelRectFromTwips(int left, int top, int width, int height, int logicalDpi,
                         double shrink = 1.0);

} // namespace rental::windows
