// The pieces under the windows: twips, the platform choice and the clerk's failure messages.

#include "arith/invoice.h"
#include "windows/desktop/launch_token.h"
#include "windows/desktop/platform_choice.h"
#include "windows/desktop/single_counter.h"
#include "windows/desktop/x11_settings.h"
#include "windows/forms/window_builder.h"

#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QtTest>
#include <stdexcept>

#ifndef Q_MOC_RUN // moc cannot parse the <concepts> the arithmetic's headers pull in
#include "windows/forms/failure_message.h"
#endif

using namespace rental::windows;

using rental::ConversionFailure;
using rental::Figure;
using rental::InvoiceFailure;
using rental::Step;

namespace {

// A startup id of the given size in bytes, ending with the given part.
QByteArray IdOfSize(qsizetype size, const QByteArray& ending) {
    // Pads the front with 'x' so the whole id is exactly size bytes; with LaunchTokenLimit and
    // "_TIME4711", that is LaunchTokenLimit − 9 x's followed by the nine-byte ending.
    return QByteArray(size - ending.size(), 'x') + ending;
}

} // namespace

// Registers the three enums with the meta-type system, which QTest data columns and QFETCH need in
// order to carry them.
Q_DECLARE_METATYPE(rental::Figure)
Q_DECLARE_METATYPE(rental::Step)
Q_DECLARE_METATYPE(rental::ConversionFailure::Kind)

class WindowSupportTest : public QObject {
    Q_OBJECT

private slots:
    // Fifteen twips make a pixel at 96 DPI; 1613 twips at 96 DPI are 107.53 pixels, rounded to
    // 108, and the client's 6330 twips are exactly 422 pixels at 96 DPI and 844 at 192.
    void pixelsFromTwips_data() {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("pixels");
        QTest::newRow("15 twips are a pixel at 96 DPI") << 15 << 96 << 1;
        QTest::newRow("an inch at 96 DPI") << 1440 << 96 << 96;
        QTest::newRow("an inch at 144 DPI") << 1440 << 144 << 144;
        QTest::newRow("Label3's top rounds up") << 1613 << 96 << 108;
        QTest::newRow("Label7's top rounds down") << 2919 << 96 << 195;
        QTest::newRow("client width at 96 DPI") << 6330 << 96 << 422;
        QTest::newRow("client width at 192 DPI") << 6330 << 192 << 844;
        QTest::newRow("half a pixel rounds away from zero") << 1613 << 120 << 134;
        QTest::newRow("zero") << 0 << 96 << 0;
        QTest::newRow("negative") << -15 << 96 << -1;
    }
    // Checks the program's own conversion, which ExpectedRect in the layout test reproduces
    // independently.
    void pixelsFromTwips() {
        QFETCH(int, twips);
        QFETCH(int, dpi);
        QFETCH(int, pixels);
        QCOMPARE(PixelsFromTwips(twips, dpi), pixels);
    }

    // Neighbouring boxes share their edge whatever the rounding.
    void rectEdgesMeet() {
        // At 120 DPI the shared edge at 1613 + 495 = 2108 twips falls at 175.67 pixels, where
        // rounding a top and a height separately could leave a one-row gap or overlap; the upper
        // box must end exactly one row above the row where the lower box begins.
        const QRect upper = PixelRectFromTwips(240, 1613, 1215, 495, 120);
        const QRect lower = PixelRectFromTwips(240, 1613 + 495, 1215, 495, 120);
        QCOMPARE(upper.bottom() + 1, lower.top());
        // At 96 DPI this is txtCustomerName: a left of 1800 and a top of 960 twips give 120 and
        // 64, and the far edges at 6135 and 1335 twips give 409 and 89, so the box is 289 by 25
        // pixels.
        QCOMPARE(PixelRectFromTwips(1800, 960, 4335, 375, 96), QRect(120, 64, 289, 25));
    }

    // The factor a window is laid out smaller by: 1 where it fits, otherwise the one at which
    // its client fills the room on the tighter axis; the customer window's 6330x6930 twips.
    void shrinkFactor_data() {
        // The client is 422 by 462 pixels at 96 DPI. With 681 by 370 of room the height is the
        // tighter axis, 370 / 462 ≈ 0.80, and the width becomes 338; with 396 by 1020 the width is
        // the tighter axis, 396 / 422 ≈ 0.94, and the height becomes 433.5, rounded to 434. An
        // invalid QSize, meaning unknown room, leaves the factor at 1.
        QTest::addColumn<QSize>("room");
        QTest::addColumn<double>("shrink");
        QTest::addColumn<QSize>("client");
        QTest::newRow("ample room") << QSize(1278, 997) << 1.0 << QSize(422, 462);
        QTest::newRow("exactly the room") << QSize(422, 462) << 1.0 << QSize(422, 462);
        QTest::newRow("unknown room") << QSize() << 1.0 << QSize(422, 462);
        QTest::newRow("1366x768 at scale 2: the height decides")
            << QSize(681, 370) << 370.0 / 462 << QSize(338, 370);
        QTest::newRow("a narrow screen: the width decides")
            << QSize(396, 1020) << 396.0 / 422 << QSize(396, 434);
        QTest::newRow("no room at all: the smallest factor")
            << QSize(10, 10) << SmallestShrink << QSize(106, 116);
    }
    void shrinkFactor() {
        QFETCH(QSize, room);
        QFETCH(double, shrink);
        QFETCH(QSize, client);
        // The factor is computed for the customer window's client in twips at 96 DPI, then fed
        // back into the three-argument PixelsFromTwips to check the client size it yields.
        const double factor = ShrinkFactor(QSize(6330, 6930), 96, room);
        // QCOMPARE on doubles is fuzzy, so the quotient written in the table need not match the
        // result bit for bit.
        QCOMPARE(factor, shrink);
        QCOMPARE(QSize(PixelsFromTwips(6330, 96, factor), PixelsFromTwips(6930, 96, factor)),
                 client);
    }

    // A mistyped or mismatched name fails where the window is built.
    void controlsAreFoundByNameAndKind() {
        // The label is parented to the window, so both are destroyed along with the
        // stack-allocated window at the end of the test.
        QWidget window;
        auto* label = new QLabel(&window);
        label->setObjectName(QStringLiteral("Label1"));
        // ControlOf matches by object name and by kind: a base class such as QWidget also finds
        // the label, but a misspelt name or a kind the control does not have throws
        // std::logic_error.
        QCOMPARE(ControlOf<QLabel>(window, "Label1"), label);
        QCOMPARE(ControlOf<QWidget>(window, "Label1"), label);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, ControlOf<QLabel>(window, "Lable1"));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, ControlOf<QPushButton>(window, "Label1"));
    }

    // X where an X server answers, on a Wayland session too; Wayland where only a compositor
    // does; nothing where neither answers; the user's choice stands.
    void platformFor_data() {
        // An empty chosen means the user made no choice. Without a choice, an answering X server
        // wins even on a Wayland session, and malformed X settings rule X out, leaving Wayland if
        // it answers and none otherwise.
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<bool>("x11Answers");
        QTest::addColumn<bool>("waylandAnswers");
        QTest::addColumn<QByteArray>("platform"); // "none": no display answers
        QTest::addColumn<bool>("settingsReadable");
        // clang-format off
        QTest::newRow("X11 desktop")                    << QByteArray() << true << false << QByteArray("xcb") << true;
        QTest::newRow("Wayland session with XWayland")  << QByteArray() << true << true << QByteArray("xcb") << true;
        QTest::newRow("Wayland without an X server")    << QByteArray() << false << true << QByteArray("wayland") << true;
        QTest::newRow("no display")                     << QByteArray() << false << false << QByteArray("none") << true;
        QTest::newRow("X11 with malformed settings")    << QByteArray() << true << false << QByteArray("none") << false;
        QTest::newRow("XWayland with malformed settings") << QByteArray() << true << true << QByteArray("wayland") << false;
        // In these rows a user's choice is never exchanged for another platform: the result is
        // "none" only when the choice is X11 and the X settings are malformed, even where the
        // chosen display does not answer.
        QTest::newRow("the user chose")                 << QByteArray("wayland") << true << true << QByteArray() << true;
        QTest::newRow("the user chose X11, settings malformed") << QByteArray("xcb") << true << false << QByteArray("none") << false;
        QTest::newRow("the user chose X11, no X server") << QByteArray("xcb") << false << false << QByteArray() << true;
        QTest::newRow("the user chose, nothing answers") << QByteArray("offscreen") << false << false << QByteArray() << true;
        // clang-format on
    }
    void platformFor() {
        QFETCH(QByteArray, chosen);
        QFETCH(bool, x11Answers);
        QFETCH(bool, waylandAnswers);
        QFETCH(QByteArray, platform);
        QFETCH(bool, settingsReadable);
        // The inputs are, in order, the user's choice, DISPLAY, WAYLAND_DISPLAY, whether each
        // display answers and whether the X settings could be read; the NoDisplayMessage calls
        // below take the same order.
        const auto chosenPlatform =
            PlatformFor({chosen, ":0", "wayland-0", x11Answers, waylandAnswers, settingsReadable});
        // An empty optional becomes "none", the marker the platform column uses when no display
        // answers.
        QCOMPARE(chosenPlatform.value_or("none"), platform);
    }

    // The desktop's settings as another program may write them: each setting within the bytes,
    // or Qt would read for ever with the X server grabbed.
    void settingsWellFormed_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("wellFormed");
        const QByteArray header("\0\0\0\0"
                                "\1\0\0\0",
                                8); // least significant first, serial 1
        // Copies the four bytes of n in the machine's own byte order.
        const auto count = [](quint32 n) {
            return QByteArray(reinterpret_cast<const char*>(&n), 4);
        };
        // An integer "Xft/DPI" of 98304, a string "Net/ThemeName" "Adwaita", a colour.
        const QByteArray integer = QByteArray("\0\0\7\0Xft/DPI\0"
                                              "\0\0\0\0"
                                              "\0\x80\1\0",
                                              20);
        const QByteArray string = QByteArray("\1\0\15\0Net/ThemeName\0\0\0"
                                             "\0\0\0\0"
                                             "\7\0\0\0Adwaita\0",
                                             36);
        const QByteArray colour = QByteArray("\2\0\1\0c\0\0\0"
                                             "\0\0\0\0"
                                             "\1\0\2\0\3\0\4\0",
                                             20);
        // The first byte is set to 1 to mark the other byte order; the count is zero, so its bytes
        // read the same in either order.
        QByteArray bigEndian = header + count(0);
        bigEndian[0] = 1;
        // Offset 12 skips the 8-byte header and the 4-byte count; the four bytes 24 into the
        // string setting, which the row names as its length, become 0xFFFFFFF4, and that is -12 as
        // a signed 32-bit value.
        QByteArray negativeLength = header + count(1) + string;
        negativeLength.replace(12 + 24, 4, count(0xFFFFFFF4u));
        // clang-format off
        QTest::newRow("no settings")                      << header + count(0)                        << true;
        QTest::newRow("three settings")                   << header + count(3) + integer + string + colour << true;
        QTest::newRow("most significant first")           << bigEndian                                << true;
        QTest::newRow("empty")                            << QByteArray()                             << false;
        QTest::newRow("a byte order of 2")                << QByteArray(1, '\2') + header.mid(1) + count(0) << false;
        // Two settings are announced, but only one follows.
        QTest::newRow("more settings than bytes")         << header + count(2) + integer              << false;
        // The count claims 2^32 − 1 settings, far more than the bytes that follow could hold.
        QTest::newRow("2^32-1 settings")                  << header + count(0xFFFFFFFFu) + integer    << false;
        QTest::newRow("a string's length of -12")         << negativeLength                           << false;
        // The integer setting is cut two bytes short of its 20.
        QTest::newRow("a setting cut short")              << header + count(1) + integer.left(18)     << false;
        // The integer setting's first byte, which the row names as its type, is replaced with 3, a
        // type that none of the valid rows use.
        QTest::newRow("a type of 3")                      << header + count(1) + QByteArray(1, '\3') + integer.mid(1) << false;
        // clang-format on
    }
    void settingsWellFormed() {
        QFETCH(QByteArray, bytes);
        // QTEST fetches the wellFormed column itself and compares it with the result for the raw
        // bytes.
        QTEST(x11::SettingsWellFormed({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size())}),
              "wellFormed");
    }

    // A scale factor no desktop sets counts as none.
    void scaleFactorInRange_data() {
        // 0.5 and 8 are accepted as the inclusive ends; zero, negatives, values that are too
        // large, non-numeric text, empty text, NaN, infinity, a comma decimal and a value that
        // overflows a double are all refused.
        QTest::addColumn<QByteArray>("factor");
        QTest::addColumn<bool>("inRange");
        // clang-format off
        QTest::newRow("1")             << QByteArray("1")     << true;
        QTest::newRow("1.5")           << QByteArray("1.5")   << true;
        QTest::newRow("2")             << QByteArray("2")     << true;
        QTest::newRow("the smallest")  << QByteArray("0.5")   << true;
        QTest::newRow("the largest")   << QByteArray("8")     << true;
        QTest::newRow("0")             << QByteArray("0")     << false;
        QTest::newRow("-1")            << QByteArray("-1")    << false;
        QTest::newRow("1000")          << QByteArray("1000")  << false;
        QTest::newRow("abc")           << QByteArray("abc")   << false;
        QTest::newRow("empty")         << QByteArray()        << false;
        QTest::newRow("nan")           << QByteArray("nan")   << false;
        QTest::newRow("inf")           << QByteArray("inf")   << false;
        QTest::newRow("a comma")       << QByteArray("1,5")   << false;
        QTest::newRow("beyond double") << QByteArray("1e999") << false;
        // clang-format on
    }
    void scaleFactorInRange() {
        QFETCH(QByteArray, factor);
        QTEST(ScaleFactorInRange(factor), "inRange");
    }

    // Each display variable is described as not set, as set but not answering or, for an X server
    // that answers, as having malformed settings; the program's name leads the message.
    void noDisplayMessageNamesWhatWasLookedFor() {
        QCOMPARE(NoDisplayMessage({{}, {}, {}, false, false, true}),
                 "rental-counter: no display to show the windows on (DISPLAY is not set, "
                 "WAYLAND_DISPLAY is not set)");
        QCOMPARE(NoDisplayMessage({{}, ":99", "wayland-9", false, false, true}),
                 "rental-counter: no display to show the windows on (DISPLAY=:99 does not answer, "
                 "WAYLAND_DISPLAY=wayland-9 does not answer)");
        QCOMPARE(NoDisplayMessage({{}, ":0", {}, true, false, false}),
                 "rental-counter: no display to show the windows on (DISPLAY=:0 has desktop "
                 "settings (XSETTINGS) that another program wrote malformed, WAYLAND_DISPLAY is "
                 "not set)");
    }

    // What a second start passes to the running counter, and where it finds it.
    void launchTokenTravelsAsPlatformData() {
        // The startup id and the activation token travel in platform data under the keys
        // desktop-startup-id and activation-token, and FromPlatformData must restore both fields.
        const LaunchToken both{"launcher-1-host_TIME4711", "wayland-token"};
        const QVariantMap data = both.PlatformData();
        QCOMPARE(data.value("desktop-startup-id").toString(), "launcher-1-host_TIME4711");
        QCOMPARE(data.value("activation-token").toString(), "wayland-token");
        const LaunchToken back = LaunchToken::FromPlatformData(data);
        QCOMPARE(back.startupId, both.startupId);
        QCOMPARE(back.activationToken, both.activationToken);
        QVERIFY(LaunchToken{}.PlatformData().isEmpty()); // a start from a terminal brings none
        // A bus name becomes an object path by gaining a leading slash and having each dot turned
        // into a slash.
        QCOMPARE(SingleCounter::ObjectPath("io.github.rentalcounter.RentalCounter"),
                 "/io/github/rentalcounter/RentalCounter");
    }

    // A launcher's token from another start or from any client of the session bus: one
    // longer than the limit counts as none, in bytes of UTF-8, and a usual one is as sent.
    void launchTokenBeyondTheLimitIsNone_data() {
        // Rows test exactly at LaunchTokenLimit and one byte over it; é is two bytes in UTF-8, so
        // LaunchTokenLimit / 2 + 1 of them make at least LaunchTokenLimit + 1 bytes.
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("kept");
        QTest::newRow("a launcher's id") << "launcher-1-host_TIME4711" << true;
        QTest::newRow("at the limit") << QString(LaunchTokenLimit, 'x') << true;
        QTest::newRow("a byte too long") << QString(LaunchTokenLimit + 1, 'x') << false;
        QTest::newRow("a mebibyte") << QString(1 << 20, 'x') << false;
        // Fewer characters than the limit, but more bytes.
        QTest::newRow("two-byte characters")
            << QString(LaunchTokenLimit / 2 + 1, u'\u00E9') << false;
    }
    void launchTokenBeyondTheLimitIsNone() {
        QFETCH(QString, token);
        QFETCH(bool, kept);
        // A kept token is expected back as its UTF-8 bytes, and a refused one as an empty array.
        const QByteArray expected = kept ? token.toUtf8() : QByteArray();

        // Both keys carry the same token, so one row checks both fields.
        const LaunchToken fromBus = LaunchToken::FromPlatformData(
            {{"desktop-startup-id", token}, {"activation-token", token}});
        QCOMPARE(fromBus.startupId, expected);
        QCOMPARE(fromBus.activationToken, expected);

        // From the environment an id that is too long is also taken away from Qt, which would
        // send it on at the first show.
        qputenv("DESKTOP_STARTUP_ID", token.toUtf8());
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
        // Reads both variables set just above.
        const LaunchToken fromEnvironment = LaunchToken::FromEnvironment();
        QCOMPARE(fromEnvironment.startupId, expected);
        QCOMPARE(fromEnvironment.activationToken, expected);
        // Each variable stays set exactly when its token was kept.
        QCOMPARE(qEnvironmentVariableIsSet("DESKTOP_STARTUP_ID"), kept);
        QCOMPARE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"), kept);
        // Both variables are removed, so the next row and later tests start without them.
        qunsetenv("DESKTOP_STARTUP_ID");
        qunsetenv("XDG_ACTIVATION_TOKEN");
    }

    // The time is the decimal number after the last _TIME and must fit in 32 unsigned bits, so
    // 4294967295 is accepted and 4294967296 refused; zero in any spelling, a missing number, no
    // _TIME at all and an id over LaunchTokenLimit bytes all give none.
    void userTimeOfStartupId_data() {
        QTest::addColumn<QByteArray>("startupId");
        QTest::addColumn<qint64>("time"); // -1: none
        QTest::newRow("a launcher's id") << QByteArray("kwin-1234-host-0_TIME4711") << 4711LL;
        QTest::newRow("the time alone") << QByteArray("_TIME99") << 99LL;
        QTest::newRow("the last _TIME counts") << QByteArray("a_TIME1_TIME2") << 2LL;
        QTest::newRow("the largest time") << QByteArray("x_TIME4294967295") << 4294967295LL;
        QTest::newRow("no time") << QByteArray("launcher-1234") << -1LL;
        QTest::newRow("no number") << QByteArray("x_TIMEsoon") << -1LL;
        QTest::newRow("beyond 32 bits") << QByteArray("x_TIME4294967296") << -1LL;
        QTest::newRow("empty") << QByteArray() << -1LL;
        // 0 is the window-manager protocols' "no time", never a moment of the user's.
        QTest::newRow("_TIME0") << QByteArray("launcher-1234_TIME0") << -1LL;
        QTest::newRow("_TIME0 alone") << QByteArray("_TIME0") << -1LL;
        QTest::newRow("_TIME00") << QByteArray("x_TIME00") << -1LL;
        // No launcher's id is that long: the time at its end does not count.
        QTest::newRow("at the limit") << IdOfSize(LaunchTokenLimit, "_TIME4711") << 4711LL;
        QTest::newRow("a byte too long") << IdOfSize(LaunchTokenLimit + 1, "_TIME4711") << -1LL;
        QTest::newRow("a mebibyte") << IdOfSize(1 << 20, "_TIME4711") << -1LL;
    }
    void userTimeOfStartupId() {
        QFETCH(QByteArray, startupId);
        QFETCH(qint64, time);
        const auto found = UserTimeOfStartupId(startupId);
        // An empty result maps to -1, the column's marker for none.
        QCOMPARE(found ? qint64(*found) : -1LL, time);
    }

    // Each row pairs a failure's kind, step and figure with the text that figure showed and the
    // message the clerk should read; an overflow message quotes the largest amount, and a total
    // showing no text while recording gives the message that nothing has been calculated yet.
    void failureMessage_data() {
        QTest::addColumn<ConversionFailure::Kind>("kind");
        QTest::addColumn<Step>("step");
        QTest::addColumn<Figure>("figure");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        const auto mismatch = ConversionFailure::Kind::TypeMismatch;
        const auto overflow = ConversionFailure::Kind::Overflow;
        QTest::newRow("days not a number")
            << mismatch << Step::Calculate << Figure::DaysRented << "three"
            << "Days rented is not a number. Type the number of days, for example 3.";
        QTest::newRow("nothing calculated yet")
            << mismatch << Step::Record << Figure::TotalRentalCharge << ""
            << "There is no calculated invoice to record yet. Press Calculate first.";
        QTest::newRow("a charge that is not an amount")
            << mismatch << Step::Record << Figure::DailyCharge << "abc"
            << "The daily charge shown, \"abc\", is not an amount. Press Calculate to work out "
               "the invoice again.";
        QTest::newRow("a charge too large to record")
            << overflow << Step::Record << Figure::MileageCharge << "1E+15"
            << "The mileage charge is too large: the largest amount that can be recorded is "
               "922337203685477.5807. Check the days rented and the odometer readings, then "
               "press Calculate again.";
        QTest::newRow("an income total too large")
            << overflow << Step::Record << Figure::RentalIncome << ""
            << "The total rental income would go beyond the largest amount that can be kept "
               "(922337203685477.5807), so this invoice was not recorded. Check its figures and "
               "press Calculate again.";
    }
    void failureMessage() {
        QFETCH(ConversionFailure::Kind, kind);
        QFETCH(Step, step);
        QFETCH(Figure, figure);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        // InvoiceFailure is built from the row's kind, step and figure, with DaysRented as its
        // last figure, and shown is passed as the figure's displayed text.
        QCOMPARE(FailureMessage(InvoiceFailure(kind, step, figure, Figure::DaysRented), shown),
                 message);
    }

    // A refused reading is quoted as typed, but short, as plain words, and unable to reorder the
    // message: isolated, with every direction control it opens closed inside and a stray closer
    // dropped.
    void readingIsQuotedHarmlessly_data() {
        // For U+202E 12abc U+2069 U+2066, the override and the isolate it opens are kept and the
        // stray U+2069 is dropped; at the end the open controls are closed innermost first, U+2069
        // for the isolate and then U+202C for the override.
        QTest::addColumn<Figure>("figure");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("as typed") << Figure::BeginningReading << "12,000"
                                  << "12,000";
        QTest::newRow("markup stays text") << Figure::EndingReading << "<b>12</b>"
                                           << "<b>12</b>";
        QTest::newRow("an override closed") << Figure::EndingReading << "\u202E12abc\u2069\u2066"
                                            << "\u202E12abc\u2066\u2069\u202C";
        // The 100000-character paste is cut to its first 40 characters plus an ellipsis.
        QTest::newRow("a long paste cut")
            << Figure::BeginningReading << QString(100000, 'x') << QString(40, 'x') + "\u2026";
        // Each of the two characters beyond the Basic Multilingual Plane takes two UTF-16 units,
        // so the text is 43 units long; a cut at 40 units would split a surrogate pair, so only
        // the 39 x's stay before the ellipsis.
        QTest::newRow("no half a character")
            << Figure::BeginningReading << QString(39, 'x') + "\U0001D7CE\U0001D7CE"
            << QString(39, 'x') + "\u2026";
    }
    void readingIsQuotedHarmlessly() {
        QFETCH(Figure, figure);
        QFETCH(QString, typed);
        QFETCH(QString, quoted);
        // Only the two reading figures are used, so any figure other than BeginningReading is the
        // ending reading.
        const QString which = figure == Figure::BeginningReading ? "beginning" : "ending";
        // The message itself wraps the quoted reading in U+2066 and U+2069, so whatever the quote
        // holds stays isolated from the sentence around it.
        QCOMPARE(FailureMessage(InvoiceFailure(ConversionFailure::Kind::TypeMismatch,
                                               Step::Calculate, figure, figure),
                                typed),
                 QStringLiteral("The odometer %1 reading \"\u2066%2\u2069\" is not a plain "
                                "number. Type the reading in digits only, for example 12000.")
                     .arg(which, quoted));
    }

    // Days typed with the other decimal separator: the message says this desktop's.
    void daysHintSaysTheDesktopsSeparator_data() {
        // A point or comma that is not this desktop's decimal separator gets a hint that spells
        // two and a half with the desktop's separator, and both are hinted where the separator is
        // U+066B; words, or the desktop's own separator used twice, get no hint, while a trailing
        // CR LF from a pasted cell still gets the hint.
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("hint");
        QTest::newRow("a point where decimals are commas") << ","
                                                           << "."
                                                           << "2.5"
                                                           << " For two and a half days type 2,5.";
        QTest::newRow("a comma where decimals are points") << "."
                                                           << ","
                                                           << "2,5"
                                                           << " For two and a half days type 2.5.";
        QTest::newRow("a point beside a narrow space") << ","
                                                       << "\u202F"
                                                       << "2.5"
                                                       << " For two and a half days type 2,5.";
        QTest::newRow("words") << ","
                               << "."
                               << "zwei"
                               << "";
        QTest::newRow("its own separator, too large") << ","
                                                      << "."
                                                      << "2,5,5"
                                                      << "";
        QTest::newRow("a point where decimals are Arabic") << "\u066B"
                                                           << "\u066C"
                                                           << "2.5"
                                                           << " For two and a half days type "
                                                              "2\u066B5.";
        QTest::newRow("a comma where decimals are Arabic") << "\u066B"
                                                           << "\u066C"
                                                           << "2,5"
                                                           << " For two and a half days type "
                                                              "2\u066B5.";
        QTest::newRow("a cell of a point") << ","
                                           << "\u202F"
                                           << "2.5\r\n"
                                           << " For two and a half days type 2,5.";
    }
    void daysHintSaysTheDesktopsSeparator() {
        QFETCH(QString, decimal);
        QFETCH(QString, group);
        QFETCH(QString, days);
        QFETCH(QString, hint);
        // The separators come from the row rather than the system locale, so each row fixes its
        // own desktop.
        const rental::NumberFormat format{decimal.toStdString(), group.toStdString(), {3}};
        // When there is a hint, it is appended after the usual days message, carrying its own
        // leading space.
        QCOMPARE(
            FailureMessage(InvoiceFailure(ConversionFailure::Kind::TypeMismatch, Step::Calculate,
                                          Figure::DaysRented, Figure::DaysRented),
                           days, format),
            "Days rented is not a number. Type the number of days, for example 3." + hint);
    }

    // A refused reading typed with this desktop's decimal separator is told to take a point,
    // where the reading with a point would be read.
    void readingHintSaysThePoint_data() {
        // A fraction written with this desktop's comma or with U+066B is hinted with the point
        // form 12000.5, even from a cell ending in a newline; there is no hint where the desktop
        // already uses points, or where the text has two commas, could look grouped or contains
        // letters.
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("hint");
        // The hint isolates the suggested reading with U+2066 and U+2069, just as the quoted
        // reading is isolated.
        const QString point = " Readings take a point for a fraction: type \u2066%1\u2069.";
        // clang-format off
        QTest::newRow("a comma fraction")           << ","      << "."      << "12000,5"   << point.arg("12000.5");
        QTest::newRow("an Arabic fraction")         << "\u066B" << "\u066C" << "12000\u066B5" << point.arg("12000.5");
        QTest::newRow("a comma fraction in a cell") << ","      << "\u202F" << "12000,5\n" << point.arg("12000.5");
        QTest::newRow("a comma where points are")   << "."      << ","      << "12000,5"   << "";
        QTest::newRow("two commas")                 << ","      << "."      << "1,2,5"     << "";
        QTest::newRow("what would look grouped")    << ","      << "."      << "12,000"    << "";
        QTest::newRow("letters")                    << ","      << "."      << "12,5km"    << "";
        // clang-format on
    }
    void readingHintSaysThePoint() {
        QFETCH(QString, decimal);
        QFETCH(QString, group);
        QFETCH(QString, reading);
        QFETCH(QString, hint);
        const rental::NumberFormat format{decimal.toStdString(), group.toStdString(), {3}};
        // The expected quote is the reading passed through FigureOfCell, not the raw reading, so
        // the row ending in a newline is quoted in whatever form that function gives.
        const QString figure =
            QString::fromStdString(std::string(rental::FigureOfCell(reading.toStdString())));
        QCOMPARE(
            FailureMessage(InvoiceFailure(ConversionFailure::Kind::TypeMismatch, Step::Calculate,
                                          Figure::EndingReading, Figure::EndingReading),
                           reading, format),
            "The odometer ending reading \"\u2066" + figure +
                "\u2069\" is not a plain number. Type the reading in digits only, for "
                "example 12000." +
                hint);
    }
};

// QTEST_MAIN builds the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(WindowSupportTest)
#include "tst_window_support.moc"
