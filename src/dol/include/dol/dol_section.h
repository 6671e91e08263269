// Where the console's main executable (the disc's DOL file) keeps the bytes it loads at a
// console address. The game program's data fill and the studio both read tables of the
// executable by console address; this is the one lookup both use.
#pragma once

#include <stddef.h>
#include <stdint.h>

// How much of a section must lie in the file for the section to serve a read.
enum class DolFit : uint8_t {
  // The whole section as its header claims it (also through 32-bit wrap-around), and the
  // section is not empty: the game program fills its memory from whole sections.
  WholeSection,
  // Only the bytes read: a section whose claim runs past the file's end still serves the
  // part that is there, and an empty section serves an empty read at its start (the
  // studio reads tables of the executable as they are).
  RangeOnly,
};

// The file offset of the `size` bytes loaded at `address`, or -1 when no single section
// holds the whole range. Text sections are tried before data sections, the first that
// serves wins; a range that runs from one section into the next, or into the
// uninitialised area, is never served. The header comes from the disc: a file under 256
// bytes has no sections, and what must lie in the file is `fit`'s.
int64_t dol_section_offset(const uint8_t* dol, size_t dol_size, uint32_t address, uint32_t size,
                           DolFit fit = DolFit::WholeSection);
