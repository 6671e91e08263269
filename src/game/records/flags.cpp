#include "records/flags.h"
#include "kx/data_decl.h"

#include "kx/kx_log.h"
#include "vask/bridge/hooks.h"
#include "pelorin/os_stubs.h"
#include "records_internal.h"

// The flag tables lie where the words the layout's start loads point, the definitions'
// first; they are kept as stored, since the layout writes each flag's bit position back
// into its definition.
VASK_DATA_PLAIN(kx_flag_definition_table, 0, 28744);
VASK_DATA_AT_CODE(kx_flag_definition_table, fn_801909A8, "pointer", 1);
VASK_DATA_HOLDER(flag_definitions, kx_flag_definition_table);
VASK_DATA_PLAIN(kx_flag_config_table, 0, 8);
VASK_DATA_AT_CODE(kx_flag_config_table, fn_801909A8, "pointer", 2);
VASK_DATA_HOLDER(flag_config, kx_flag_config_table);

namespace {

FlagStateEntry s_levels[4];

struct Definition {
  u32 level;
  u32 width;
  u32 position;
};

u32 definition_count() {
  const u8* config = kx_ptr<const u8>(flag_config);
  return config != nullptr ? kx_be32(config) : 0;
}

u8* definition_ptr(void* definitions, u32 id) { return static_cast<u8*>(definitions) + id * FLAG_DEFINITION_SIZE; }

Definition read_definition(void* definitions, u32 id) {
  const u8* d = definition_ptr(definitions, id);
  u32 width = d[0] & 0x3F;
  if (width == 0) width = 1;
  if (width > 32) width = 32;
  return Definition{u32(d[0] >> 6), width, kx_be16(d + 4)};
}

// A script that reads a flag the loaded data lacks reads it every frame: each such id is
// told once (the console's setters tell it at every call, its getters not at all), and past
// the first few ids one line says the rest go untold, so the log keeps what else happens. A
// new set of definitions starts the telling afresh.
constexpr int kToldIdsMax = 16;

struct ToldIds {
  const void* definitions = nullptr;
  u32 ids[kToldIdsMax] = {};
  int count = 0;
  bool full_said = false;
};

ToldIds s_told;

void tell_bad_id(const void* definitions, u32 id, const char* who, const void* caller, const void* self) {
  if (s_told.definitions != definitions) s_told = ToldIds{definitions};
  for (int i = 0; i < s_told.count; ++i)
    if (s_told.ids[i] == id) return;
  if (s_told.count == kToldIdsMax) {
    if (!s_told.full_said)
      OSReport("[flag] more bad ids than %d refused: the next ones are refused untold\n", kToldIdsMax);
    s_told.full_said = true;
    return;
  }
  s_told.ids[s_told.count++] = id;
  OSReport("[flag] %s with bad id %d (caller %p, self %p)\n", who, int(id), caller, self);
}

// The flag's first word, or null when its id is past the definitions or its bits lie
// outside its level's buffer: such a flag would reach the save sections behind it. The
// console checks neither for its readers, and only the id for its writers.
u32* flag_words(const FlagStateEntry* levels, void* definitions, u32 id, Definition* out, const char* who,
                const void* caller, const void* self) {
  if (definitions == nullptr || id > FLAG_ID_MAX || id >= definition_count()) {
    tell_bad_id(definitions, id, who, caller, self);
    return nullptr;
  }
  *out = read_definition(definitions, id);
  const FlagStateEntry& level = levels[out->level];
  if (out->level == 0 || level.buffer == 0) {
    KXlogWrite("flag: %d has no buffer (level %d)\n", int(id), out->level);
    return nullptr;
  }
  if (u64(out->position) + out->width > u64(level.wordCount) * 32) {
    OSReport("[flag] %s: flag %d lies outside its level's buffer (bit %u, width %u, %u words)\n", who, int(id),
             out->position, out->width, level.wordCount);
    return nullptr;
  }
  return kx_ptr<u32>(level.buffer);
}

u32 read_bits(const u32* words, const Definition& f) {
  const u32 word = f.position / 32;
  const u32 offset = f.position % 32;
  if (f.width == 1) return (words[word] >> offset) & 1;
  const u32 mask = f.width == 32 ? 0xFFFFFFFFu : (1u << f.width) - 1;
  u64 v = words[word] >> offset;
  if (offset + f.width > 32) v |= u64(words[word + 1]) << (32 - offset);
  return u32(v) & mask;
}

void write_bits(u32* words, const Definition& f, u32 value) {
  const u32 word = f.position / 32;
  const u32 offset = f.position % 32;
  if (f.width == 1) {
    if (value != 0) words[word] |= 1u << offset;
    else words[word] &= ~(1u << offset);
    return;
  }
  const u64 mask = ((u64(1) << f.width) - 1) << offset;
  words[word] = u32((words[word] & ~mask) | ((u64(value) << offset) & mask));
  if (offset + f.width > 32) {
    const u32 spill = offset + f.width - 32;
    const u32 low = (1u << spill) - 1;
    words[word + 1] = (words[word + 1] & ~low) | ((value >> (f.width - spill)) & low);
  }
}

u32 get_value(u32 id, const char* who, const void* caller, const void* self) {
  Definition f;
  const u32* words = flag_words(s_levels, kx_ptr<void>(flag_definitions), id, &f, who, caller, self);
  return words != nullptr ? read_bits(words, f) : 0;
}

void set_checked(u32 id, u32 value, const char* who, const void* caller, const void* self) {
  Definition f;
  if (flag_words(s_levels, kx_ptr<void>(flag_definitions), id, &f, who, caller, self) == nullptr) return;
  flagSetValue(s_levels, kx_ptr<void>(flag_definitions), id, value);
}

}  // namespace

extern "C" {

u32 lbl_80478EEC;
u32 flag_config;
u32 flag_definitions;
u8 kx_flag_config_table[FLAG_CONFIG_SIZE];
u8 kx_flag_definition_table[(FLAG_ID_MAX + 1) * FLAG_DEFINITION_SIZE];

void KXflagInitBitPos(void* definitions, u32 count, u32 words1, u32 words2, u32 words3) {
  if (definitions == nullptr) return;
  // The count is the disc's claim; the definitions never reach past the ids the game knows.
  if (count > FLAG_ID_MAX + 1) {
    OSReport("[flag] the configuration claims %u definitions; the %d the game knows are laid out\n", count,
             FLAG_ID_MAX + 1);
    count = FLAG_ID_MAX + 1;
  }
  u32 next[4] = {0, 0, 0, 0};
  for (u32 id = 0; id < count; ++id) {
    u8* d = definition_ptr(definitions, id);
    const u32 width = d[0] & 0x3F;
    if (width > 32) {
      KXlogWrite("flag: %d width %d above %d\n", int(id), width, 32u);
      d[0] = u8((d[0] & 0xC0) | 32);
    } else if (width == 0) {
      KXlogWrite("flag: %d width 0, laid out as 1\n", int(id));
      d[0] = u8((d[0] & 0xC0) | 1);
    }
    const u32 level = d[0] >> 6;
    if (level == 0) continue;
    records::put_be16(d + 4, u16(next[level]));
    next[level] += d[0] & 0x3F;
  }
  const u32 words[4] = {0, words1, words2, words3};
  for (u32 level = 1; level <= 3; ++level) {
    const u32 needed = (next[level] + 31) / 32;
    if (needed >= words[level] && next[level] != 0) {
      KXlogWrite("flag: level %d needs %d words, has %d\n", level, needed, words[level]);
    }
  }
}

void fn_801909A8(u32 buffer1, u32 words1, u32 buffer2, u32 words2, u32 buffer3, u32 words3) {
  KXflagInitBitPos(kx_ptr<void>(flag_definitions), definition_count(), words1, words2, words3);
  s_levels[0] = FlagStateEntry{0, 0};
  s_levels[1] = FlagStateEntry{words1, buffer1};
  s_levels[2] = FlagStateEntry{words2, buffer2};
  s_levels[3] = FlagStateEntry{words3, buffer3};
  lbl_80478EEC = kx_addr32(s_levels, __FILE__, __LINE__);
  for (u32 level = 1; level <= 3; ++level) KXflagClear(level);
}

void KXflagClear(u32 level) {
  if (level < 1 || level > 3 || s_levels[level].buffer == 0) {
    KXlogWrite("flag: level %d has no buffer to clear\n", level);
    return;
  }
  u32* words = kx_ptr<u32>(s_levels[level].buffer);
  for (u32 i = 0; i < s_levels[level].wordCount; ++i) words[i] = 0;
}

#define SELF(f) reinterpret_cast<const void*>(&f)
u32 std082_flagGetValue(u32 id) {
  return get_value(id, "std082_flagGetValue", __builtin_return_address(0), SELF(std082_flagGetValue));
}
BOOL std081_flagCheckTrue(u32 id) {
  return get_value(id, "std081_flagCheckTrue", __builtin_return_address(0), SELF(std081_flagCheckTrue)) != 0 ? TRUE
                                                                                                             : FALSE;
}
void _flagSet(u32 id, u32 value) { set_checked(id, value, "_flagSet", __builtin_return_address(0), SELF(_flagSet)); }
void std078_flagSetFalse(u32 id) {
  set_checked(id, 1, "std078_flagSetFalse", __builtin_return_address(0), SELF(std078_flagSetFalse));
}
void std079_flagSetTrue(u32 id) {
  set_checked(id, 0, "std079_flagSetTrue", __builtin_return_address(0), SELF(std079_flagSetTrue));
}

void flagSetValue(FlagStateEntry* levels, void* definitions, u32 id, u32 value) {
  Definition f;
  u32* words = flag_words(levels, definitions, id, &f, "flagSetValue", __builtin_return_address(0), SELF(flagSetValue));
  if (words == nullptr) return;
  auto* const hook = VaskHook_FlagChanged;
  const u32 old = hook != nullptr ? read_bits(words, f) : 0;
  if (value != 0) {
    const u32 bits = 32 - u32(__builtin_clz(value));
    if (bits > f.width) {
      KXlogWrite("flag: %d value %d needs %d bits, has %d\n", int(id), value, bits, f.width);
      if (f.width < 32) value &= (1u << f.width) - 1;
    }
  }
  write_bits(words, f, value);
  if (hook != nullptr) {
    const u32 now = read_bits(words, f);
    if (now != old) hook(int(id), old, now);
  }
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_80478EEC, 0x80478EEC);
