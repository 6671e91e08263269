// The move-script machine's command table: the handler of every opcode byte. Opcodes of
// rule groups that are not built yet hold the marked placeholder, which logs and ends
// the run; 0xFE and 0xFF have no handler and end the run the same way.
#include "moves/fight_accuracy.h"
#include "moves/fight_damage.h"
#include "moves/fight_start_checks.h"
#include "moves/ws_flow.h"
#include "moves/ws_machine.h"

namespace {

void no_handler() { wsAbortRun("no handler"); }

struct Table {
  WsCommand slots[256];
  constexpr Table() : slots() {
    for (WsCommand& s : slots) s = wsCmdNotBuilt;
    slots[0x00] = WS_HITCHECK;
    slots[0x01] = fightCheckAccuracy;
    slots[0x02] = wsCmd02;
    slots[0x03] = wsCmd03;
    slots[0x04] = WS_CRITICAL_CHECK;
    slots[0x05] = wsCmd05;
    slots[0x06] = WS_TYPE_CHECK;
    slots[0x07] = WS_DAMAGE_LOSS;
    slots[0x08] = WS_DAMAGE_LOSS_ONLY;
    const WsCommand flow[] = {wsCmd26, wsCmd27, wsCmd28, wsCmd29, wsCmd2A, wsCmd2B, wsCmd2C, wsCmd2D,
                              wsCmd2E, wsCmd2F, wsCmd30, wsCmd31, wsCmd32, wsCmd33, wsCmd34, wsCmd35,
                              wsCmd36, wsCmd37, wsCmd38, wsCmd39, wsCmd3A, wsCmd3B};
    for (unsigned i = 0; i < sizeof flow / sizeof flow[0]; ++i) slots[0x26 + i] = flow[i];
    slots[0x3C] = WS_SEQRET;
    slots[0x3D] = WS_WAZAEND;
    slots[0x3E] = WS_SEQEND;
    slots[0x3F] = WS_SPEABIEND;
    slots[0x40] = wsCmd40;
    slots[0x41] = wsCmd41;
    slots[0x42] = wsCmd42;
    slots[0x43] = wsCmd43;
    slots[0x44] = WS_ALERTEND;
    slots[0x4A] = wsCmd4A;
    slots[0xF1] = wsCmdF1;
    slots[0xF2] = wsCmdF2;
    slots[0xF3] = wsCmdF3;
    slots[0xF4] = wsCmdF4;
    slots[0xF5] = wsCmdF5;
    slots[0xF6] = WS_ITEMEND;
    slots[0xF7] = WS_GETEND;
    slots[0xF8] = WS_STATUS_GET8;
    slots[0xF9] = WS_STATUS_GET16;
    slots[0xFA] = WS_STATUS_GET32;
    slots[0xFB] = WS_STATUS_SET8;
    slots[0xFC] = WS_STATUS_SET16;
    slots[0xFD] = WS_STATUS_SET32;
    slots[0xFE] = no_handler;
    slots[0xFF] = no_handler;
  }
};

constexpr Table kTable;

}  // namespace

extern "C" {

WsCommand lbl_8027A00C[256] = {};

}  // extern "C"

namespace {
// Filled before main: the table is writable so that tests and later groups see one table.
struct Fill {
  Fill() {
    for (unsigned i = 0; i < 256; ++i) lbl_8027A00C[i] = kTable.slots[i];
  }
} sFill;
}  // namespace
