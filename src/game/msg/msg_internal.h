// What the message engine's files share and nobody else calls: the one interpreter of
// text units that revealing, drawing, measuring and printing all walk a text with, the
// letter drawing state and the atlas lock.
#pragma once

#include "msg/kx_msg_engine.h"
#include "kx/kx_uses.h"

enum MsgUnitKind { MSG_UNIT_CHAR, MSG_UNIT_CODE, MSG_UNIT_END };

struct MsgUnit {
  MsgUnitKind kind;
  u16 ch;     // the character
  u8 code;    // the control code
  u32 flags;  // its table entry's flags (0 for codes without an entry)
};

// Reads the next unit at the record's text cursor, popping finished inserted texts; a
// control code runs its handler when its entry has the bit of the record's pass, and the
// handler's result is inserted as its entry says (at most three deep).
MsgUnit msg_interpret(MessageTask* task);

// Clears a work record and points it at a text: running, scale 1, white.
void msg_record_start(MessageTask* task, u32 key, const u8* text, const MessageGroup* group);

// The letter drawing state: 2-D sprites, the letters' own vertex description (16-bit
// corners), atlas texture 0 times the vertex colour through stage 0 on channel 0; the
// constant-colour program is filled too, for a caller that turns the custom program on
// (the sprite state turns it off). Locks the current atlas and keeps its pixels in the
// system; the end unlocks it and selects the default description again.
void msg_begin_letters(bool setTevStage);
void msg_end_letters(void);

// A console address of a host pointer below 4 GB.
inline u32 msg_addr(const void* p) { return kx_addr32(p, "src/game/msg", __LINE__); }
