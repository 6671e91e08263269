// Field-script built-ins of single events: the room television, the way to the battle-mode
// menu room, and the extra disc's sample items.
#include "battle/fight_dark.h"
#include "battle_mode/battle_mode.h"
#include "link/ex_disc.h"
#include "battle_mode/bz_save.h"
#include "field/camera_list.h"
#include "field/cursor_bios.h"
#include "field/field_natives.h"
#include "field/floor.h"
#include "field/hero_move.h"
#include "kx/kx_gfx.h"
#include "kx/kx_thread.h"
#include "people/people.h"
#include "link/link.h"
#include "pelorin/os_stubs.h"
#include "menu/menu.h"
#include "menu/win_msg.h"
#include "records/card_task.h"
#include "records/flags.h"
#include "records/savedata.h"

namespace {

constexpr u32 kMenuRoom = 917;

bool flag(u32 id) { return std081_flagCheckTrue(id) != 0; }
void clear(u32 id) { _flagSet(id, 0); }

// Opens the message and closes the window again, so a caller can run several in a row without
// tidying up between them.
void tv_message(u32 id) {
  winMsgOpenFieldWithSE(id, 1, 0, 5);
  winMsgCloseField(1);
}

// Holds for about three seconds, yielding each frame so that the rest of the game keeps running
// while the picture shows.
void tv_wait() {
  f32 t = 0.0f;
  while (t < 3.0f) {
    _threadSwitch();
    t += f32(KXgetFrameStep()) / f32(fn_800D37CC());
  }
}

// Sample items come in pairs (even, odd), each pair a species.
constexpr u32 kSampleSpecies[9] = {153, 156, 159, 185, 200, 287, 243, 244, 245};

// A count of 0 would go to the removal call with 0. The callers here pass only 1 and -1.
void add_item(u32 item, s32 count) {
  void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  if (count > 0) {
    heroItemAddItemDataId(hero, u16(item), u16(count), -1);
  } else {
    heroItemDecItemDataId(hero, u16(item), u16(-count), -1);
  }
}

}  // namespace

extern "C" {

// Picks the television picture from the story flags. Its result is 1 on each path.
u32 std211_tvSetChannelByStory(void) {
  struct Row {
    u32 flag, second;
    s32 withSecond, without;
  };
  static constexpr Row kRows[] = {{2778, 2575, 12, 11}, {2779, 1155, 12, 11}, {1068, 1069, 4, 3},
                                  {2771, 2568, 4, 3},   {2768, 2567, 4, 3},   {2767, 2566, 2, 1}};
  // Row order is priority: the first row whose flag is set wins. With 2778 set the picture is 12
  // if 2575 is also set and 11 if not, whatever the later rows say.
  for (const Row& r : kRows) {
    if (flag(r.flag)) {
      std171_mapSetTextureChange(flag(r.second) ? r.withSecond : r.without);
      return 1;
    }
  }
  // No story flag matched, so the picture falls back to 0 and flag 2565 is cleared.
  clear(2565);
  std171_mapSetTextureChange(0);
  return 1;
}

// Runs the news as one event: picture, pause, message, then the picture for the state afterwards.
// Each branch must reach heroMoveTermEvent at the end, because it closes what heroMoveInitEvent
// began, so do not return early from inside.
u32 std182_tvNewsEvent(void) {
  heroMoveInitEvent();
  if (darkVexlornCheckFlag12(67)) {
    std211_tvSetChannelByStory();
    tv_wait();
    tv_message(17010);
  } else if (flag(2778)) {
    // Clearing 2575 first settles what std211_tvSetChannelByStory picks at the end of this branch:
    // 2778 set with 2575 clear gives picture 11.
    clear(2575);
    std171_mapSetTextureChange(12);
    tv_wait();
    tv_message(17311);
    std171_mapSetTextureChange(15);
    tv_message(17312);
    std211_tvSetChannelByStory();
  } else if (flag(2779)) {
    clear(1155);
    std171_mapSetTextureChange(12);
    tv_wait();
    tv_message(17309);
    std171_mapSetTextureChange(14);
    tv_message(17310);
    std211_tvSetChannelByStory();
  } else {
    struct Row {
      u32 flag, cleared, message;
    };
    static constexpr Row kRows[] = {
        {1068, 1069, 17010}, {2771, 2568, 17009}, {2768, 2567, 17008}, {2767, 2566, 17007}, {0, 2565, 17006}};
    for (const Row& r : kRows) {
      // Flag 0 marks the last row as the fallback, which is taken without a test, so one row
      // always runs. It must stay last or it would hide the rows after it.
      if (r.flag != 0 && !flag(r.flag)) continue;
      // The second flag is cleared before the channel is chosen. With 1068 set, clearing 1069
      // makes the picture 3 instead of 4.
      clear(r.cleared);
      std211_tvSetChannelByStory();
      tv_wait();
      tv_message(r.message);
      break;
    }
  }
  heroMoveTermEvent();
  return 1;
}

// Returns 1 only when the room change was requested. A dialog answer other than 0, which is yes,
// or a nonzero result from the save leaves the player where they are.
u32 std223_askYesNoThenWarp395(void) {
  winMsgOpen(2, 15430, 1, 0);
  const s32 answer = std011_dialogDisplayYesNoMenu();
  winMsgClose(1);
  if (answer != 0) return 0;
  if (menuSaveLoadSaveGame(1) != 0) return 0;
  floorRequestChange(kMenuRoom);
  return 1;
}

u32 pc_dna_sample_species(u32 item) {
  // This range guards the table: 512 gives index 0 and 529 gives 17 / 2 = 8, the last entry. Items
  // 524 and 525 both give index 6, species 243. Any other item gives 0, which callers treat as no
  // species.
  if (item < 512 || item > 529) return 0;
  return kSampleSpecies[(item - 512) / 2];
}

u32 std204_promptDNAKeyCode(u32 a, u32 b, u32 c) {
  // The check's result is turned round: its 0 becomes 1 for the script and anything else becomes
  // 0.
  return dnaKeyCodeCheck(pc_dna_sample_species(a), pc_dna_sample_species(b), pc_dna_sample_species(c)) == 0 ? 1u : 0u;
}

u32 std205_getDNASampleSepcies(u32 item) {
  const u32 species = pc_dna_sample_species(item);
  if (species == 0) return 0;
  exShrineModelOpen(species);
  // An even item is exchanged for its odd partner, so 512 leaves the bag and 513 enters it. An odd
  // item still opens the model and gives its species but leaves the bag unchanged.
  if ((item & 1u) == 0) {
    add_item(item, -1);
    add_item(item + 1, 1);
  }
  return species;
}

void std207_tbxUnk_80075638(void) {
  if (exShrineModelIsOpen()) fn_8007565C();
}

// Leads the player through the connection as a state machine: tbxBootRun carries out a state and
// names the next, and the switch asks the questions between. Returns 1 when state 16 is reached
// and 0 on a refusal or state 29.
u32 std200_tbxConnectEvent(u32 group, u32 id) {
  u32 work = 0;
  // Says the message and asks: whether the first answer (yes) was chosen.
  const auto ask = [&](u32 message) {
    std054_characterTalk(group, id, message);
    return std011_dialogDisplayYesNoMenu() == 0;
  };
  const auto finish = [&](u32 result) {
    // The thread is waited for only if tbxBootRun stored something in work. A refusal at the first
    // question comes before any of that, so it goes straight to the closing words.
    if (work != 0) tbxBootWaitThread();
    if (result != 0) {
      std054_characterTalk(group, id, 15233);
      std054_characterTalk(group, id, 15210);
    } else {
      std054_characterTalk(group, id, 15235);
    }
    std055_characterEndSpeech(group, id);
    return result;
  };
  if (!ask(15201)) return finish(0);
  TBXInit();
  tbxCommandSetKeyState(0, 2);
  tbxBootPrepare(1);
  std054_characterTalk(group, id, 15202);
  s32 state = 1;
  bool waiting = false;
  for (;;) {
    s32 next = 0;
    do {
      next = tbxBootRun(state, &work);
    } while (next == 0 && waiting);
    // A result of 0 keeps the current state, so a state set by the switch stays in force until
    // tbxBootRun names another.
    if (next != 0) state = next;
    switch (state) {
      case 2:
        if (!ask(15203)) return finish(0);
        state = 4;
        break;
      case 4: state = ask(15204) ? 5 : 9; break;
      case 5:
        if (!ask(15206)) return finish(0);
        state = 6;
        break;
      case 7: {
        const bool yes = ask(15234);
        // The step is run after the question but before the refusal is acted on, so it happens for
        // both answers. Cases 9, 11 and 19 keep the same order.
        tbxBootRun(7, &work);
        if (!yes) return finish(0);
        state = 8;
        break;
      }
      case 9: {
        const bool yes = ask(15212);
        tbxBootRun(9, &work);
        if (!yes) return finish(0);
        state = 10;
        break;
      }
      case 11: {
        const bool yes = ask(15234);
        tbxBootRun(9, &work);
        tbxBootRun(11, &work);
        if (!yes) return finish(0);
        state = 12;
        break;
      }
      case 14:
      case 15:
        std054_characterTalk(group, id, state == 14 ? 15215 : 15232);
        // From here the inner loop repeats tbxBootRun until it gives a new state, which keeps this
        // message from being spoken again on each pass. The flag is not cleared later.
        waiting = true;
        break;
      case 16: return finish(1);
      case 17: {
        std054_characterTalk(group, id, 15208);
        f32 t = 0.0f;
        while (t < 1.0f) {
          _threadSwitch();
          t += f32(KXgetFrameStep()) / f32(fn_800D37CC());
        }
        state = 16;
        break;
      }
      case 19: {
        const bool yes = ask(15234);
        tbxBootRun(19, &work);
        if (!yes) return finish(0);
        state = 1;
        break;
      }
      case 29: return finish(0);
      default: break;
    }
  }
}

u32 std208_promptDNASampleSelection(void) {
  const s32 column = menuGetCursorFromItemID(89, 524);
  // A negative column, meaning no usable position, becomes 0. cursorBiosSetPos copies both bytes
  // into slot 2, so the local array need not outlive the call.
  const s8 pair[2] = {0, s8(column < 0 ? 0 : column)};
  cursorBiosSetPos(2, pair);
  return heroMoveRunEvent(1);
}

u32 std235_menuShowSaveMenu(void) {
  // The hero's status 24 and the header's room fields are written before memcardExecTask runs, so
  // they are up to date when the save menu opens.
  heroSetStatus(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), 24, heroMoveIsMember(1) != 0 ? 1u : 0u);
  u32 room = 0, second = 0, index = 0;
  fn_8011418C(&room, &second, &index);
  // The save header's setters take the current game-data record (null).
  gamedatasaveBiosSetFloorid(nullptr, room);
  gamedatasaveBiosSetPrevfloorid(nullptr, second);
  gamedatasaveBiosSetFloorposindex(nullptr, u8(index));
  // Only a task result of 4 is reported to the script as 1.
  return memcardExecTask(4, 2, 0) == 4 ? 1u : 0u;
}

}  // extern "C"
