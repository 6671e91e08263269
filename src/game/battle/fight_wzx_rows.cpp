// The move-effect type and variation function that each row of the moves' handler table
// names (its fourth and fifth slots), row by row: what the build binds the disc's console
// addresses in those slots to, and what fills them in programs without the disc's data.
#include "battle/fight_presentation.h"
#include "battle/fight_vexlorn_services.h"
#include "kx/data_decl.h"
#include "kx/kx_uses.h"
#include "records/waza_data.h"

namespace {

// One row's pair of function pointers, held in the order in which the row macro writes them. The
// struct is an aggregate filled by position: the macro expands to a braced {type, variation}, so
// the first name lands in the first member and the second in the second. Swapping the members
// without swapping the macro's braces would either fail to compile or, if the two pointer types
// are compatible, exchange what columns 3 and 4 return. The row number is not stored; a row is
// known only by its position in the array.
struct Row {
  // Returned for column 3, which is the fourth slot when counting from one. In the table below it
  // is set for each row, and rows with no particular effect name fightWazaWzxTypeFuncNull, which
  // is a function in its own right and not a null pointer. Row 0 therefore still goes through the
  // address conversion like the others, and a zero in this member would mean that a row had been
  // left partly filled.
  FightWazaWzxTypeFunc type;
  // Returned for column 4, the fifth slot. The table pairs it with the type function of the same
  // family: a row that names the Tame type function also names the Tame variation function, and
  // fn_80210B08 goes together with fn_80210BF0. Nothing in the code enforces that pairing, since
  // the two are separate macro arguments, so change both when a row moves to another family.
  FightWazaWzxVariationFunc variation;
};

// clang-format off
#define VASK_WAZA_WZX_ROW(type, variation) {type, variation}
// Indexed directly by row number, so the order of the lines is the data. The array has no written
// size; the compiler counts the initializers, 0 to 357, which makes 358 rows. The trailing numbers
// are plain comments that nothing checks: inserting a line in the middle shifts each later row by
// one, so a new line after row 12 would give the old row 13 pair to row 14. Each entry is the
// address of a function, a constant the table can be initialized with statically, so it does not
// depend on the run order of other initializers.
const Row kWzxRows[] = {
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNull, fightWazaWzxVariationFuncNull),  // 0
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 1
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 2
    VASK_WAZA_WZX_ROW(fn_80210B08, fn_80210BF0),  // 3
    VASK_WAZA_WZX_ROW(fn_80210B08, fn_80210BF0),  // 4
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 5
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 6
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 7
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 8
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 9
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 10
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 11
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 12
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncTame, fightWazaWzxVariationFuncTame),  // 13
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 14
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 15
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 16
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 17
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 18
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncTame, fightWazaWzxVariationFuncTame),  // 19
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 20
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 21
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 22
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 23
    VASK_WAZA_WZX_ROW(fn_80210B08, fn_80210BF0),  // 24
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 25
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 26
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 27
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 28
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 29
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 30
    VASK_WAZA_WZX_ROW(fn_80210B08, fn_80210BF0),  // 31
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 32
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 33
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 34
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 35
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 36
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 37
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 38
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAtt, fightWazaWzxVariationFuncAtt),  // 39
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 40
    VASK_WAZA_WZX_ROW(fn_80210B08, fn_80210BF0),  // 41
    VASK_WAZA_WZX_ROW(fn_80210B08, fn_80210BF0),  // 42
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAtt, fightWazaWzxVariationFuncAtt),  // 43
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 44
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAtt, fightWazaWzxVariationFuncAtt),  // 45
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 46
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 47
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 48
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 49
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 50
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 51
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 52
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 53
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAllAlly, fightWazaWzxVariationFuncAllAlly),  // 54
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 55
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 56
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 57
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 58
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 59
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 60
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 61
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 62
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 63
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 64
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 65
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 66
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncKetaguri, fightWazaWzxVariationFuncKetaguri),  // 67
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 68
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncTikyuunage, fightWazaWzxVariationFuncTikyuunage),  // 69
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 70
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncVampire, fightWazaWzxVariationFuncVampire),  // 71
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncVampire, fightWazaWzxVariationFuncVampire),  // 72
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 73
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 74
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 75
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncTame, fightWazaWzxVariationFuncTame),  // 76
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 77
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 78
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 79
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 80
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 81
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 82
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 83
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 84
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 85
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 86
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 87
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 88
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 89
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 90
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncTame, fightWazaWzxVariationFuncTame),  // 91
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 92
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 93
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 94
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 95
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 96
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 97
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 98
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 99
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNull, fightWazaWzxVariationFuncNull),  // 100
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 101
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAttDefSpc, fightWazaWzxVariationFuncAttDefSpc),  // 102
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 103
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 104
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 105
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 106
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 107
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 108
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 109
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 110
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 111
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 112
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAllAlly, fightWazaWzxVariationFuncAllAlly),  // 113
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 114
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAllAlly, fightWazaWzxVariationFuncAllAlly),  // 115
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 116
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncTame, fightWazaWzxVariationFuncTame),  // 117
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAtt, fightWazaWzxVariationFuncAtt),  // 118
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNull, fightWazaWzxVariationFuncNull),  // 119
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAttDef, fightWazaWzxVariationFuncAttDef),  // 120
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 121
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 122
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 123
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 124
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 125
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 126
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 127
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 128
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 129
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncTame, fightWazaWzxVariationFuncTame),  // 130
    VASK_WAZA_WZX_ROW(fn_80210B08, fn_80210BF0),  // 131
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 132
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 133
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAtt, fightWazaWzxVariationFuncAtt),  // 134
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 135
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 136
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAtt, fightWazaWzxVariationFuncAtt),  // 137
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAttDefSpc, fightWazaWzxVariationFuncAttDefSpc),  // 138
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 139
    VASK_WAZA_WZX_ROW(fn_80210B08, fn_80210BF0),  // 140
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncVampire, fightWazaWzxVariationFuncVampire),  // 141
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 142
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncTame, fightWazaWzxVariationFuncTame),  // 143
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncHensin, fightWazaWzxVariationFuncHensin),  // 144
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 145
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 146
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 147
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 148
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 149
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAtt, fightWazaWzxVariationFuncAtt),  // 150
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 151
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 152
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAttDef, fightWazaWzxVariationFuncAttDef),  // 153
    VASK_WAZA_WZX_ROW(fn_80210B08, fn_80210BF0),  // 154
    VASK_WAZA_WZX_ROW(fn_80210B08, fn_80210BF0),  // 155
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 156
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 157
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 158
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 159
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 160
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 161
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 162
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 163
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncMigawari, fightWazaWzxVariationFuncMigawari),  // 164
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 165
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAttDefSpc, fightWazaWzxVariationFuncAttDefSpc),  // 166
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncTripleKick, fightWazaWzxVariationFuncTripleKick),  // 167
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 168
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 169
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 170
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 171
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 172
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 173
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAttDef, fightWazaWzxVariationFuncAttDef),  // 174
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 175
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 176
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 177
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 178
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 179
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 180
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 181
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 182
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 183
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAtt, fightWazaWzxVariationFuncAtt),  // 184
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 185
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 186
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAtt, fightWazaWzxVariationFuncAtt),  // 187
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 188
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 189
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 190
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAllEnemy, fightWazaWzxVariationFuncAllEnemy),  // 191
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 192
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 193
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 194
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAttDef, fightWazaWzxVariationFuncAttDef),  // 195
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 196
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 197
    VASK_WAZA_WZX_ROW(fn_80210B08, fn_80210BF0),  // 198
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 199
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 200
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAtt, fightWazaWzxVariationFuncAtt),  // 201
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncVampire, fightWazaWzxVariationFuncVampire),  // 202
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 203
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAtt, fightWazaWzxVariationFuncAtt),  // 204
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncKorogaru, fightWazaWzxVariationFuncKorogaru),  // 205
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 206
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 207
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 208
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 209
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncRenzokugiri, fightWazaWzxVariationFuncRenzokugiri),  // 210
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 211
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 212
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 213
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAtt, fightWazaWzxVariationFuncAtt),  // 214
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAllAlly, fightWazaWzxVariationFuncAllAlly),  // 215
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncOngaesi, fightWazaWzxVariationFuncOngaesi),  // 216
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncPresent, fightWazaWzxVariationFuncPresent),  // 217
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncYatuatari, fightWazaWzxVariationFuncYatuatari),  // 218
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAllAlly, fightWazaWzxVariationFuncAllAlly),  // 219
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncItamiwake, fightWazaWzxVariationFuncItamiwake),  // 220
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 221
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncMagnitude, fightWazaWzxVariationFuncMagnitude),  // 222
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 223
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 224
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 225
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 226
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 227
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncOiuchi, fightWazaWzxVariationFuncOiuchi),  // 228
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 229
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 230
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 231
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 232
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 233
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncWeatherHP, fightWazaWzxVariationFuncWeatherHP),  // 234
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncWeatherHP, fightWazaWzxVariationFuncWeatherHP),  // 235
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncWeatherHP, fightWazaWzxVariationFuncWeatherHP),  // 236
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 237
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 238
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 239
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAtt, fightWazaWzxVariationFuncAtt),  // 240
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAtt, fightWazaWzxVariationFuncAtt),  // 241
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 242
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 243
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 244
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 245
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 246
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 247
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAtt, fightWazaWzxVariationFuncAtt),  // 248
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 249
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 250
    VASK_WAZA_WZX_ROW(fn_80210B08, fn_80210BF0),  // 251
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 252
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 253
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 254
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncHakidasu, fightWazaWzxVariationFuncHakidasu),  // 255
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNomikomu, fightWazaWzxVariationFuncNomikomu),  // 256
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 257
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAtt, fightWazaWzxVariationFuncAtt),  // 258
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 259
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 260
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 261
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 262
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 263
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 264
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 265
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 266
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNull, fightWazaWzxVariationFuncNull),  // 267
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 268
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 269
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncTedasuke, fightWazaWzxVariationFuncTedasuke),  // 270
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAttDefSpc, fightWazaWzxVariationFuncAttDefSpc),  // 271
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAtt, fightWazaWzxVariationFuncAtt),  // 272
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNegaigoto, fightWazaWzxVariationFuncNegaigoto),  // 273
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 274
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 275
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 276
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncMagiccort, fightWazaWzxVariationFuncMagiccort),  // 277
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 278
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 279
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncKawarawari, fightWazaWzxVariationFuncKawarawari),  // 280
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 281
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 282
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 283
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 284
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAttDefSpc, fightWazaWzxVariationFuncAttDefSpc),  // 285
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncHuuin, fightWazaWzxVariationFuncHuuin),  // 286
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 287
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAtt, fightWazaWzxVariationFuncAtt),  // 288
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 289
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 290
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncTame, fightWazaWzxVariationFuncTame),  // 291
    VASK_WAZA_WZX_ROW(fn_80210B08, fn_80210BF0),  // 292
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 293
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 294
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 295
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 296
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 297
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 298
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 299
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 300
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncIceball, fightWazaWzxVariationFuncIceball),  // 301
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 302
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 303
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 304
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 305
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 306
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 307
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 308
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 309
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 310
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncWeatherBall, fightWazaWzxVariationFuncWeatherBall),  // 311
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAllAlly, fightWazaWzxVariationFuncAllAlly),  // 312
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAtt, fightWazaWzxVariationFuncAtt),  // 313
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 314
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 315
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 316
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 317
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 318
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 319
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 320
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 321
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAtt, fightWazaWzxVariationFuncAtt),  // 322
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 323
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 324
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 325
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 326
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 327
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 328
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 329
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 330
    VASK_WAZA_WZX_ROW(fn_80210B08, fn_80210BF0),  // 331
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 332
    VASK_WAZA_WZX_ROW(fn_80210B08, fn_80210BF0),  // 333
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 334
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 335
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 336
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 337
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 338
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 339
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncTame, fightWazaWzxVariationFuncTame),  // 340
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 341
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 342
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 343
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 344
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 345
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAtt, fightWazaWzxVariationFuncAtt),  // 346
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 347
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 348
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncSpc, fightWazaWzxVariationFuncSpc),  // 349
    VASK_WAZA_WZX_ROW(fn_80210B08, fn_80210BF0),  // 350
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 351
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 352
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncAtt, fightWazaWzxVariationFuncAtt),  // 353
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 354
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNull, fightWazaWzxVariationFuncNull),  // 355
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNormal, fightWazaWzxVariationFuncNormal),  // 356
    VASK_WAZA_WZX_ROW(fightWazaWzxTypeFuncNull, fightWazaWzxVariationFuncNull),  // 357
};
// clang-format on
#undef VASK_WAZA_WZX_ROW
// Ties the table's length to the row count that the lookup uses as its bound. Total size divided
// by the size of one element gives the number of initializers, here 358, and a different
// WAZA_FUNC_ROWS stops the build. Without this, a dropped line would let the lookup accept a row
// past the end of the array. It checks the count alone: two lines exchanged, or one dropped and
// another repeated, still pass, so compare a changed line with its row number by hand.
static_assert(sizeof kWzxRows / sizeof kWzxRows[0] == WAZA_FUNC_ROWS, "one line a row");

}  // namespace

// Hands the table over to the data binding for waza_func_data, the second use of the same rows
// besides the lookup function below. The numbers agree with the slots described at the top if a
// slot takes four bytes: three slots come before the fourth, 3 * 4 = 12, and five slots make 5 * 4
// = 20. The row macro is already undefined at this point, so its name is passed as a bare word and
// expands to nothing here. If that macro is renamed, change its definition, the rows, the undef
// and this argument together.
VASK_DATA_BIND_LIST(waza_func_data, 20, 12, 0, kWzxRows, VASK_WAZA_WZX_ROW);

extern "C" {

// Gives the address of a row's type or variation function as a 32-bit value, for a row and column
// both counted from zero. It checks the row, picks the struct member by column, and converts the
// pointer through kx_addr32. For example, row 13 with column 3 yields the address for
// fightWazaWzxTypeFuncTame, and column 4 the one for fightWazaWzxVariationFuncTame. The table has
// internal linkage, so code elsewhere reaches single entries by calling this. C linkage keeps the
// symbol name unmangled, which means the function cannot be overloaded by another with C linkage,
// and a change of its parameters would not show up as a link error.
u32 fightWazaWzxFuncDataAddress(u32 row, u32 column) {
  // Has to come before the switch, because both cases index the array with no further check. The
  // row is unsigned, so one comparison covers both ends: 357 is the last row accepted, 358 is
  // turned away, and a caller's -1 arrives as 4294967295 and is turned away too. The result is 0
  // and not an assertion, so a caller that walks beyond the table gets a value it must test for.
  if (row >= WAZA_FUNC_ROWS) return 0;
  // Columns are numbered as in the full handler row, not as in the local struct, which holds just
  // two of its slots. That is why the cases start at 3 and not at 0: column 3 maps to the first
  // member and column 4 to the second. If another slot is ever added to the struct, it needs its
  // own case here under its number in the handler row.
  switch (column) {
    // The cast is needed because a function pointer does not convert to const void* implicitly in
    // C++, while the address helper is handed a data pointer. The stored pointer has the host
    // program's native width and the function returns u32, so the narrowing is left to kx_addr32
    // and not done with a plain integer cast. The file and line passed along identify this call,
    // separately from the one for the other column.
    case 3: return kx_addr32(reinterpret_cast<const void*>(kWzxRows[row].type), __FILE__, __LINE__);
    // Same conversion for the variation function. It reads the same row as column 3 does, so a
    // caller that asks for both columns of one row gets a matching pair; asking for column 4 of
    // row 167, for instance, gives the address for fightWazaWzxVariationFuncTripleKick, the
    // partner of the type function in that line.
    case 4: return kx_addr32(reinterpret_cast<const void*>(kWzxRows[row].variation), __FILE__, __LINE__);
    // Columns 0, 1 and 2, and those from 5 up, are not held in this table and give 0. That is the
    // same value as for a row out of range, so a caller cannot tell from the result which of the
    // two arguments was refused. Read the 0 as "no address from this table", not as proof that the
    // slot itself is empty, since the first three slots of a handler row are outside what this
    // function knows.
    default: return 0;
  }
}

}  // extern "C"
