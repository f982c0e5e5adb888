// Time and memory of recording an invoice while the summary shows a line with a pasted
// 1 MB customer name, beside the same recordings with only ordinary names on screen. Each
// recording goes through the customer window's buttons and lets Qt paint what changed; a
// second pair of benchmarks repaints the whole summary window.

#include "window_test_support.h" // the window tests' customer window and summary helpers

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>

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

CustomerWindowFixture* counter = nullptr;

/// One recording through the customer window's buttons, as a clerk makes it; Qt then paints
/// what it changed.
void Record(const QString& name) {
    counter->window->activateWindow(); // the clerk comes back to type the next rental
    counter->type(name, QString(), QStringLiteral("7"), QStringLiteral("3"),
                  QStringLiteral("12000"), QStringLiteral("12150"));
    // Clicked, not pressed with the mouse: a mouse press also moves the focus, which is not
    // what is measured here.
    Child<QPushButton>(*counter->window, "cmdCalculate")->click();
    Child<QPushButton>(*counter->window, "cmdClear")->click();
    QApplication::processEvents();
}

/// The summary's first line: the 1 MB name when hugeName, else an ordinary one.
void PrintFirstLine(bool hugeName) {
    CloseSummary(); // the next recording prints into it anew
    QApplication::processEvents();
    Record(hugeName ? HugeName() : QStringLiteral("Ann"));
}

void BM_RecordingBeside(benchmark::State& state) {
    PrintFirstLine(state.range(0) != 0);
    const double before = MemoryMb("VmRSS:");
    for (auto _ : state) {
        Record(QStringLiteral("Bob"));
    }
    state.counters["rss_MB"] = MemoryMb("VmRSS:");
    state.counters["rss_growth_MB"] = MemoryMb("VmRSS:") - before;
    state.counters["peak_MB"] = MemoryMb("VmHWM:");
    state.SetLabel(state.range(0) != 0 ? "1 MB name on screen" : "ordinary names");
}

void BM_RepaintSummary(benchmark::State& state) {
    PrintFirstLine(state.range(0) != 0);
    frmSummaryPage* summary = ShownSummary();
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
    {
        CustomerWindowFixture theCounter; // closes the summary when it goes
        counter = &theCounter;
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
