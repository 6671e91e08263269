// The move-sequence owner: the record that carries one trainer's or creature's model in a
// battle, an evolution, a gift scene or the move viewer. The sequence system makes and
// frees owners; the battle grid and the owner motion player read and write the fields
// below, which is why the layout is shared here rather than kept inside the sequences.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Owner state flags.
enum {
  WAZA_EFFECT_VISIBLE = 0x01,
  WAZA_EFFECT_NULL = 0x02,
  WAZA_EFFECT_AURA_ON = 0x04,  // (the aura effect kind is WAZA_EFFECT_AURA)
  WAZA_EFFECT_STOP = 0x08,
};

// Eye states: following the body, closing, opening, blinking, held closed.
enum { EYE_FOLLOW = 0, EYE_CLOSING = 1, EYE_OPENING = 2, EYE_BLINKING = 3, EYE_CLOSED = 6 };

typedef struct WazaEffect {
  u32 id;  // model number: species or trainer model
  u32 model;  // console address of the model instance, 0 for none
  s32 sizeClass;
  u8 flags;
  s8 facing;
  u8 eyeState;
  u8 motionBusy;  // an entry motion holds the model
  u8 animActive;  // the down byte: a sequence ends once past its first key point
  u8 texLink;  // cleared when a sequence motion starts without aura
  s16 eyeCloseAnim;  // negative: none (the owner resource's three motion numbers)
  s16 blinkAnim;
  s16 eyeOpenAnim;
  u16 blinkTimer;  // frames since the last blink
  u32 motionTable;  // console address of 212-byte motion records
  u16 level;  // motion count
  u16 motionPhase;  // the current motion slot (the playing sequence's)
  u16 motionStep;  // 0 while a sequence's lead-in motion runs
  u16 tableHandle;  // heap handle of the motion table
  // What the sequence system loaded for the owner (resource group 20000).
  u32 resGroup;
  u32 motionRes;  // the model resource
  u32 archiveRes;  // the parsed model archive
  u32 particleRes;  // 0 without a particle file
  u32 particleBank;  // console address
  // Shiny colouring.
  s32 swap[4];
  u8 modulation[4];  // red, green, blue, alpha
  u8 swapNeeded, modulationNeeded, hasColours, coloursApplied;
  u32 spotTexture;  // model 308's own spot texture
  f32 nullOffset[3];
  u32 sequenceList;  // console address of the last loaded WazaSequence
  u32 currentSequence;  // the one playing, 0 for none
  u16 archiveGroup;  // the archive holding the owner resource
  u8 active;
  u8 creature;  // 1 creature owner, 0 trainer
  u8 shiny;
  u8 pad75[1];
  u16 archiveCopyHandle;  // private copy of the model archive, 0 for none
  u32 personality;
  u32 stopNode, auraNode;  // running stop and aura particles, 0 for none
} WazaEffect;

// One motion record of the motion table (host order): a step count and up to nine steps of
// (key, animation); step 0's animation doubles as the repeat counter, and record 16 keeps a
// switch at byte 148 that turns the alternate idle off.
enum {
  MOTION_RECORD_SIZE = 212,
  MOTION_STEP_COUNT = 4,
  MOTION_STEPS = 140,
  MOTION_REPEAT = 144,
  MOTION_ALT_IDLE_OFF = 148,
  MOTION_MAX_STEPS = (MOTION_RECORD_SIZE - MOTION_STEPS) / 8,
};

#ifdef __cplusplus
}  // extern "C"
#endif
