#!/usr/bin/env python3
"""Writes the table of decimal digit sets in arith/decimal.cpp from Python's unicodedata.

Unicode's decimal digits (general category Nd) always come in runs of ten valued 0 to 9, so
the table is the zero of each run. The lines between the table's BEGIN and END markers are
replaced; nothing else in the file changes. Run it with the newest Python at hand: it refuses
to replace the table with one of an older Unicode.
"""
import pathlib
import re
import sys
import unicodedata

TABLE = pathlib.Path(__file__).resolve().parent.parent / "arith" / "decimal.cpp"
BEGIN = "// BEGIN digit zeros: written by scripts/digit-zeros.py\n"
END = "// END digit zeros\n"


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
    return zeros


def table(zeros):
    version = unicodedata.unidata_version
    python = ".".join(str(part) for part in sys.version_info[:2])
    lines = [
        BEGIN,
        f"// Unicode {version}, from the unicodedata of Python {python}.\n",
        f'constexpr char kDigitZerosUnicodeVersion[] = "{version}";\n',
        "constexpr char32_t kDigitZeros[] = {\n",
    ]
    lines += [f"    0x{zero:05X}, // {unicodedata.name(chr(zero))}\n" for zero in zeros]
    lines += ["};\n", END]
    return "".join(lines)


def main():
    source = TABLE.read_text(encoding="utf-8")
    start, end = source.index(BEGIN), source.index(END) + len(END)
    kept = re.search(r'kDigitZerosUnicodeVersion\[\] = "([0-9.]+)"', source[start:end])
    if kept and version_key(kept.group(1)) > version_key(unicodedata.unidata_version):
        sys.exit(
            f"the table has Unicode {kept.group(1)}, this Python only "
            f"{unicodedata.unidata_version}: run a newer Python"
        )
    TABLE.write_text(source[:start] + table(digit_zeros()) + source[end:], encoding="utf-8")


if __name__ == "__main__":
    main()
