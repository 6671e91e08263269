// The handheld party transfer: each port of the mode in turn, with the player able to
// cancel every wait and to try a failed port again. What a handheld sends (its hero, its
// result word, its counted block) is checked before it is kept: the origin must match the
// save's, the rule flags the battle's, and the counted block lands in a record of its own
// size.
#include "link/mirto_transfer.h"

#include <string.h>

#include "battle_mode/bz_flow.h"
#include "battle_mode/bz_rules.h"
#include "kx/kx_log.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "link/link.h"
#include "link/mirto_battle.h"
#include "link/tbx_comm.h"
#include "link/tbx_link.h"
#include "menu/menu.h"
#include "menu/win_msg.h"
#include "menu/window.h"
#include "msg/kx_msg_engine.h"
#include "pelorin/pad.h"
#include "records/savedata.h"

namespace {

constexpr s32 kUploadChannel = 1;
constexpr const char* kProgram = "brekbtl.bin";
constexpr u32 kStatusCancelled = 14;
constexpr u32 kProbeBusy = 128;
constexpr u32 kLinkedFrames = 300;
// One attempt is made per frame, so the 601st refusal makes mirtoTbxTransfer log and give up.
constexpr u32 kUploadQueueFrames = 600;
constexpr u32 kLostCheckFrames = 15;
constexpr s32 kMessageKind = 2;
constexpr u32 kOrder[4] = {1, 2, 3, 0};
// Indexed by mode: the channel whose completion ends the transfer. Together with kOrder, mode 0
// runs channel 1, mode 1 runs 1 and 2, mode 2 runs 1 to 3, and mode 3 runs 1 to 3 and then 0.
constexpr u32 kLast[4] = {1, 2, 3, 0};
constexpr u8 kPortMask[4] = {1, 2, 4, 8};
// Rows are modes, columns are channels. A row must agree with kLast: in mode 1 the row {8, 1, 1,
// 0} gives channels 1 and 2 the starting value 1, and kLast[1] is 2.
constexpr u32 kInitial[4][4] = {{8, 1, 0, 0}, {8, 1, 1, 0}, {8, 1, 1, 1}, {1, 1, 1, 1}};

// The one work block, shared by the transfer and the status window's procedure, which gets it
// through mirtoStatusWork. Both sides write states and events here, so either may change between
// two frames of a wait.
MirtoStatusWork s_work;
// Hero records for channels the caller gave none, and the counted block when the caller
// keeps none; in static storage, below 4 GB like every record a worker fills.
u8 s_scratch_hero[4][HERO_SAVE_SIZE];
TbxLinkRecord s_scratch_record;

void show(u32 message) { winMsgOpen(kMessageKind, message, 0, 0); }

const MenuKeyInfo* keys() { return windowGetPortKeyInfo(0x01); }
// Key information that is null counts as no key pressed, so a wait simply goes on.
bool pressed(u16 key) {
  const MenuKeyInfo* k = keys();
  return k != nullptr && (k->pressedKeys & key) != 0;
}

void allow_pad(u32 channel) { menuSetEnablePort(u8(menuGetEnablePort() | kPortMask[channel & 3])); }

// A request's end, or kStatusCancelled when the player cancels while it runs.
u32 wait_request(s32 channel) {
  // Zero keeps this loop going, whatever the call's name suggests; the status is read only after a
  // nonzero return.
  while (tbxCommIsBusy(channel) == 0) {
    if (pressed(MENU_KEY_CANCEL)) return kStatusCancelled;
    _threadSwitch();
  }
  return tbxCommGetStatus(channel);
}

// The handheld's language area from its result word, 0 for none it may have.
u8 language_area(u32 result) {
  // Bits 4-7 select the area: a result of 0x52 has 5 there and gives area 3, while 6 falls to the
  // default and gives 0.
  switch ((result >> 4) & 0xF) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    case 4: return 5;
    case 5: return 3;
    case 7: return 6;
    default: return 0;
  }
}

// Area 0 is refused before the comparison, so an unknown handheld value can never match the save's
// stamp.
bool origin_matches(u32 result) {
  const u8 area = language_area(result);
  const void* stamp = reinterpret_cast<const void*>(uintptr_t(gamedataGetStatus(nullptr, 1)));
  return area != 0 && stamp != nullptr && gamedataAttestBiosGetLangareaId(stamp) == area;
}

bool rule_flags_pass(u32 command, u32 result) {
  // With the rule flags asked for, bit 2 decides which bit must be set: bit 3 if it is set, bit 0
  // if not. The party rule needs bit 0 in addition. So 0x0C passes the first test but fails the
  // second, 0x05 fails the first, and 0x01 passes both.
  if ((command & MIRTO_CMD_RULE_FLAGS) != 0) {
    if ((result & 0x04) != 0 ? (result & 0x08) == 0 : (result & 0x01) == 0) return false;
  }
  return (command & MIRTO_CMD_PARTY_RULE) == 0 || (result & 0x01) != 0;
}

// The first lost channel after up to 15 frames of checks, or -1.
s32 find_lost(MirtoStatusWork* w) {
  // Yields a frame after each check that finds nothing, so a caller is held for 15 frames when no
  // port is lost. A port already marked lost is returned at once, the lowest channel first.
  for (u32 frame = 0; frame < kLostCheckFrames; ++frame) {
    mirtoStatusCheckLost(w);
    for (s32 c = 0; c < 4; ++c) {
      if (w->state[c] == MIRTO_PORT_LOST) return c;
    }
    _threadSwitch();
  }
  return -1;
}

void say_lost(MirtoStatusWork* w, s32 channel) {
  menuSetEnablePort(0x01);
  msgctrlSetValue(47, u32(channel + 1));
  show(channel == 0 ? 17600 : 17592);
  w->event = MIRTO_EVENT_LINK_LOST;
}

// What run_port tells its caller: Done moves on to the next port, Retry runs the same port again
// from its start, Fail ends the whole transfer.
enum class Step { Done, Retry, Fail };

// A failed step with its message: the port again when the player says so.
Step retry(MirtoStatusWork* w, u32 message) { return MirtoRetry(w, message) ? Step::Retry : Step::Fail; }
Step abort_port(MirtoStatusWork* w) {
  MirtoAbort(w);
  return Step::Fail;
}

// One port from its connection to its end.
Step run_port(MirtoStatusWork* w, u32 channel, void** inputs, TbxLinkRecord* output, bool* firstPass) {
  const s32 ch = s32(channel);
  // A handheld plugged in during the previous wait has left its event here, so the connection
  // prompt is skipped. After any other event the player is asked to connect, and mirtoStatusWait
  // returns true only for the plug-in.
  if (w->event != MIRTO_EVENT_PLUGGED_IN) {
    w->state[channel] = MIRTO_PORT_CONNECTING;
    msgctrlSetValue(47, channel + 1);
    show(15426);
    if (!mirtoStatusWait(w, MIRTO_WAIT_CANCEL | MIRTO_WAIT_PLUG_IN)) return abort_port(w);
  }
  msgctrlSetValue(47, channel + 1);
  show(15427);
  w->state[channel] = MIRTO_PORT_TALKING;
  // The program upload was queued before any port ran. The first port to get this far waits for it
  // to end; the flag is cleared first, so retries and later ports do not wait again.
  if (*firstPass) {
    *firstPass = false;
    if (wait_request(kUploadChannel) == kStatusCancelled) return abort_port(w);
  }
  if (tbxCommStartTransferC(ch, 0) == 0) return retry(w, 15431);
  u32 status = wait_request(ch);
  if (status == kStatusCancelled) return abort_port(w);
  if (status != TBX_REQ_BOOT) return retry(w, 15431);

  w->state[channel] = MIRTO_PORT_BOOTED;
  // The wait is bounded: after 300 frames the port goes on whatever the last answer was.
  for (u32 frame = 0; frame < kLinkedFrames && fn_8008ABA0(ch + 1) == 0; ++frame) _threadSwitch();
  allow_pad(channel);
  if ((w->command & MIRTO_CMD_NO_PAUSE) == 0) {
    show(15437);
    mirtoWait(1.0f);
  }

  // The caller may pass no array, or null for single channels; such a channel uses its own scratch
  // record, so the checks below have a hero to read either way.
  void* hero = inputs != nullptr && inputs[channel] != nullptr ? inputs[channel] : s_scratch_hero[channel];
  heroInit(hero);
  u32 result = 0;
  if (tbxCommStartTransferB(ch, hero, &result) == 0) return retry(w, 15433);
  status = wait_request(ch);
  if (status == kStatusCancelled) return abort_port(w);
  // The order of these tests picks the message. Cancel comes first, then the error bits, the
  // origin, the request's status with bit 1, and last the rule flags. A result of 0x13 reads as
  // area 1 with bits 0 and 1 set, and passes them all if the save's area is 1 and the request
  // ended as TBX_REQ_RECV_HERO.
  if ((result & 0x300) != 0) return retry(w, 15433);
  if (!origin_matches(result)) return retry(w, 17648);
  if (status != TBX_REQ_RECV_HERO || (result & 0x02) == 0) return retry(w, 15433);
  if (!rule_flags_pass(w->command, result)) return retry(w, 17603);
  if ((w->command & MIRTO_CMD_PARTY_RULE) != 0 && !menuRuleCheckPartyAndRule(hero)) {
    menuCloseCustom(MIRTO_STATUS_MENU, 0, 1);
    fn_8005CF2C(hero, 1);
    if ((w->command & MIRTO_CMD_RETRY_REFUSED) == 0) return Step::Fail;
    // The window's procedure clears the states in this same block when it opens, so the block is
    // put back after menuOpen. The event comes back too: while it is still the plug-in, the next
    // try skips the connection prompt.
    const MirtoStatusWork kept = *w;
    menuOpen(MIRTO_STATUS_MENU, 0);
    *w = kept;
    w->state[channel] = MIRTO_PORT_ERROR;
    return Step::Retry;
  }
  // The caller's record is filled from channel 1 only. With the every-port flag the other channels
  // send their block too, into the shared scratch record, where each overwrites the last.
  if ((channel == 1 && output != nullptr) || (w->command & MIRTO_CMD_COUNTED_EVERY) != 0) {
    TbxLinkRecord* record = channel == 1 && output != nullptr ? output : &s_scratch_record;
    if (tbxCommStartTransferA(ch, record) == 0) return retry(w, 15431);
    status = wait_request(ch);
    if (status == kStatusCancelled) return abort_port(w);
    if (status != TBX_REQ_RECV_COUNTED) return retry(w, 15431);
    // Bit 4 of the record's ninth byte is required only when every port must send a block.
    if ((w->command & MIRTO_CMD_COUNTED_EVERY) != 0 && (reinterpret_cast<const u8*>(record)[8] & 0x10) == 0) {
      if (MirtoRetry(w, 17431)) return Step::Retry;
      msgctrlSetValue(47, 0);
      show(17615);
      mirtoStatusWait(w, MIRTO_WAIT_ACKNOWLEDGE);
      return Step::Fail;
    }
  }
  tbxCommEnd(ch);
  soundStartSE(972);
  // A finished port is still watched by mirtoStatusCheckLost, so pulling out its handheld while
  // later ports run turns it to lost.
  w->state[channel] = MIRTO_PORT_DONE;
  allow_pad(channel);
  msgctrlSetValue(47, channel + 1);
  show(15435);
  return Step::Done;
}

}  // namespace

extern "C" {

MirtoStatusWork* mirtoStatusWork(void) { return &s_work; }

// Runs from the waits here and from the window's procedure. Only booted and done ports are tested;
// moving one to lost takes it out of the test, so a loss is reported once. The pad bit is removed
// along with it, 4 for channel 2.
void mirtoStatusCheckLost(MirtoStatusWork* w) {
  if (w == nullptr) return;
  for (u32 c = 0; c < 4; ++c) {
    if ((w->state[c] == MIRTO_PORT_BOOTED || w->state[c] == MIRTO_PORT_DONE) && fn_8008ABA0(s32(c) + 1) == 0) {
      menuSetEnablePort(u8(menuGetEnablePort() & ~kPortMask[c]));
      w->state[c] = MIRTO_PORT_LOST;
      w->event = MIRTO_EVENT_LINK_LOST;
    }
  }
}

// Returns TRUE for an acknowledgement or a plug-in, FALSE for a cancel or a lost link, and leaves
// the reason in the event. The event is cleared on entry, so a caller that needs the old one must
// read it before. A lost link ends the wait whatever flags were given.
BOOL mirtoStatusWait(MirtoStatusWork* w, u32 flags) {
  if (w == nullptr) return FALSE;
  w->event = MIRTO_EVENT_NONE;
  const s32 port = w->port >= 0 && w->port < 4 ? w->port : 1;
  // A handheld that is in already must be pulled out and plugged in again.
  bool wasHandheld = SIProbe(port) == SI_HANDHELD;
  for (;;) {
    mirtoStatusCheckLost(w);
    // While menu 268 is open no key, message or plug-in is acted on; lost links are still recorded
    // and take effect once it has closed.
    if (!menuIsCheck(268)) {
      if ((flags & MIRTO_WAIT_CANCEL) != 0 && pressed(MENU_KEY_CANCEL)) {
        w->event = MIRTO_EVENT_CANCELLED;
        return FALSE;
      }
      if (w->event == MIRTO_EVENT_LINK_LOST) return FALSE;
      if ((flags & MIRTO_WAIT_ACKNOWLEDGE) != 0) {
        const s32 m = winMsgCheck();
        if (m == 0 || (m == -1 && pressed(MENU_KEY_DECIDE))) {
          w->event = MIRTO_EVENT_ACKNOWLEDGED;
          return TRUE;
        }
      }
      if ((flags & MIRTO_WAIT_PLUG_IN) != 0) {
        const u32 probe = SIProbe(port);
        // A busy probe says nothing about the port, so the last known answer stands. Handheld,
        // busy, handheld is no event; handheld, something else, handheld is a plug-in.
        if (probe != kProbeBusy) {
          const bool handheld = probe == SI_HANDHELD;
          if (handheld && !wasHandheld) {
            w->event = MIRTO_EVENT_PLUGGED_IN;
            return TRUE;
          }
          wasHandheld = handheld;
        }
      }
    }
    _threadSwitch();
  }
}

// TRUE means the port should run again, which needs the retry flag in the command. After a lost
// link it returns without waiting, since run_port then asks for the connection itself. Otherwise
// an acknowledgement or plug-in gives TRUE, and a cancel or lost link ends the channel's
// communication.
BOOL MirtoRetry(MirtoStatusWork* w, u32 message) {
  if (w == nullptr) return FALSE;
  const s32 lost = find_lost(w);
  soundStartSE(38);
  const BOOL again = (w->command & MIRTO_CMD_RETRY_REFUSED) != 0 ? TRUE : FALSE;
  if (lost >= 0) {
    say_lost(w, lost);
    return again;
  }
  if (w->event == MIRTO_EVENT_LINK_LOST) {
    msgctrlSetValue(47, 5);
    show(17592);
    return again;
  }
  const s32 port = w->port >= 0 && w->port < 4 ? w->port : 1;
  w->state[port] = MIRTO_PORT_ERROR;
  msgctrlSetValue(47, u32(port + 1));
  show(message);
  if (!again) {
    mirtoStatusWait(w, MIRTO_WAIT_ACKNOWLEDGE);
    tbxCommEnd(port);
    return FALSE;
  }
  if (mirtoStatusWait(w, MIRTO_WAIT_ACKNOWLEDGE | MIRTO_WAIT_CANCEL | MIRTO_WAIT_PLUG_IN)) return TRUE;
  tbxCommEnd(port);
  return FALSE;
}

s32 MirtoAbort(MirtoStatusWork* w) {
  if (w == nullptr) return 0;
  menuSetEnablePort(0x01);
  // Read before find_lost, which may set the same event itself; this tells an earlier loss from
  // one found now.
  const bool earlierLost = w->event == MIRTO_EVENT_LINK_LOST;
  const s32 lost = find_lost(w);
  soundStartSE(38);
  const s32 port = w->port >= 0 && w->port < 4 ? w->port : 1;
  if (lost >= 0) {
    say_lost(w, lost);
  } else if (earlierLost) {
    msgctrlSetValue(47, 5);
    show(17592);
  } else {
    w->state[port] = MIRTO_PORT_ERROR;
  }
  show(w->mode == 3 ? 17639 : 17638);
  return tbxCommEnd(port);
}

// Blocks until every port of the mode is done or one has failed, yielding while it waits. It
// leaves the menu, message and pad mask for mirtoTbxTransferRun to put back.
BOOL mirtoTbxTransfer(s32 mode, u32 command, void** inputs, TbxLinkRecord* output) {
  MirtoStatusWork* w = &s_work;
  if (mode < 0 || mode > 3) {
    KXlogWrite("mirtoTbxTransfer: mode %d is none of 0-3\n", int(mode));
    return FALSE;
  }
  tbxCommEnd(kUploadChannel);
  u32 frames = 0;
  while (tbxCommStartTransferFile(kUploadChannel, kProgram, nullptr) == 0) {
    if (++frames > kUploadQueueFrames) {
      KXlogWrite("mirtoTbxTransfer: the upload could not be queued\n");
      return FALSE;
    }
    _threadSwitch();
  }
  menuOpen(MIRTO_STATUS_MENU, 0);
  memset(w, 0, sizeof *w);
  w->command = command;
  w->mode = u32(mode);
  w->port = 1;
  for (u32 c = 0; c < 4; ++c) w->state[c] = kInitial[mode][c];

  // In modes 0 and 2 the console's player can take channel 0 with the hero of the current save.
  // That hero is held to the same party rule as a handheld's, and is copied to the caller only
  // after passing, so inputs[0] must have room for HERO_SAVE_SIZE bytes.
  if ((command & MIRTO_CMD_CONSOLE_PLAYER) != 0 && (mode == 0 || mode == 2)) {
    void* story = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
    w->port = 0;
    w->state[0] = MIRTO_PORT_CONSOLE;
    if ((command & MIRTO_CMD_PARTY_RULE) != 0) {
      msgctrlSetValue(47, 1);
      show(15752);
      mirtoWait(1.0f);
      if (!menuRuleCheckPartyAndRule(story)) {
        menuCloseCustom(MIRTO_STATUS_MENU, 0, 1);
        fn_8005CF2C(story, 0);
        return FALSE;
      }
    }
    if (inputs != nullptr && inputs[0] != nullptr && story != nullptr) memcpy(inputs[0], story, HERO_SAVE_SIZE);
    w->state[0] = MIRTO_PORT_CONSOLE_CHECKED;
  }

  bool firstPass = true;
  for (u32 i = 0; i < 4; ++i) {
    const u32 channel = kOrder[i];
    if (w->state[channel] == MIRTO_PORT_UNUSED || w->state[channel] == MIRTO_PORT_CONSOLE ||
        w->state[channel] == MIRTO_PORT_CONSOLE_CHECKED) {
      continue;
    }
    w->port = s8(channel);
    Step step = Step::Retry;
    // Each try of the port starts at its connection; the player ends the tries.
    while (step == Step::Retry) step = run_port(w, channel, inputs, output, &firstPass);
    if (step == Step::Fail) return FALSE;
    // After the last port a plug-in no longer counts: only the acknowledgement gives success, and
    // a cancel or lost link here still fails the transfer.
    if (channel == kLast[mode]) {
      if (mirtoStatusWait(w, MIRTO_WAIT_ACKNOWLEDGE | MIRTO_WAIT_CANCEL)) return TRUE;
      MirtoAbort(w);
      return FALSE;
    }
    // The next port is current while the transfer waits: its handheld is the one awaited.
    if (i + 1 < 4) w->port = s8(kOrder[i + 1]);
    if (!mirtoStatusWait(w, MIRTO_WAIT_ACKNOWLEDGE | MIRTO_WAIT_CANCEL | MIRTO_WAIT_PLUG_IN)) {
      MirtoAbort(w);
      return FALSE;
    }
  }
  return TRUE;
}

// Narrows the pads to the first port while the transfer runs and restores the caller's mask on
// success and failure alike. The result is 0 or -1.
s32 mirtoTbxTransferRun(s32 mode, u32 command, void** inputs, TbxLinkRecord* output) {
  const u8 pads = menuGetEnablePort();
  menuSetEnablePort(0x01);
  const BOOL ok = mirtoTbxTransfer(mode, command, inputs, output);
  winMsgClose(0);
  if (menuIsCheck(MIRTO_STATUS_MENU)) menuCloseCustom(MIRTO_STATUS_MENU, 0, 1);
  menuSetEnablePort(pads);
  for (s32 c = 0; c < 3; ++c) tbxCommEnd(c);
  return ok ? 0 : -1;
}

s32 fn_800849B4(s32 mode, s32 command, void** inputs, TbxLinkRecord* output) {
  return mirtoTbxTransferRun(mode, u32(command), inputs, output);
}

}  // extern "C"
