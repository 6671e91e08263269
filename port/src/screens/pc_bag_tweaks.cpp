// The bag's option lists and the TM party list's label. The game's own tables are never
// changed: each list is rewritten after the game built it.
#include "pc_bag_tweaks.h"

#include <SDL3/SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "doredo/io.hpp"
#include "pc_bag_menu_ini.h"
#include "pc_lang.h"
#include "pc_options.h"
#include "pc_paths.h"
#include "pc_platform.h"
#include "pc_screens.h"
#include "pc_text.h"
#include "vask/bridge/game_ui.h"
#include "vask/bridge/hooks.h"

namespace pc_bag {

namespace {

constexpr uint64_t kItemMenuFileMax = 1u << 20;

// The item kind compared with item_kind's answer when deciding whether a TM without a TOSS option
// gets one.
constexpr u8 kKindTm = 4;
// The limit handed to check_text: it reads at most 4096 bytes, which is 2048 units of 16 bits, of
// a description that has no ending 0 before that.
constexpr size_t kDocBytes = 4096;

ItemMenuLists s_lists;
// Set by the first attempt to read the file, whether it worked or not, and cleared by reset.
bool s_iniRead = false;
std::string s_madeLang;
u32 s_madeUseKey = 0;
// Tells "nothing made yet" from a real match: an empty language code with key 0 equals the
// starting values of s_madeLang and s_madeUseKey, so without this flag such a first call would
// skip making the labels.
bool s_madeAny = false;
// The item of the last logged change, so that rebuilding the list for the same item doesn't repeat
// the line.
u16 s_lastLogged = 0;

bool listed(const std::vector<uint16_t>& list, u16 item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// The flag is set before the read, so a missing or refused file costs one attempt and one log
// line, not one for each list built. On failure s_lists keeps its empty lists, and the rules based
// on item data go on working.
void read_ini() {
  s_iniRead = true;
  char path[1400];
  pc_paths_get(PC_PLACE_UI, "game/item_menu.ini", path, sizeof path);
  // A few lines of item lists: a larger file is refused from its size.
  const auto data = doredo::io::read_file(path, kItemMenuFileMax);
  if (!data) {
    fprintf(stderr, "[bag_tweaks] %s can't be read (%s): no CHECK items; READ and TOSS from the item data only\n", path,
            SDL_GetError());
    return;
  }
  s_lists = parse_item_menu(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
  fprintf(stderr, "[bag_tweaks] item_menu.ini read: %d CHECK, %d extra READ, %d extra TOSS item(s)\n",
          int(s_lists.check.size()), int(s_lists.read.size()), int(s_lists.toss.size()));
}

// Registers the three own texts again when the language or the key of the USE label changed since
// the last call. bag_options passes the label it is about to replace; tm_label passes 0, which
// selects 0xF0000001. Both share one remembered key, so calls that alternate between them make the
// texts anew each time.
void make_labels(u32 useKey) {
  const char* lang = pc_game_text_language();
  const std::string code = lang != nullptr ? lang : "";
  if (s_madeAny && code == s_madeLang && useKey == s_madeUseKey) return;
  s_madeAny = true;
  s_madeLang = code;
  s_madeUseKey = useKey;
  const u32 font = useKey != 0 ? useKey : 0xF0000001u;
  pc_game_text_set_own(kKeyRead, pc_text_lang(code.c_str(), "game.bag.read"), font);
  pc_game_text_set_own(kKeyCheck, pc_text_lang(code.c_str(), "game.bag.check"), font);
  pc_game_text_set_own(kKeyLearned, pc_text_lang(code.c_str(), "game.bag.learned"), kKeyAble);
}

// An automated run keeps the game's own lists unless VASK_BAG_OPTIONS starts with 1, so its
// results don't depend on these changes by default.
bool on() {
  if (pc_game_ui.ready != 1 || pc_option_tessaron_accurate()) return false;
  if (!pc_platform_automated_run()) return true;
  const char* v = getenv("VASK_BAG_OPTIONS");
  return v != nullptr && v[0] == '1';
}

}  // namespace

// An Option holds its callback in 32 bits, so a function loaded above that range can't be stored.
// The 0 returned then makes bag_options pass over CHECK and go on to its next rule.
u32 check_option_addr(void) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(&pc_bag_check_option);
  return a <= 0xFFFFFFFFu ? u32(a) : 0;
}

// Edits the list in place and returns its new length. The USE entry is relabelled, redirected or
// removed first; TOSS is added afterwards, so it can take the room a removed USE left. A list of
// another mode, an empty one or one with impossible bounds goes back untouched.
s32 bag_options(void* options, s32 count, s32 capacity, s32 page, s32 mode, u16 item) {
  if (mode != 0 || options == nullptr || count <= 0 || capacity < count || !on()) return count;
  const PcGameUi& g = pc_game_ui;
  if (!s_iniRead) read_ini();
  Option* o = static_cast<Option*>(options);
  // Positions of the first entry with each callback, -1 where there is none. They are found before
  // any edit, because CHECK overwrites the callback that identifies USE.
  s32 use = -1, give = -1, toss = -1;
  for (s32 i = 0; i < count; ++i) {
    if (use < 0 && o[i].callback == g.bag_use_addr) use = i;
    if (give < 0 && o[i].callback == g.bag_give_addr) give = i;
    if (toss < 0 && o[i].callback == g.bag_toss_addr) toss = i;
  }
  const u32 fieldUse = g.item_field_use != nullptr ? g.item_field_use(item) : 0;
  const u32 checkAddr = check_option_addr();
  const char* change = nullptr;
  if (use >= 0) {
    // READ comes first, so an item listed under both read and check becomes READ. Its callback
    // stays the game's USE function; the label alone changes.
    if ((g.item_use_reader_addr != 0 && fieldUse == g.item_use_reader_addr) || listed(s_lists.read, item)) {
      make_labels(o[use].label);
      o[use].label = kKeyRead;
      change = "READ";
    } else if (listed(s_lists.check, item) && checkAddr != 0) {
      make_labels(o[use].label);
      o[use].label = kKeyCheck;
      o[use].callback = checkAddr;
      change = "CHECK";
    } else if ((fieldUse == 0 || fieldUse == g.item_use_not_now_addr || fieldUse == g.item_use_forbidden_addr ||
                fieldUse == g.item_use_meaningless_addr) &&
               (give >= 0 || toss >= 0)) {
      // The field use could only refuse: the list keeps what can be done with the item.
      memmove(o + use, o + use + 1, sizeof(Option) * size_t(count - use - 1));
      --count;
      if (give > use) --give;
      if (toss > use) --toss;
      use = -1;
      change = "no USE";
    }
  }
  // The insertion below moves the tail up by one entry, so it needs a free entry within the
  // capacity.
  if (toss < 0 && count < capacity) {
    const bool tm = g.item_kind != nullptr && g.item_kind(item) == kKindTm;
    if (tm || listed(s_lists.toss, item)) {
      const u32 label = g.bag_option_label != nullptr ? g.bag_option_label(g.bag_toss_addr) : 0;
      if (label != 0) {
        s32 at = 0;
        // TOSS goes right behind GIVE. With USE, GIVE and a third entry, give is 1, at is 2, and
        // the third entry moves to 3. Without GIVE it goes behind USE, READ or CHECK, and with
        // none of these to the front.
        if (give >= 0) {
          at = give + 1;
        } else {
          // READ still carries the USE callback, while CHECK carries its own address, so both are
          // looked for.
          for (s32 i = 0; i < count; ++i) {
            if (o[i].callback == g.bag_use_addr || (checkAddr != 0 && o[i].callback == checkAddr)) at = i + 1;
          }
        }
        memmove(o + at + 1, o + at, sizeof(Option) * size_t(count - at));
        o[at] = Option{label, g.bag_toss_addr, 0};
        ++count;
        if (change == nullptr) change = "TOSS added";
      }
    }
  }
  if (change != nullptr && item != s_lastLogged) {
    fprintf(stderr, "[bag_tweaks] item %u (page %d): %s; %d option(s)\n", unsigned(item), int(page), change,
            int(count));
    s_lastLogged = item;
  }
  return count;
}

// Replaces just the ABLE label, and just for a creature that knows the move; any other key passes
// through. It depends on the tm_party_list option and not on on(), so the bag's environment switch
// has no effect here.
u32 tm_label(u32 key, void* creature, u16 item) {
  if (key != kKeyAble || pc_game_ui.ready != 1 || !pc_option("tm_party_list")) return key;
  if (pc_game_ui.vexlorn_knows_move == nullptr) return key;
  if (pc_game_ui.vexlorn_knows_move(static_cast<u8*>(creature), item) == 0) return key;
  make_labels(0);
  return kKeyLearned;
}

void reset(void) {
  s_lists = ItemMenuLists{};
  s_iniRead = false;
  s_madeLang.clear();
  s_madeUseKey = 0;
  s_madeAny = false;
  s_lastLogged = 0;
}

}  // namespace pc_bag

extern "C" {

// Each way out returns 3 with *out at 0, also when there is no item, no description or no text
// left after conversion. The text is registered under kKeyCheckText before bag_message is asked to
// show that key.
s32 pc_bag_check_option(s32 page, s32 row, s32* out) {
  if (out != nullptr) *out = 0;
  const PcGameUi& g = pc_game_ui;
  if (g.ready != 1 || g.bag_item_at == nullptr || g.item_doc == nullptr || g.msg_kxchar == nullptr) return 3;
  const u16 item = g.bag_item_at(page, row);
  const u32 key = item != 0 ? g.item_doc(item) : 0;
  const u16* text = key != 0 ? g.msg_kxchar(key) : nullptr;
  if (text == nullptr) return 3;
  const std::string shown = pc_bag::check_text(reinterpret_cast<const uint8_t*>(text), pc_bag::kDocBytes);
  if (shown.empty()) return 3;
  pc_game_text_set_own_wait(pc_bag::kKeyCheckText, shown.c_str(), 0xF0000000u);
  fprintf(stderr, "[bag_tweaks] CHECK item %u: its description (message 0x%X) in a message window\n", unsigned(item),
          unsigned(key));
  if (g.bag_message != nullptr) g.bag_message(pc_bag::kKeyCheckText);
  return 3;
}

// Installs the handlers of this file and of pc_bag_tweaks_reuse.cpp, replacing what the hooks
// held. No option is tested here: they are read when a handler runs, so a changed setting works
// without installing again.
void pc_bag_tweaks_start(void) {
  VaskHook_BagOptions = pc_bag::bag_options;
  VaskHook_TmLabel = pc_bag::tm_label;
  VaskHook_ItemUseAgain = pc_bag::item_use_again;
  VaskHook_PartyListHold = pc_bag::party_list_hold;
  VaskHook_PartyCursorStart = pc_bag::party_cursor_start;
  VaskHook_TmSkipAsk = pc_bag::tm_skip_ask;
  VaskHook_TmUsedCount = pc_bag::tm_used_count;
  VaskHook_ScentListOpen = pc_bag::scent_list_open;
  VaskHook_ScentUsed = pc_bag::scent_used;
}

}  // extern "C"
