// Helpers that only the sequence system's own sources share: console addresses of the
// records, the owner of a sequence, the owner-resource tables of the game data, and the
// pieces of loading and releasing that several entry points run.
#pragma once

#include <stdint.h>
#include <string.h>

#include "kx/kx_uses.h"
#include "sequence/sequence_file.h"
#include "sequence/sequence_ids.h"
#include "sequence/waza_sequence.h"

namespace seqsys {

#define SEQ_A32(p) kx_addr32((p), __FILE__, __LINE__)

template <typename T>
inline T* at(u32 address) {
  return kx_ptr<T>(address);
}

inline WazaEffect* owner_of(const WazaSequence* s) { return s != nullptr ? at<WazaEffect>(s->owner) : nullptr; }
inline WazaSequence* sequence_of(const WazaSequenceNode* n) {
  return n != nullptr ? at<WazaSequence>(n->sequence) : nullptr;
}
inline WazaSequenceNode* node_at(u32 address) { return at<WazaSequenceNode>(address); }
inline void* model_of(const WazaEffect* o) { return o != nullptr && o->model != 0 ? at<void>(o->model) : nullptr; }

// Clears the pool and makes `count` owner records; with `particles` the stop and aura
// particle banks are loaded too.
void init_pool(u32 count, bool particles);

// The owner records of the pool that can be active, in pool order: null from one past the
// last owner the pool has given out since it was made.
WazaEffect* pool_owner(u32 i);

// Unlocks and frees a heap block that the system keeps locked while it uses it.
void free_block(u16 handle);

// Bytes of a file loaded into a heap block: the block's extent from `p`, 0 when `p` lies
// in no heap block (such a file is refused; the game's archives load into heap blocks).
u32 file_length(const void* p);

// Releases archive `group` when no sequence of any owner, no owner record (with
// `owners`) and no kept group holds it; waits while it is still loading.
void release_group_if_unused(u32 group, bool owners);

// Frees one sequence record, its entries and resources (wazaSequenceFree).
void free_sequence(WazaSequence* s);

// Word `index` of the attach-part block of the owner's current motion record, -1 without one.
s32 attach_joint(WazaEffect* o, s32 index);

// The room's shadow receivers and light: read at the system's init, cleared at its release;
// a model casts the room's projected shadow on them.
void read_shadows();
void clear_shadows();
void cast_room_shadow(void* model);

// The pool's aura and stop particles of an owner.
void delete_particle(u32& node);

// Model 308's individual spot texture, made from the owner's personality value, and its
// release; an owner of another model has none.
void setup_spots(WazaEffect* o);
void release_spots(WazaEffect* o);

}  // namespace seqsys

// The steps of loading a sequence file (wazaSequenceLoadData) once the reader has read,
// timed and ordered its entries: the header's values and its camera archive (answers the
// first entry's address, 0 without entries); an entry block's values into a node and the
// payloads of model, particle and effect entries (each answers the address after what it
// read); and linking a node at the end of the sequence's list, which the loader does in
// the reader's start order.
u32 wazaSequenceLoadHeader(WazaSequence* s, u8* file, const seq::File& f, const u32 (&cameraIds)[2]);
u32 wazaSequenceLoadEntryParams(WazaSequenceNode* n, WazaSequence* s, u8* file, const seq::FileEntry& e);
u32 _wazaSequenceModelEntryLoad(WazaSequenceNode* n, u8* file, u32 size, const seq::FileEntry& e, const u32* ids,
                                void* model);
// `sharing` is the entry whose bank a linked entry uses; `bankRes` the resource id of an
// entry's own bank (0 for none).
u32 _wazaSequenceParticleEntryLoad(WazaSequenceNode* n, u8* file, u32 size, const seq::FileEntry& e,
                                   const WazaSequenceNode* sharing, u32 bankRes);
u32 _wazaSequenceEffectEntryLoad(WazaSequenceNode* n, u8* file, const seq::FileEntry& e, u16 effect);
void wazaSequenceEntryLink(WazaSequence* s, WazaSequenceNode* n);
