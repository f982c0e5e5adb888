#include "windows/controls/readable_colour.h"

#include <QEvent>
#include <QObject>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstddef>

namespace rental::windows {

namespace {

// An sRGB channel's value, 0 to 255, as linear light: ((c + 0.055) / 1.055) ^ 2.4 above the
// toe. Worked out by the compiler, so that the program never calls the maths library's pow,
// whose first call at start-up pulled about 200 KiB of its pages into memory.
constexpr double FifthRootOfSquare(double x) { // x ^ 0.4, for x in (0, 1]
    double root = 1.0;                         // from above, Newton's steps only come down
    for (int step = 0; step < 64; ++step) {
        const double fourth = root * root * root * root;
        root = (4.0 * root + x * x / fourth) / 5.0;
    }
    return root;
}
constexpr std::array<double, 256> LinearChannels = [] {
    std::array<double, 256> linear{};
    for (std::size_t value = 0; value < linear.size(); ++value) {
        const double channel = static_cast<double>(value) / 255.0;
        const double x = (channel + 0.055) / 1.055;
        linear[value] = channel <= 0.04045 ? channel / 12.92 : x * x * FifthRootOfSquare(x);
    }
    return linear;
}();

// The colour moved `step` of 255 steps towards white (lighter) or black (darker); every
// channel moves in proportion, so the hue stays.
QColor Shaded(const QColor& colour, int step, bool lighter) {
    const auto shade = [step, lighter](int channel) {
        const double moved =
            lighter ? channel + (255 - channel) * step / 255.0 : channel * (255 - step) / 255.0;
        return static_cast<int>(moved + 0.5); // to the nearest; never negative
    };
    return QColor(shade(colour.red()), shade(colour.green()), shade(colour.blue()));
}

// WCAG's relative luminance of an sRGB colour: 0 for black, 1 for white.
double RelativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * LinearChannels[static_cast<std::size_t>(rgb.red())] +
           0.7152 * LinearChannels[static_cast<std::size_t>(rgb.green())] +
           0.0722 * LinearChannels[static_cast<std::size_t>(rgb.blue())];
}

// Keeps a widget's text readable: its palette is set again after each change of it.
class ReadableText : public QObject {
public:
    ReadableText(QWidget& widget, const QColor& wanted)
        : QObject(&widget)
        , widget_(widget)
        , wanted_(wanted) {
        widget.installEventFilter(this);
        Update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A new scheme reaches the widget as ApplicationPaletteChange, before the widget has
        // taken its colours, then as PaletteChange, after; a parent's new palette as the latter.
        if (watched == &widget_ && event->type() == QEvent::PaletteChange) {
            Update();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Update() {
        QPalette palette = widget_.palette();
        for (const QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::WindowText,
                             ReadableColour(wanted_, palette.color(group, QPalette::Window)));
        }
        // Setting the same colours again changes nothing, and sends no further change.
        if (palette != widget_.palette()) {
            widget_.setPalette(palette);
        }
    }

    QWidget& widget_;
    const QColor wanted_;
};

} // namespace

double ContrastRatio(const QColor& first, const QColor& second) {
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ReadableColour(const QColor& wanted, const QColor& background, double minimum) {
    const QColor start = wanted.toRgb();
    QColor best = start;
    double bestContrast = ContrastRatio(start, background);
    // Step by step away from the wanted colour, lighter first: the first that reads is the
    // nearest.
    for (int step = 0; step <= 255; ++step) {
        for (const bool lighter : {true, false}) {
            const QColor shaded = Shaded(start, step, lighter);
            const double contrast = ContrastRatio(shaded, background);
            if (contrast >= minimum) {
                return shaded;
            }
            if (contrast > bestContrast) {
                best = shaded;
                bestContrast = contrast;
            }
        }
    }
    return best;
}

void KeepTextReadable(QWidget& widget, const QColor& wanted) {
    new ReadableText(widget, wanted);
}

} // namespace rental::windows
