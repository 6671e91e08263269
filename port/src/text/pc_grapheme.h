// Letters as a player sees them: a base letter with its combining marks, a Hangul syllable
// spelled with jamo, a flag of two regional indicators, an emoji joined by zero-width
// joiners, an Indic consonant cluster joined by a virama. The name keyboard counts, deletes
// and limits names by these clusters, and the hub cuts names before their last one. No
// state between calls, no lock, no allocation.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { PC_GRAPHEME_ADDED = 0, PC_GRAPHEME_FULL = 1, PC_GRAPHEME_CAPPED = 2 };

// Marks starts[i] 1 where code point i begins a cluster, 0 where it continues one (starts
// may be null); returns the number of clusters (0 for n <= 0).
int pc_grapheme_starts(const uint32_t* cps, int n, uint8_t* starts);
int pc_grapheme_count(const uint32_t* cps, int n);
// The index of the first code point of the last cluster (0 for n <= 0).
int pc_grapheme_last(const uint32_t* cps, int n);
// Whether c may follow the n code points of a name of at most max_letters clusters, each
// with at most max_hidden code points after its first. Only answers; the caller appends.
int pc_grapheme_append(const uint32_t* cps, int n, uint32_t c, int max_letters, int max_hidden);
// The same over UTF-8 of at most len bytes, stopping at a zero byte.
int pc_grapheme_utf8_count(const char* s, size_t len);
size_t pc_grapheme_utf8_last(const char* s, size_t len);

#ifdef __cplusplus
}
#endif
