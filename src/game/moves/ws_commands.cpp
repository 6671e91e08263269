// The move-script machine's command table: the handler of every opcode byte; 0xFE and 0xFF
// have none (the game data never uses them) and end the run with a "[ws]" line.
#include "moves/fight_accuracy.h"
#include "moves/ws_called_moves.h"
#include "moves/fight_added_effects.h"
#include "moves/ws_after_move.h"
#include "moves/ws_animation.h"
#include "moves/ws_branches.h"
#include "moves/fight_capture.h"
#include "moves/ws_conditions.h"
#include "moves/fight_damage.h"
#include "moves/ws_damage_apply.h"
#include "moves/ws_faint.h"
#include "moves/fight_start_checks.h"
#include "moves/ws_flow.h"
#include "moves/ws_machine.h"
#include "moves/ws_move_rules.h"
#include "moves/ws_power.h"
#include "moves/ws_retaliation.h"
#include "moves/ws_switching.h"
#include "moves/ws_turn_order.h"
#include "moves/ws_rewards.h"

namespace {

void no_handler() { wsAbortRun("no handler"); }

struct Table {
  WsCommand slots[256];
  constexpr Table() : slots() {
    for (WsCommand& s : slots) s = no_handler;
    slots[0x00] = WS_HITCHECK;
    slots[0x01] = fightCheckAccuracy;
    slots[0x02] = wsCmd02;
    slots[0x03] = wsCmd03;
    slots[0x04] = WS_CRITICAL_CHECK;
    slots[0x05] = wsCmd05;
    slots[0x06] = WS_TYPE_CHECK;
    slots[0x07] = WS_DAMAGE_LOSS;
    slots[0x08] = WS_DAMAGE_LOSS_ONLY;
    const WsCommand applying[] = {wsCmd09, wsCmd0A, wsCmd0B, wsCmd0C, wsCmd0D, wsCmd0E,
                                  wsCmd0F, wsCmd10, wsCmd11, wsCmd12, wsCmd13, wsCmd14};
    for (unsigned i = 0; i < sizeof applying / sizeof applying[0]; ++i) slots[0x09 + i] = applying[i];
    slots[0x19] = wsCmd19;
    slots[0x1A] = wsCmd1A;
    slots[0x1B] = wsCmd1B;
    slots[0x15] = wsCmd15;
    slots[0x16] = WS_TSUIKA_DIRECT_ACT;
    slots[0x17] = WS_TSUIKA_INDIRECT_ACT;
    slots[0x18] = wsCmd18;
    slots[0x1C] = WS_CONDITION_CHECK;
    slots[0x1D] = wsCmd1D;
    slots[0x1E] = wsCmd1E;
    slots[0x1F] = WS_SIDECONDITION_CHECK;
    slots[0x20] = wsCmd20;
    slots[0x21] = WS_WAZAKOUKA_CHECK;
    slots[0x22] = WS_CHECK_TYPE;
    slots[0xB4] = wsCmdB4;
    slots[0x23] = wsCmd23;
    slots[0x24] = wsCmd24;
    slots[0x25] = wsCmd25;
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
    slots[0x45] = wsCmd45;
    slots[0x46] = wsCmd46;
    slots[0x47] = wsCmd47;
    slots[0x48] = wsCmd48;
    slots[0x49] = wsCmd49;
    slots[0x4A] = wsCmd4A;
    slots[0x51] = wsCmd51;
    slots[0x53] = wsCmd53;
    slots[0x54] = wsCmd54;
    slots[0x55] = wsCmd55;
    slots[0x57] = wsCmd57;
    slots[0x59] = WS_WAZAOBOE_CHECK;
    slots[0x5A] = wsCmd5A;
    slots[0x5B] = wsCmd5B;
    slots[0x5E] = wsCmd5E;
    slots[0x60] = wsCmd60;
    slots[0x61] = wsCmd61;
    slots[0x62] = wsCmd62;
    slots[0x67] = wsCmd67;
    slots[0x6B] = wsCmd6B;
    slots[0x6C] = wsCmd6C;
    slots[0x6D] = wsCmd6D;
    slots[0x6E] = wsCmd6E;
    slots[0x70] = wsCmd70;
    slots[0x71] = wsCmd71;
    slots[0x72] = wsCmd72;
    slots[0x83] = wsCmd83;
    slots[0x91] = wsCmd91;
    slots[0xE1] = wsCmdE1;
    slots[0xE5] = wsCmdE5;
    slots[0xEC] = wsCmdEC;
    slots[0x7D] = wsCmd7D;
    slots[0x7E] = wsCmd7E;
    slots[0x8A] = WS_KUROIKIRI;
    slots[0x8C] = WS_ABARERU;
    slots[0x92] = wsCmd92;
    slots[0x95] = WS_WEATHER_CHANGE;
    slots[0x96] = wsCmd96;
    slots[0x97] = wsCmd97;
    slots[0x99] = wsCmd99;
    slots[0x9A] = wsCmd9A;
    slots[0xB1] = WS_MIYABURU;
    slots[0xB8] = wsCmdB8;
    slots[0xBB] = wsCmdBB;
    slots[0xBF] = WS_MARUKUNARU;
    slots[0xC0] = wsCmdC0;
    slots[0xC5] = WS_KIERUTAME;
    slots[0xC6] = WS_KIERUTAME_AFTAR;
    slots[0xC7] = WS_CHIISAKUNARU;
    slots[0xC8] = wsCmdC8;
    slots[0xCA] = wsCmdCA;
    slots[0xCB] = WS_JUUDEN;
    slots[0xCD] = wsCmdCD;
    slots[0xCE] = WS_ICHAMON;
    slots[0xD0] = WS_CHOUHATSU;
    slots[0xD1] = wsCmdD1;
    slots[0xD5] = WS_NEWOHARU;
    slots[0xD7] = WS_AKUBI;
    slots[0xDC] = WS_ONNEN;
    slots[0xDF] = wsCmdDF;
    slots[0xE0] = wsCmdE0;
    slots[0xE2] = wsCmdE2;
    slots[0xE4] = WS_HIMITUNOTIKARA;
    slots[0xE8] = wsCmdE8;
    slots[0xE9] = wsCmdE9;
    slots[0xEE] = wsCmdEE;
    slots[0x79] = wsCmd79;
    slots[0x7B] = wsCmd7B;
    slots[0x80] = wsCmd80;
    slots[0x81] = wsCmd81;
    slots[0x85] = wsCmd85;
    slots[0x87] = wsCmd87;
    slots[0x88] = wsCmd88;
    slots[0x8D] = wsCmd8D;
    slots[0x94] = wsCmd94;
    slots[0x9F] = wsCmd9F;
    slots[0xAC] = wsCmdAC;
    slots[0xB6] = wsCmdB6;
    slots[0xB7] = wsCmdB7;
    slots[0xB9] = wsCmdB9;
    slots[0xBC] = wsCmdBC;
    slots[0xD6] = wsCmdD6;
    slots[0xD8] = wsCmdD8;
    slots[0xD9] = wsCmdD9;
    slots[0xDD] = wsCmdDD;
    slots[0xEF] = wsCmdEF;
    slots[0xF0] = wsCmdF0;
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
    const WsCommand retaliation[] = {wsCmdA0, wsCmdA1, wsCmdA2, wsCmdA3, wsCmdA4, wsCmdA5, wsCmdA6, wsCmdA7};
    for (unsigned i = 0; i < sizeof retaliation / sizeof retaliation[0]; ++i) slots[0xA0 + i] = retaliation[i];
    slots[0x75] = wsCmd75;
    slots[0x76] = wsCmd76;
    slots[0x7F] = wsCmd7F;
    slots[0x9B] = wsCmd9B;
    slots[0x9C] = wsCmd9C;
    slots[0xA8] = wsCmdA8;
    slots[0xAA] = WS_MICHIDURE;
    slots[0xAB] = wsCmdAB;
    slots[0x84] = wsCmd84;
    slots[0x89] = wsCmd89;
    slots[0x8B] = wsCmd8B;
    slots[0xAE] = wsCmdAE;
    slots[0xB2] = wsCmdB2;
    slots[0xC3] = wsCmdC3;
    slots[0xB0] = wsCmdB0;
    slots[0xBE] = wsCmdBE;
    slots[0xE7] = wsCmdE7;
    slots[0xEB] = wsCmdEB;
    slots[0x9E] = wsCmd9E;
    slots[0xDE] = wsCmdDE;
    slots[0x63] = wsCmd63;
    slots[0xA9] = wsCmdA9;
    slots[0x7C] = wsCmd7C;
    slots[0xCC] = wsCmdCC;
    slots[0x9D] = wsCmd9D;
    slots[0xAD] = wsCmdAD;
    slots[0xD3] = WS_NARIKIRI;
    slots[0xDA] = wsCmdDA;
    slots[0xDB] = wsCmdDB;
    slots[0xBD] = WS_JIKOANJI;
    slots[0x90] = wsCmd90;
    slots[0xD2] = wsCmdD2;
    slots[0xEA] = wsCmdEA;
    slots[0x6A] = wsCmd6A;
    slots[0x86] = wsCmd86;
    slots[0x93] = fightCheckOneHitKO;
    slots[0xAF] = wsCmdAF;
    slots[0xB3] = wsCmdB3;
    slots[0xB5] = wsCmdB5;
    slots[0xC1] = wsCmdC1;
    slots[0xC4] = wsCmdC4;
    slots[0xC9] = wsCmdC9;
    slots[0xD4] = wsCmdD4;
    slots[0x78] = wsCmd78;
    slots[0x77] = wsCmd77;
    slots[0x82] = WS_NEKODAMASHI;
    slots[0xCF] = wsCmdCF;
    slots[0x69] = WS_KORAERU_CHECK;
    slots[0x68] = WS_SCA_END_SET;
    slots[0xC2] = wsCmdC2;
    slots[0x7A] = wsCmd7A;
    slots[0xBA] = wsCmdBA;
    slots[0xE3] = wsCmdE3;
    slots[0xE6] = wsCmdE6;
    slots[0xED] = wsCmdED;
    slots[0x5F] = WS_SWITCH_A_D;
    slots[0x8E] = wsCmd8E;
    slots[0x98] = wsCmd98;
    slots[0x4F] = wsCmd4F;
    slots[0x50] = wsCmd50;
    slots[0x4C] = wsCmd4C;
    slots[0x4B] = wsCmd4B;
    slots[0x58] = wsCmd58;
    slots[0x4D] = wsCmd4D;
    slots[0x4E] = wsCmd4E;
    slots[0x52] = wsCmd52;
    slots[0x8F] = wsCmd8F;
    slots[0x64] = wsCmd64;
    slots[0x65] = wsCmd65;
    slots[0x66] = wsCmd66;
    slots[0x6F] = wsCmd6F;
    slots[0x56] = wsCmd56;
    slots[0x5C] = wsCmd5C;
    slots[0x5D] = wsCmd5D;
    slots[0x73] = wsCmd73;
    slots[0x74] = wsCmd74;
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
