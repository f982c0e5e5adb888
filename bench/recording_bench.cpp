// Time and memory of recording an invoice while the summary shows a line with a pasted
// 1 MB customer name, beside the same recordings with only ordinary names on screen. Each
// recording goes through the customer window's buttons and lets Qt paint what changed; a
// second pair of benchmarks repaints the whole summary window.

#include "windows/customer_information_window.h"
#include "windows/fonts.h"
#include "windows/rental_summary_window.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr qsizetype HugeNameSize = 1'000'000;

/// The resident and peak memory of this process in MB, from /proc/self/status.
double MemoryMb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toDouble() /
                   1024.0;
        }
    }
    return 0;
}

QString HugeName() {
    QString name;
    name.reserve(HugeNameSize);
    while (name.size() < HugeNameSize) {
        name += QStringLiteral("Ann Example ");
    }
    name.truncate(HugeNameSize);
    return name;
}

/// The program's customer window, typed into and pressed as a clerk would.
class Counter {
public:
    Counter() { window_->show(); }

    void Record(const QString& name) {
        window_->activateWindow(); // the clerk comes back to type the next rental
        Field("txtCustomerName")->setText(name);
        Field("txtCarNumber")->setText(QStringLiteral("7"));
        Field("txtDaysRented")->setText(QStringLiteral("3"));
        Field("txtOdometerStart")->setText(QStringLiteral("12000"));
        Field("txtOdometerEnd")->setText(QStringLiteral("12150"));
        Button("cmdCalculate")->click();
        Button("cmdClear")->click();
        QApplication::processEvents(); // paints what the recording changed
    }

    /// A summary with nothing on it yet (closed and made anew by the next recording).
    static void CloseSummary() {
        if (frmSummaryPage* summary = frmSummaryPage::Existing()) {
            summary->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

private:
    QLineEdit* Field(const char* name) const {
        return window_->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    QPushButton* Button(const char* name) const {
        return window_->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    std::unique_ptr<frmIndividualRecord> window_ = std::make_unique<frmIndividualRecord>();
};

Counter* counter = nullptr;

/// The summary's first line: the 1 MB name when hugeName, else an ordinary one.
void PrintFirstLine(bool hugeName) {
    Counter::CloseSummary();
    counter->Record(hugeName ? HugeName() : QStringLiteral("Ann"));
}

void BM_RecordingBeside(benchmark::State& state) {
    PrintFirstLine(state.range(0) != 0);
    const double before = MemoryMb("VmRSS:");
    for (auto _ : state) {
        counter->Record(QStringLiteral("Bob"));
    }
    state.counters["rss_MB"] = MemoryMb("VmRSS:");
    state.counters["rss_growth_MB"] = MemoryMb("VmRSS:") - before;
    state.counters["peak_MB"] = MemoryMb("VmHWM:");
    state.SetLabel(state.range(0) != 0 ? "1 MB name on screen" : "ordinary names");
}

void BM_RepaintSummary(benchmark::State& state) {
    PrintFirstLine(state.range(0) != 0);
    frmSummaryPage* summary = frmSummaryPage::Existing();
    for (auto _ : state) {
        summary->repaint();
    }
    state.counters["rss_MB"] = MemoryMb("VmRSS:");
    state.SetLabel(state.range(0) != 0 ? "1 MB name on screen" : "ordinary names");
}

BENCHMARK(BM_RecordingBeside)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintSummary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    RegisterFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    Counter theCounter;
    counter = &theCounter;
    benchmark::RunSpecifiedBenchmarks();
    Counter::CloseSummary();
    benchmark::Shutdown();
    return 0;
}
