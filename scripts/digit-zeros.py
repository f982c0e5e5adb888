#!/usr/bin/env python3
"""Writes arith/digit_table.cpp, the table of decimal digit sets, from Python's unicodedata.

Unicode's decimal digits (general category Nd) always come in runs of ten valued 0 to 9. For
looking a code point up in a few nanoseconds the file holds a table of 64-code-point blocks:
each block with digits has a row of 64 bytes, a digit's value or 0xFF. Its opening comment
names the Unicode version, which the tests read. The whole file is written anew; nothing in it is edited by hand. Run it with the newest
Python at hand: it refuses to write a table of an older Unicode than the one there.
"""
import pathlib
import re
import sys
import unicodedata

TABLE = pathlib.Path(__file__).resolve().parent.parent / "arith" / "digit_table.cpp"
END = 0x20000  # no decimal digit lies beyond; the code asserts as much
BLOCK = 64


def version_key(version):
    return tuple(int(part) for part in version.split("."))


def digit_zeros():
    zeros = []
    for code in range(0x110000):
        char = chr(code)
        if unicodedata.category(char) != "Nd":
            continue
        value = unicodedata.decimal(char)
        if value == 0:
            zeros.append(code)
        # Each digit must lie in the run of the zero before it, valued by its place.
        elif not zeros or code - zeros[-1] != value:
            sys.exit(f"U+{code:04X} is no digit of a run of ten")
    if zeros and zeros[-1] + 9 >= END:
        sys.exit(f"a digit lies beyond U+{END:X}: raise END here and kEnd in digit_table.h")
    return zeros


def blocks(zeros):
    """The row of each block with digits, in the order of the blocks."""
    rows = {}
    for zero in zeros:
        for value in range(10):
            code = zero + value
            row = rows.setdefault(code // BLOCK, [0xFF] * BLOCK)
            row[code % BLOCK] = value
    return [(block, rows[block]) for block in sorted(rows)]


def source(zeros):
    version = unicodedata.unidata_version
    python = ".".join(str(part) for part in sys.version_info[:2])
    rows = blocks(zeros)
    if len(rows) >= 255:
        sys.exit("more than 254 blocks hold digits: widen kBlockRows's type")
    row_of = {block: index + 1 for index, (block, _) in enumerate(rows)}
    lines = [
        "// Written by scripts/digit-zeros.py: do not edit.\n",
        f"// The decimal digit sets of Unicode {version}, from the unicodedata of Python {python}.\n",
        "// clang-format off\n",
        "\n",
        '#include "arith/digit_table.h"\n',
        "\n",
        "namespace rental::detail::digit_table {\n",
        "\n",
        "const std::uint8_t kBlockRows[kEnd / kBlockSize] = {\n",
    ]
    row_numbers = [row_of.get(block, 0) for block in range(END // BLOCK)]
    for start in range(0, len(row_numbers), 32):
        chunk = row_numbers[start : start + 32]
        lines.append("    " + ", ".join(str(n) for n in chunk) + ",\n")
    lines += ["};\n", "\n", "const std::uint8_t kRows[][kBlockSize] = {\n"]
    for block, row in rows:
        lines.append(f"    // U+{block * BLOCK:04X} to U+{block * BLOCK + BLOCK - 1:04X}\n")
        lines.append("    {" + ", ".join(str(v) for v in row[:32]) + ",\n")
        lines.append("     " + ", ".join(str(v) for v in row[32:]) + "},\n")
    lines += ["};\n", "\n", "} // namespace rental::detail::digit_table\n", "// clang-format on\n"]
    return "".join(lines)


def main():
    if TABLE.exists():
        kept = re.search(r"Unicode ([0-9.]+),", TABLE.read_text(encoding="utf-8"))
        if kept and version_key(kept.group(1)) > version_key(unicodedata.unidata_version):
            sys.exit(
                f"the table has Unicode {kept.group(1)}, this Python only "
                f"{unicodedata.unidata_version}: run a newer Python"
            )
    TABLE.write_text(source(digit_zeros()), encoding="utf-8")


if __name__ == "__main__":
    main()
