// The layout of a move-effect sequence file (WZX), once for every reader: the game's
// loader and the studio core both find the header, the entry blocks and the end of each
// payload here, so a file that one of them walks the other walks the same way. Nothing
// here allocates, scales times or interprets an effect; positions are signed 64-bit
// because a negative size word in a file moves the walk backwards.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace vask::wzx {

// A file's bytes. Every read is guarded: a word that does not lie wholly inside reads 0.
struct Span {
  const uint8_t* p = nullptr;
  size_t n = 0;

  uint32_t u32(int64_t off) const;
  int32_t s32(int64_t off) const { return int32_t(u32(off)); }
  float f32(int64_t off) const;
  // The low 16 bits of the word at off.
  int32_t low16(int64_t off) const { return int32_t(u32(off) & 0xFFFF); }
  uint8_t byte(int64_t off) const { return off >= 0 && uint64_t(off) < n ? p[off] : 0; }
  bool holds(int64_t off, int64_t len) const;
};

// Rounds up to a multiple of 32, counted from the file start (two's complement for a
// negative size, as the console computes it).
inline int64_t align32(int64_t x) { return (x + 31) & ~int64_t(31); }

enum Kind : int32_t { kValue = 1, kModel = 2, kParticles = 3, kEffect = 4, kSound = 5, kControl = 6 };

enum EffectKind : int32_t {
  kFade = 0,
  kBolt = 1,
  kElectron = 2,
  kLightning = 3,
  kTrace = 4,
  kLeaves = 5,
  kSea = 6,
  kSurf = 7,
  kEnvMap = 8,
  kBlur = 9,
  kAura = 10,
  kBillboard = 11,
  kWarp = 12,
};

// The studio reads a file more strictly than the game: at least 136 bytes and at most
// 4,096 entries.
enum class Reading { game, studio };
constexpr size_t kStudioMinSize = 136;
constexpr uint32_t kStudioMaxEntries = 4096;

struct Header {
  int64_t at = 0;  // 0x6C after a 108-byte lead block, else 0x70
  int32_t slot = 0;
  int32_t count_word = 0;  // entries + 1
  uint32_t flag_word = 0;  // as stored
  int32_t value = 0;
  int32_t mode = 0;
  int32_t camera_word = 0;  // as stored (not read for modes 1 and 2)
  int32_t camera_size = 0;  // never below 0; 0 for modes 1 and 2
  int64_t camera_at = 0;  // where the camera archive begins (size 0: none)
  int64_t first_entry = 0;
};

// Reads the header; false when the reading refuses the file.
bool read_header(const Span& s, Reading r, Header& out);
// The flag word as the mode leaves it: bits 0x78 forced on up to mode 3, bits 0x1F8000
// forced off up to mode 5, kept whole from mode 6.
uint32_t mode_flags(uint32_t flag_word, int32_t mode);

struct Block {
  int32_t key = 0, type = 0, attach = 0, follow = 0, link_key = 0, own_index = 0, base_index = 0, length_index = 0;
  int32_t timing[16] = {};
  uint32_t flags = 0;
  int32_t part = 0;
  int32_t form = 0;  // the word at +104: 1 = a 108-byte block, 2 = a bank link follows
  int32_t bank_link = 0;  // only with form 2
  int64_t payload = 0;
};

// Reads the entry block at q; false when its 108 bytes do not fit.
bool read_block(const Span& s, int64_t q, Block& out);

// A model payload: its animation and texture animation (each with its kind), the joint
// that carries it and where, its flags and the size of the archive that follows it.
struct ModelPayload {
  int32_t anim = 0, anim_type = 0, tex_anim = 0, tex_anim_type = 0, carry = 0, carry_joint = 0;
  uint32_t flags = 0;
  int32_t archive_size = 0;
};
ModelPayload read_model_payload(const Span& s, int64_t p);

// A particle payload's emitter and mode; its bank follows (particle_bank_at).
struct ParticlePayload {
  int32_t emitter = 0;
  uint32_t mode = 0;
};
inline ParticlePayload read_particle_payload(const Span& s, int64_t p) { return {s.s32(p), s.u32(p + 4)}; }

// Where the particle bank of a particle payload at p begins, and its byte size.
int64_t particle_bank_at(const Span& s, int64_t p);
inline uint32_t particle_bank_size(const Span& s, int64_t p) { return s.u32(p + 8); }

// Where an effect payload at p ends; -1 when its form has no end the reader accepts.
// Forms 1 of the environment map and the screen blur end after their form word (the
// value they hold precedes it).
bool effect_end(const Span& s, int64_t p, int64_t& end);

// Where the payload of a block ends, for every kind but particles (which depends on the
// bank link; see particle_end). False when the payload refuses (type outside 1..6, an
// effect without an end).
bool payload_end(const Span& s, const Block& b, int64_t& end);
// Where a particle payload ends: right at the bank's position with a bank link, after the
// bank aligned to 32 otherwise.
int64_t particle_end(const Span& s, const Block& b);

// Times in a file are frames at 60 per second; the game runs them in retraces of its video
// rate: frames x rate / 60 in single precision, truncated toward zero. A value beyond the
// 32-bit range saturates, as the console's conversion does.
int32_t scale_ticks(int32_t frames, int32_t rate);

// A model's animation length as a time point takes it: the float truncated toward zero,
// saturating at the 32-bit range as the console's conversion does; not a number gives 0.
// A damaged model may claim any float.
int32_t length_frames(float length);

// The game's reading, made safe: every block, payload and embedded file must lie inside
// the data, or the file fails to load. One entry as the walk found it.
struct Step {
  Block block;
  int64_t end = 0;  // where the next block begins
  int64_t file_at = 0;  // the embedded archive, bank or texture, when there is one
  int64_t file_size = 0;
};

enum class Walk : int32_t {
  ok = 0,
  short_header,  // the header or its camera archive does not fit
  bad_count,  // an entry count below 1 or more entries than the data can hold
  bad_kind,  // an entry of kind 0 or above 6
  does_not_fit,  // a block, a payload or an embedded file passes the end of the data
  no_end,  // an effect payload without an end that is not the file's last entry
};

// Walks every entry of a file whose header was read with the game's reading. The steps
// are filled in file order up to the failing entry.
Walk walk_game(const Span& s, const Header& h, Step* steps, int32_t capacity, int32_t& count);
const char* walk_text(Walk w);

}  // namespace vask::wzx
