// Windows laid out to fit their screen: where the whole frame fits, exactly as their table
// says; where it does not, smaller by one factor, every control and every font together, just
// enough that the whole frame fits the screen's available area.
//
// The offscreen screens of fit_screens.json lie side by side: "wide" (1280x1024), where the
// windows open and fit; "short" (683x384: 1366x768 at twice the scale, in Qt's logical
// pixels); "narrow" (400x1024); "tiny" (300x200).

#include "window_test_support.h"
#include "windows/forms/window_builder.h"

#include <QScreen>
#include <QWindow>
#include <QtTest>
#include <cmath>

namespace {

// What a window's layout is: its client size, and each control's place, size and font size.
struct Layout {
    QSize client;
    QHash<QString, QRect> geometry;
    QHash<QString, qreal> pointSize;
};

Layout LayoutOf(const QWidget& window) {
    Layout layout{window.size(), {}, {}};
    for (const QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!control->objectName().isEmpty()) {
            layout.geometry.insert(control->objectName(), control->geometry());
            layout.pointSize.insert(control->objectName(), control->font().pointSizeF());
        }
    }
    return layout;
}

QScreen* ScreenNamed(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name) {
            return screen;
        }
    }
    qFatal("no offscreen screen %s: is fit_screens.json the platform's configuration?",
           qPrintable(name));
}

// The factor the window is laid out at, as its font shows it: every font shrinks by it.
double ShrinkOf(const QWidget& window) {
    return window.font().pointSizeF() / ControlFont().pointSizeF();
}

// The window laid out as its table says: the layout it had where it fits.
void CheckAsTable(const QWidget& window, const Layout& table) {
    QCOMPARE(ShrinkOf(window), 1.0);
    const Layout now = LayoutOf(window);
    QCOMPARE(now.client, table.client);
    QCOMPARE(now.geometry, table.geometry);
    QCOMPARE(now.pointSize, table.pointSize);
}

// The window laid out smaller by its factor, its whole frame and every control inside the
// available area, which it fills on the tighter axis.
void CheckWithinReach(const QWidget& window, const Layout& table) {
    const double shrink = ShrinkOf(window);
    QVERIFY2(shrink > 0 && shrink < 1, qPrintable(QString::number(shrink)));
    const QRect available = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                                       .arg(frame.x())
                                                       .arg(frame.y())
                                                       .arg(frame.width())
                                                       .arg(frame.height())));
    // Just enough: a pixel less and it would not fill the area on the tighter axis.
    QVERIFY(frame.width() == available.width() || frame.height() == available.height());

    const Layout now = LayoutOf(window);
    QCOMPARE(now.geometry.keys(), table.geometry.keys());
    // Each edge is rounded once from the table's exact pixels: within a pixel of the table's
    // pixels times the factor.
    const auto near = [shrink](int shrunk, int full) {
        return std::abs(shrunk - full * shrink) < 1.0;
    };
    QVERIFY(near(now.client.width(), table.client.width()));
    QVERIFY(near(now.client.height(), table.client.height()));
    for (auto it = table.geometry.cbegin(); it != table.geometry.cend(); ++it) {
        const QString& name = it.key();
        const QRect full = it.value();
        const QRect shrunk = now.geometry.value(name);
        QVERIFY2(near(shrunk.left(), full.left()) && near(shrunk.top(), full.top()) &&
                     near(shrunk.right() + 1, full.right() + 1) &&
                     near(shrunk.bottom() + 1, full.bottom() + 1),
                 qPrintable(name));
        QVERIFY2(window.rect().contains(shrunk), qPrintable(name));
        QVERIFY2(available.contains(shrunk.translated(window.geometry().topLeft())),
                 qPrintable(name));
        QVERIFY2(qFuzzyCompare(now.pointSize.value(name), table.pointSize.value(name) * shrink),
                 qPrintable(name));
    }
}

} // namespace

class WindowFitTest : public QObject {
    Q_OBJECT

private:
    Layout customerTable_;
    Layout summaryTable_;

private slots:
    void initTestCase() {
        RegisterFontSubstitutes();
        // Where both windows open and fit: their tables' layouts.
        CustomerWindowFixture fixture;
        frmIndividualRecord& customer = *fixture.window;
        QVERIFY(QTest::qWaitForWindowExposed(&customer));
        QCOMPARE(customer.screen(), ScreenNamed("wide"));
        QCOMPARE(customer.size(), QSize(422, 462));
        QCOMPARE(ShrinkOf(customer), 1.0);
        customerTable_ = LayoutOf(customer);
        frmSummaryPage& summary = fixture.openSummary();
        QVERIFY(QTest::qWaitForWindowExposed(&summary));
        QCOMPARE(summary.size(), QSize(343, 259));
        QCOMPARE(ShrinkOf(summary), 1.0);
        summaryTable_ = LayoutOf(summary);
        CloseSummary();
    }
    void cleanup() { CloseSummary(); }

    // The customer window opened on each screen: laid out for it before it is first shown.
    void customerOpens_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("fits");
        QTest::newRow("wide: as its table") << "wide" << true;
        QTest::newRow("short: smaller, filling the height") << "short" << false;
        QTest::newRow("narrow: smaller, filling the width") << "narrow" << false;
        QTest::newRow("tiny") << "tiny" << false;
    }
    void customerOpens() {
        QFETCH(QString, screen);
        QFETCH(bool, fits);
        QScreen* target = ScreenNamed(screen);
        frmIndividualRecord customer;
        customer.move(target->geometry().topLeft() + QPoint(10, 10)); // opens on that screen
        customer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&customer));
        QCOMPARE(customer.screen(), target);
        if (fits) {
            CheckAsTable(customer, customerTable_);
        } else {
            CheckWithinReach(customer, customerTable_);
        }
    }

    // A window moved to another screen is laid out for that one, and back as its table says
    // where it fits again.
    void windowFollowsItsScreen_data() {
        QTest::addColumn<bool>("summary");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("fits");
        QTest::newRow("customer to short") << false << "short" << false;
        QTest::newRow("customer to tiny") << false << "tiny" << false;
        QTest::newRow("summary to short, where it fits") << true << "short" << true;
        QTest::newRow("summary to tiny") << true << "tiny" << false;
    }
    void windowFollowsItsScreen() {
        QFETCH(bool, summary);
        QFETCH(QString, screen);
        QFETCH(bool, fits);
        CustomerWindowFixture customer;
        QWidget* window =
            summary ? static_cast<QWidget*>(&customer.openSummary()) : customer.window.get();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const Layout& table = summary ? summaryTable_ : customerTable_;
        const QPoint opening = window->frameGeometry().topLeft();

        QScreen* target = ScreenNamed(screen);
        window->windowHandle()->setScreen(target);
        // Placed on the new screen once the window has settled there.
        QTRY_VERIFY(target->availableGeometry().contains(window->frameGeometry()));
        QCOMPARE(window->screen(), target);
        if (fits) {
            CheckAsTable(*window, table);
        } else {
            CheckWithinReach(*window, table);
        }

        window->windowHandle()->setScreen(ScreenNamed("wide"));
        QTRY_COMPARE(window->frameGeometry().topLeft(), opening);
        CheckAsTable(*window, table);
    }
};

QTEST_MAIN(WindowFitTest)
#include "tst_window_fit.moc"
