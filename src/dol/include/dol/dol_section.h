// Where the console's main executable (the disc's DOL file) keeps the bytes it loads at a
// console address. The game program's data fill and the studio both read tables of the
// executable by console address; this is the one lookup both use.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The file offset of the `size` bytes loaded at `address`, or -1 when no single section
// holds the whole range. Text sections are tried before data sections, the first that
// serves wins; a range that runs from one section into the next, or into the
// uninitialised area, is never served. The header comes from the disc: a file under 256
// bytes has no sections, an empty section serves nothing, and a section that claims
// bytes past the file's end (also through 32-bit wrap-around) serves nothing either.
int64_t dol_section_offset(const uint8_t* dol, size_t dol_size, uint32_t address, uint32_t size);
