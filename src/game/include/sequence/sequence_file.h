// A move-effect sequence file read into the timed, ordered entry list that the sequence
// system plays: the header with its fix-ups, every entry's block and payload values with
// times in ticks, the effect lengths that fill empty length slots, the anchors and the
// start order. Host-side and engine-free, so that the loader that builds the console
// records and the tests read a file the same way; the models, banks and effects it names
// are made by the caller from the positions kept here.
#pragma once

#include <stdint.h>

#include <vector>

#include "vask/wzx_format.hpp"
#include "vask/wzx_owner.hpp"

namespace seq {

struct FileEntry {
  vask::wzx::Step step;  // block, payload position, end and embedded file
  int32_t timing[16] = {};  // ticks
  int32_t start = 0;  // ticks from the sequence start, after the lead-in shift
  int32_t value_kind = 0;  // timer entries
  int32_t value = 0;  // timer entries: ticks for value kind 0
  int32_t effect_kind = -1;  // effect entries
  int32_t effect_ticks = 0;  // effect entries: the scaled duration
  int32_t selector[2] = {};  // effect entries: part selectors (bolt, lightning, leaves; trace has two)
  bool length_from_model = false;  // a model entry whose length slot its animation must fill
  int32_t bank_of = -1;  // particle entries: the entry whose bank this one uses, -1 for none
  int32_t next = -1;  // start order
};

struct File {
  int32_t slot = 0;  // fixed against the owner's motion count
  uint32_t flags = 0;  // after the mode's fix-ups
  int32_t mode = 0;
  int32_t camera_byte = 2;
  int64_t camera_at = 0;  // the camera archive (size 0: none)
  int32_t camera_size = 0;
  int32_t start_offset = 0;  // lead-in: how far the earliest entry started before 0
  int32_t first = -1;  // first entry in start order
  std::vector<FileEntry> entries;  // file order
};

enum class FileRead : int32_t { ok = 0, no_header, walk_failed };

// The length a model entry's animation gives its empty length slot (the engine's frame
// numbers); without one such slots stay 0.
typedef int32_t (*ModelLength)(void* context, const uint8_t* archive, int64_t size, int32_t animation);

// Reads `n` bytes of a sequence file for an owner with `motion_count` motions, whose
// records `motions` give the anchors of entries not timed from another entry. `walk` gets
// the walk's answer when it refuses the file.
FileRead read_file(const uint8_t* p, size_t n, const vask::wzx::Motion* motions, int32_t motion_count, int32_t rate,
                   File& out, vask::wzx::Walk* walk = nullptr, ModelLength model_length = nullptr,
                   void* context = nullptr);

// The value that fills an empty length slot of an effect entry: the sum of its key times
// (colour filter, environment map, screen blur), its scaled duration (the other kinds with
// a frame count), or 0.
int32_t effect_length(const vask::wzx::Span& s, int64_t payload, int32_t rate);

}  // namespace seq
