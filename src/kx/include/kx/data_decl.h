// Where each of the game's data objects comes from on the player's disc, written beside
// the object's definition: its console address, how it is read (copied as stored,
// swapped per element, converted record by record, or built by the code at run time),
// its extent on the disc and which of its words point to functions, data or text. The
// compiler checks here what it can (the native object holds the extent, the fields lie
// inside their records); the build's game-data generator reads the same lines and makes
// the fill and relocation tables from the disc's main executable. Arguments are literals,
// one declaration to a statement, so that the generator reads them exactly.
//
//   VASK_DATA_PLAIN(name, address, bytes)
//   VASK_DATA_PLAIN_COUNTED(name, address, record, count_address, max_count)
//                                              as stored, `record` bytes a row, the row
//                                              count a word on the disc
//   VASK_DATA_SWAPPED(name, address, bytes, element)            element 2 or 4
//   VASK_DATA_RECORDS(name, address, disc_record, native_record, count, "fields")
//   VASK_DATA_RECORDS_COUNTED(name, address, disc_record, native_record, count_address,
//                             max_count, "fields")     the count is a word on the disc
//                                              (count_address 0: the word a locator names)
//   VASK_DATA_SLOTS(name, disc_stride, native_stride, "slots")   after the object's line
//   VASK_DATA_AT_CALL(name, function, address_register, count_register)
//                           after the object's line (its address 0): the object lies where
//                           the disc's code hands it to `function`, in that register at
//                           every call; the count register (0: none) gives its records
//   VASK_DATA_AT_CODE(name, function, "address"|"data"|"load"|"word"|"pointer"|"indexed"|"byte"
//                     |"float LITERALS"|"call-argument CALLEE", nth)
//                           after the object's line (its address 0): the data address
//                           `function` forms into a register (lis/addi, or from a small-data
//                           base) or loads from ("load": lis/lwz, r13/r2 loads), or the
//                           value of a word it loads ("pointer": the word, in the disc's
//                           data, holds a data address), or the word it loads whose value
//                           is the base of an indexed load ("indexed": a pointer word of
//                           four bytes with a data slot at 0, to a list the code reads by
//                           index), or the address it loads one byte from ("byte": a
//                           one-byte object); "data" as "address", counting only addresses
//                           in the initialised data (a drawing's work records, zero-initialised,
//                           do not count); "word" as "load", counting only whole words of the
//                           initialised data loaded into a general register (a float's
//                           constant, a store, a zero-initialised word do not count); "float"
//                           (a SWAPPED object of one 4-byte float) as "load", counting only
//                           single floats of the initialised data loaded into a float register
//                           (lfs) that are finite, above 0 and none of the LITERALS ("float 0.5
//                           1"): a constant of the game data among the compiler's literals,
//                           taken only where `function` loads exactly as many as the "float"
//                           lines take from it, and filled as the word it is; "call-argument"
//                           (a SWAPPED table of 16-bit ids, nth 0) the constants `function`
//                           hands CALLEE in r3 (li reaching the call), one a row in code
//                           order, the first of equal ids kept, a call with no constant not
//                           counted, taken only with exactly its rows, each a record of the
//                           table CALLEE reads, and filled from the li's own half; the nth
//                           distinct one in code order, or with 0 the only one
//   VASK_DATA_AT_CODE_COUNTED(name, function, "address"|"load"|"pointer"|"pointers", nth,
//                             count_nth)
//                           as AT_CODE, for a counted table (its count address 0): its
//                           record count is the word at the count_nth distinct data address
//                           `function` loads from, in code order; with "pointers" the table
//                           is where the nth loaded word that holds a data address points
//                           and the count where the count_nth such word points (the console
//                           keeps the address of the count)
//   VASK_DATA_CALLED(function, caller, nth)    `function` lies where the nth call (bl, in
//                           code order from 1) of `caller` goes, once the console address of
//                           `caller` is known (from its fn_ name, a bound slot or another
//                           CALLED, FORMED or CALLER line): how a reader's own address is
//                           learned; with nth 0 the one call whose target has the shape its
//                           SHAPE line gives (a call the game makes in `caller` at no fixed
//                           place among its others)
//   VASK_DATA_FORMED(function, former, nth)    `function` lies at the nth distinct function
//                           address (lis/addi of an address in a code section, in code order
//                           from 1) that `former` forms: a task or callback it registers
//                           without calling it
//   VASK_DATA_CALLED_AFTER(function, caller, anchor, nth)   `function` lies where the nth
//                           call after `caller`'s one call of `anchor` goes, once both
//                           addresses are known: a count of calls that helpers before the
//                           anchor (which a compiler may or may not inline) cannot shift;
//                           nth 0 as for CALLED, among the calls after the anchor
//   VASK_DATA_CALLED_SHAPED(function, caller, nth)   `function` is the nth distinct function
//                           of its SHAPE line's shape that `caller` calls, in code order: the
//                           order the game makes calls of one kind among the others
//   VASK_DATA_CALLED_BEFORE(function, caller, anchor, nth)  as CALLED_AFTER, counted back from
//                           the anchor's call (1: the call just before it): the call whose
//                           result the anchor takes
//   VASK_DATA_CALLER(function, callee)         `function` is the function that makes the
//                           one call of `callee` in the code, once `callee`'s address is known
//   VASK_DATA_SHAPE(function, "shape")      a function learned from a CALLED, FORMED,
//                           CALLED_AFTER or CALLER line is taken only where its own code has
//                           this shape, so that a call the compiler moved or a helper it
//                           inlined cannot put another function in its place unseen: words
//                           "frame" (opens a stack frame) or "leaf" (opens none), "calls=N"
//                           (makes exactly N calls), "calls:NAME" (calls NAME, whose address is
//                           known), "forms=N" (forms N distinct data addresses), "loads=N"
//                           (loads or stores at N distinct data addresses); what lacks it is
//                           not learned, and what it reads is left at zero
//   VASK_DATA_EXTENT_NEXT(name)             after the object's line: its extent is read from
//                           the disc, up to the next placed object, a region copied into
//                           console memory or the end of its data section, whichever comes
//                           first, at most the native room (PLAIN or SWAPPED bytes, or a
//                           counted table's max_count rows); such a table has no slots
//   VASK_DATA_EXTENT_END(name, value)      after a counted object's line: its rows up to and
//                           with the first whose leading field (its first record bytes, at
//                           most four, big-endian) holds `value`, at most max_count of them
//   VASK_DATA_EXTENT_BOUND(name, function, nth)   after a counted object's line: as many rows
//                           as `function`'s nth compare of a register with an immediate
//                           (cmplwi, cmpwi) lets through, by the branch behind it: N for a
//                           test below N, N + 1 for one above N; `function`'s address known
//                           as a locator's is
//   VASK_DATA_MATCH(name, "constraints")   after the line of an object of no address,
//                           reader or count: it lies where its layout and constraints match
//                           exactly once in the executable's initialised data, outside every
//                           placed object and copied region; two matches or none leave it at
//                           zero. Words: "rows=N", or "rows=MIN..MAX" with "end=V" (the rows,
//                           then a row whose leading field holds V, which is the run's start
//                           where the row before it is none of its own); "record=N" (a row's
//                           bytes: the object's record, or all its bytes, unless given);
//                           "align=N" (4 unless given); per field, big-endian at byte OFF of
//                           a row, W bytes wide: "OFF:W=LO..HI" (a range), "OFF:Ws=LO..HI"
//                           (signed), "OFF:W@TABLE" (a row number of the placed TABLE),
//                           "OFF:W^" (rising from row to row), "OFF:4&" (the console address
//                           of a count byte and that many bytes, inside one object placed as
//                           stored or one copied region)
//   VASK_DATA_VALUES(name, "constraints")   after the AT_CODE or AT_CALL line of an object:
//                           the values every row of it (its record, an element of a SWAPPED
//                           one, or all its bytes) holds where its reader places it, in the
//                           field words of MATCH: "OFF:W=LO..HI", "OFF:Ws=LO..HI", "OFF:W^";
//                           a row that misses one leaves it at zero, and the report names the
//                           row, the field and its value
//   VASK_DATA_NEEDED(name, "noun", "offset:label ...")   after the object's SLOTS line: the
//                           function or callback slots of its rows a player's screen cannot
//                           do without; each the disc names that no function of the program
//                           covers is listed in the report by row ("menu 155: button ...")
//   VASK_DATA_REACH(name, offset, "steps", entry)   after the object's SLOTS line: the
//                           data slot at `offset` of each of its records leads to objects no
//                           address places, one a step: "slot" a native-order word holding
//                           the next address, "list" (the last) the addresses of a 32-bit
//                           count and of the first of that many `entry`-byte entries;
//                           "counted:OFF" (the only step) the address of the first of as
//                           many `entry`-byte entries as the record's own 32-bit word at byte
//                           OFF counts, read as 32-bit words (`entry` a multiple of 4); the
//                           generator places and relocates each, or refuses the chain whole
//   VASK_DATA_ZERO(name, address)              a zero-initialised global of the console
//                                              program: nothing fills it, a room module may
//                                              import it and publish into it (address 0:
//                                              where an AT_CODE line after it, "load" or
//                                              "address", finds it in the disc's code)
//   VASK_DATA_WORDS(name)                      a table of 32-bit words that NAMES lines fill
//   VASK_DATA_NAMES(table, index, global)      word `index` of `table` is given the program's
//                                              address of `global`
//   VASK_DATA_TEXTS(name)                      a record of native text pointers that TEXT
//                                              lines fill (each null when the disc gives none)
//   VASK_DATA_TEXT(name, offset, member, function, nth)   the pointer at native byte
//                           `offset` (the member `member`) of a TEXTS record is given the text
//                           at the nth distinct address in initialised data (0: the only one)
//                           that `function` forms (lis/addi, or from a small-data base): a
//                           NUL-terminated text of the disc's data, placed on its own
//   VASK_DATA_BUILT(name)                      the code builds it; the fill never does
//   VASK_DATA_BUILT(name, "reason")            as BUILT, the reason naming the function of
//                                              the program that writes it (through its
//                                              address: a work buffer, its own state)
//   VASK_DATA_NOT_PLACED(name, "reason")       a table the code reads that no declaration
//                           places yet, for the reason given (no commas or parentheses):
//                           it stays zero, and the build's report names it and counts it
//   VASK_DATA_OPTIONAL(name, "reason")         after the object's line: the game does
//                           without it, for the reason given (no commas or parentheses):
//                           what this disc leaves out of it is reported, but does not stop
//                           the build, where any other table the disc leaves out does
//   VASK_DATA_HOLDER(name, table)              a pointer global given the table's address
//                                              (or a 32-bit word, where the game keeps it as
//                                              the console did: the program lies below 4 GB);
//                                              of a COUNT global, that word's address, placed
//                                              and left at zero with the counted table
//   VASK_DATA_COUNT(name, table)               a global given the table's record count
//   VASK_DATA_ADDRESS(name, address)           a global given a console address in a
//                                              region copied into console memory
//   VASK_DATA_COPY(address, bytes, element)    a region copied into console memory
//   VASK_DATA_CLEAR(first, last)               console memory cleared after the copies
//   VASK_DATA_BIND(name, stride, offset, "rows", function)
//                           the function slot at `offset` of each listed row (of `stride`
//                           disc bytes) holds `function`: "1-12 40 44-46"
//   VASK_DATA_BIND_NONE(name, stride, offset, "rows")
//                           the slot at `offset` of each listed row holds no handler: the
//                           game's data leaves it empty
//   VASK_DATA_CALLBACK_KIND(name, offset, byte, shift, mask, function, script)
//                           after the object's SLOTS line: the callback slot at `offset` of
//                           a record is called as a function when (record byte `byte` >>
//                           `shift`) & `mask` is `function`, started as a script when it is
//                           `script`, and not read for any other kind
//   VASK_DATA_BIND_KEYED(name, stride, offset, key_offset, "keys", function)
//                           as BIND, in the row whose big-endian word at `key_offset` holds
//                           one of the keys on the disc (a room's own number): "921 929"
//   VASK_DATA_CHAIN(name, head, head_stride, first, next, last_byte, last_mask)
//                           the rows of `head` (of `head_stride` bytes) chain rows of `name`:
//                           a head's big-endian 16-bit id of its first item at `first`, each
//                           item's id of the next at `next`, the last one marked by
//                           `last_mask` in its byte `last_byte`
//   VASK_DATA_BIND_CHAIN(name, stride, offset, head, "head rows", nth, function)
//                           along the chain of each listed row of `head`, the nth distinct
//                           handler word the items hold in their slot at `offset` (0 not
//                           counted) is `function`: items the game is known to list in order
//                           without their ids; one given as fn_XXXXXXXX must be that word,
//                           and one with no console address a word no function of the
//                           program has: where this disc's chain cannot be followed or
//                           holds another word there, none of that chain's handlers is
//                           bound and the report says why; with nth 0 the one handler word
//                           of the chain that no function of the program is by its console
//                           address (the others the game gives by address, in no known order)
//   VASK_DATA_BIND_CHAIN_HOLDING(name, stride, offset, head, item, nth, function)
//                           as BIND_CHAIN (nth from 1), along the chain of the one row of
//                           `head` whose items include item `item`: a menu the game gives
//                           by one of its items' ids, not by its own; no row's chain or two
//                           holding it bind none of its handlers, and the report says why
//   VASK_DATA_BIND_LIST(name, stride, offset, first_row, table, MACRO)
//                           row first_row + i holds the functions of the i-th
//                           MACRO(function, ...) line of this file, the k-th in the slot at
//                           offset + 4k (nullptr: none): `table` is the array those lines make
//
// A function slot holds what the program's function map gives for its console value
// (fn_XXXXXXXX), or the handler a binding names; a console value that a binding has named
// resolves to the same handler in every other slot. A console value that is no function of
// the program gets a stand-in instead, which reports its first call (with the table, row,
// slot and console address) and returns 0, so that no slot ever runs a console address. A
// callback slot whose record calls it must hold code (the build stops on one that does
// not); one whose record starts a script keeps its script's address as stored, and one
// that names code there is cleared and reported, so that no code is started as a script.
// "fields": "disc[>native]:size ..." with size 1, 2 or 4, turned from big-endian; bytes
// no field covers stay zero. "slots": "disc[>native]:fn|data|text|string ...", four-byte
// console pointers in every stride; a native offset other than the disc's is the low half
// of a widened 8-byte pointer. A "text" slot points into a placed object or a copied
// region; a "string" slot points to a NUL-terminated text that no row holds, which the
// generator places on its own.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
namespace vask_data_detail {

constexpr bool digit(char c, int base) {
  return (c >= '0' && c <= '9') || (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}
constexpr uint32_t value(char c) { return c <= '9' ? uint32_t(c - '0') : uint32_t((c | 0x20) - 'a' + 10); }

constexpr uint32_t number(const char*& p) {
  int base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  uint32_t v = 0;
  while (digit(*p, base)) v = v * uint32_t(base) + value(*p++);
  return v;
}

// Every item's disc offset plus its width lies inside the disc record and its native
// offset plus its width inside the native record; `width` 0 takes the size after ':'.
constexpr bool items_fit(const char* p, uint32_t disc_record, uint32_t native_record, uint32_t width) {
  while (*p != '\0') {
    if (*p == ' ') {
      ++p;
      continue;
    }
    const uint32_t disc = number(p);
    uint32_t native = disc;
    if (*p == '>') native = number(++p);
    if (*p != ':') return false;
    ++p;
    uint32_t w = width;
    if (width == 0) {
      w = number(p);
      if (w != 1 && w != 2 && w != 4) return false;
    } else {
      while (*p != ' ' && *p != '\0') ++p;
    }
    if (disc + w > disc_record || native + w > native_record) return false;
  }
  return true;
}

// Every row of a list "1-12 40 44-46" ends inside an object of `size` bytes whose rows are
// `stride` bytes apart, with its four-byte slot at `offset`.
constexpr bool rows_fit(const char* p, uint32_t stride, uint32_t offset, size_t size) {
  if (stride == 0 || offset + 4 > stride) return false;
  bool any = false;
  while (*p != '\0') {
    if (*p == ' ') {
      ++p;
      continue;
    }
    const uint32_t first = number(p);
    uint32_t last = first;
    if (*p == '-') last = number(++p);
    if ((*p != ' ' && *p != '\0') || last < first) return false;
    if (size_t(last) * stride + offset + 4 > size) return false;
    any = true;
  }
  return any;
}

}  // namespace vask_data_detail

// A byte view of the object under one name and type, which the generated tables use
// without knowing the object's own type, and its size, which the fill checks each row
// against.
#define VASK_DATA_VIEW_(name)                                                            \
  extern "C" unsigned char vask_data_##name[sizeof(name)] __attribute__((alias(#name))); \
  extern "C" const uint32_t vask_data_size_##name;                                       \
  const uint32_t vask_data_size_##name = sizeof(name)

#define VASK_DATA_PLAIN(name, address, bytes)                                                            \
  static_assert(sizeof(name) >= (bytes), #name ": the native object is smaller than its bytes on disc"); \
  VASK_DATA_VIEW_(name)
#define VASK_DATA_PLAIN_COUNTED(name, address, record, count_address, max_count)                              \
  static_assert((record) > 0 && sizeof(name) >= size_t(record) * (max_count), #name ": room for fewer rows"); \
  VASK_DATA_VIEW_(name)
#define VASK_DATA_SWAPPED(name, address, bytes, element)                                                 \
  static_assert(sizeof(name) >= (bytes), #name ": the native object is smaller than its bytes on disc"); \
  static_assert(((element) == 2 || (element) == 4) && (bytes) % (element) == 0,                          \
                #name ": swapped in whole elements of 2 or 4 bytes");                                    \
  VASK_DATA_VIEW_(name)
#define VASK_DATA_RECORDS(name, address, disc_record, native_record, count, fields)                 \
  static_assert(sizeof((name)[0]) == (native_record) || sizeof((name)[0]) == 1,                     \
                #name ": the native record has another size");                                      \
  static_assert(sizeof(name) >= size_t(native_record) * (count), #name ": room for fewer records"); \
  static_assert(vask_data_detail::items_fit(fields, disc_record, native_record, 0),                 \
                #name ": a field lies outside its record");                                         \
  VASK_DATA_VIEW_(name)
#define VASK_DATA_RECORDS_COUNTED(name, address, disc_record, native_record, count_address, max_count, fields) \
  VASK_DATA_RECORDS(name, address, disc_record, native_record, max_count, fields)
#define VASK_DATA_SLOTS(name, disc_stride, native_stride, slots)                                       \
  static_assert(vask_data_detail::items_fit(slots, (disc_stride) == 0 ? sizeof(name) : (disc_stride),  \
                                            (native_stride) == 0 ? sizeof(name) : (native_stride), 4), \
                #name ": a pointer slot lies outside its record")
#define VASK_DATA_AT_CALL(name, function, address_register, count_register)                 \
  static_assert((address_register) > 0 && (address_register) < 32 && (count_register) < 32, \
                #name ": registers are r1 to r31");                                         \
  static_assert(sizeof(&(function)) > 0, #function)
#define VASK_DATA_AT_CODE(name, function, form, nth) static_assert(sizeof(&(function)) > 0, #function)
#define VASK_DATA_AT_CODE_COUNTED(name, function, form, nth, count_nth)      \
  static_assert((count_nth) > 0, #name ": the count is the word of a load"); \
  static_assert(sizeof(&(function)) > 0, #function)
#define VASK_DATA_CALLED(function, caller, nth)                                \
  static_assert((nth) >= 0, #function ": calls count from 1, 0 by the shape"); \
  static_assert(sizeof(&(function)) > 0 && sizeof(&(caller)) > 0, #function)
#define VASK_DATA_FORMED(function, former, nth)                            \
  static_assert((nth) > 0, #function ": function addresses count from 1"); \
  static_assert(sizeof(&(function)) > 0 && sizeof(&(former)) > 0, #function)
#define VASK_DATA_CALLED_AFTER(function, caller, anchor, nth)                                   \
  static_assert((nth) >= 0, #function ": calls after the anchor count from 1, 0 by the shape"); \
  static_assert(sizeof(&(function)) > 0 && sizeof(&(caller)) > 0 && sizeof(&(anchor)) > 0, #function)
#define VASK_DATA_CALLED_SHAPED(function, caller, nth)                       \
  static_assert((nth) > 0, #function ": functions of a shape count from 1"); \
  static_assert(sizeof(&(function)) > 0 && sizeof(&(caller)) > 0, #function)
#define VASK_DATA_CALLED_BEFORE(function, caller, anchor, nth)                                   \
  static_assert((nth) >= 0, #function ": calls before the anchor count from 1, 0 by the shape"); \
  static_assert(sizeof(&(function)) > 0 && sizeof(&(caller)) > 0 && sizeof(&(anchor)) > 0, #function)
#define VASK_DATA_CALLER(function, callee) static_assert(sizeof(&(function)) > 0 && sizeof(&(callee)) > 0, #function)
#define VASK_DATA_SHAPE(function, shape) \
  static_assert(sizeof(&(function)) > 0 && sizeof(shape) > 1, #function ": a shape names its function")
#define VASK_DATA_EXTENT_NEXT(name) static_assert(sizeof(name) > 0, #name)
#define VASK_DATA_EXTENT_END(name, value) static_assert(sizeof(name) > 0 && sizeof(value) > 0, #name)
#define VASK_DATA_EXTENT_BOUND(name, function, nth)                              \
  static_assert(sizeof(name) > 0 && (nth) > 0, #name ": compares count from 1"); \
  static_assert(sizeof(&(function)) > 0, #function)
#define VASK_DATA_MATCH(name, constraints) \
  static_assert(sizeof(name) > 0 && sizeof(constraints) > 1, #name ": a layout has constraints")
#define VASK_DATA_VALUES(name, constraints) \
  static_assert(sizeof(name) > 0 && sizeof(constraints) > 1, #name ": a row's values are constraints")
#define VASK_DATA_NEEDED(name, noun, slots) \
  static_assert(sizeof(name) > 0 && sizeof(noun) > 1 && sizeof(slots) > 1, #name)
#define VASK_DATA_REACH(name, offset, steps, entry) \
  static_assert((offset) + 4 <= sizeof(name) && (entry) > 0, #name ": the reaching slot lies outside it")
#define VASK_DATA_BUILT(name, ...) static_assert(sizeof(name) > 0, #name)
#define VASK_DATA_NOT_PLACED(name, reason) static_assert(sizeof(name) > 0 && sizeof(reason) > 1, #name)
#define VASK_DATA_OPTIONAL(name, reason) static_assert(sizeof(name) > 0 && sizeof(reason) > 1, #name)
#define VASK_DATA_ZERO(name, address) VASK_DATA_VIEW_(name)
#define VASK_DATA_WORDS(name)                                               \
  static_assert(sizeof((name)[0]) == 4, #name ": a table of 32-bit words"); \
  VASK_DATA_VIEW_(name)
#define VASK_DATA_NAMES(table, index, global)                                 \
  static_assert(sizeof(table) >= 4 * ((index) + 1), #table ": no such word"); \
  static_assert(sizeof(global) > 0, #global)
#define VASK_DATA_HOLDER(name, table)                                                                           \
  static_assert(sizeof(name) == sizeof(void*) || sizeof(name) == 4, #name ": a holder is one pointer or word"); \
  VASK_DATA_VIEW_(name)
#define VASK_DATA_COUNT(name, table)                                         \
  static_assert(sizeof(name) == 4, #name ": a count holder has four bytes"); \
  VASK_DATA_VIEW_(name)
#define VASK_DATA_ADDRESS(name, address)                                        \
  static_assert(sizeof(name) == 4, #name ": an address holder has four bytes"); \
  VASK_DATA_VIEW_(name)
#define VASK_DATA_BIND(name, stride, offset, rows, function)                    \
  static_assert(vask_data_detail::rows_fit(rows, stride, offset, sizeof(name)), \
                #name ": a bound row lies outside the object");                 \
  static_assert(sizeof(&(function)) > 0, #function)
#define VASK_DATA_BIND_NONE(name, stride, offset, rows)                         \
  static_assert(vask_data_detail::rows_fit(rows, stride, offset, sizeof(name)), \
                #name ": a row left empty lies outside the object")
#define VASK_DATA_CALLBACK_KIND(name, offset, byte, shift, mask, function, script)                                   \
  static_assert((offset) + 4 <= sizeof(name) && (shift) < 8 && (mask) > 0 && (mask) < 256 && (function) <= (mask) && \
                    (script) <= (mask) && (function) != (script),                                                    \
                #name ": a callback's kind is a field of one byte")
#define VASK_DATA_BIND_KEYED(name, stride, offset, key_offset, keys, function)                        \
  static_assert((offset) + 4 <= (stride) && (key_offset) + 4 <= (stride) && sizeof(name) >= (stride), \
                #name ": a keyed binding's slot or key lies outside its row");                        \
  static_assert(sizeof(&(function)) > 0, #function)
#define VASK_DATA_CHAIN(name, head, head_stride, first, next, last_byte, last_mask)                  \
  static_assert((first) + 2 <= (head_stride) && sizeof(head) >= (head_stride) && sizeof(name) > 0 && \
                    (last_mask) > 0 && (last_mask) < 256,                                            \
                #name ": a chain's first id lies in its head's record and its mark in one byte");    \
  static_assert((next) >= 0 && (last_byte) >= 0, #name)
#define VASK_DATA_BIND_CHAIN(name, stride, offset, head, rows, nth, function)                             \
  static_assert((offset) + 4 <= (stride) && sizeof(name) >= (stride) && (nth) >= 0,                       \
                #name ": a chained binding's slot lies in the item's record, its handlers count from 1"); \
  static_assert(sizeof(head) > 0 && sizeof(rows) > 1, #head);                                             \
  static_assert(sizeof(&(function)) > 0, #function)
#define VASK_DATA_BIND_CHAIN_HOLDING(name, stride, offset, head, item, nth, function)                        \
  static_assert((offset) + 4 <= (stride) && sizeof(name) >= size_t(stride) * ((item) + 1) && (nth) > 0,      \
                #name ": a chained binding's slot and the item that names its chain lie in the item table"); \
  static_assert(sizeof(head) > 0, #head);                                                                    \
  static_assert(sizeof(&(function)) > 0, #function)
#define VASK_DATA_BIND_LIST(name, stride, offset, first_row, table, list_macro)                                        \
  static_assert(                                                                                                       \
      (offset) + 4 <= (stride) && sizeof(name) >= size_t(stride) * ((first_row) + sizeof(table) / sizeof((table)[0])), \
      #name ": the list binds more rows than the object has")
// A record of text pointers: native pointers only, each a whole aligned word of it.
#define VASK_DATA_TEXTS(name)                                                            \
  static_assert(sizeof(name) % sizeof(void*) == 0, #name ": a record of text pointers"); \
  VASK_DATA_VIEW_(name)
#define VASK_DATA_TEXT(name, offset, member, function, nth)                                                      \
  static_assert(offsetof(decltype(name), member) == (offset) && sizeof(decltype(name)::member) == sizeof(void*), \
                #name ": the text pointer's offset is its member's");                                            \
  static_assert(sizeof(&(function)) > 0, #function)
#define VASK_DATA_COPY(address, bytes, element) static_assert((bytes) > 0, "a copy has bytes")
#define VASK_DATA_CLEAR(first, last) static_assert((first) <= (last), "a clear runs upwards")
#endif
