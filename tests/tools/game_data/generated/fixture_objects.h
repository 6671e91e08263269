// The native objects and functions of the game-data generator's compiled test, declared
// where they are defined by the same lines the game's objects use.
#pragma once

#include <stdint.h>

struct FixtureRecord {
  uint32_t a;
  uint16_t b, c;
  const void* p;  // four bytes on the disc, widened here
};
struct FixtureCounted {
  uint32_t x, y;
};
// A handler record: four bytes on the disc, then the handler's console address, widened.
struct FixtureHandlerRecord {
  uint32_t a;
  void (*handler)(void);
};

extern "C" {
extern uint8_t lbl_80600000[16];
extern uint8_t lbl_80600044[8];
extern uint16_t lbl_80600040[4];
extern uint32_t lbl_80600060[4];
extern uint8_t lbl_80600080[8];
extern FixtureRecord lbl_80600100[3];
extern FixtureCounted fixture_counted[4];
extern uint8_t lbl_80700000[16];
extern const void* fixture_table_holder;
extern uint32_t fixture_counted_count;
extern uint32_t fixture_script;  // a console address in the copied text
extern uint8_t lbl_80600140[24];  // a natives table: rows of 8 bytes, the handler first
extern FixtureHandlerRecord lbl_80600160[2];
void fn_80003100(void);
void fn_80003140(void);
// Named handlers, which only the bindings tell apart: their console addresses have no name.
void fixture_native_one(void);
void fixture_native_two(void);
void fixture_handler(void);
}
