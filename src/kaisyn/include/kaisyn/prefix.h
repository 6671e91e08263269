// Symbol naming of the Kaisyn engine.
//
// The engine is linked into the program twice: once as the game's instance and once,
// with every external name prefixed "aud_", as the audible copy of the sound split.
// Every source of the engine (runtime and PC back end) includes this header first. A
// build with KAISYN_PREFIX_AUD defined renames each external symbol through
// KAISYN_SYM, so the same sources produce the second instance without edits.
//
// Rule for engine code: a function or global that another object file uses is declared
// extern "C" in an engine header and listed below; everything else is static.
#ifndef KAISYN_PREFIX_H
#define KAISYN_PREFIX_H

#ifdef KAISYN_PREFIX_AUD
#define KAISYN_SYM(n) aud_##n
#else
#define KAISYN_SYM(n) n
#endif

#ifdef KAISYN_PREFIX_AUD
#include "kaisyn/prefix_names.h"
#endif

#endif  // KAISYN_PREFIX_H
