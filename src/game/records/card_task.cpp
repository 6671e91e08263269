/*
 * Runs one memory card task at a time as a state machine: it mounts the card, finds or makes the
 * save file, picks the newest good slot, loads or writes it, then unmounts. The task lives in one
 * record reached through st(), set up by memcardInit and filled by memcardStartTask.
 * memcardTaskMain steps run_state from a frame callback until a card request is busy, a message is
 * due or the task ends. Message windows are opened from the caller's side, by
 * memcardGetTaskResult, so a caller has to keep polling for the task to move on. The result stays
 * readable until memcardEndTask frees the buffers and clears the task kind.
 */
#include "records/card_task.h"

#include <limits.h>
#include <string.h>

#include <algorithm>

#include "battle_mode/bz_section.h"
#include "kx/kx_gapp.h"
#include "kx/kx_math.h"
#include "kx/kx_mem.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "kx/data_decl.h"
#include "game/main.h"
#include "link/link.h"
#include "menu/menu_sub.h"
#include "menu/win_msg.h"
#include "pelorin/os_stubs.h"
#include "records/card_save.h"
#include "records/savedata.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/saves.h"

extern "C" {
// Address of the task record as a 32-bit number, 0 until memcardInit has run; st() turns it back
// into a pointer, which is why several entry points test it for null.
u32 _memcardStatusPtr = 0;
u8 sMemcardBanner[6144];
u8 sMemcardIcon[8704];
}

// The card file's banner and icon, filled from the disc with the rest of the game's data.
VASK_DATA_PLAIN(sMemcardBanner, 0x802758E8, 6144);
VASK_DATA_PLAIN(sMemcardIcon, 0x802770E8, 8704);

namespace {

constexpr const char kFileName[] = "vexlorn_brekkaton";
// Value of last_confirmed while the player has confirmed nothing. State 6 replaces it with 7 and
// state 10 with 13, and state 45 picks the failure message by those values.
constexpr s32 kNoAction = 50;
// These offsets are relative to the save body or to the battle record within it. The part for kind
// 13 ends at 51676 + 504 = 52180, inside the record's 52268 bytes.
constexpr u32 kBattleRecordOffset = 58344;  // the battle-mode record in a body
constexpr u32 kBattleRecordSize = 52268;
constexpr u32 kSavedHeroOffset = 45864;  // the saved hero in that record
constexpr u32 kBattlePartFrom = 51676;  // the part kind 13 stores
constexpr u32 kBattlePartSize = 504;
// Kind 8 writes 0x1C000 bytes in state 38 and the 0x2000 bytes that follow in state 41, with a
// wait for the caller between them.
constexpr s32 kLastBlockAt = 0x1C000;  // the trade save's second write

// The record lies at a random 8-byte step of this area, so that its address changes from
// run to run.
alignas(8) u8 sRandomArea[sizeof(MemcardTaskState) + 248];
bool s_initialised = false;

MemcardTaskState* st() { return reinterpret_cast<MemcardTaskState*>(uintptr_t(_memcardStatusPtr)); }

u8* ptr(u32 address) { return reinterpret_cast<u8*>(uintptr_t(address)); }
u8* work() { return ptr(st()->work_buffer); }
// The header copies sit behind the slot image in the work buffer, so reading a whole slot to
// work() leaves them intact for another choice if that slot fails its digest.
u8* header_copy(s32 slot) { return work() + CARD_SAVE_SLOT_SIZE + slot * CARD_SAVE_HEADER_COPY; }
u8* live() { return ptr(st()->savedata_status); }
s32 slot_offset(s32 slot) { return CARD_SAVE_HEADER_REGION + slot * CARD_SAVE_SLOT_SIZE; }

bool battle_kind(s32 kind) { return kind == 5 || kind == 6 || kind == 7 || kind == 13; }

const char* game_code() { return KXgetVersionMajor() == 0 ? "RQ4J" : "RQ4E"; }

// "Type and message, then `next`": the caller's poll opens it.
void message(s32 type, s32 next) {
  // error_code carries the message type out and the answer back: memcardGetTaskResult overwrites
  // it with 1 for yes and 0 otherwise, before the next state runs. A state that follows a question
  // must therefore read it first.
  MemcardTaskState* s = st();
  s->error_code = type;
  s->resume_state = next;
  s->state = 48;
}

// Failures go through states 43 and 44, not straight to the end, so that an open file is closed
// and the card unmounted. Code 0 fails without an error message of its own.
void fail(s32 code) {
  st()->error_code = code;
  st()->state = 43;
}

// Stores the return code of an asynchronous request, or the channel's result when it was
// accepted, and moves on.
void issue(s32 code, s32 next) {
  MemcardTaskState* s = st();
  // A code other than 0 is stored as the final result, and await then reports it without asking
  // the channel again.
  s->card_result = code != 0 ? code : CARDGetResultCode(s->card_channel);
  s->state = next;
}

// The result of the request in flight: -1 while busy; a failure ends the task.
s32 await() {
  MemcardTaskState* s = st();
  // The channel is asked only while the stored result is -1, so a finished result or a refused
  // request keeps its code.
  if (s->card_result == -1) s->card_result = CARDGetResultCode(s->card_channel);
  return s->card_result;
}

// Waits for the request: true once it succeeded.
bool waited() {
  const s32 r = await();
  if (r == -1) return false;
  if (r != 0) {
    fail(r);
    return false;
  }
  return true;
}

// The value is dropped on purpose: the one to hand back to mainSetPauseFlag is the one state 0
// stored in saved_reset_flag, and a second store here would replace it.
void take_reset() { (void)fn_800056D4(); }

void* battle_record(u8* body) { return body + kBattleRecordOffset; }

// Finds the save file among the card's entries.
void fn_801CFD08() {
  // Tries entry numbers 0 to 126 and leaves with the file open when it is found. When it is not,
  // the task kind decides between making a file and failing.
  MemcardTaskState* s = st();
  s32 freeBytes = 0;
  s32 freeFiles = 0;
  CARDFreeBlocks(s->card_channel, &freeBytes, &freeFiles);
  s32 lastFailure = 0;
  for (s32 n = 0; n < 127; ++n) {
    s32 r = CARDFastOpen(s->card_channel, n, &s->file_info);
    if (r == 0) {
      r = CARDGetStatus(s->card_channel, n, &s->stat);
      if (r != 0) CARDClose(&s->file_info);
    }
    // Each entry overwrites lastFailure, so after the loop it holds the outcome of entry 126,
    // where NOFILE just means an unused entry.
    if (r != 0) {
      lastFailure = r;
      continue;
    }
    lastFailure = 0;
    // Name, game code and company must all match. strncmp is bounded by the field's size because a
    // name that fills the field has no terminator.
    const bool ours = strncmp(s->stat.fileName, kFileName, sizeof s->stat.fileName) == 0 &&
                      memcmp(s->stat.gameName, game_code(), 4) == 0 && memcmp(s->stat.company, "01", 2) == 0;
    if (!ours) {
      CARDClose(&s->file_info);
      continue;
    }
    // Set before the status is read again, so that a failure there still closes the file in state
    // 44.
    s->file_open = 1;
    r = CARDGetStatus(s->card_channel, n, &s->stat);
    if (r != 0) {
      fail(r);
      return;
    }
    if (s->stat.commentAddr == 0xFFFFFFFFu) {
      // Created but never given its status: a file to make again.
      freeBytes += CARD_SAVE_FILE_SIZE;
      // The making deletes this file before it creates the new one, so its blocks and its entry
      // are counted as free for the space test below.
      freeFiles += 1;
      CARDClose(&s->file_info);
      s->file_open = 0;
      lastFailure = 0;
      continue;
    }
    if (s->task_kind == 12) {
      message(2, 11);
    } else {
      // Kind 3 skips the header region check of states 25 to 27, so format_requested keeps the 0
      // from state 0 and no repair is written.
      s->state = s->task_kind == 3 ? 28 : 25;
    }
    return;
  }
  if (lastFailure != 0 && lastFailure != CARD_RESULT_NOFILE) {
    fail(lastFailure);
    return;
  }
  // Kind 1 checks the room and then asks before a file is made; kind 9 goes on to the making
  // without a question, and other kinds need an existing file.
  if (s->task_kind == 1) {
    if (freeBytes < CARD_SAVE_FILE_SIZE) {
      fail(CARD_RESULT_INSSPACE);
    } else if (freeFiles < 1) {
      fail(CARD_RESULT_NOENT);
    } else {
      message(6, 10);
    }
  } else if (s->task_kind == 9) {
    message(2, 11);
  } else {
    fail(CARD_RESULT_NOFILE);
  }
}

void copy_live_into_slot() { memcpy(work() + CARD_SAVE_BODY_OFFSET, live(), CARD_SAVE_BODY_SIZE); }
void copy_slot_into_live() { memcpy(live(), work() + CARD_SAVE_BODY_OFFSET, CARD_SAVE_BODY_SIZE); }

// The three slot headers: the newest slot, and by kind where the task goes from there.
void memcardCheckSlotHeaders() {
  // State 31 comes here again after each slot that fails its digest. verify_slot has then set that
  // slot's counter to 0 in its header copy, so the choice falls on the next newest.
  MemcardTaskState* s = st();
  u8(*copies)[CARD_SAVE_HEADER_COPY] = reinterpret_cast<u8(*)[CARD_SAVE_HEADER_COPY]>(header_copy(0));
  const card_save::SlotChoice c = card_save::choose_newest(copies);
  if (c.result == card_save::HeaderResult::damaged) {
    fail(17);
    return;
  }
  if (c.result == card_save::HeaderResult::foreign) {
    fail(19);
    return;
  }
  // The highest counter is kept over the rounds, though the failed slot's copy now reads 0. With
  // counters 5, 6 and 7, if slot 2 fails, the second round finds 6 in slot 1 while highest_counter
  // stays 7.
  s->highest_counter = std::max(s->highest_counter, c.highest);
  s->slot_index = c.slot;
  const s32 kind = s->task_kind;
  switch (kind) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 7:
    case 9:
    case 13:
      if (c.slot >= 0) {
        // No slot has a counter above 0 here. A highest_counter above 0 means an earlier round had
        // a save that failed; 0 means the slots are still empty.
        s->state = 32;
      } else if (s->highest_counter > 0 && kind != 3) {
        // Every save on the card failed its digest.
        if (kind == 9) {
          s->state = 11;
        } else {
          fail(17);
        }
      } else if (kind <= 3) {
        s->task_result = 1;
        s->error_code = 12;
        // With a damaged header region the task passes through state 17 to rewrite it before it
        // closes the file.
        s->state = s->format_requested ? 17 : 44;
      } else {
        // These kinds store only a part of the live body, so an empty card first gets a fresh body
        // to merge into. Slot -1 and counter 0 make memcardSaveSetup write counter 1 to slot 0.
        memset(work(), 0, CARD_SAVE_SLOT_SIZE);
        savedataCreate(work() + CARD_SAVE_BODY_OFFSET, nullptr);
        s->save_counter = 0;
        s->slot_index = -1;
        s->state = 36;
      }
      return;
    case 4:
    case 6:
    case 8: {
      // Kinds 4, 6 and 8 continue the save that the running game belongs to, so the card must hold
      // a save that is no newer and has the same card id.
      if (c.slot < 0) {
        fail(19);
        return;
      }
      const u8* newest = header_copy(c.slot);
      // The counter as the header check read it: big-endian, or host order in the legacy PC form.
      const s32 newestCounter =
          mcSumBe(newest, 8) == 0
              ? s32(kx_be32(newest + 4))
              : s32(u32(newest[4]) | (u32(newest[5]) << 8) | (u32(newest[6]) << 16) | (u32(newest[7]) << 24));
      // save_counter is left from the task before, since memcardStartTask does not clear it. If it
      // is 4 and the card holds 5, the card was saved to since, and writing would bury that save.
      if (newestCounter > s->save_counter) {
        OSReport("[card] save check: newest count %d > field_2c %d (slot %d, kind %d)\n", newestCounter,
                 s->save_counter, c.slot, kind);
        fail(19);
        return;
      }
      // The header copy is used as the start of a slot, so the id must lie within its
      // CARD_SAVE_HEADER_COPY bytes; the whole slot has not been read yet.
      const u64 cardId = gamedatasaveBiosGetMemcardID(const_cast<u8*>(newest) + CARD_SAVE_BODY_OFFSET);
      const u64 liveId = gamedatasaveBiosGetMemcardID(live());
      if (cardId != liveId) {
        OSReport("[card] save check: card id %016llx != current %016llx (slot %d, count %d, field_2c %d, kind %d)\n",
                 static_cast<unsigned long long>(cardId), static_cast<unsigned long long>(liveId), c.slot,
                 newestCounter, s->save_counter, kind);
        fail(19);
        return;
      }
      // Kind 6 changes only a part of the saved body and has to load the slot first. Kinds 4 and 8
      // replace the whole body, so the old one is not read.
      if (kind == 6) {
        s->state = 32;
      } else {
        copy_live_into_slot();
        s->state = 37;
      }
      return;
    }
    case 10:
    case 11:
      copy_live_into_slot();
      // These kinds write the live body without comparing ids or counters. Taking the highest
      // counter makes the new save the newest on the card.
      s->save_counter = s->highest_counter;
      s->state = 37;
      return;
    default: fail(19); return;
  }
}

// The chosen slot's digest and what its body is used for.
void fn_801CF7E4() {
  MemcardTaskState* s = st();
  // On failure the slot's counter is zeroed in its header copy, so state 31 cannot choose it again
  // and the retries end after three slots at most.
  if (!card_save::verify_slot(work(), header_copy(s->slot_index))) {
    // The next newest slot is tried.
    s->state = 31;
    return;
  }
  const s32 kind = s->task_kind;
  if (kind != 3) {
    s->save_counter = card_save::slot_counter(work());
    if (s->save_counter < s->highest_counter) {
      // A newer slot failed: this older save is written back as the newest.
      s->save_counter = s->highest_counter;
      if (kind == 1 || kind == 2) {
        copy_slot_into_live();
        message(5, 37);
      } else {
        message(5, 36);
      }
      return;
    }
  }
  if (kind >= 1 && kind <= 3) {
    copy_slot_into_live();
    s->task_result = 3;
    s->error_code = 12;
    s->state = s->format_requested ? 17 : 44;
    return;
  }
  s->state = 36;
}

// The kind's part of the live body goes into the card's body.
void fn_801CF568() {
  // Merges in host order, before prepare_slot converts the body. Kind 7 has no case of its own and
  // stores only the two options below.
  MemcardTaskState* s = st();
  u8* w = work() + CARD_SAVE_BODY_OFFSET;
  u8* l = live();
  switch (s->task_kind) {
    case 5:
      savedataBattleSetSavedHero(
          static_cast<MenuBZBattle*>(battle_record(w)),
          reinterpret_cast<const MenuBZPlayer*>(static_cast<u8*>(battle_record(l)) + kSavedHeroOffset));
      break;
    case 6: {
      void* wh = savedataBiosGetHeroPtr(w);
      void* lh = savedataBiosGetHeroPtr(l);
      heroBiosSetVexlcoupon(wh, heroBiosGetVexlcoupon(lh));
      heroBiosSetVexlcouponAll(wh, heroBiosGetVexlcouponAll(lh));
      memcpy(battle_record(w), battle_record(l), kBattleRecordSize);
      break;
    }
    case 9: {
      static u8 kept[kBattleRecordSize];
      // The card's battle record is set aside because the next copy overwrites the whole card
      // body. The merged body then goes back to the live one too, so both hold the card's record
      // with the game's other data.
      memcpy(kept, battle_record(w), kBattleRecordSize);
      memcpy(w, l, CARD_SAVE_BODY_SIZE);
      memcpy(battle_record(w), kept, kBattleRecordSize);
      memcpy(l, w, CARD_SAVE_BODY_SIZE);
      break;
    }
    case 13:
      memcpy(static_cast<u8*>(battle_record(w)) + kBattlePartFrom, static_cast<u8*>(battle_record(l)) + kBattlePartFrom,
             kBattlePartSize);
      break;
    default: break;
  }
  // The two option settings are taken from the live body for every kind that reaches this state.
  gamedatasaveBiosSetOptionNoVibration(w, gamedatasaveBiosGetOptionNoVibration(l));
  gamedatasaveBiosSetOptionAudio(w, gamedatasaveBiosGetOptionAudio(l));
  s->state = 37;
}

// The next counter and slot, and the slot image ready for writing.
void memcardSaveSetup() {
  MemcardTaskState* s = st();
  if (s->save_counter == INT_MAX) {
    // A save must go in above every counter on the card, and none is left: writing one
    // that does not load as the newest would hide it behind the older save.
    OSReport("[card] save counter %d is the last; nothing was written (slot %d, kind %d)\n", s->save_counter,
             s->slot_index, s->task_kind);
    if (s->task_kind >= 1 && s->task_kind <= 3) {
      // The older save was loaded all the same; it is only not written back.
      s->task_result = 3;
      s->error_code = 12;
      s->state = s->format_requested ? 17 : 44;
    } else {
      // Code 0 shows no error message in state 44; state 45 can still show type 15 for the kinds
      // it lists.
      fail(0);
    }
    return;
  }
  u64 serial = 0;
  CARDGetSerialNo(s->card_channel, &serial);
  // The live body takes the id of the card it is saved to, which is what kinds 4, 6 and 8 compare
  // later. A serial of 0 leaves the id as it was.
  if (serial != 0) gamedatasaveBiosSetMemcardID(live(), u32(serial >> 32), u32(serial));
  s->save_counter += 1;
  // The slot after the newest is written, 2 being followed by 0, so the newest good save stays
  // whole on the card if this write is cut short.
  s->slot_index = s->slot_index < 0 ? 0 : (s->slot_index + 1) % CARD_SAVE_SLOT_COUNT;
  u8* w = work() + CARD_SAVE_BODY_OFFSET;
  const s32 kind = s->task_kind;
  if (kind == 9 && fn_8006A718(w) == 1)
    savedataBattleSetSavedHero(static_cast<MenuBZBattle*>(battle_record(w)), nullptr);
  // Only the image's save count goes up here. The live count follows through add_live_save once
  // the write has succeeded, so these kinds must match the ones that call it in states 39 and 42.
  if (kind == 4 || kind == 8 || kind == 9 || kind == 10 || kind == 11) {
    gamedatasaveBiosSetSavecount(w, gamedatasaveBiosGetSavecount(w) + 1);
  }
  // Has to come last: it converts and scrambles the body, so later changes to the image would
  // break the digest.
  card_save::prepare_slot(work(), s->save_counter, serial, u32(kind));
  s->state = 38;
}

void add_live_save() { gamedatasaveBiosSetSavecount(live(), gamedatasaveBiosGetSavecount(live()) + 1); }

void run_state() {
  // Runs one state per call. States 0 to 8 mount, check and format; 9 to 24 find or make the file;
  // 25 to 35 choose and load a slot; 36 to 42 merge and write; 43 to 47 finish. States 48, 49 and
  // DONE do nothing here, as they wait for the caller.
  MemcardTaskState* s = st();
  const s32 chan = s->card_channel;
  switch (s->state) {
    case 0: {
      s->card_result = 0;
      s->last_confirmed = kNoAction;
      s->format_requested = 0;
      // Kept for states 8 and 44, which hand it back to mainSetPauseFlag after the format, delete
      // or write states have called take_reset.
      s->saved_reset_flag = fn_800056D4();
      mainSetPauseFlag(s->saved_reset_flag);
      s->card_removed = 0;
      // A load accepts another card, so the serial check is off until state 44 stores the serial
      // of the card that was used.
      if (s->task_kind == 1 || s->task_kind == 2) s->serial_check_enabled = 0;
      // With a live save count of 0, kind 4 becomes kind 9, which can make the file and does not
      // need a matching save on the card.
      if (s->task_kind == 4 && gamedatasaveBiosGetSavecount(live()) == 0) s->task_kind = 9;
      s->retry_count = 0;
      s->state = 1;
      return;
    }
    case 1: {
      const s32 r = CARDProbeEx(chan, &s->mem_size, &s->sector_size);
      if (r == 0) {
        s->card_result = CARDGetResultCode(chan);
        s->state = 2;
      } else if (r == -1) {
        // Setting card_result to -1 makes memcardTaskMain return, so the probe is repeated on a
        // later call and not in a tight loop. The first six failures are retried and the seventh
        // ends the task.
        s->card_result = -1;
      } else if (++s->retry_count < 7) {
        s->card_result = -1;
      } else {
        fail(r);
      }
      return;
    }
    // memcardRequestCancel is the detach callback: a card pulled out after this sets card_removed,
    // which state 44 acts on.
    case 2: issue(CARDMountAsync(chan, ptr(s->work_area), memcardRequestCancel, nullptr), 3); return;
    case 3: {
      const s32 r = await();
      if (r == -1) return;
      // A broken or wrongly encoded card still goes on to the check, where kinds 1 and 9 can offer
      // to format it.
      if (r == 0 || r == CARD_RESULT_BROKEN || r == CARD_RESULT_ENCODING) {
        s->state = 4;
      } else {
        fail(r);
      }
      return;
    }
    case 4: issue(CARDCheckAsync(chan, nullptr), 5); return;
    case 5: {
      s32 r = await();
      if (r == -1) return;
      // Another sector size is handled as a broken card, because the code writes in steps of 8192
      // bytes.
      if (r == 0 && s->sector_size != 8192) r = CARD_RESULT_BROKEN;
      if (r == 0) {
        const s32 kind = s->task_kind;
        // The card must be the one last used when the check is on. Kinds 3, 9 and 11 skip it, and
        // kinds 1 and 2 switched it off in state 0.
        if (kind != 3 && kind != 9 && kind != 11 && s->serial_check_enabled) {
          u64 serial = 0;
          CARDGetSerialNo(chan, &serial);
          if (serial != s->card_serial) {
            fail(16);
            return;
          }
        }
        s->state = 9;
      } else if (r == CARD_RESULT_BROKEN || r == CARD_RESULT_ENCODING) {
        if (s->task_kind == 1 || s->task_kind == 9) {
          message(7, 6);
        } else {
          fail(r);
        }
      } else {
        fail(r);
      }
      return;
    }
    case 6:
      // error_code is now the answer to question type 7, and 0 means it was not yes.
      if (s->error_code == 0) {
        fail(0);
        return;
      }
      (void)CARDFormatAsync(chan, nullptr);
      if (s->card_removed) {
        fail(0);
        return;
      }
      s->last_confirmed = 7;
      message(4, 7);
      return;
    case 7: {
      take_reset();
      const s32 r = CARDFormatAsync(chan, nullptr);
      if (s->card_removed) {
        fail(r);
        return;
      }
      issue(r, 8);
      return;
    }
    case 8:
      if (!waited()) return;
      mainSetPauseFlag(s->saved_reset_flag);
      s->last_confirmed = kNoAction;
      message(9, 9);
      return;
    case 9: fn_801CFD08(); return;
    case 10:
      if (s->error_code == 0) {
        fail(0);
        return;
      }
      // Recorded so that state 45 shows message 14, not 13, if the making fails from here on.
      s->last_confirmed = 13;
      message(3, 11);
      return;
    case 11:
      take_reset();
      issue(CARDDeleteAsync(chan, kFileName, nullptr), 12);
      return;
    case 12: {
      const s32 r = await();
      if (r == -1) return;
      // NOFILE counts as done, since kinds 1 and 9 also come here when the card has no file to
      // delete.
      if (r == 0 || r == CARD_RESULT_NOFILE) {
        if (s->task_kind == 12) {
          fail(10);
        } else {
          s->file_open = 0;
          s->state = 13;
        }
      } else {
        fail(r);
      }
      return;
    }
    case 13:
      // A new file is written whole, its header region with it: a repair asked for while
      // the old one was read would otherwise end the making after that region, with no
      // slots, no status and no result.
      s->format_requested = 0;
      issue(CARDCreateAsync(chan, kFileName, CARD_SAVE_FILE_SIZE, &s->file_info, nullptr), 14);
      return;
    case 14:
      if (!waited()) return;
      s->file_open = 1;
      s->state = 15;
      return;
    case 15: {
      u8 attributes = 0;
      CARDGetAttributes(chan, s->file_info.fileNo, &attributes);
      issue(CARDSetAttributesAsync(chan, s->file_info.fileNo, u8(attributes | 0x18), nullptr), 16);
      return;
    }
    case 16:
      if (waited()) s->state = 17;
      return;
    case 17:
      // Builds over the slot image in the work buffer, so a repair may enter here only after the
      // body has been copied out or written. A repair then writes 0x4000 bytes and finishes; a new
      // file gets the whole region and goes on to its slots.
      card_save::build_header_region(work(), sMemcardBanner, sMemcardIcon);
      s->state = 18;
      return;
    case 18:
      issue(CARDWriteAsync(&s->file_info, work(), s->format_requested ? 0x4000 : CARD_SAVE_HEADER_REGION, 0, nullptr),
            19);
      return;
    case 19:
      if (!waited()) return;
      if (s->format_requested) {
        s->format_requested = 0;
        s->state = 44;
      } else {
        s->state = 20;
      }
      return;
    case 20:
      // One 8192-byte start serves all slots. Its counter is 0 and its header sums to 0, so
      // choose_newest accepts it but does not pick it as a save.
      card_save::build_empty_slot_start(work());
      s->slot_index = 0;
      s->state = 21;
      return;
    case 21: issue(CARDWriteAsync(&s->file_info, work(), 8192, slot_offset(s->slot_index), nullptr), 22); return;
    case 22:
      if (!waited()) return;
      s->state = ++s->slot_index >= CARD_SAVE_SLOT_COUNT ? 23 : 21;
      return;
    case 23: {
      const s32 r = CARDGetStatus(chan, s->file_info.fileNo, &s->stat);
      if (r != 0) {
        fail(r);
        return;
      }
      // The status is set after the slots are written. A making cut short before this leaves
      // commentAddr at 0xFFFFFFFF, which the search takes as a file to make again. The addresses
      // point into the header region: the texts at 0 and the banner at 64.
      s->stat.commentAddr = 0;
      s->stat.iconAddr = 64;
      s->stat.bannerFormat = u8((s->stat.bannerFormat & ~7) | 2);
      s->stat.iconFormat = 0x5555;
      s->stat.iconSpeed = 0xAAAA;
      issue(CARDSetStatusAsync(chan, s->file_info.fileNo, &s->stat, nullptr), 24);
      return;
    }
    case 24:
      if (!waited()) return;
      // Kind 9 goes straight on to save the live body, as counter 1 in slot 0; other kinds end
      // with result 2, a file made.
      if (s->task_kind == 9) {
        copy_live_into_slot();
        s->save_counter = 0;
        s->slot_index = -1;
        s->state = 37;
      } else {
        s->task_result = 2;
        s->error_code = 11;
        s->state = 44;
      }
      return;
    case 25: s->state = 26; return;
    // These 16384 bytes cover the 3728 summed words, 14912 bytes, and the stored sum right after
    // them.
    case 26: issue(CARDReadAsync(&s->file_info, work(), 0x4000, 0, nullptr), 27); return;
    case 27:
      if (!waited()) return;
      if (!card_save::header_region_ok(work())) {
        // A wrong sum does not stop the task, because the slots carry their own digests; it only
        // asks for the region to be rewritten at the end.
        s->format_requested = 1;
      }
      s->state = 28;
      return;
    case 28: {
      // Cleared here and not in state 31, which runs again after a failed slot and needs the
      // highest counter from earlier rounds.
      s->highest_counter = 0;
      s->slot_index = 0;
      const s32 kind = s->task_kind;
      if (kind == 1 || kind == 2) {
        if (s->format_requested) {
          message(5, 29);
        } else {
          s->state = 29;
        }
      } else if (kind == 3 || kind == 8) {
        s->state = 29;
      } else {
        message(2, 29);
      }
      return;
    }
    case 29:
      issue(CARDReadAsync(&s->file_info, header_copy(s->slot_index), CARD_SAVE_HEADER_COPY, slot_offset(s->slot_index),
                          nullptr),
            30);
      return;
    case 30:
      if (!waited()) return;
      // slot_index serves as the loop counter for the three header reads until state 31 sets it to
      // the chosen slot.
      s->state = ++s->slot_index >= CARD_SAVE_SLOT_COUNT ? 31 : 29;
      return;
    case 31: memcardCheckSlotHeaders(); return;
    case 32: s->state = 33; return;
    case 33:
      issue(CARDReadAsync(&s->file_info, work(), CARD_SAVE_SLOT_SIZE, slot_offset(s->slot_index), nullptr), 34);
      return;
    case 34:
      if (waited()) s->state = 35;
      return;
    case 35: fn_801CF7E4(); return;
    case 36: fn_801CF568(); return;
    case 37: memcardSaveSetup(); return;
    case 38:
      take_reset();
      s->write_ticks = 0;
      issue(CARDWriteAsync(&s->file_info, work(), s->task_kind == 8 ? kLastBlockAt : CARD_SAVE_SLOT_SIZE,
                           slot_offset(s->slot_index), nullptr),
            39);
      return;
    case 39: {
      const s32 r = await();
      if (r == -1) {
        // Counts the busy polls of the first write; state 41 turns them into an estimate for the
        // second.
        ++s->write_ticks;
        return;
      }
      if (r != 0) {
        fail(r);
        return;
      }
      const s32 kind = s->task_kind;
      const s32 next = s->format_requested ? 17 : 44;
      if (kind >= 1 && kind <= 3) {
        s->task_result = 3;
        s->error_code = 18;
        s->state = next;
      } else if (kind == 8) {
        // Kind 8 stops here with its second write still to come, until fn_801D046C lets it go on
        // or ends it.
        s->resume_state = 40;
        s->state = 49;
      } else {
        if (kind == 4 || kind == 9 || kind == 10 || kind == 11) add_live_save();
        s->task_result = 4;
        s->error_code = 10;
        s->state = next;
      }
      return;
    }
    case 40:
      if (s->random_delay > 0) {
        // Lets random_delay calls pass, one per memcardTaskMain call, since -1 in card_result ends
        // each call.
        --s->random_delay;
        s->card_result = -1;
      } else {
        s->state = 41;
      }
      return;
    case 41:
      if (!fn_8008ABA0(2)) {
        s->state = 43;
        return;
      }
      // The first write was 0x1C000 bytes, fourteen times the 0x2000 still to come, so a
      // fourteenth of its polls predicts the second. 140 polls give 10.
      s->write_ticks /= 14;
      s->link_end_sent = 0;
      issue(CARDWriteAsync(&s->file_info, work() + kLastBlockAt, 0x2000, slot_offset(s->slot_index) + kLastBlockAt,
                           nullptr),
            42);
      return;
    case 42: {
      const s32 r = await();
      if (r == -1) {
        if (s->write_ticks > 0) --s->write_ticks;
        if (!s->link_end_sent) {
          if (!fn_8008ABA0(2)) {
            CARDCancel(&s->file_info);
            s->state = 43;
          } else if (s->write_ticks <= 2) {
            if (tbxCommandChangeVexlornEnd(2) != 0) {
              CARDCancel(&s->file_info);
              s->state = 43;
            } else {
              s->link_end_sent = 1;
            }
          }
        }
        return;
      }
      if (r != 0) {
        fn_80072A00(1);
        fail(r);
        return;
      }
      // The write may finish before the estimate runs down, and the command is then sent here.
      if (!s->link_end_sent) tbxCommandChangeVexlornEnd(2);
      add_live_save();
      s->error_code = 0;
      s->task_result = 4;
      s->state = s->format_requested ? 17 : 44;
      return;
    }
    case 43:
      s->task_result = -1;
      s->state = 44;
      return;
    case 44: {
      u64 serial = 0;
      if (s->file_open) {
        // The serial is read before the unmount and only with the file open; otherwise it stays 0.
        CARDGetSerialNo(chan, &serial);
        CARDClose(&s->file_info);
        s->file_open = 0;
      }
      CARDUnmount(chan);
      mainSetPauseFlag(s->saved_reset_flag);
      // A removed card restarts the task from state 0, whatever its result was. The caller sees
      // nothing of this, as memcardGetTaskResult returns 0 until DONE.
      if (s->card_removed) {
        s->task_result = 0;
        s->error_code = 0;
        s->state = 0;
        return;
      }
      // Kinds 3 and 8 end without a message and leave the stored serial as it was.
      if (s->task_kind == 3 || s->task_kind == 8) {
        s->state = MEMCARD_STATE_DONE;
        return;
      }
      if (s->task_result >= 1 && s->task_result <= 4) {
        s->card_serial = serial;
        s->serial_check_enabled = 1;
      }
      if (s->error_code != 0) {
        message(s->error_code, 45);
      } else {
        s->state = 45;
      }
      return;
    }
    case 45: {
      const s32 kind = s->task_kind;
      // For kind 1 a failure is explained by what was confirmed last, then state 46 asks whether
      // to go on without saving. A yes turns the result from -1 into 5.
      if (kind == 1 && s->task_result == -1) {
        if (s->last_confirmed == 7) {
          message(13, 46);
        } else if (s->last_confirmed == 13) {
          message(14, 46);
        } else {
          s->state = 46;
        }
      } else if (((kind >= 4 && kind <= 7) || (kind >= 9 && kind <= 11) || kind == 13) && s->task_result != 4) {
        message(15, MEMCARD_STATE_DONE);
      } else {
        s->state = MEMCARD_STATE_DONE;
      }
      return;
    }
    case 46: message(8, 47); return;
    case 47:
      if (s->error_code == 1) s->task_result = 5;
      s->state = MEMCARD_STATE_DONE;
      return;
    default: return;
  }
}

// States in which only the caller can move the task on, or in which it is over.
bool ends_call(s32 state) { return state == 48 || state == 49 || state == MEMCARD_STATE_DONE; }

// One message id of a type; 0 when the type shows nothing.
u32 message_id(s32 type, s32 kind, s32 lastConfirmed) {
  const bool battle = battle_kind(kind);
  // Positive types are this task's own messages; negative ones are card result codes passed on by
  // fail. Unlisted codes share the text of type 19.
  switch (type) {
    case 0: return 0;
    case 1: return 15401;
    case 2: return battle ? 15404 : 15364;
    case 3: return 15355;
    case 4: return 15445;
    case 5: return 17441;
    case 6: return 15354;
    case 7: return 15411;
    case 8: return 15685;
    case 9: return 15447;
    case 10: return battle ? 15406 : 15366;
    case 11: return 15357;
    case 12: return 17637;
    case 13: return 15683;
    case 14: return 17624;
    case 15: return battle ? 17624 : 17476;
    case 16: return 15412;
    case 17: return 17442;
    case 18: return 17443;
    case 19: return 15408;
    case -2: return 15453;
    case -3: return 15410;
    case -4: return 15409;
    case -5: return 15451;
    case -6:
    case -13: return (kind == 1 || kind == 2) && lastConfirmed == kNoAction ? 17444 : 15408;
    case -8:
    case -9: return 15455;
    default: return 15408;
  }
}

u16 alloc_locked(u32 size, u32* address) {
  // Rounds the size up to a multiple of 32, so 100 becomes 128. A failed allocation gives address
  // 0, which memcardStartTask tests for.
  const u16 handle = KXmemAlloc((size + 31) & ~31u, 32);
  *address = handle != 0 ? kx_addr32(KXmemLock(handle), __FILE__, __LINE__) : 0;
  return handle;
}

void free_locked(u16 handle) {
  if (handle == 0) return;
  fn_800E24B0(handle);
  KXmemFree(handle);
}

}  // namespace

extern "C" {

void memcardInit(void) {
  if (s_initialised) return;
  s_initialised = true;
  CARDInit(game_code(), "01");
  // Clearing the low three bits keeps the record on an 8-byte step; a draw of 255 gives 248, just
  // the spare room behind the record in sRandomArea.
  const u32 offset = _fadeEffectGetRandom(256) & ~7u;
  auto* s = reinterpret_cast<MemcardTaskState*>(sRandomArea + offset);
  memset(s, 0, sizeof *s);
  _memcardStatusPtr = kx_addr32(s, __FILE__, __LINE__);
  pc_card_timing_set_task(&_memcardStatusPtr);
  s->task_kind = 0;
  s->work_buffer = 0;
  s->work_area = 0;
  s->save_counter = 0;
  s->state = MEMCARD_STATE_DONE;
}

s32 _memcardMsgOpen(s32 type) {
  MemcardTaskState* s = st();
  if (type == 0) return 0;
  // A skipped message answers 0, which the state after a question reads as not yes.
  if (VaskHook_CardMessageSkip != nullptr && VaskHook_CardMessageSkip(type, s->task_kind) != 0) return 0;
  const u32 id = message_id(type, s->task_kind, s->last_confirmed);
  const u8 kind = u8(s->window_kind);
  if (type == -8 || type == -9) msgctrlSetValue(47, 48);
  winMsgOpen(kind, id, 1, 1);
  if (type == 17 && s->task_kind != 2) winMsgOpen(kind, 17636, 1, 1);
  // The menu's 0 becomes 1, the yes that states 6, 10 and 47 look for.
  if (type == 6 || type == 7 || type == 8) {
    // Questions: the cursor starts on yes, but on no for going on without saving.
    return menuSubOpenYesNo(0, 60, 170, type == 8 ? 1 : 0) == 0 ? 1 : 0;
  }
  return 0;
}

void memcardStartTask(s32 kind, s32 windowKind, s32 channel) {
  if (VaskHook_CardTaskStart != nullptr) VaskHook_CardTaskStart(kind);
  MemcardTaskState* s = st();
  // A task still in progress is first run to its end. The polling here also opens its messages,
  // without which it could wait forever.
  if (s->task_kind != 0) {
    while (memcardGetTaskResult() == 0) _threadSwitch();
    memcardEndTask();
  }
  s->task_kind = kind;
  s->card_channel = channel;
  s->window_kind = windowKind == 0 ? 2 : windowKind;
  s->task_result = 0;
  s->state = 0;
  s->error_code = 0;
  s->file_open = 0;
  s->work_handle = alloc_locked(MEMCARD_WORK_SIZE, &s->work_buffer);
  s->area_handle = alloc_locked(MEMCARD_WORK_AREA_SIZE, &s->work_area);
  s->savedata_status = savedataGetStatus(nullptr, 0);
  if (s->work_buffer == 0 || s->work_area == 0 || s->savedata_status == 0) {
    // Nothing is read or written without the buffers and the live body: the task fails.
    OSReport("[card] task kind %d: no buffers or no save body; nothing was read or written\n", kind);
    // State 0 is skipped on this path, so the flag that state 44 restores has to be taken here.
    s->saved_reset_flag = fn_800056D4();
    mainSetPauseFlag(s->saved_reset_flag);
    s->state = 43;
  }
  // Created last, since the callback uses the record and buffers filled in above.
  s->task_handle = KXgappCreate(KXGAPP_FRAME, 23, nullptr, memcardTaskMain);
}

s32 memcardExecTask(s32 kind, s32 windowKind, s32 channel) {
  memcardStartTask(kind, windowKind, channel);
  s32 result = 0;
  for (;;) {
    _threadSwitch();
    result = memcardGetTaskResult();
    if (result != 0) break;
  }
  memcardEndTask();
  return result;
}

s32 memcardGetTaskResult(void) {
  MemcardTaskState* s = st();
  if (s == nullptr || s->task_kind == 0) return 0;
  if (s->state == 48) {
    // The type is swapped for the answer before the state resumes; without this call a task in
    // state 48 stays there.
    s->error_code = _memcardMsgOpen(s->error_code);
    s->state = s->resume_state;
  }
  return s->state == MEMCARD_STATE_DONE ? s->task_result : 0;
}

void memcardEndTask(void) {
  MemcardTaskState* s = st();
  if (s == nullptr || s->task_kind == 0) return;
  if (VaskHook_CardTaskEnd != nullptr) VaskHook_CardTaskEnd(s->task_kind, s->task_result);
  if (s->task_kind != 8) winMsgClose(1);
  // The callback is ended before the buffers it works in are freed. Read the result before calling
  // this, because a task kind of 0 makes memcardGetTaskResult return 0. save_counter and the card
  // serial stay for the next task.
  KXgappTerminate(s->task_handle);
  s->task_handle = 0;
  free_locked(s->work_handle);
  free_locked(s->area_handle);
  s->work_handle = s->area_handle = 0;
  s->work_buffer = s->work_area = 0;
  s->task_kind = 0;
}

BOOL memcardIsRetrying(void) { return st() != nullptr && st()->task_kind != 0 && st()->state == 49; }

void fn_801D046C(BOOL goOn) {
  MemcardTaskState* s = st();
  if (s == nullptr || s->task_kind == 0) return;
  // Only a task waiting in state 49 can resume, after a random delay. In other states, or with
  // goOn false, the task ends with result -1.
  if (s->state == 49 && goOn) {
    s->state = s->resume_state;
    s->random_delay = s32(_fadeEffectGetRandom(60));
  } else {
    s->error_code = 15;
    s->state = 43;
  }
}

BOOL memcardGetFlag41(void) { return st() != nullptr && st()->serial_check_enabled ? TRUE : FALSE; }

void memcardRequestCancel(s32, s32) {
  // Only sets a flag; the states test it where they can stop, and state 44 does the restart.
  if (st() != nullptr) st()->card_removed = 1;
}

void* memcardAllocBuffer(void) {
  const u16 handle = KXmemAlloc((MEMCARD_BODY_BUFFER_SIZE + 31) & ~31u, 32);
  return handle != 0 ? KXmemLock(handle) : nullptr;
}

void* memcardFreeBuffer(void* buffer) {
  if (buffer == nullptr) return nullptr;
  const u16 handle = KXmemGetHandleByPtr(buffer);
  if (handle == 0) return buffer;
  fn_800E24B0(handle);
  // Returns null once the memory is freed and the same pointer if it could not be, so a caller can
  // store the result back in its own pointer.
  return KXmemFree(handle) == KXMEM_ERR_NONE ? nullptr : buffer;
}

void memcardTaskMain(u32, void*) {
  MemcardTaskState* s = st();
  if (s == nullptr || s->task_kind == 0) return;
  // The states run back to back until a request is busy, a message waits or the task ends.
  for (int steps = 0; steps < 4096; ++steps) {
    if (ends_call(s->state)) return;
    run_state();
    // A card_result of -1 ends this call even where no request is in flight, as in the waits of
    // states 1 and 40. The step limit ends a call whose states keep following one another.
    if (s->card_result == -1 || ends_call(s->state)) return;
  }
}

}  // extern "C"
