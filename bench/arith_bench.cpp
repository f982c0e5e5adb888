// Nanoseconds per call of each conversion, the invoice and the ledger, beside
// std::from_chars / std::to_chars on the same inputs, so the ratios come from one run. The
// figures are bounds, not a race (scripts/bench-ratios.py checks them): a short text reads in
// at most 5 times what std::from_chars takes, a pasted megabyte within a frame (16 ms).

#include "arith/conversions.h"
#include "arith/invoice.h"
#include "arith/ledger.h"

#include <benchmark/benchmark.h>
#include <charconv>
#include <string>

namespace {

// The one format every reader and writer below is given, so their figures differ only by the code
// they time.
const rental::NumberFormat kFormat{".", ","};

// The baseline reader: its result is not checked, and DoNotOptimize keeps the parsed value from
// being dropped as unused.
void BM_from_chars(benchmark::State& state, std::string text) {
    for (auto _ : state) {
        double value;
        std::from_chars(text.data(), text.data() + text.size(), value);
        benchmark::DoNotOptimize(value);
    }
}

// The same text read through the strict way, each call scanning and rounding anew.
void BM_NumberFromTextStrict(benchmark::State& state, std::string text) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(rental::NumberFromTextStrict(text, kFormat));
    }
}

void BM_NumberFromTextLenientWhole(benchmark::State& state, std::string text) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(rental::NumberFromTextLenientWhole(text, kFormat));
    }
}

// The same texts read into Money rather than a double, so the two roundings of one scan can be set
// side by side.
void BM_MoneyFromText(benchmark::State& state, std::string text) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(rental::MoneyFromText(text, kFormat));
    }
}

// The shortest round-trip text; ClobberMemory makes the bytes written into the local buffer count
// as used, so the write cannot be skipped.
void BM_to_chars_shortest(benchmark::State& state, double value) {
    for (auto _ : state) {
        char text[32];
        benchmark::DoNotOptimize(std::to_chars(text, text + sizeof text, value).ptr);
        benchmark::ClobberMemory();
    }
}

// Scientific with precision 14 writes 15 significant digits, one before the point and 14 after:
// 1.0 / 3 gives "3.33333333333333e-01".
void BM_to_chars_15_digits(benchmark::State& state, double value) {
    for (auto _ : state) {
        char text[32];
        benchmark::DoNotOptimize(
            std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14).ptr);
        benchmark::ClobberMemory();
    }
}

void BM_TextFromNumber(benchmark::State& state, double value) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(rental::TextFromNumber(value, kFormat));
    }
}

// A constant amount each call, so only the formatting is timed.
void BM_TextFromMoney(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(rental::TextFromMoney(rental::Money{1695000}, kFormat));
    }
}

void BM_PrintedMoney(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(rental::PrintedMoney(rental::Money{1695000}, kFormat));
    }
}

// The total is carried across iterations, so each addition depends on the one before and none can
// be folded away.
void BM_AddMoney(benchmark::State& state) {
    rental::Money total{0};
    for (auto _ : state) {
        total = rental::AddMoney(total, rental::Money{1});
        benchmark::DoNotOptimize(total);
    }
}

// The three texts are read from scratch in every call, so the scans are part of what this times.
void BM_CalculateInvoice(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(rental::CalculateInvoice("3", "12000", "12150", kFormat));
    }
}

// One ledger takes every recording, so it keeps growing across the iterations for as long as the
// benchmark runs.
void BM_RecordInvoice(benchmark::State& state) {
    rental::RentalLedger ledger;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ledger.RecordInvoice("Ann", "7", "169.5", "117", "52.5", kFormat));
    }
}

// 2^20 digits, all sevens, times 10^-1048570: 0.777... x 10^1048576 x 10^-1048570 gives about
// 777777.78. The scanner keeps the first 800 digits and only notes that later ones are nonzero,
// yet must still step over every byte.
const std::string kMegabyte = std::string(1 << 20, '7') + "e-1048570";

} // namespace

// Readers beside std::from_chars on the same texts; the megabyte is timed in milliseconds.
BENCHMARK_CAPTURE(BM_from_chars, reading, std::string("12150"));
BENCHMARK_CAPTURE(BM_NumberFromTextStrict, reading, std::string("12150"));
BENCHMARK_CAPTURE(BM_NumberFromTextLenientWhole, reading, std::string("12150"));
BENCHMARK_CAPTURE(BM_from_chars, charge, std::string("169.5"));
BENCHMARK_CAPTURE(BM_NumberFromTextStrict, charge, std::string("169.5"));
BENCHMARK_CAPTURE(BM_NumberFromTextLenientWhole, charge, std::string("169.5"));
BENCHMARK_CAPTURE(BM_MoneyFromText, charge, std::string("169.5"));
BENCHMARK_CAPTURE(BM_from_chars, long_fraction, std::string("0.333333333333333"));
BENCHMARK_CAPTURE(BM_NumberFromTextStrict, long_fraction, std::string("0.333333333333333"));
BENCHMARK_CAPTURE(BM_NumberFromTextLenientWhole, long_fraction, std::string("0.333333333333333"));
BENCHMARK_CAPTURE(BM_MoneyFromText, long_fraction, std::string("0.333333333333333"));
// At a million bytes a call lasts milliseconds, so the unit is changed to keep the figures
// readable.
BENCHMARK_CAPTURE(BM_from_chars, megabyte, kMegabyte)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NumberFromTextStrict, megabyte, kMegabyte)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NumberFromTextLenientWhole, megabyte, kMegabyte)
    ->Unit(benchmark::kMillisecond);
// The same readings typed in Persian digits, two bytes each.
BENCHMARK_CAPTURE(BM_NumberFromTextStrict, persian_reading, std::string("۱۲۱۵۰"));
// Each Persian digit is one two-byte code point, so it goes through DigitOf's table instead of the
// ASCII run.
BENCHMARK_CAPTURE(BM_NumberFromTextLenientWhole, persian_reading, std::string("۱۲۱۵۰"));
BENCHMARK_CAPTURE(BM_NumberFromTextStrict, persian_charge, std::string("۱۶۹.۵"));
BENCHMARK_CAPTURE(BM_MoneyFromText, persian_charge, std::string("۱۶۹.۵"));

// Writers beside std::to_chars on the same values.
BENCHMARK_CAPTURE(BM_to_chars_shortest, charge, 52.5);
BENCHMARK_CAPTURE(BM_to_chars_15_digits, charge, 52.5);
BENCHMARK_CAPTURE(BM_TextFromNumber, charge, 52.5);
BENCHMARK_CAPTURE(BM_to_chars_shortest, noisy, 7 * 0.35);
BENCHMARK_CAPTURE(BM_to_chars_15_digits, noisy, 7 * 0.35);
BENCHMARK_CAPTURE(BM_TextFromNumber, noisy, 7 * 0.35);
BENCHMARK_CAPTURE(BM_to_chars_shortest, third, 1.0 / 3);
BENCHMARK_CAPTURE(BM_to_chars_15_digits, third, 1.0 / 3);
BENCHMARK_CAPTURE(BM_TextFromNumber, third, 1.0 / 3);

// Money figures have no standard counterpart to stand beside.
BENCHMARK(BM_TextFromMoney);
BENCHMARK(BM_PrintedMoney);
BENCHMARK(BM_AddMoney);
BENCHMARK(BM_CalculateInvoice);
BENCHMARK(BM_RecordInvoice);

// Supplies main, which parses the benchmark flags and runs every benchmark registered above.
BENCHMARK_MAIN();
