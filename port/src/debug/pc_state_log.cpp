// The per-frame game-state logs: archive slots, the party, the hero's position and story-flag
// changes, the slice line at each room entry and the controller script's anchors.
#include "pc_state_log.h"

#include <stdlib.h>
#include <string.h>

#include <zlib.h>

#include "doredo/text.hpp"

namespace pc_state_log {
namespace {

// The list loops test the length before adding, so one more item may follow a list of 3935
// characters. With its space and at most 95 characters that makes 4031, inside the 4096-byte
// buffers, so no entry is cut short by the list.
constexpr size_t kFsysList = 3936;
constexpr int kFsysLevelNow = 2;
constexpr uint32_t kFadeIn = 2;

// A whole decimal number, or -1.
long number_of(const char* value) {
  // Text left over after the digits makes the whole value fail, so "12x" gives -1 and not 12. A
  // negative number gives -1 too, which callers treat like any other text. A number too large for
  // a long comes back as the largest long, so callers cap it before narrowing to int.
  if (value == nullptr || *value == 0) return -1;
  char* end = nullptr;
  const long n = strtol(value, &end, 10);
  return end != value && *end == 0 && n >= 0 ? n : -1;
}

// Gives switch_on the signature that Logs::level takes; the result is 0 or 1, never the -1 that
// means not yet read.
int decide_on(const char* value) { return switch_on(value) ? 1 : 0; }

// Digits of `base` from p into *out; the end of the digits, or null without a digit or past
// 32 bits. At most 40 characters are looked at, whatever the value.
const char* read_u32(const char* p, int base, uint32_t* out) {
  // The value is at most 32 bits wide before each step, so multiplying by 16 and adding a digit
  // cannot overflow 64 bits; the range test can therefore wait until after the sum.
  uint64_t value = 0;
  int digits = 0;
  for (; digits < 40; ++digits, ++p) {
    int d = -1;
    if (*p >= '0' && *p <= '9') d = *p - '0';
    else if (base == 16 && *p >= 'a' && *p <= 'f') d = *p - 'a' + 10;
    else if (base == 16 && *p >= 'A' && *p <= 'F') d = *p - 'A' + 10;
    if (d < 0 || d >= base) break;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    if (value > UINT32_MAX) return nullptr;
  }
  // Reaching 40 means that the loop ran out and not that the digits ended, as a long run of
  // leading zeros can do without passing 32 bits. Such text is refused.
  if (digits == 0 || digits == 40) return nullptr;
  *out = static_cast<uint32_t>(value);
  return p;
}

}  // namespace

bool parse_range(const char* text, FrameRange* out) {
  if (text == nullptr || out == nullptr) return false;
  // Works on a local range whose defaults cover every frame, so an end that is not given stays
  // open. "100" alone is frame 100 onwards, not that single frame; "-50" is 0 to 50, and a lone
  // "-" is every frame.
  FrameRange r;
  const char* p = text;
  if (*p != '-') {
    p = read_u32(p, 10, &r.from);
    if (p == nullptr) return false;
  }
  if (*p == '-') {
    ++p;
    if (*p != 0) {
      p = read_u32(p, 10, &r.to);
      if (p == nullptr) return false;
    }
  } else if (p == text) {
    return false;
  }
  // Anything after the second number fails the whole text, as does a reversed range such as
  // "100-50". Equal ends pass and select one frame.
  if (*p != 0 || r.to < r.from) return false;
  *out = r;
  return true;
}

// "2a,100-200" gives room 0x2A (42) and frames 100 to 200; "*,100" gives any room from frame 100
// on. The room is hexadecimal with or without 0x. A comma must be followed by a range, so "2a," is
// refused. The filter is built in a local, so *out keeps its old value on failure.
bool parse_npc(const char* value, NpcFilter* out) {
  if (value == nullptr || out == nullptr) return false;
  NpcFilter f;
  const char* p = value;
  if (*p == '*') {
    ++p;
  } else {
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
    p = read_u32(p, 16, &f.room);
    if (p == nullptr) return false;
    f.any_room = false;
  }
  if (*p == ',') {
    if (!parse_range(p + 1, &f.frames)) return false;
  } else if (*p != 0) {
    return false;
  }
  *out = f;
  return true;
}

int parse_anim(const char* value, FrameRange* out) {
  if (value == nullptr || value[0] == 0 || strcmp(value, "0") == 0) return 0;
  // Without a dash the text is only an on switch: "120" logs every frame, while "120-" starts at
  // frame 120. parse_owners reads a bare number differently, as the first frame.
  if (strchr(value, '-') == nullptr) {
    *out = FrameRange{};
    return 1;
  }
  return parse_range(value, out) ? 1 : -1;
}

int parse_owners(const char* value, FrameRange* out) {
  // Unlike parse_anim, "0" is not off here: it reads as a range from frame 0 onwards and turns the
  // log on.
  if (value == nullptr || value[0] == 0) return 0;
  return parse_range(value, out) ? 1 : -1;
}

bool parse_msg_window(const char* value, uint32_t* id) {
  if (value == nullptr || value[0] == 0) {
    *id = 0x40;
    return true;
  }
  const char* p = value;
  // Any base, as C reads it: 0x hexadecimal, a leading 0 octal, else decimal.
  int base = 10;
  // "0x40", "0100" and "64" all give 64. A lone "0" stays decimal, because skipping it as an octal
  // prefix would leave no digit to read. "08" is refused, since 8 is no octal digit.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16, p += 2;
  } else if (p[0] == '0' && p[1] != 0) {
    base = 8, p += 1;
  }
  uint32_t n = 0;
  p = read_u32(p, base, &n);
  // Ids above 0x7FFFFFFF are refused, so an accepted id also fits a signed 32-bit integer.
  if (p == nullptr || *p != 0 || n > INT32_MAX) return false;
  *id = n;
  return true;
}

int number_level(const char* value, int most) {
  // switch_on looks only at the first character, so "03" is off and not level 3. With a `most` of
  // 3, "2" gives 2, "9" gives 3, and "yes" or "-2" gives 1.
  if (!switch_on(value)) return 0;
  const long n = number_of(value);
  if (n < 0) return 1;
  return n > most ? most : static_cast<int>(n);
}

// The list must already be a terminated string inside cap, since its length is measured afresh on
// each call. An item that does not fit is cut at the end of the buffer, and a full list stays as
// it is.
void add_item(char* list, size_t cap, const char* item) {
  size_t n = strlen(list);
  if (n > 0 && n + 1 < cap) list[n++] = ' ', list[n] = 0;
  snprintf(list + n, cap - n, "%s", item);
}

bool switch_on(const char* value) { return value != nullptr && value[0] != 0 && value[0] != '0'; }

int fsys_level(const char* value) {
  if (!switch_on(value)) return 0;
  const long n = number_of(value);
  return n >= kFsysLevelNow ? kFsysLevelNow : 1;
}

int party_level(const char* value, bool event_log_on) {
  // A value of "0" does not silence the party log while the event log is on; it yields level 2
  // just as an unset switch does.
  if (!switch_on(value)) return event_log_on ? 2 : 0;
  const long n = number_of(value);
  if (n < 0) return 1;
  return n > 1000 ? 1000 : static_cast<int>(n);
}

int event_level(const char* value) {
  if (!switch_on(value)) return 0;
  const long n = number_of(value);
  return n >= 2 ? 2 : 1;
}

uint32_t flags_crc(const PcStateLogGame* game) {
  if (game == nullptr || game->flag_class == nullptr) return 0;
  uLong crc = crc32(0L, Z_NULL, 0);
  bool any = false;
  for (uint32_t cls = 0; cls < Logs::kFlagClasses; ++cls) {
    const uint32_t* words = nullptr;
    uint32_t count = game->flag_class(cls, &words);
    if (words == nullptr || count == 0) continue;
    // A class longer than the cap is checksummed over its first 4096 words, whereas flags_frame
    // skips such a class altogether.
    if (count > Logs::kFlagWords) count = Logs::kFlagWords;
    any = true;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t w = words[i];
      // The bytes are taken by shifting, so the checksum is the same whatever the host's byte
      // order. The word 0x01020304 is fed as 01 02 03 04.
      const Bytef bytes[4] = {static_cast<Bytef>(w >> 24), static_cast<Bytef>(w >> 16), static_cast<Bytef>(w >> 8),
                              static_cast<Bytef>(w)};
      crc = crc32(crc, bytes, 4);
    }
  }
  return any ? static_cast<uint32_t>(crc) : 0;
}

int Logs::level(int& cached, const char* name, int (*decide)(const char*)) {
  // A negative cache means that the switch has not been read. `decide` must return 0 or more, or
  // the environment would be asked again on each call.
  if (cached < 0) cached = decide(src_.env != nullptr ? src_.env(name) : nullptr);
  return cached;
}

// 0 doubles as "no room known"; hero_watch relies on that to hold back its fade-in report.
uint32_t Logs::room() const { return game_ != nullptr && game_->room != nullptr ? game_->room() : 0; }

Logs::~Logs() {
  if (camera_file_ != nullptr) fclose(camera_file_);
  delete[] bss_pairs_;
}

// The order of the calls is the order of the lines within a frame, so moving one makes new logs
// differ from older ones in a text diff. The archive, party and event logs find their own switches
// on first use and so run outside the records_on_ test.
void Logs::frame(uint32_t game_frame) {
  if (!switches_read_) read_switches_once();
  // With none of the record logs on (the usual run) only the one test is paid for them.
  if (records_on_) {
    npc_frame(game_frame);
    msg_frame(game_frame);
  }
  if (src_.dialog_frame != nullptr) src_.dialog_frame();
  if (records_on_) camp_frame(game_frame);
  if (game_ != nullptr && game_->bcam_frame != nullptr) game_->bcam_frame(game_frame);
  fsys_frame(game_frame);
  if (records_on_) cache_frame(game_frame);
  party_frame(game_frame);
  if (records_on_) {
    menu_frame(game_frame);
    fade_frame(game_frame);
    sound_frame(game_frame);
    sfx_frame(game_frame);
    win_frame(game_frame);
    floor_frame(game_frame);
    owners_frame(game_frame);
    anim_frame(game_frame);
  }
  if (src_.rolls_frame != nullptr) src_.rolls_frame(game_frame);
  if (records_on_) vids_frame(game_frame);
  event_frame(game_frame);
}

void Logs::fsys_frame(uint32_t game_frame) {
  if (level(fsys_, "VASK_FSYS_LOG", fsys_level) == 0) return;
  if (game_ == nullptr || game_->archive_slots == nullptr) return;
  PcStateSlot slots[kSlots];
  uint32_t count = game_->archive_slots(slots, kSlots);
  if (count > kSlots) count = kSlots;
  char list[4096] = {};
  for (uint32_t i = 0; i < count && strlen(list) < kFsysList; ++i) {
    if (slots[i].status == 0) continue;
    char item[96];
    // The longest item is 8 hexadecimal digits, two numbers of up to 11 characters, 60 characters
    // of name and three colons: 93, which fits the 96 bytes. The temporary behind c_str() lives
    // until snprintf returns.
    snprintf(item, sizeof item, "%x:%d:%d:%.60s", slots[i].handle, slots[i].status, slots[i].ref_count,
             doredo::text::file_name(slots[i].name != nullptr ? slots[i].name : "").c_str());
    add_item(list, sizeof list, item);
  }
  // The room belongs in the line but not in the comparison: a room change alone says nothing
  // about the archives.
  if (fsys_printed_ && strcmp(fsys_last_, list) == 0) return;
  snprintf(fsys_last_, sizeof fsys_last_, "%s", list);
  // Set apart from the text so that an empty list still gives one line the first time; afterwards
  // the list must differ from the last one printed.
  fsys_printed_ = true;
  fprintf(src_.out, "[fsys] %u,%u,%u,%s\n", game_frame, retrace(), room(), list);
}

// Prints on every call, with no comparison against earlier lines, and leaves fsys_frame's memory
// untouched. Both share the cached level, so whichever runs first reads the switch.
void Logs::fsys_now(const char* reason) {
  if (level(fsys_, "VASK_FSYS_LOG", fsys_level) < kFsysLevelNow) return;
  char list[4096] = {};
  if (game_ != nullptr && game_->archive_slots != nullptr) {
    PcStateSlot slots[kSlots];
    uint32_t count = game_->archive_slots(slots, kSlots);
    if (count > kSlots) count = kSlots;
    for (uint32_t i = 0; i < count && strlen(list) < kFsysList; ++i) {
      // Slots with status 1000 are left out here, although fsys_frame lists them.
      if (slots[i].status == 0 || slots[i].status == 1000) continue;
      char item[32];
      snprintf(item, sizeof item, "%x:%d", slots[i].handle, slots[i].status);
      add_item(list, sizeof list, item);
    }
  }
  fprintf(src_.out, "[fsysnow] %u %s: %s\n", retrace(), reason != nullptr ? reason : "", list);
}

void Logs::party_frame(uint32_t game_frame) {
  // The decision needs the event log's state as well as the switch, so it cannot go through
  // level(); the -1 convention is the same.
  if (party_ < 0) {
    const bool on = src_.event_log_on != nullptr && src_.event_log_on() != 0;
    party_ = party_level(src_.env != nullptr ? src_.env("VASK_PARTY_LOG") : nullptr, on);
  }
  if (party_ == 0 || game_ == nullptr || game_->party == nullptr) return;
  PcStateCreature party[6] = {};
  uint16_t pairs[128] = {};
  // When the game has no party to give, nothing is printed and the remembered lines stay, so the
  // same party coming back later gives no new line.
  if (game_->party(party, pairs) == 0) return;
  char item[32];
  if (party_ >= 2) {
    char tms[1024] = {};
    for (int i = 0; i < 64; ++i) {
      // Pairs with both halves 0 are skipped. Even all 64 at "65535:65535" with a space each take
      // under 768 characters, so the 1024-byte list holds them all.
      if (pairs[2 * i] == 0 && pairs[2 * i + 1] == 0) continue;
      snprintf(item, sizeof item, "%u:%u", pairs[2 * i], pairs[2 * i + 1]);
      add_item(tms, sizeof tms, item);
    }
    print_if_changed(tms_last_, tms_printed_, "tms", game_frame, tms);
  }
  char dp[256] = {};
  char species[128] = {};
  for (const PcStateCreature& c : party) {
    // The dp line holds only the entries with `shown` set, while the species line below holds all
    // six, so positions there stay fixed.
    if (c.shown != 0) {
      snprintf(item, sizeof item, "%u:%d", c.species, c.field197);
      add_item(dp, sizeof dp, item);
    }
    snprintf(item, sizeof item, "%u", c.species);
    add_item(species, sizeof species, item);
  }
  print_if_changed(dp_last_, dp_printed_, "dp", game_frame, dp);
  print_if_changed(party_last_, party_printed_, "party", game_frame, species);
}

void Logs::event_frame(uint32_t game_frame) {
  const int lv = level(event_, "VASK_EVENT_LOG", event_level);
  if (lv == 0) return;
  // Level 1 gives the position every tenth frame (120 and 130, not 121), level 2 every frame. The
  // message window and flags are compared each frame at both levels, so their lines carry the
  // frame in which the change was noticed.
  if ((lv >= 2 || game_frame % 10 == 0) && game_ != nullptr && game_->hero_position != nullptr) {
    float pos[3];
    if (game_->hero_position(pos) != 0)
      fprintf(src_.out, "[ev] frame=%u pos %.5f %.5f %.5f\n", game_frame, pos[0], pos[1], pos[2]);
  }
  if (lv >= 2) pads_frame(game_frame);
  msgwin_frame(game_frame);
  flags_frame(game_frame);
}

void Logs::flags_frame(uint32_t game_frame) {
  if (game_ == nullptr || game_->flag_class == nullptr) return;
  for (uint32_t cls = 0; cls < kFlagClasses; ++cls) {
    const uint32_t* words = nullptr;
    uint32_t count = game_->flag_class(cls, &words);
    // A class without words counts as empty. When its words turn up later the length differs, so
    // they become the new starting point instead of a burst of changes against old data.
    if (words == nullptr) count = 0;
    if (count > kFlagWords) continue;  // not a class of this game's size: left alone
    if (!flag_known_[cls] || count != flag_count_[cls]) {
      // A class that appeared or changed its length gives no lines this frame.
      flag_known_[cls] = true;
      flag_count_[cls] = count;
      if (count > 0) memcpy(flag_copy_[cls], words, count * sizeof(uint32_t));
      continue;
    }
    for (uint32_t w = 0; w < count; ++w) {
      // The XOR leaves a 1 for each bit that differs. From 0x5 to 0x6 it is 0x3, which gives two
      // lines: bit 0 now=0 and bit 1 now=1.
      const uint32_t changed = words[w] ^ flag_copy_[cls][w];
      if (changed == 0) continue;
      for (uint32_t bit = 0; bit < 32; ++bit) {
        if ((changed >> bit & 1u) == 0) continue;
        fprintf(src_.out, "[ev] frame=%u flag cls=%u word=%u bit=%u now=%u\n", game_frame, cls, w, bit,
                words[w] >> bit & 1u);
      }
      flag_copy_[cls][w] = words[w];
    }
  }
}

void Logs::room_entered(uint32_t room_id, uint32_t game_frame) {
  // The scan levels add up, so 3 runs all three scans. They come before the slice test because
  // they must work with the slice log off.
  if (relptr_ < 0) relptr_ = number_level(env("VASK_RELPTR_LOG"), 3);
  if (relptr_ >= 1 && src_.rel_scan_main != nullptr) src_.rel_scan_main(room_id);
  if (relptr_ >= 2 && src_.rel_scan_globals != nullptr) src_.rel_scan_globals(room_id);
  if (relptr_ >= 3) bss_scan(room_id);
  if (level(slice_, "VASK_SLICE_LOG", decide_on) == 0) return;
  uint32_t rng = 0;
  // A failed read is put back to 0, whatever the call may have stored.
  if (game_ == nullptr || game_->rng_state == nullptr || game_->rng_state(&rng) == 0) rng = 0;
  fprintf(src_.out, "[slice] entered 0x%X frame=%u rng=0x%08X flags=0x%08X\n", room_id, game_frame, rng,
          flags_crc(game_));
}

void Logs::hero_watch(uint32_t game_frame) {
  // Any set value turns this on, even "" or "0", unlike the switches that go through switch_on.
  if (level(pad_script_, "VASK_PAD_SCRIPT", [](const char* v) { return v != nullptr ? 1 : 0; }) == 0) return;
  if (game_ == nullptr) return;
  const uint32_t here = room();
  // A new room arms the hero report again, so it fires once per stay, in the first frame that has
  // a position. hero_room_ starts at 0xFFFFFFFF so that even room 0 counts as a change at first.
  if (here != hero_room_) {
    hero_room_ = here;
    hero_seen_ = false;
  }
  float pos[3];
  if (!hero_seen_ && game_->hero_position != nullptr && game_->hero_position(pos) != 0) {
    hero_seen_ = true;
    if (src_.hero_appeared != nullptr) src_.hero_appeared(here, game_frame);
  }
  uint32_t type = 0;
  const bool pending = game_->fade_pending != nullptr && game_->fade_pending(&type) != 0 && type == kFadeIn;
  // Reports the falling edge: a fade-in pending at the last call and not now. A fade of another
  // type taking its place counts as the end too. The state is updated even in room 0, so a fade-in
  // that ends there is dropped, not reported late.
  if (fade_was_pending_ && !pending && here != 0 && src_.fadein_done != nullptr) src_.fadein_done(here, game_frame);
  fade_was_pending_ = pending;
}

void Logs::camera_frame(uint32_t game_frame) {
  if (camera_ < 0) {
    // Set to off before the attempt, so a path that cannot be opened is tried once and reported
    // once.
    camera_ = 0;
    const char* path = src_.env != nullptr ? src_.env("VASK_CAMERA_LOG") : nullptr;
    if (path != nullptr && path[0] != 0) {
      camera_file_ = fopen(path, "w");
      if (camera_file_ == nullptr) {
        fprintf(src_.out, "[camera] cannot write %s; the camera log is off\n", path);
      } else {
        camera_ = 1;
        fputs("frame,eye_x,eye_y,eye_z,int_x,int_y,int_z,fov,room,retrace\n", camera_file_);
      }
    }
  }
  if (camera_ == 0) return;
  float eye[3], interest[3], fov = -1.0f;
  if (game_ != nullptr && game_->camera != nullptr && game_->camera(eye, interest, &fov) != 0) {
    fprintf(camera_file_, "%u,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%u,%u\n", game_frame, eye[0], eye[1], eye[2],
            interest[0], interest[1], interest[2], fov, room(), retrace());
  } else {
    // The seven camera columns stay empty but keep their commas, so room and retrace remain in the
    // columns that the heading names.
    fprintf(camera_file_, "%u,,,,,,,,%u,%u\n", game_frame, room(), retrace());
  }
  if (game_frame % 64 == 0) fflush(camera_file_);
}

}  // namespace pc_state_log
