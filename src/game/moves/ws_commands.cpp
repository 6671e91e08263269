// The move-script machine's command table: the handler of every opcode byte, one line a
// slot; 0xFE and 0xFF have none (the game data never uses them).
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
#include "kx/data_decl.h"

namespace {

#define VASK_WS_COMMAND(handler) handler
const WsCommand kCommands[256] = {
    VASK_WS_COMMAND(WS_HITCHECK),  // 0x00
    VASK_WS_COMMAND(fightCheckAccuracy),  // 0x01
    VASK_WS_COMMAND(wsCmd02),  // 0x02
    VASK_WS_COMMAND(wsCmd03),  // 0x03
    VASK_WS_COMMAND(WS_CRITICAL_CHECK),  // 0x04
    VASK_WS_COMMAND(wsCmd05),  // 0x05
    VASK_WS_COMMAND(WS_TYPE_CHECK),  // 0x06
    VASK_WS_COMMAND(WS_DAMAGE_LOSS),  // 0x07
    VASK_WS_COMMAND(WS_DAMAGE_LOSS_ONLY),  // 0x08
    VASK_WS_COMMAND(wsCmd09),  // 0x09
    VASK_WS_COMMAND(wsCmd0A),  // 0x0A
    VASK_WS_COMMAND(wsCmd0B),  // 0x0B
    VASK_WS_COMMAND(wsCmd0C),  // 0x0C
    VASK_WS_COMMAND(wsCmd0D),  // 0x0D
    VASK_WS_COMMAND(wsCmd0E),  // 0x0E
    VASK_WS_COMMAND(wsCmd0F),  // 0x0F
    VASK_WS_COMMAND(wsCmd10),  // 0x10
    VASK_WS_COMMAND(wsCmd11),  // 0x11
    VASK_WS_COMMAND(wsCmd12),  // 0x12
    VASK_WS_COMMAND(wsCmd13),  // 0x13
    VASK_WS_COMMAND(wsCmd14),  // 0x14
    VASK_WS_COMMAND(wsCmd15),  // 0x15
    VASK_WS_COMMAND(WS_TSUIKA_DIRECT_ACT),  // 0x16
    VASK_WS_COMMAND(WS_TSUIKA_INDIRECT_ACT),  // 0x17
    VASK_WS_COMMAND(wsCmd18),  // 0x18
    VASK_WS_COMMAND(wsCmd19),  // 0x19
    VASK_WS_COMMAND(wsCmd1A),  // 0x1A
    VASK_WS_COMMAND(wsCmd1B),  // 0x1B
    VASK_WS_COMMAND(WS_CONDITION_CHECK),  // 0x1C
    VASK_WS_COMMAND(wsCmd1D),  // 0x1D
    VASK_WS_COMMAND(wsCmd1E),  // 0x1E
    VASK_WS_COMMAND(WS_SIDECONDITION_CHECK),  // 0x1F
    VASK_WS_COMMAND(wsCmd20),  // 0x20
    VASK_WS_COMMAND(WS_WAZAKOUKA_CHECK),  // 0x21
    VASK_WS_COMMAND(WS_CHECK_TYPE),  // 0x22
    VASK_WS_COMMAND(wsCmd23),  // 0x23
    VASK_WS_COMMAND(wsCmd24),  // 0x24
    VASK_WS_COMMAND(wsCmd25),  // 0x25
    VASK_WS_COMMAND(wsCmd26),  // 0x26
    VASK_WS_COMMAND(wsCmd27),  // 0x27
    VASK_WS_COMMAND(wsCmd28),  // 0x28
    VASK_WS_COMMAND(wsCmd29),  // 0x29
    VASK_WS_COMMAND(wsCmd2A),  // 0x2A
    VASK_WS_COMMAND(wsCmd2B),  // 0x2B
    VASK_WS_COMMAND(wsCmd2C),  // 0x2C
    VASK_WS_COMMAND(wsCmd2D),  // 0x2D
    VASK_WS_COMMAND(wsCmd2E),  // 0x2E
    VASK_WS_COMMAND(wsCmd2F),  // 0x2F
    VASK_WS_COMMAND(wsCmd30),  // 0x30
    VASK_WS_COMMAND(wsCmd31),  // 0x31
    VASK_WS_COMMAND(wsCmd32),  // 0x32
    VASK_WS_COMMAND(wsCmd33),  // 0x33
    VASK_WS_COMMAND(wsCmd34),  // 0x34
    VASK_WS_COMMAND(wsCmd35),  // 0x35
    VASK_WS_COMMAND(wsCmd36),  // 0x36
    VASK_WS_COMMAND(wsCmd37),  // 0x37
    VASK_WS_COMMAND(wsCmd38),  // 0x38
    VASK_WS_COMMAND(wsCmd39),  // 0x39
    VASK_WS_COMMAND(wsCmd3A),  // 0x3A
    VASK_WS_COMMAND(wsCmd3B),  // 0x3B
    VASK_WS_COMMAND(WS_SEQRET),  // 0x3C
    VASK_WS_COMMAND(WS_WAZAEND),  // 0x3D
    VASK_WS_COMMAND(WS_SEQEND),  // 0x3E
    VASK_WS_COMMAND(WS_SPEABIEND),  // 0x3F
    VASK_WS_COMMAND(wsCmd40),  // 0x40
    VASK_WS_COMMAND(wsCmd41),  // 0x41
    VASK_WS_COMMAND(wsCmd42),  // 0x42
    VASK_WS_COMMAND(wsCmd43),  // 0x43
    VASK_WS_COMMAND(WS_ALERTEND),  // 0x44
    VASK_WS_COMMAND(wsCmd45),  // 0x45
    VASK_WS_COMMAND(wsCmd46),  // 0x46
    VASK_WS_COMMAND(wsCmd47),  // 0x47
    VASK_WS_COMMAND(wsCmd48),  // 0x48
    VASK_WS_COMMAND(wsCmd49),  // 0x49
    VASK_WS_COMMAND(wsCmd4A),  // 0x4A
    VASK_WS_COMMAND(wsCmd4B),  // 0x4B
    VASK_WS_COMMAND(wsCmd4C),  // 0x4C
    VASK_WS_COMMAND(wsCmd4D),  // 0x4D
    VASK_WS_COMMAND(wsCmd4E),  // 0x4E
    VASK_WS_COMMAND(wsCmd4F),  // 0x4F
    VASK_WS_COMMAND(wsCmd50),  // 0x50
    VASK_WS_COMMAND(wsCmd51),  // 0x51
    VASK_WS_COMMAND(wsCmd52),  // 0x52
    VASK_WS_COMMAND(wsCmd53),  // 0x53
    VASK_WS_COMMAND(wsCmd54),  // 0x54
    VASK_WS_COMMAND(wsCmd55),  // 0x55
    VASK_WS_COMMAND(wsCmd56),  // 0x56
    VASK_WS_COMMAND(wsCmd57),  // 0x57
    VASK_WS_COMMAND(wsCmd58),  // 0x58
    VASK_WS_COMMAND(WS_WAZAOBOE_CHECK),  // 0x59
    VASK_WS_COMMAND(wsCmd5A),  // 0x5A
    VASK_WS_COMMAND(wsCmd5B),  // 0x5B
    VASK_WS_COMMAND(wsCmd5C),  // 0x5C
    VASK_WS_COMMAND(wsCmd5D),  // 0x5D
    VASK_WS_COMMAND(wsCmd5E),  // 0x5E
    VASK_WS_COMMAND(WS_SWITCH_A_D),  // 0x5F
    VASK_WS_COMMAND(wsCmd60),  // 0x60
    VASK_WS_COMMAND(wsCmd61),  // 0x61
    VASK_WS_COMMAND(wsCmd62),  // 0x62
    VASK_WS_COMMAND(wsCmd63),  // 0x63
    VASK_WS_COMMAND(wsCmd64),  // 0x64
    VASK_WS_COMMAND(wsCmd65),  // 0x65
    VASK_WS_COMMAND(wsCmd66),  // 0x66
    VASK_WS_COMMAND(wsCmd67),  // 0x67
    VASK_WS_COMMAND(WS_SCA_END_SET),  // 0x68
    VASK_WS_COMMAND(WS_KORAERU_CHECK),  // 0x69
    VASK_WS_COMMAND(wsCmd6A),  // 0x6A
    VASK_WS_COMMAND(wsCmd6B),  // 0x6B
    VASK_WS_COMMAND(wsCmd6C),  // 0x6C
    VASK_WS_COMMAND(wsCmd6D),  // 0x6D
    VASK_WS_COMMAND(wsCmd6E),  // 0x6E
    VASK_WS_COMMAND(wsCmd6F),  // 0x6F
    VASK_WS_COMMAND(wsCmd70),  // 0x70
    VASK_WS_COMMAND(wsCmd71),  // 0x71
    VASK_WS_COMMAND(wsCmd72),  // 0x72
    VASK_WS_COMMAND(wsCmd73),  // 0x73
    VASK_WS_COMMAND(wsCmd74),  // 0x74
    VASK_WS_COMMAND(wsCmd75),  // 0x75
    VASK_WS_COMMAND(wsCmd76),  // 0x76
    VASK_WS_COMMAND(wsCmd77),  // 0x77
    VASK_WS_COMMAND(wsCmd78),  // 0x78
    VASK_WS_COMMAND(wsCmd79),  // 0x79
    VASK_WS_COMMAND(wsCmd7A),  // 0x7A
    VASK_WS_COMMAND(wsCmd7B),  // 0x7B
    VASK_WS_COMMAND(wsCmd7C),  // 0x7C
    VASK_WS_COMMAND(wsCmd7D),  // 0x7D
    VASK_WS_COMMAND(wsCmd7E),  // 0x7E
    VASK_WS_COMMAND(wsCmd7F),  // 0x7F
    VASK_WS_COMMAND(wsCmd80),  // 0x80
    VASK_WS_COMMAND(wsCmd81),  // 0x81
    VASK_WS_COMMAND(WS_NEKODAMASHI),  // 0x82
    VASK_WS_COMMAND(wsCmd83),  // 0x83
    VASK_WS_COMMAND(wsCmd84),  // 0x84
    VASK_WS_COMMAND(wsCmd85),  // 0x85
    VASK_WS_COMMAND(wsCmd86),  // 0x86
    VASK_WS_COMMAND(wsCmd87),  // 0x87
    VASK_WS_COMMAND(wsCmd88),  // 0x88
    VASK_WS_COMMAND(wsCmd89),  // 0x89
    VASK_WS_COMMAND(WS_KUROIKIRI),  // 0x8A
    VASK_WS_COMMAND(wsCmd8B),  // 0x8B
    VASK_WS_COMMAND(WS_ABARERU),  // 0x8C
    VASK_WS_COMMAND(wsCmd8D),  // 0x8D
    VASK_WS_COMMAND(wsCmd8E),  // 0x8E
    VASK_WS_COMMAND(wsCmd8F),  // 0x8F
    VASK_WS_COMMAND(wsCmd90),  // 0x90
    VASK_WS_COMMAND(wsCmd91),  // 0x91
    VASK_WS_COMMAND(wsCmd92),  // 0x92
    VASK_WS_COMMAND(fightCheckOneHitKO),  // 0x93
    VASK_WS_COMMAND(wsCmd94),  // 0x94
    VASK_WS_COMMAND(WS_WEATHER_CHANGE),  // 0x95
    VASK_WS_COMMAND(wsCmd96),  // 0x96
    VASK_WS_COMMAND(wsCmd97),  // 0x97
    VASK_WS_COMMAND(wsCmd98),  // 0x98
    VASK_WS_COMMAND(wsCmd99),  // 0x99
    VASK_WS_COMMAND(wsCmd9A),  // 0x9A
    VASK_WS_COMMAND(wsCmd9B),  // 0x9B
    VASK_WS_COMMAND(wsCmd9C),  // 0x9C
    VASK_WS_COMMAND(wsCmd9D),  // 0x9D
    VASK_WS_COMMAND(wsCmd9E),  // 0x9E
    VASK_WS_COMMAND(wsCmd9F),  // 0x9F
    VASK_WS_COMMAND(wsCmdA0),  // 0xA0
    VASK_WS_COMMAND(wsCmdA1),  // 0xA1
    VASK_WS_COMMAND(wsCmdA2),  // 0xA2
    VASK_WS_COMMAND(wsCmdA3),  // 0xA3
    VASK_WS_COMMAND(wsCmdA4),  // 0xA4
    VASK_WS_COMMAND(wsCmdA5),  // 0xA5
    VASK_WS_COMMAND(wsCmdA6),  // 0xA6
    VASK_WS_COMMAND(wsCmdA7),  // 0xA7
    VASK_WS_COMMAND(wsCmdA8),  // 0xA8
    VASK_WS_COMMAND(wsCmdA9),  // 0xA9
    VASK_WS_COMMAND(WS_MICHIDURE),  // 0xAA
    VASK_WS_COMMAND(wsCmdAB),  // 0xAB
    VASK_WS_COMMAND(wsCmdAC),  // 0xAC
    VASK_WS_COMMAND(wsCmdAD),  // 0xAD
    VASK_WS_COMMAND(wsCmdAE),  // 0xAE
    VASK_WS_COMMAND(wsCmdAF),  // 0xAF
    VASK_WS_COMMAND(wsCmdB0),  // 0xB0
    VASK_WS_COMMAND(WS_MIYABURU),  // 0xB1
    VASK_WS_COMMAND(wsCmdB2),  // 0xB2
    VASK_WS_COMMAND(wsCmdB3),  // 0xB3
    VASK_WS_COMMAND(wsCmdB4),  // 0xB4
    VASK_WS_COMMAND(wsCmdB5),  // 0xB5
    VASK_WS_COMMAND(wsCmdB6),  // 0xB6
    VASK_WS_COMMAND(wsCmdB7),  // 0xB7
    VASK_WS_COMMAND(wsCmdB8),  // 0xB8
    VASK_WS_COMMAND(wsCmdB9),  // 0xB9
    VASK_WS_COMMAND(wsCmdBA),  // 0xBA
    VASK_WS_COMMAND(wsCmdBB),  // 0xBB
    VASK_WS_COMMAND(wsCmdBC),  // 0xBC
    VASK_WS_COMMAND(WS_JIKOANJI),  // 0xBD
    VASK_WS_COMMAND(wsCmdBE),  // 0xBE
    VASK_WS_COMMAND(WS_MARUKUNARU),  // 0xBF
    VASK_WS_COMMAND(wsCmdC0),  // 0xC0
    VASK_WS_COMMAND(wsCmdC1),  // 0xC1
    VASK_WS_COMMAND(wsCmdC2),  // 0xC2
    VASK_WS_COMMAND(wsCmdC3),  // 0xC3
    VASK_WS_COMMAND(wsCmdC4),  // 0xC4
    VASK_WS_COMMAND(WS_KIERUTAME),  // 0xC5
    VASK_WS_COMMAND(WS_KIERUTAME_AFTAR),  // 0xC6
    VASK_WS_COMMAND(WS_CHIISAKUNARU),  // 0xC7
    VASK_WS_COMMAND(wsCmdC8),  // 0xC8
    VASK_WS_COMMAND(wsCmdC9),  // 0xC9
    VASK_WS_COMMAND(wsCmdCA),  // 0xCA
    VASK_WS_COMMAND(WS_JUUDEN),  // 0xCB
    VASK_WS_COMMAND(wsCmdCC),  // 0xCC
    VASK_WS_COMMAND(wsCmdCD),  // 0xCD
    VASK_WS_COMMAND(WS_ICHAMON),  // 0xCE
    VASK_WS_COMMAND(wsCmdCF),  // 0xCF
    VASK_WS_COMMAND(WS_CHOUHATSU),  // 0xD0
    VASK_WS_COMMAND(wsCmdD1),  // 0xD1
    VASK_WS_COMMAND(wsCmdD2),  // 0xD2
    VASK_WS_COMMAND(WS_NARIKIRI),  // 0xD3
    VASK_WS_COMMAND(wsCmdD4),  // 0xD4
    VASK_WS_COMMAND(WS_NEWOHARU),  // 0xD5
    VASK_WS_COMMAND(wsCmdD6),  // 0xD6
    VASK_WS_COMMAND(WS_AKUBI),  // 0xD7
    VASK_WS_COMMAND(wsCmdD8),  // 0xD8
    VASK_WS_COMMAND(wsCmdD9),  // 0xD9
    VASK_WS_COMMAND(wsCmdDA),  // 0xDA
    VASK_WS_COMMAND(wsCmdDB),  // 0xDB
    VASK_WS_COMMAND(WS_ONNEN),  // 0xDC
    VASK_WS_COMMAND(wsCmdDD),  // 0xDD
    VASK_WS_COMMAND(wsCmdDE),  // 0xDE
    VASK_WS_COMMAND(wsCmdDF),  // 0xDF
    VASK_WS_COMMAND(wsCmdE0),  // 0xE0
    VASK_WS_COMMAND(wsCmdE1),  // 0xE1
    VASK_WS_COMMAND(wsCmdE2),  // 0xE2
    VASK_WS_COMMAND(wsCmdE3),  // 0xE3
    VASK_WS_COMMAND(WS_HIMITUNOTIKARA),  // 0xE4
    VASK_WS_COMMAND(wsCmdE5),  // 0xE5
    VASK_WS_COMMAND(wsCmdE6),  // 0xE6
    VASK_WS_COMMAND(wsCmdE7),  // 0xE7
    VASK_WS_COMMAND(wsCmdE8),  // 0xE8
    VASK_WS_COMMAND(wsCmdE9),  // 0xE9
    VASK_WS_COMMAND(wsCmdEA),  // 0xEA
    VASK_WS_COMMAND(wsCmdEB),  // 0xEB
    VASK_WS_COMMAND(wsCmdEC),  // 0xEC
    VASK_WS_COMMAND(wsCmdED),  // 0xED
    VASK_WS_COMMAND(wsCmdEE),  // 0xEE
    VASK_WS_COMMAND(wsCmdEF),  // 0xEF
    VASK_WS_COMMAND(wsCmdF0),  // 0xF0
    VASK_WS_COMMAND(wsCmdF1),  // 0xF1
    VASK_WS_COMMAND(wsCmdF2),  // 0xF2
    VASK_WS_COMMAND(wsCmdF3),  // 0xF3
    VASK_WS_COMMAND(wsCmdF4),  // 0xF4
    VASK_WS_COMMAND(wsCmdF5),  // 0xF5
    VASK_WS_COMMAND(WS_ITEMEND),  // 0xF6
    VASK_WS_COMMAND(WS_GETEND),  // 0xF7
    VASK_WS_COMMAND(WS_STATUS_GET8),  // 0xF8
    VASK_WS_COMMAND(WS_STATUS_GET16),  // 0xF9
    VASK_WS_COMMAND(WS_STATUS_GET32),  // 0xFA
    VASK_WS_COMMAND(WS_STATUS_SET8),  // 0xFB
    VASK_WS_COMMAND(WS_STATUS_SET16),  // 0xFC
    VASK_WS_COMMAND(WS_STATUS_SET32),  // 0xFD
    VASK_WS_COMMAND(nullptr),  // 0xFE
    VASK_WS_COMMAND(nullptr),  // 0xFF
};
#undef VASK_WS_COMMAND

}  // namespace

extern "C" {

WsCommand lbl_8027A00C[256] = {};

}  // extern "C"

// The disc's table holds the console's handlers; its lines above bind each slot to ours, and
// the fill at start-up writes them over what the code put there. The console's table stops
// before slot 0xFF, where the next table's bytes lie: that slot stays empty here.
VASK_DATA_RECORDS(lbl_8027A00C, 0x8027A00C, 4, 8, 255, "");
VASK_DATA_SLOTS(lbl_8027A00C, 4, 8, "0:fn");
VASK_DATA_BIND_LIST(lbl_8027A00C, 4, 0, 0, kCommands, VASK_WS_COMMAND);
VASK_DATA_BIND_NONE(lbl_8027A00C, 4, 0, "254");

namespace {
// Filled before main, for programs without the disc's data: the table is writable so that
// tests and later groups see one table.
struct Fill {
  Fill() {
    for (unsigned i = 0; i < 256; ++i) lbl_8027A00C[i] = kCommands[i];
  }
} sFill;
}  // namespace
