#!/usr/bin/env python3
"""Writes src/game/link/sjis_tables.cpp: the code page 932 pairs as game characters.

Rows are the lead bytes 0x81-0x9F and 0xE0-0xFC, columns the trail bytes 0x40-0xF7
(184 each); a pair without a mapping gives U+30FB. Run from the repository root."""
import sys

MISSING = 0x30FB


def row(lead):
    out = []
    for trail in range(0x40, 0xF8):
        try:
            text = bytes([lead, trail]).decode("cp932")
            out.append(ord(text) if len(text) == 1 and ord(text) < 0x10000 else MISSING)
        except UnicodeDecodeError:
            out.append(MISSING)
    return out


def table(name, leads):
    lines = [f"const u16 {name}[{len(leads)}][184] = {{"]
    for lead in leads:
        values = row(lead)
        lines.append(f"    {{  // 0x{lead:02X}")
        for i in range(0, 184, 12):
            lines.append("        " + " ".join(f"0x{v:04X}," for v in values[i:i + 12]))
        lines.append("    },")
    lines.append("};")
    return "\n".join(lines)


def main():
    body = [
        "// Written by tools/gen_sjis_tables.py: the code page 932 pairs as game characters,",
        "// rows by lead byte, columns by trail byte - 0x40; U+30FB where a pair has no mapping.",
        '#include "link/sjis.h"',
        "",
        'extern "C" {',
        "",
        table("sMirtoSjisToKx81", range(0x81, 0xA0)),
        "",
        table("sMirtoSjisToKxE0", range(0xE0, 0xFD)),
        "",
        '}  // extern "C"',
        "",
    ]
    with open("src/game/link/sjis_tables.cpp", "w") as f:
        f.write("\n".join(body))


if __name__ == "__main__":
    sys.exit(main())
