// The game-state logs of the room characters, the message window, the camera parameters, the
// archive cache, the menus and windows, the fade, the sounds and the room manager: each reads
// its records through the game's table, builds its line in a fixed buffer and prints it only
// when it differs from the line before (the character log prints every frame of its range).
#include <stdarg.h>
#include <string.h>

#include "pc_state_log.h"

namespace pc_state_log {
namespace {

constexpr size_t kMsgLine = 391;
constexpr size_t kCacheList = 39936;
constexpr size_t kMenuList = 1984;
constexpr size_t kWinList = 488;
constexpr uint32_t kWinCount = 32;
constexpr uint32_t kBattleMessageWindow = 80;

}  // namespace

bool List::add(const char* format, ...) {
  if (!open()) return false;
  if (len > 0) text[len++] = ' ', text[len] = 0;
  va_list args;
  va_start(args, format);
  const int n = vsnprintf(text + len, cap - len, format, args);
  va_end(args);
  if (n > 0) len += static_cast<size_t>(n) < cap - len ? static_cast<size_t>(n) : cap - len - 1;
  return true;
}

bool Logs::read_switches_once() {
  switches_read_ = true;
  FILE* out = src_.out;
  const char* npc = env("VASK_NPC_LOG");
  if (npc != nullptr && npc[0] != 0) {
    npc_ = parse_npc(npc, &npc_filter_) ? 1 : 0;
    if (npc_ == 0) fprintf(out, "[npc] VASK_NPC_LOG \"%.64s\" is not ROOM[,FROM[-TO]]; the log is off\n", npc);
  }
  msg_ = number_level(env("VASK_MSG_LOG"), 2);
  if (msg_ > 0 && !parse_msg_window(env("VASK_MSG_WINDOW"), &msg_window_)) {
    fprintf(out, "[msg] VASK_MSG_WINDOW \"%.64s\" is not a window id; watching 0x40\n", env("VASK_MSG_WINDOW"));
    msg_window_ = 0x40;
  }
  camp_ = env("VASK_CAMPARAMS_LOG") != nullptr ? 1 : 0;
  cache_ = switch_on(env("VASK_CACHE_LOG")) ? 1 : 0;
  menu_ = switch_on(env("VASK_MENU_LOG")) ? 1 : 0;
  fade_ = switch_on(env("VASK_FADE_LOG")) ? 1 : 0;
  sound_ = switch_on(env("VASK_SOUND_LOG")) ? 1 : 0;
  sfx_ = switch_on(env("VASK_SFX_LOG")) ? 1 : 0;
  win_ = switch_on(env("VASK_WIN_LOG")) ? 1 : 0;
  floor_ = switch_on(env("VASK_FLOOR_LOG")) ? 1 : 0;
  vids_ = switch_on(env("VASK_VID_LOG")) ? 1 : 0;
  const char* owners = env("VASK_OWNERS_LOG");
  owners_ = parse_owners(owners, &owners_range_);
  if (owners_ < 0) {
    fprintf(out, "[owners] VASK_OWNERS_LOG \"%.64s\" is not FROM-TO; the log is off\n", owners);
    owners_ = 0;
  }
  const char* anim = env("VASK_ANIM_LOG");
  anim_ = parse_anim(anim, &anim_range_);
  if (anim_ < 0) {
    fprintf(out, "[anim] VASK_ANIM_LOG \"%.64s\" is not FROM-TO; the log is off\n", anim);
    anim_ = 0;
  }
  if (anim_ > 0) {
    fprintf(out,
            "[anim] logging %u-%u: frame,owner,index,animA,animB,animFrame,animEnd,playing,move,part,shift,seqTime "
            "(pc_debug_game)\n",
            anim_range_.from, anim_range_.to);
  }
  if (msg_ > 0) fprintf(out, "[msg] frame,phase,finished,b99,key,entry (window 0x%x)\n", msg_window_);
  records_on_ =
      (npc_ | msg_ | camp_ | cache_ | menu_ | fade_ | sound_ | sfx_ | win_ | floor_ | owners_ | anim_ | vids_) != 0;
  return true;
}

void Logs::npc_frame(uint32_t game_frame) {
  if (npc_ == 0 || game_ == nullptr || game_->characters == nullptr) return;
  if (!npc_filter_.frames.has(game_frame)) return;
  if (!npc_filter_.any_room && room() != npc_filter_.room) return;
  static_assert(sizeof(PcStateNpc) * kNpcs <= sizeof scratch_, "the characters fit the scratch buffer");
  PcStateNpc* npcs = reinterpret_cast<PcStateNpc*>(scratch_);
  uint32_t count = game_->characters(npcs, kNpcs);
  if (count == 0) return;  // the character system is closed
  if (count > kNpcs) count = kNpcs;
  if (!npc_started_) {
    npc_started_ = true;
    npc_first_frame_ = game_frame;
    fputs("[npc] frame,room_frame,slot,active,index,state,sub,move,tx,ty,tz,hx,hz,radius,pause,yaw,x,y,z,group\n",
          src_.out);
  }
  const int room_frame = static_cast<int>(game_frame - npc_first_frame_);
  for (uint32_t i = 0; i < count; ++i) {
    const PcStateNpc& n = npcs[i];
    if (n.has_position != 0) {
      fprintf(src_.out, "[npc] %u,%d,%d,%u,%u,%u,%u,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%u\n", game_frame, room_frame,
              n.slot, n.active, n.index, n.state, n.sub_state, n.move_speed, n.target[0], n.target[1], n.target[2],
              n.home_x, n.home_z, n.radius, n.pause, n.yaw, n.pos[0], n.pos[1], n.pos[2], n.group);
    } else {
      fprintf(src_.out, "[npc] %u,%d,%d,%u,%u,%u,%u,%g,%g,%g,%g,%g,%g,%g,%g,%g,,,,%u\n", game_frame, room_frame, n.slot,
              n.active, n.index, n.state, n.sub_state, n.move_speed, n.target[0], n.target[1], n.target[2], n.home_x,
              n.home_z, n.radius, n.pause, n.yaw, n.group);
    }
  }
}

void Logs::msg_frame(uint32_t game_frame) {
  if (msg_ == 0 || game_ == nullptr || game_->msg_window == nullptr) return;
  char line[512];
  List list(line, sizeof line, kMsgLine);
  PcStateMsgWindow w = {};
  if (game_->msg_window(static_cast<int32_t>(msg_window_), &w) != 0) {
    const int n = snprintf(line, sizeof line, "%d,%u,%u,0x%x,", w.phase, w.finished, w.b153, w.key);
    list.len = n > 0 ? static_cast<size_t>(n) : 0;
    // The entry's words follow the comma without a space, then one space between words.
    const size_t start = list.len;
    for (int i = 0; w.entry_found != 0 && i < 26 && list.open(); ++i) {
      if (list.len > start) line[list.len++] = ' ';
      const int k = snprintf(line + list.len, sizeof line - list.len, "%08x", w.entry[i]);
      if (k > 0) list.len += static_cast<size_t>(k);
    }
    if (msg_ >= 2) {
      const unsigned step = game_->frame_step != nullptr ? game_->frame_step() : 0;
      snprintf(line + list.len, sizeof line - list.len, " flags=0x%02x step=%u at=%p", w.flags, step, w.address);
    }
  } else {
    snprintf(line, sizeof line, ",,,,");
  }
  if (msg_printed_ && strcmp(msg_last_, line) == 0) return;
  snprintf(msg_last_, sizeof msg_last_, "%s", line);
  msg_printed_ = true;
  fprintf(src_.out, "[msg] %u,%s\n", game_frame, line);
}

void Logs::camp_frame(uint32_t game_frame) {
  if (camp_ == 0 || game_ == nullptr || game_->camera_params == nullptr) return;
  int32_t first = 0;
  float values[12] = {};
  if (game_->camera_params(&first, values) == 0) return;
  if (camp_known_ && first == camp_first_ && memcmp(values, camp_values_, sizeof values) == 0) return;
  camp_known_ = true;
  camp_first_ = first;
  memcpy(camp_values_, values, sizeof values);
  char line[512];
  List list(line, sizeof line, sizeof line);
  int n = snprintf(line, sizeof line, "%u,%u,%d", game_frame, room(), first);
  list.len = n > 0 ? static_cast<size_t>(n) : 0;
  for (float v : values) {
    n = snprintf(line + list.len, sizeof line - list.len, ",%.4f", v);
    if (n > 0 && static_cast<size_t>(n) < sizeof line - list.len) list.len += static_cast<size_t>(n);
  }
  fprintf(src_.out, "[camp] %s\n", line);
}

void Logs::cache_frame(uint32_t game_frame) {
  if (cache_ == 0 || game_ == nullptr || game_->cache_nodes == nullptr) return;
  PcStateCacheNode nodes[kCacheNodes];
  uint32_t count = game_->cache_nodes(nodes, kCacheNodes);
  if (count > kCacheNodes) count = kCacheNodes;
  List list(scratch_, sizeof scratch_, kCacheList);
  for (uint32_t i = 0; i < count; ++i) {
    const PcStateCacheNode& c = nodes[i];
    if (!list.add("%d:%x:%x:%x:%x:%x", c.index, c.handle, c.key1, c.key2, c.size, c.data_low)) break;
  }
  print_if_changed(cache_last_, cache_printed_, "cache", game_frame, scratch_);
}

void Logs::menu_frame(uint32_t game_frame) {
  if (menu_ == 0 || game_ == nullptr || game_->windows == nullptr) return;
  PcStateWindow windows[kWindows];
  uint32_t count = game_->windows(windows, kWindows);
  if (count > kWindows) count = kWindows;
  for (uint32_t i = 0; i < count; ++i) {
    if (windows[i].id != kBattleMessageWindow) continue;
    const uint32_t value = windows[i].word156;
    if (value != 0 && value != bmsg_last_) fprintf(src_.out, "[bmsg] %u,%u,%u\n", game_frame, retrace(), value);
    if (value != 0) bmsg_last_ = value;
    break;
  }
  char text[2048];
  List list(text, sizeof text, kMenuList);
  for (uint32_t i = 0; i < count; ++i) {
    const PcStateWindow& w = windows[i];
    if (!list.add("%u:%d:%d:%u:%u:%d:%d", w.id, w.b1, w.b25, w.b26, w.b27, w.b148, w.b149)) break;
  }
  print_if_changed(menu_last_, menu_printed_, "menu", game_frame, text);
}

void Logs::fade_frame(uint32_t game_frame) {
  if (fade_ == 0 || game_ == nullptr || game_->fade == nullptr) return;
  PcStateFade f = {};
  if (game_->fade(&f) == 0) return;
  char text[128];
  snprintf(text, sizeof text, "%u,%u,%u,%.9g,%.9g", f.mode, f.pending, f.type, f.duration, f.elapsed);
  print_if_changed(fade_last_, fade_printed_, "fade_state", game_frame, text);
}

void Logs::sound_frame(uint32_t game_frame) {
  if (sound_ == 0 || game_ == nullptr || game_->sound_slots == nullptr) return;
  uint32_t now[2] = {};
  if (game_->sound_slots(now) == 0) return;
  if (sound_known_ && now[0] == sound_last_[0] && now[1] == sound_last_[1]) return;
  sound_known_ = true;
  sound_last_[0] = now[0], sound_last_[1] = now[1];
  fprintf(src_.out, "[sound_slots] %u,%u,%u,%u\n", game_frame, retrace(), now[0], now[1]);
}

void Logs::sfx_frame(uint32_t game_frame) {
  if (sfx_ == 0 || game_ == nullptr || game_->sfx == nullptr) return;
  static_assert(sizeof(PcStateSfx) * kSfx <= sizeof scratch_, "the sound rows fit the scratch buffer");
  PcStateSfx* rows = reinterpret_cast<PcStateSfx*>(scratch_);
  uint32_t count = game_->sfx(rows, kSfx);
  if (count > kSfx) count = kSfx;
  for (uint32_t i = count; i < kSfx; ++i) rows[i] = PcStateSfx{};  // rows past the table are idle
  char started[2048], stopped[2048];
  List on(started, sizeof started, sizeof started - 8), off(stopped, sizeof stopped, sizeof stopped - 8);
  for (uint32_t i = 0; i < kSfx; ++i) {
    const PcStateSfx& now = rows[i];
    PcStateSfx& was = sfx_last_[i];
    if (now.live != 0 && (was.live == 0 || was.handle != now.handle)) on.add("%u", i);
    if (now.live == 0 && was.live != 0) off.add("%u", i);
    was = now;
  }
  if (on.len == 0 && off.len == 0) return;
  fprintf(src_.out, "[sfx] %u,%u,%s,%s\n", game_frame, retrace(), started, stopped);
}

void Logs::win_frame(uint32_t game_frame) {
  if (win_ == 0 || game_ == nullptr || game_->windows == nullptr) return;
  PcStateWindow windows[kWinCount];
  uint32_t count = game_->windows(windows, kWinCount);
  if (count > kWinCount) count = kWinCount;
  char text[512];
  List list(text, sizeof text, kWinList);
  for (uint32_t i = 0; i < count; ++i) {
    if (!list.add("%x:%d", windows[i].id, windows[i].b1)) break;
  }
  print_if_changed(win_last_, win_printed_, "win", game_frame, text);
}

void Logs::floor_frame(uint32_t game_frame) {
  if (floor_ == 0 || game_ == nullptr || game_->floor == nullptr) return;
  int32_t state = 0, step = 0;
  if (game_->floor(&state, &step) == 0) return;
  uint32_t type = 0;
  const long pending = game_->fade_pending != nullptr && game_->fade_pending(&type) != 0 ? 1 : 0;
  const long now[3] = {state, step, pending};
  if (floor_known_ && memcmp(now, floor_last_, sizeof now) == 0) return;
  floor_known_ = true;
  memcpy(floor_last_, now, sizeof now);
  fprintf(src_.out, "[floor] %u,%u,%ld,%ld,%ld\n", game_frame, retrace(), now[0], now[1], now[2]);
}

}  // namespace pc_state_log
