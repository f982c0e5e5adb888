// The heading reads on every colour scheme: blue where blue has WCAG's 4.5:1 against the
// window, otherwise the blue of the same hue changed just enough, following a scheme change
// while the window is open.

#include "window_test_support.h"
#include "windows/controls/readable_colour.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QtTest>

namespace {

const QColor Blue(0, 0, 255);

// A scheme with this window background and text colour, in every colour group.
QPalette Scheme(const QColor& window, const QColor& text) {
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, window);
    palette.setColor(QPalette::Text, text);
    return palette;
}

// WCAG's contrast, computed here from its definition, apart from the program's.
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](int channel) {
            const double c = channel / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) +
               0.0722 * linear(colour.blue());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A plain label made like the heading, with the blue it always had: what a light scheme
// must draw.
QImage PlainBlueHeading(const QLabel& heading) {
    QLabel plain(heading.parentWidget());
    plain.setFont(heading.font());
    plain.setTextFormat(heading.textFormat());
    plain.setWordWrap(heading.wordWrap());
    plain.setAlignment(heading.alignment());
    plain.setGeometry(heading.geometry());
    plain.setText(heading.text());
    QPalette palette = plain.palette();
    palette.setColor(QPalette::WindowText, Blue);
    plain.setPalette(palette);
    plain.show();
    return plain.grab().toImage();
}

} // namespace

class ReadableColourTest : public QObject {
    Q_OBJECT

private:
    QPalette lightScheme_;

private slots:
    void initTestCase() {
        RegisterFontSubstitutes();
        lightScheme_ = QApplication::palette();
    }
    void cleanup() { QApplication::setPalette(lightScheme_); }

    void contrastRatio_data() {
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black, either way round")
            << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("a colour on itself") << QColor(50, 50, 50) << QColor(50, 50, 50) << 1.0;
        // The heading on a light and on a dark window, as the clerk reported it.
        QTest::newRow("blue on white") << Blue << QColor(Qt::white) << 8.59;
        QTest::newRow("blue on #323232") << Blue << QColor(0x32, 0x32, 0x32) << 1.49;
    }
    void contrastRatio() {
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(double, ratio);
        QCOMPARE(std::round(ContrastRatio(first, second) * 100) / 100, ratio);
    }

    // Against each background: blue where it reads; otherwise a colour of blue's hue (the
    // channels' proportions kept: (t, t, 255) lighter, (0, 0, b) darker) that reads, while
    // the colour one step nearer to blue does not.
    void readableColour_data() {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QString>("expected"); // blue, lighter or darker
        QTest::newRow("white") << QColor(Qt::white) << "blue";
        QTest::newRow("Fusion's light grey") << QColor(0xef, 0xef, 0xef) << "blue";
        QTest::newRow("a grey where blue just reads") << QColor(188, 188, 188) << "blue";
        QTest::newRow("a grey where blue just misses: darker") << QColor(187, 187, 187) << "darker";
        QTest::newRow("Adwaita's dark grey") << QColor(0x32, 0x32, 0x32) << "lighter";
        QTest::newRow("black") << QColor(Qt::black) << "lighter";
        QTest::newRow("dark blue") << QColor(0, 0, 0x40) << "lighter";
        QTest::newRow("a middle grey: darker is nearer") << QColor(0x80, 0x80, 0x80) << "darker";
    }
    void readableColour() {
        QFETCH(QColor, background);
        QFETCH(QString, expected);
        const QColor readable = ReadableColour(Blue, background);
        QVERIFY2(Contrast(readable, background) >= 4.5, qPrintable(readable.name()));
        if (expected == "blue") {
            QCOMPARE(readable, Blue);
            return;
        }
        QVERIFY(Contrast(Blue, background) < 4.5);
        QColor nearer;
        if (expected == "lighter") {
            QCOMPARE(readable.red(), readable.green());
            QCOMPARE(readable.blue(), 255);
            QVERIFY(readable.red() > 0);
            nearer = QColor(readable.red() - 1, readable.green() - 1, 255);
        } else {
            QCOMPARE(readable.red(), 0);
            QCOMPARE(readable.green(), 0);
            QVERIFY(readable.blue() < 255);
            nearer = QColor(0, 0, readable.blue() + 1);
        }
        QVERIFY2(Contrast(nearer, background) < 4.5, qPrintable(nearer.name()));
        QCOMPARE(readable.hslHue(), 240);
    }

    // The heading of an open window under the scheme set while it runs, and back to the
    // light scheme afterwards.
    void headingFollowsScheme_data() {
        QTest::addColumn<QPalette>("scheme");
        QTest::addColumn<bool>("blueReads");
        QTest::newRow("light") << lightScheme_ << true;
        QTest::newRow("dark (#323232)")
            << Scheme(QColor(0x32, 0x32, 0x32), QColor(0xee, 0xee, 0xee)) << false;
        QTest::newRow("high contrast, white on black")
            << Scheme(QColor(Qt::black), QColor(Qt::white)) << false;
        QTest::newRow("high contrast, black on white")
            << Scheme(QColor(Qt::white), QColor(Qt::black)) << true;
    }
    void headingFollowsScheme() {
        QFETCH(QPalette, scheme);
        QFETCH(bool, blueReads);
        CustomerWindowFixture customer;
        QVERIFY(QTest::qWaitForWindowExposed(customer.window.get()));
        auto* heading = Child<QLabel>(*customer.window, "Label1");
        QCOMPARE(heading->palette().color(QPalette::WindowText), Blue);

        // Widgets take a new scheme from the event loop, as they do from the desktop.
        QApplication::setPalette(scheme);
        const QColor background = scheme.color(QPalette::Window);
        QTRY_COMPARE(heading->palette().color(QPalette::Window), background);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor drawn = heading->palette().color(group, QPalette::WindowText);
            QVERIFY2(Contrast(drawn, background) >= 4.5,
                     qPrintable(QStringLiteral("%1 on %2").arg(drawn.name(), background.name())));
            QCOMPARE(drawn == Blue, blueReads);
            QCOMPARE(drawn.hslHue(), 240);
        }
        // Only the heading's text colour is the program's; the rest is the scheme's.
        QCOMPARE(Child<QLabel>(*customer.window, "Label2")->palette(), QApplication::palette());

        QApplication::setPalette(lightScheme_);
        QTRY_COMPARE(heading->palette().color(QPalette::Window),
                     lightScheme_.color(QPalette::Window));
        QCOMPARE(heading->palette().color(QPalette::WindowText), Blue);
    }

    // On a light scheme the heading is drawn as it always was, pixel for pixel; also after a
    // dark scheme came and went.
    void lightHeadingUnchanged() {
        CustomerWindowFixture customer;
        QVERIFY(QTest::qWaitForWindowExposed(customer.window.get()));
        auto* heading = Child<QLabel>(*customer.window, "Label1");
        const QImage expected = PlainBlueHeading(*heading);
        QCOMPARE(heading->grab().toImage(), expected);

        const QPalette dark = Scheme(QColor(0x32, 0x32, 0x32), QColor(0xee, 0xee, 0xee));
        QApplication::setPalette(dark);
        QTRY_COMPARE(heading->palette().color(QPalette::Window), dark.color(QPalette::Window));
        QVERIFY(heading->grab().toImage() != expected); // the dark scheme was drawn
        QApplication::setPalette(lightScheme_);
        QTRY_COMPARE(heading->palette().color(QPalette::Window),
                     lightScheme_.color(QPalette::Window));
        QCOMPARE(heading->grab().toImage(), expected);
    }
};

QTEST_MAIN(ReadableColourTest)
#include "tst_readable_colour.moc"
