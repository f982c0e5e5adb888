#pragma once

// The decimal digits of every script (Unicode's general category Nd), as data written by
// scripts/digit-zeros.py into digit_table.cpp. Each set of ten is its zero and the nine code
// points after it.

#include <cstddef>
#include <cstdint>

namespace rental::detail::digit_table {

/// No decimal digit lies at or beyond this code point (the generator checks).
inline constexpr char32_t kEnd = 0x20000;
/// Code points are looked up in blocks of this many.
inline constexpr std::size_t kBlockSize = 64;
/// A row's entry for a code point that is no digit.
inline constexpr std::uint8_t kNoDigit = 0xFF;

/// For each block of code points below kEnd: 0 where it holds no digit, else 1 + the index of
/// its row in kRows.
extern const std::uint8_t kBlockRows[kEnd / kBlockSize];

/// For each block with digits, each code point's digit value, or kNoDigit.
extern const std::uint8_t kRows[][kBlockSize];

} // namespace rental::detail::digit_table
