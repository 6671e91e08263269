// What the message engine's files share and nobody else calls: the one interpreter of
// text units that revealing, drawing, measuring and printing all walk a text with, the
// letter drawing state and the atlas lock.
#pragma once

#include "msg/kx_msg_engine.h"
#include "kx/kx_uses.h"

enum MsgUnitKind { MSG_UNIT_CHAR, MSG_UNIT_CODE, MSG_UNIT_END };

struct MsgUnit {
  MsgUnitKind kind;
  u16 ch;  // the character
  u8 code;  // the control code
  u32 flags;  // its table entry's flags (0 for codes without an entry)
};

// Reads the next unit at the record's text cursor, popping finished inserted texts; a
// control code runs its handler when its entry has the bit of the record's pass, and the
// handler's result is inserted as its entry says (at most three deep).
MsgUnit msg_interpret(MessageTask* task);

// Clears a work record and points it at a text: running, scale 1, white. A new reading
// begins (msg_reading_begin).
void msg_record_start(MessageTask* task, u32 key, const u8* text, const MessageGroup* group);

// A reading is one walk of a record over its text, from the text's or its page's start. A
// message that inserts itself could make a reading of a few hundred bytes endless: every
// reading reads at most 16,384 units, inserted ones included. Past them it returns to its own
// text after the insertion it is in and reads on without inserting, and says so once a message;
// the insertions refused at the fourth level are counted and told once a message too, when
// the reading ends. Each walk begins its reading; a record that reads another message begins
// a new one of itself.
void msg_reading_begin(const MessageTask* task);
// Whether the record's reading went past its units and reads on without insertions.
bool msg_reading_cut(const MessageTask* task);
// A walk ahead of the record's cursor within its reading begins (on) or ends: its units count
// towards the reading's, and the text's end it meets does not end the reading.
void msg_reading_scan(const MessageTask* task, bool on);

// The letter drawing state: 2-D sprites, the letters' own vertex description (16-bit
// corners), atlas texture 0 times the vertex colour through stage 0 on channel 0; the
// constant-colour program is filled too, for a caller that turns the custom program on
// (the sprite state turns it off). Locks the current atlas and keeps its pixels in the
// system; the end unlocks it and selects the default description again.
void msg_begin_letters(bool setTevStage);
void msg_end_letters(void);

// A console address of a host pointer below 4 GB.
inline u32 msg_addr(const void* p) { return kx_addr32(p, "src/game/msg", __LINE__); }
