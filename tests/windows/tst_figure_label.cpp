// Result and total labels: a figure that fits draws as any label does; one that does not is
// drawn shortened with "…" at its end, never cut into another number, while its text, its
// accessible name and its tooltip keep the whole figure.

#include "window_test_support.h"
#include "windows/controls/figure_label.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QtTest>

namespace {

// The labels, by window: the customer window's results, then the summary's totals.
const char* const ResultLabels[] = {"lblDailyCharge", "LblTotalMileage", "lblMileageCharge",
                                    "lblTotalRentalCharge"};
const char* const TotalLabels[] = {"lblTotalDailyRentalIncome", "lblTotalMileageIncome",
                                   "lblTotalRentalIncome"};

// The customer window's results, then the summary's totals.
QList<FigureLabel*> FigureLabels(const QWidget& customer, const QWidget& summary) {
    QList<FigureLabel*> labels;
    for (const char* name : ResultLabels) {
        labels.append(Child<FigureLabel>(customer, name));
    }
    for (const char* name : TotalLabels) {
        labels.append(Child<FigureLabel>(summary, name));
    }
    return labels;
}

// A plain label made like the figure label, beside it: what the figure label must draw.
QImage PlainLabelShowing(const FigureLabel& figure, const QString& text) {
    QLabel plain(figure.parentWidget());
    plain.setTextFormat(figure.textFormat());
    plain.setWordWrap(figure.wordWrap());
    plain.setAlignment(figure.alignment());
    plain.setGeometry(figure.geometry());
    plain.setText(text);
    plain.show();
    return plain.grab().toImage();
}

} // namespace

class FigureLabelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegisterFontSubstitutes(); }
    void cleanup() { CloseSummary(); }

    void figures_data() {
        QTest::addColumn<QString>("figure");
        QTest::addColumn<bool>("fits");
        // Clear-cut in any font of the program's size: the widest label is 81 pixels.
        QTest::newRow("a daily charge") << "117" << true;
        QTest::newRow("a negative total") << "-66" << true;
        QTest::newRow("a fraction") << "169.5" << true;
        QTest::newRow("an exponent form") << "1.17E+15" << true;
        QTest::newRow("the empty figure of Clear") << "" << true;
        QTest::newRow("fifteen digits") << "390000000000000" << false;
        QTest::newRow("a huge total with a fraction") << "780000000000994.5" << false;
        QTest::newRow("the largest amount") << "-922337203685477.5807" << false;
    }
    void figures() {
        QFETCH(QString, figure);
        QFETCH(bool, fits);
        CustomerWindowFixture customer;
        frmSummaryPage& summary = customer.openSummary();
        for (FigureLabel* label : FigureLabels(*customer.window, summary)) {
            const QString where = label->objectName();
            const qreal width = QFontMetricsF(label->font()).horizontalAdvance(figure);
            // The row's premise in the font these tests run with.
            QVERIFY2(fits ? width <= label->contentsRect().width() - 8
                          : width >= label->contentsRect().width() + 8,
                     qPrintable(where + ": the figure is not clear-cut in this font"));

            ShowFigure(*label, figure);
            QCOMPARE(label->FigureFits(), fits);
            QCOMPARE(label->text(), figure);
            QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), figure);
            QCOMPARE(label->toolTip(), fits ? QString() : figure);
            const QString drawn = fits ? figure
                                       : label->fontMetrics().elidedText(
                                             figure, Qt::ElideRight, label->contentsRect().width());
            if (!fits) {
                QVERIFY2(drawn.endsWith(QChar(0x2026)) && figure.startsWith(drawn.chopped(1)),
                         qPrintable(where + ": drawn as " + drawn));
            }
            const QImage image = label->grab().toImage();
            QVERIFY2(image == PlainLabelShowing(*label, drawn),
                     qPrintable(where + ": does not draw " + drawn));
            if (!fits) {
                // Not as a plain label draws it: cut to its first digits, another number.
                QVERIFY(image != PlainLabelShowing(*label, figure));
            }
        }
    }

    // Every result and total can be selected with the mouse and copied, whole or in part, by
    // Ctrl+C; a click gives it the focus for that, while Tab passes it by.
    void figuresAreCopied() {
        CustomerWindowFixture customer;
        customer.type("Ann", "", "7", "3", "12000", "12150");
        customer.press("cmdCalculate");
        customer.press("cmdClear");
        customer.type("Bob", "", "12", "2", "", "");
        customer.press("cmdCalculate");
        const frmSummaryPage& summary = *ShownSummary();
        for (FigureLabel* label : FigureLabels(*customer.window, summary)) {
            QGuiApplication::clipboard()->setText("before");
            label->window()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(label->window()));
            QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, label->height() / 2));
            QCOMPARE(QApplication::focusWidget(), label);
            // A drag over the whole figure, from its first character past its last.
            QTest::mousePress(label, Qt::LeftButton, {}, QPoint(0, label->height() / 4));
            QMouseEvent drag(QEvent::MouseMove, QPoint(label->width() - 1, label->height() / 4),
                             label->mapToGlobal(QPoint(label->width() - 1, label->height() / 4)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(label, &drag);
            QTest::mouseRelease(label, Qt::LeftButton, {},
                                QPoint(label->width() - 1, label->height() / 4));
            QCOMPARE(label->selectedText(), label->text());
            QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(QGuiApplication::clipboard()->text(), label->text());
            QCOMPARE(label->focusPolicy(), Qt::ClickFocus);
        }
        QCOMPARE(QGuiApplication::clipboard()->text(), "169.5"); // the rental income recorded
    }

    // A double click anywhere on a figure selects all of it, its sign and separators with it,
    // and Ctrl+C copies it.
    void doubleClickSelectsTheWholeFigure_data() {
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("clickedAfter"); // the figure's text left of the click
        QTest::newRow("after the point") << "161.5"
                                         << "161.";
        QTest::newRow("before the point") << "162.7"
                                          << "1";
        QTest::newRow("negative, on the digits") << "-66"
                                                 << "-6";
        QTest::newRow("comma separator") << "1234,56"
                                         << "1234,5";
    }
    void doubleClickSelectsTheWholeFigure() {
        QFETCH(QString, figure);
        QFETCH(QString, clickedAfter);
        CustomerWindowFixture customer;
        frmSummaryPage& summary = customer.openSummary();
        for (FigureLabel* label : FigureLabels(*customer.window, summary)) {
            ShowFigure(*label, figure);
            label->window()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(label->window()));
            const QFontMetrics metrics = label->fontMetrics();
            const QPoint at(label->contentsRect().left() + metrics.horizontalAdvance(clickedAfter) +
                                1,
                            label->height() / 2);
            QTest::mouseDClick(label, Qt::LeftButton, {}, at);
            QVERIFY2(label->selectedText() == figure,
                     qPrintable(label->objectName() + " selected " + label->selectedText()));
            QGuiApplication::clipboard()->setText("before");
            QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(QGuiApplication::clipboard()->text(), figure);
        }
    }
};

QTEST_MAIN(FigureLabelTest)
#include "tst_figure_label.moc"
