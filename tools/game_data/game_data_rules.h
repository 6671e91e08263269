// The rules by which the build turns the declarations written beside the game's data
// objects and the player's main executable into the game-data source of the program: the
// fill rows, the copies and clears, the relocations, the holders and the report. A
// library of its own so that the generator program, its tests and its fuzz target run the
// same code.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game_data_locate.h"

namespace gamedata {

// NotPlaced: a table the code reads that no declaration places yet; the build says so.
enum class Kind { Plain, Swapped, Records, Built, Holder, Count, Address, Zero, Words, Texts, NotPlaced };
// Text: into a placed object or a copied region; String: a NUL-terminated text that no row
// holds, placed on its own. Callback: by the kind its record holds (a CallbackKind line), a
// function the code calls, the address of a script it starts, or a word it does not read.
enum class SlotKind { Function, Data, Text, String, Callback };

// Which kinds of a record call its callback slot and which start it as a script
// (VASK_DATA_CALLBACK_KIND): the kind is (record byte `byte` >> `shift`) & `mask`.
struct CallbackKind {
  uint32_t slot = 0, byte = 0, shift = 0, mask = 0, function = 0, script = 0;
  std::string where;
};

// How the extent of a table is read from the disc when its declaration does not give it:
// Given (its bytes, its fixed count, its count word or the count the code hands over);
// Next: up to the next placed object or the end of its data section, at most the native
// room (VASK_DATA_EXTENT_NEXT); End: its rows up to and with the first whose leading
// field holds `end` (VASK_DATA_EXTENT_END); Bound: as many rows as its reader's compare
// with an immediate lets through (VASK_DATA_EXTENT_BOUND).
enum class Extent { Given, Next, End, Bound };

// One field constraint of a shape match (VASK_DATA_MATCH): the big-endian field at
// `offset` of `width` bytes in every row, within [lo, hi] (signed when `is_signed`), naming
// a row of the placed table `names` (below its row count), or rising from row to row.
struct MatchField {
  uint32_t offset = 0, width = 0;
  bool is_signed = false, ranged = false, ascending = false;
  // "OFF:4&": the console address of a counted run of bytes (its count in the first, then
  // that many), wholly inside one object the build places as stored or one region it copies,
  // so that the program can read it through the relocated word.
  bool counted_bytes = false;
  int64_t lo = 0, hi = 0;
  std::string names;
};
// Where a table no address and no code places is found by its layout (VASK_DATA_MATCH):
// `rows_min`..`rows_max` rows of `record` bytes (with `terminated`, then a row whose
// leading field holds `end`) whose fields meet every constraint, at an address of
// `align`, matched exactly once over the initialised data no placed object holds.
struct Match {
  bool declared = false;
  uint32_t record = 0, rows_min = 0, rows_max = 0, align = 4;
  bool terminated = false;
  uint32_t end = 0;
  std::vector<MatchField> fields;
  std::string text, where;
};

// The slots of a table's rows that a player's screen cannot do without (VASK_DATA_NEEDED):
// each the disc names and no function of the program covers is listed by row.
struct NeededSlot {
  uint32_t offset = 0;
  std::string label;
};

struct Field {
  uint32_t disc_offset;
  uint32_t native_offset;
  uint32_t size;  // 1, 2 or 4
};

// A pointer slot of every stride of an object: its console value is resolved to the
// native function or object it points into.
struct Slot {
  uint32_t disc_offset;
  uint32_t native_offset;
  SlotKind kind;
};

struct Object {
  std::string name;
  Kind kind = Kind::Plain;
  uint32_t address = 0;
  uint32_t bytes = 0;  // plain, swapped: bytes on disc
  uint32_t element = 0;  // swapped: 2 or 4
  uint32_t disc_record = 0, native_record = 0, count = 0;  // records
  uint32_t count_address = 0;  // records whose count is a word on the disc (0: fixed count)
  uint32_t max_count = 0;  // the native object's room in records, for counted ones
  std::vector<Field> fields;
  uint32_t slot_stride = 0;  // disc bytes between repeats of the slots (0: once)
  uint32_t native_stride = 0;
  std::vector<Slot> slots;
  std::vector<CallbackKind> callback_kinds;
  std::string target;  // holder, count: the object whose address or row count it holds
  uint32_t holds = 0;  // address: the console address it holds
  std::string where;  // file:line of the declaration, for messages
  std::string reason;  // not placed: why no declaration places it; built: the function that writes it
  // Placed where the disc's code says (VASK_DATA_AT_CALL, VASK_DATA_AT_CODE), not at a
  // console address of its own.
  bool located = false;
  Locator locator;
  // Reached through another object's slot: its pointer slots hold native-order words, as
  // the relocation leaves a slot word, and the generated source defines its storage.
  bool native_slots = false;
  bool reached = false;
  // An extent the declaration leaves to the disc (VASK_DATA_EXTENT_*): the leading field's
  // value that ends it, or the reader and the compare (nth, from 1) whose bound counts it.
  Extent extent = Extent::Given;
  uint32_t end = 0;
  std::string bound_function;
  uint32_t bound_nth = 0;
  std::string extent_where;
  Match match;  // placed by its layout (VASK_DATA_MATCH)
  // Placed by its reader, the values each row must hold (VASK_DATA_VALUES): else it is left
  // at zero at its step.
  std::vector<MatchField> values;
  std::string values_text, values_where;
  std::string needed_noun;  // VASK_DATA_NEEDED: what a row is ("menu"), and its slots
  std::vector<NeededSlot> needed;
  std::string needed_where;
};

// The bytes of one row of a table on the disc: its record, an element of a swapped one, or
// all its bytes.
inline uint32_t row_bytes(const Object& o) {
  return o.disc_record != 0 ? o.disc_record : o.kind == Kind::Swapped ? o.element : o.bytes;
}

struct Copy {
  uint32_t address, bytes, element;
};
struct Clear {
  uint32_t first, last;
};

// A named handler that the game's tables hold in one function slot of one row; with no
// function (VASK_DATA_BIND_NONE), the slot holds none on the disc.
struct Binding {
  std::string object;
  uint32_t stride = 0, offset = 0, row = 0;
  // Keyed: the row is the first whose big-endian word at `key_offset` is `key` on the disc.
  bool keyed = false;
  uint32_t key_offset = 0, key = 0;
  // Chained (VASK_DATA_BIND_CHAIN): the row is the first of the items that row `head_row`
  // of the table `head` chains whose slot holds the chain's `nth` distinct handler word.
  std::string head;
  uint32_t head_row = 0, nth = 0;
  // Chained along the one head row whose chain holds item `head_item`
  // (VASK_DATA_BIND_CHAIN_HOLDING): `head_row` is found on the disc.
  bool head_by_item = false;
  uint32_t head_item = 0;
  std::string function;
  std::string where;
};

// How the rows of a table of heads (a menu record) chain rows of an item table
// (VASK_DATA_CHAIN): the head's big-endian 16-bit id of its first item at `first`, each
// item's id of the next at `next`, the last item marked by `last_mask` in its byte
// `last_byte`.
struct Chain {
  std::string items, head;
  uint32_t head_stride = 0, first = 0, next = 0, last_byte = 0, last_mask = 0;
  std::string where;
};

// One word of a word table (VASK_DATA_WORDS) given the program's address of a global.
struct Naming {
  std::string table;
  uint32_t index = 0;
  std::string global;
  std::string where;
};

// A function whose console address the code gives once the address of another function
// (`known`) is known: what the generator learns transitively from the code. Call: the
// target of the nth call `known` makes (VASK_DATA_CALLED); Formed: the nth function
// address `known` forms, a task or callback it hands on (VASK_DATA_FORMED); Caller: the
// function that makes the one call of `known` (VASK_DATA_CALLER); After: the target of
// the nth call `known` makes after its one call of `anchor` (VASK_DATA_CALLED_AFTER);
// Before: the target of the nth call `known` makes before that call, counted back from it
// (VASK_DATA_CALLED_BEFORE). With `nth` 0 a Call, After or Before line takes the one call
// (of those it counts) whose target has the function's shape: a call the game makes in the
// function without a fixed place among the others. Shaped: the nth distinct function of
// the function's shape that `known` calls, in code order (VASK_DATA_CALLED_SHAPED): calls
// whose order among others of their kind is known.
// The shape a learned function's code must have (VASK_DATA_SHAPE), so that a compiler's
// reordering of calls or an inlined helper cannot shift a call count onto another function
// unseen: it opens a frame (or opens none), makes exactly `calls` calls (-1: any), calls
// each of `callees` (by name, their addresses known), forms exactly `forms` distinct data
// addresses and loads from exactly `loads` (-1: any).
struct Shape {
  std::string function;
  int frame = -1;  // 1: opens a frame; 0: opens none; -1: either
  int64_t calls = -1, forms = -1, loads = -1;
  std::vector<std::string> callees;
  std::string text, where;
};

struct Called {
  enum class How { Call, Formed, Caller, After, Before, Shaped };
  How how = How::Call;
  std::string function, known, anchor;
  uint32_t nth = 0;
  std::string where;
};

// Objects reached through a data slot of a placed table (VASK_DATA_REACH): at `offset` of
// each record the slot's value leads through `steps` ("slot": a native-order word holding
// the next address; "list", the last: the addresses of a 32-bit count and of the first of
// that many entries of `entry` bytes; "counted:OFF", the only one: the slot's address is that
// of the first of as many entries as the record's own 32-bit word at byte OFF counts, read
// as 32-bit words).
constexpr size_t kMaxReachSteps = 4;  // the most steps a chain takes from its table
struct Reach {
  std::string table;
  uint32_t offset = 0, entry = 0;
  bool counted = false;  // "counted:OFF": the entries' count is the record's word at `count_at`
  uint32_t count_at = 0;
  std::vector<std::string> steps;
  std::string where;
};

// One native pointer of a text record (VASK_DATA_TEXTS) given the text the disc's code
// forms (VASK_DATA_TEXT): found by its locator, a code locator of texts.
struct TextPointer {
  std::string record;
  uint32_t offset = 0;  // native byte offset of the pointer in the record
  Locator locator;
  std::string where;
};

// The longest text the generator places on its own, its NUL included.
constexpr uint32_t kMaxTextBytes = 1024;

struct Declarations {
  std::vector<Object> objects;
  std::vector<Copy> copies;
  std::vector<Clear> clears;
  std::vector<Binding> bindings;
  std::vector<Chain> chains;
  std::vector<Naming> namings;
  std::vector<Called> calls;
  std::vector<Reach> reaches;
  std::vector<TextPointer> texts;
  std::vector<Shape> shapes;
  std::vector<std::string> functions;  // the program's C functions (the function map)
  // The header that declares each function, as the generated source includes it.
  std::map<std::string, std::string> headers;
  // Tables the game does without (VASK_DATA_OPTIONAL): what the disc leaves out of them is
  // reported, but does not stop the build. The reason the source gives, by table.
  std::map<std::string, std::string> optional;
};

// Reads the declaration lines of one source file into `out`; a malformed one is an error
// naming its file and line.
bool parse_declarations(std::string_view text, std::string_view file, Declarations& out,
                        std::vector<std::string>& errors);

// The function map: one name per line, as the build lists the program's C functions.
void parse_functions(std::string_view text, Declarations& out);

// The functions one header declares, under the name the generated source includes it by;
// a function already declared by an earlier header keeps that one.
void parse_header(std::string_view text, std::string_view include, Declarations& out);

// A room module as read from the disc: its imports from the main program become the
// resolver's rows.
struct Module {
  std::string name;
  const uint8_t* bytes = nullptr;
  size_t size = 0;
};

// The console addresses of the main program that a module's relocations name, in the
// order found; false (with `why`) when its tables do not lie inside its bytes.
bool module_imports(const uint8_t* rel, size_t size, std::vector<uint32_t>& addresses, std::string& why);

// A room module taken out of an archive of the disc (unpacked when it was packed).
struct ArchiveModule {
  std::string name;  // "archive/entry"
  std::vector<uint8_t> bytes;
};

// 1 when the bytes begin with a relocatable module's header whose section and import
// tables lie inside them: what tells a room module from the other entries of an archive.
bool looks_like_module(const uint8_t* bytes, size_t size);

// The room modules an archive holds, in entry order; what cannot be read of them (an entry
// outside the file, a packed entry that does not unpack to its size) goes to `refusals`
// by name. An archive the loader would refuse holds none.
std::vector<ArchiveModule> archive_modules(const uint8_t* archive, size_t size, const std::string& archive_name,
                                           std::vector<std::string>& refusals);

// The step of the ladder that placed a table, or failed to: 1 the console address its
// declaration gives; 2 the address a reader whose console address is known forms, loads or
// hands over; 3 the same of a reader learned from a call the code makes in a known order,
// checked by its own code; 4 its layout and constraints matched exactly once in the data.
struct Placement {
  uint32_t step = 0;
  std::string how;
};
struct LeftAtZero {
  std::string name, where;
  uint32_t step = 0;
  std::string why;
};

struct Result {
  bool ok = false;  // no refusal: the source may be compiled
  std::string source;  // the game-data source
  std::string report;  // game_data_report.txt
  std::vector<std::string> refusals;
  uint32_t rows = 0, bytes = 0, relocations = 0, holders = 0, resolver_rows = 0, unplaced = 0;
  uint32_t located = 0;  // objects placed where the code says
  uint32_t learned = 0;  // functions whose console address the code's calls gave
  uint32_t zero = 0;  // zero-initialised globals at their console addresses
  uint32_t reached = 0;  // objects placed through another object's slots
  uint32_t texts = 0;  // texts placed on their own, behind string slots and text pointers
  uint32_t not_placed = 0;  // tables the code reads that no declaration places: left at zero
  // Holders whose table could not be placed: start-up would stop on them, so the build
  // stops first.
  std::vector<std::string> startup_unplaced;
  // What the disc leaves out of a table the code reads: every refusal and unplaced line
  // but those of optional tables. The build stops on any.
  std::vector<std::string> stops;
  // Function slots (and module imports of code) whose console address is no function of
  // the program: "table row R slot +0xO: 0xADDR", each bound to a stand-in that reports
  // its first call and returns 0. They do not stop the build.
  std::vector<std::string> missing;
  uint32_t missing_addresses = 0;  // the stand-ins made, one a console address
  // Script slots (callbacks whose record starts a script) that hold a code address: each
  // is cleared, so that the game starts no script there. They do not stop the build.
  std::vector<std::string> not_run;
  // Every placed table by the step that placed it, and the tables the ladder could not
  // place (no candidate, or two): left at zero, reported, not stopped on.
  std::map<std::string, Placement> placements;
  std::vector<LeftAtZero> left_at_zero;
  // Slots a screen cannot do without that the disc names and no function of the program
  // covers: "menu 155: button 0x80058E00", by table and row.
  std::vector<std::string> needed_missing;
};

// The whole generation over the main executable's bytes; `read_refusals` are what the
// reading of the disc could not take, reported with the generation's own.
Result generate(const Declarations& decl, const uint8_t* dol, size_t dol_size, const std::vector<Module>& modules = {},
                const std::vector<std::string>& read_refusals = {});

}  // namespace gamedata
