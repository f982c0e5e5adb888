// Time and memory of recording an invoice while the summary shows a line with a pasted
// 1 MB customer name, beside the same recordings with only ordinary names on screen. Each
// recording goes through the customer window's buttons and lets Qt paint what changed; a
// second pair of benchmarks repaints the whole summary window. A long day: the Clear after
// 10 and after 10,000 recorded invoices, and a scroll from the newest line to the first and
// back, beside each other (scripts/bench-long-day.sh runs them with a screen reader's bus
// listening).

#include "window_test_support.h" // the window tests' customer window and summary helpers

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

constexpr qsizetype HugeNameSize = 1'000'000;

/// The bytes the heap has handed out and not taken back, in MB: from its arenas and, for the
/// large blocks, mapped on their own.
double HeapInUseMb() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
}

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

/// The summary with lines - 1 recorded invoices: the next Clear records the lines-th.
void FillDay(int lines) {
    for (int i = Child<PrintArea>(*ShownSummary(), "picSummary")->LineCount() + 1; i < lines; ++i) {
        Record(QStringLiteral("Bob Example"));
    }
}

/// The Clear of a day's lines-th invoice (and the next ones), typing and Calculate untimed.
void BM_ClearOfALongDay(benchmark::State& state) {
    PrintFirstLine(false); // the summary anew, its window made and its first line printed
    const double before = HeapInUseMb();
    FillDay(static_cast<int>(state.range(0)));
    state.counters["heap_growth_MB"] = HeapInUseMb() - before;
    auto* clear = Child<QPushButton>(*counter->window, "cmdClear");
    for (auto _ : state) {
        state.PauseTiming();
        counter->window->activateWindow();
        counter->type(QStringLiteral("Bob Example"), QString(), QStringLiteral("7"),
                      QStringLiteral("3"), QStringLiteral("12000"), QStringLiteral("12150"));
        Child<QPushButton>(*counter->window, "cmdCalculate")->click();
        QApplication::processEvents();
        state.ResumeTiming();
        clear->click();
        QApplication::processEvents();
    }
    state.counters["lines"] =
        static_cast<double>(Child<PrintArea>(*ShownSummary(), "picSummary")->LineCount());
    // What the lines hold: about 50 UTF-16 characters each.
    state.counters["lines_MB"] =
        static_cast<double>(Child<PrintArea>(*ShownSummary(), "picSummary")->Text().size()) * 2 /
        (1024.0 * 1024.0);
}

/// A scroll of a day of lines lines: Home, then End, each painted.
void BM_ScrollALongDay(benchmark::State& state) {
    PrintFirstLine(false);
    FillDay(static_cast<int>(state.range(0)) + 1);
    auto* area = Child<PrintArea>(*ShownSummary(), "picSummary");
    area->setFocus();
    bool toTop = true;
    for (auto _ : state) {
        QTest::keyClick(area, toTop ? Qt::Key_Home : Qt::Key_End);
        area->viewport()->repaint();
        toTop = !toTop;
    }
}

BENCHMARK(BM_ClearOfALongDay)->Arg(10)->Arg(10'000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollALongDay)->Arg(10)->Arg(10'000)->Unit(benchmark::kMillisecond);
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
