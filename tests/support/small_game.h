// The small game of the end-to-end tests: a game of our own in the game's own formats, small
// enough to write in a test and whole enough to play a path through: the table of
// archives, the common archive (the common module with the table resources, the fonts, the
// message bank and the common script image, and the species and move tables), and what
// the main executable's tables must hold for them (the file-type codes of the archive
// system's read callbacks, the natives the scripts call). The disc's main executable is
// made elsewhere; this describes what goes into it. Invented content only.
#pragma once

#include <stdint.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/game_disc_writer.h"

namespace kpltest {
class Archive;
}

namespace smallgame {

using Bytes = std::vector<uint8_t>;

// The table of archives, at the root of the disc (the game data holds its name).
inline constexpr const char* kTocPath = "KXfsys.toc";

// Archive ids (the table of archives' rows): the common archive the boot loads, the field
// archive every field room loads (the hero and the partner), the battle archive every
// battle room loads, and the field room's own archive (its group).
enum : uint32_t { kCommonArchive = 10, kFieldArchive = 11, kBattleArchive = 12, kFieldRoomArchive = 0x03A0 };
// The move sequences' particle group (the game's own number) and its two banks: the one a
// stopped move shows and the aura's.
enum : uint32_t { kSequenceParticles = 1783, kStopBank = 0x11EF2400, kAuraBank = 0x11EE2400 };

// The field room: its id (the room the opening, which a new game links to, goes on to),
// the first room's (the first company logo's, where the game starts), its map, collision
// and script entries (the map's models, lights and camera take resource ids from its high
// bits).
enum : uint32_t {
  kFieldRoom = 1,
  kFirstRoom = 921,
  kMapRes = 0x03A10000,
  kCollisionRes = 0x03A20000,
  kRoomScriptRes = 0x03A30000,
  kRoomScriptId = 0x03A0,
  kMapModels = 3,
};
// The battle: the wild encounter that the pass event across the field room's path starts,
// the battle room, its archive and arena, the wild creature's level.
// Encounter 2 pits a computer trainer's LEAFLET against the same wild SPARKIT (both sides
// chosen by the AI: the battle-turn benchmark's).
enum : uint32_t {
  kWildEncounter = 1,
  kAiEncounter = 2,
  // Encounter 3 is a double battle between two computer trainers, two creatures out a side,
  // whose creatures know the small game's whole set of moves (the double battle benchmark's).
  kDoubleEncounter = 3,
  kDoubleLevel = 30,
  kEncounterEvent = 77,
  kBattleRoom = 500,
  kBattleRoomArchive = 0x01F4,
  kArenaRes = 0x01F50000,
  kWildLevel = 5,
};
// The move scripts: the table of the scripts of the 214 sequence ids and the fixed scripts
// before it, at their console addresses, and the small game's own move scripts from
// kHitScript on: the standard hit (sequence 1, and 43, a hit that lands critical hits more
// often), the paralysing move (kParalyseSequence) and the two-turn move that charges first
// (kChargeSequence, one of the game's two-turn sequence ids). Every other sequence id runs
// the hit.
enum : uint32_t {
  kFixedScripts = 0x80378000,
  kMoveScriptTable = 0x80379BFF,
  kMoveScriptIds = 214,
  kHitScript = 0x80379F60,
  kHitSequence = 1,
  kKeenHitSequence = 43,
  kParalyseSequence = 67,
  kChargeSequence = 39,
};
// The fixed scripts the game runs at their console addresses: the announcements of a
// fainted attacker, defender or fainting creature (15 bytes each), the faint run for each
// fainted creature at the end of an action (3 bytes, before the level-up script) and the
// end of every action.
enum : uint32_t {
  kFaintAttackerScript = 0x803786F4,
  kFaintDefenderScript = 0x80378703,
  kFaintFaintingScript = 0x80378712,
  kFaintScript = 0x80378721,
  kEndOfActionScript = 0x80378798,
  // A paralysed attacker that cannot move this turn.
  kFullyParalysedScript = 0x803792DF,
};
// The added-effect kinds the small game's moves use: paralysis on the target and the
// charge of a two-turn move on its user (the move-keep condition).
enum : uint8_t { kEffectParalysis = 5, kEffectCharge = 12 };
enum : uint16_t { kConditionParalysis = 5, kConditionMoveKeep = 34 };

// The battle's models: their archive, the trainers' model table rows (1 the hero, 2 the
// wild creature's trainer) and the creatures' (by species), each a species model file.
enum : uint32_t {
  kBattleModels = 0x0521,
  kHeroTrainerModel = 1,
  kWildTrainerModel = 2,
  kHeroTrainerFile = 0x05210100,
  kWildTrainerFile = 0x05210200,
  kLeafFile = 0x05210300,
  kSparkFile = 0x05210400,
  kFallbackCreatureModel = 282,
};
// The send-out's scene: the sequence the ball a creature came in names for its opening
// (the wild creature's ball 0 and the gift creatures' ball 4), which shows the creature's
// model, in an archive of its own.
// The faint's scene, in the same archive, plays the creature's fall.
enum : uint32_t {
  kSceneSequences = 0x0602,
  kSendOutScene = 1,
  kSendOutFile = 0x06020100,
  kFaintScene = 2,
  kFaintFile = 0x06020200
};
inline constexpr uint8_t kSendOutBalls[2] = {0, 4};
// The hit's presentation: the effect (its row of the sequence kinds) that TACKLE, EMBER and
// the given creatures' moves name, with the pair of presentation functions that plays the
// user's part and then the target's, and the two sequence files in an archive of their
// own: the user's lunge (its attack motion) and the target's flinch (its hit motion).
enum : uint32_t {
  kHitEffect = 1,
  kPresentUserThenTarget = 1,
  kMoveSequences = 0x0603,
  kHitUserFile = 0x06030100,
  kHitTargetFile = 0x06030200,
};
// The battle's own camera: the shot the battle plays while a command is chosen, a camera
// archive of the battle room's group under the id the battle asks for.
enum : uint32_t { kBattleCamera = 0x007B1800 };

// The field room script's functions: 1 starts the encounter and, back in the field, makes
// the field room the one a save comes back to and saves to the card as the field's save
// does (the room's main script is the common one, which moves the hero).
enum : uint32_t { kRoomScriptEncounter = 1 };

// Where the field room's lists (its entry positions and characters, each behind the slot the
// room record names) lie in the data the game's start-up copies into console memory: past
// the move scripts, in no declared object.
enum : uint32_t { kFieldLists = 0x80398000 };

// The hero's and the partner's object archives, by the object ids the hero movement opens,
// the room's characters' object archives (four models) and how many characters stand there
// (with the hero and the partner, every entry of the game's pool of 48).
enum : uint32_t { kHeroObject = 0xF70400, kPartnerObject = 0xF30400, kPartnerModel = 0xF31000 };
enum : uint32_t { kCharacterObject = 0x03A40400, kCharacterModels = 4, kRoomCharacters = 46 };
// The object id of character model k.
inline constexpr uint32_t character_object(uint32_t k) { return kCharacterObject + (k << 16); }

// The read-callback rows of the archive system (the game data's file-type code of each
// row, in row order) and the rows the small game's entries use.
enum FileType : uint32_t {
  kTypeNormal = 0,
  kTypeMap = 1,
  kTypeObject = 2,
  kTypeCollision = 3,
  kTypeMusic = 4,
  kTypeMessages = 5,
  kTypeFont = 6,
  kTypeScript = 7,
  kTypeTexture = 9,
  kTypeParticles = 10,
  kTypeParticlesApart = 18,
  kTypeCamera = 12,
  kTypeModule = 14,
  kTypeCreatureModel = 15,
  kTypeSequence = 16,
};
// The code an entry of a row carries as its group: row + 1 (0 is no row's).
inline constexpr uint32_t code_of(FileType row) { return uint32_t(row) + 1; }
inline constexpr uint32_t kReadRows = 20;
std::vector<uint32_t> file_type_codes();

// Entry ids of the common archive.
enum : uint32_t { kCommonModuleEntry = 0x0101 };

// The common module: its id, the common script image's id, and where its tables are.
enum : uint32_t { kCommonModuleId = 1, kCommonScriptId = 0x0596 };
// Functions of the common script image (script id = image id << 16 | function).
enum : uint32_t { kScriptFieldMain = 3, kScriptFadeIn = 8, kScriptFadeOut = 9, kCommonScriptFunctions = 10 };
// Table resources: the second message font, the field's message bank and the common
// script image; the table holds 8 entries.
enum : uint32_t { kResFont = 1, kResMessages = 4, kResScript = 7, kTableResources = 8 };
// Font ids: the common module's font; the message bank's texts are drawn in it.
enum : uint16_t { kFontId = 1 };
// The fonts the game's start-up opens from the main executable's data, by the object each
// fills and the id its file gives it.
inline constexpr std::pair<const char*, uint16_t> kStartupFonts[] = {
    {"lbl_8027A500", 0}, {"lbl_802BD260", 2}, {"lbl_802C0CB0", 3}};
// The bank of the game's own texts: a message key is the bank id above its low 20 bits.
enum : uint16_t { kBankId = 0 };

// The creatures and moves of the small game.
// A new game gives the hero two creatures of fixed species with fixed moves: the tables
// reach that far, with empty rows between.
enum : uint16_t { kSpeciesCount = 198, kSpeciesLeaf = 1, kSpeciesSpark = 2, kSpeciesGiftFirst = 196 };
enum : uint16_t { kMoveCount = 291, kMoveTackle = 1, kMoveEmber = 2 };
// The battle's further moves (battle_moves()): a hit that lands critical hits more often, a
// hit that often misses, a move that paralyses and a two-turn move.
enum : uint16_t { kMoveSlash = 3, kMoveMudToss = 4, kMoveStunWave = 5, kMoveSkyDive = 6 };
inline constexpr uint16_t kGiftMoves[] = {44, 290, 269, 289, 93, 216, 115, 270};
// The hero's save on the small game's card: the hero's name, play time, and the level of
// the LEAFLET in the party.
inline constexpr const char* kHeroName = "MOSS";
inline constexpr float kHeroPlaySeconds = 3725.0f;
enum : uint32_t { kHeroCreatureLevel = 5 };

// Message ids of the bank.
enum : uint32_t {
  kMsgSpeciesLeaf = 1001,
  kMsgSpeciesSpark = 1002,
  kMsgMoveTackle = 3001,
  kMsgMoveEmber = 3002,
  kMsgMoveSlash = 3003,
  kMsgMoveMudToss = 3004,
  kMsgMoveStunWave = 3005,
  kMsgMoveSkyDive = 3006,
  kMsgHello = 5000,
  kMsgWild = 5001,
  kMsgTitleLogo = 5002,
  kMsgPressA = 5003,
  kMsgNewGame = 5004,
  kMsgYourName = 5005,
  kMsgYes = 5006,
  kMsgNo = 5007,
  // The top battle menu's rows (four ids from kMsgFight).
  kMsgFight = 5010,
  // The top menu's rows after NEW GAME and the Options screen's three rows (five and three
  // ids from these).
  kMsgTopRows = 5020,
  kMsgOptionRows = 5030,
  // The line a move row prints: the move's name the row hands it.
  kMsgMoveRow = 231,
  // The line that prints a text of value 55, the name entry's keys and typed letters.
  kMsgValueText = 206,
  // The battle's own: a move's announcement (the attacker's name and the move's, from the
  // values the battle sets before it opens the line).
  kMsgMoveUsed = 30349,
  // A wild creature's appearance and the hero's send-out (the creature's name from value 20).
  kMsgWildAppeared = 30323,
  kMsgHeroSendsOut = 30328,
  // The move scripts' lines: a critical hit (the game's own id), a miss (the result message
  // table's first row), a two-turn move's charge, paralysis taking hold, a paralysed
  // creature that cannot move and a move that fails.
  kMsgCriticalHit = 30257,
  kMsgMissed = 30264,
  kMsgCharging = 30402,
  kMsgParalysed = 30410,
  kMsgFullyParalysed = 30411,
  kMsgFailed = 30419,
  // A creature's faint (its name from value 30, the appointed creature's).
  kMsgFainted = 30013,
  // The card's lines of the save, while it writes and once it is written.
  kMsgSaving = 15364,
  kMsgSaved = 15366,
  // The card's lines of the title's check of an empty card: its question whether to make the
  // game's file, the line while it is made and the line once it is.
  kMsgNoSaveFile = 15354,
  kMsgCreating = 15355,
  kMsgCreated = 15357,
  // The top menu's question before a new game on a card without a save, the name entry's
  // question whether the typed name is the one (the name from value 77), and the battle's
  // line of the experience a creature gained (its name from value 13, the points from 47).
  kMsgNewGameQuestion = 15418,
  kMsgNameQuestion = 12022,
  kMsgGainedExp = 30002,
};
// The line each step of a player's run shows (the title's prompt, the card's question and its
// line of the file made, the top menu's first row, the new game's question, the name entry's
// heading, the line that prints the name keyboard's letters, the name's question, the
// battle's first line, its first command, the line a move row prints, a move's
// announcement, its line of the experience, the save's line), which the disc without its steps' lines leaves out. (The
// move's own name stays: a row without a move's name cannot be chosen.)
inline constexpr uint32_t kStepLines[] = {
    kMsgPressA,       kMsgNoSaveFile,   kMsgCreated, kMsgNewGame, kMsgNewGameQuestion, kMsgYourName,  kMsgValueText,
    kMsgNameQuestion, kMsgWildAppeared, kMsgFight,   kMsgMoveRow, kMsgMoveUsed,        kMsgGainedExp, kMsgSaved};
// The announcement of the wild creature's first move, as the battle window prints it.
inline constexpr const char* kWildTackleText = "SPARKIT used TACKLE!";
// The wild creature's faint, as the battle window prints it.
inline constexpr const char* kFaintedText = "SPARKIT fainted!";
// The battle's first line, as the battle window prints it.
inline constexpr const char* kWildAppearedText = "A wild SPARKIT appeared!";
// The texts of the title's logo and prompt, the top menu's row, the name entry's heading
// and the question's rows, as the message bank holds them.
inline constexpr const char* kTitleLogoText = "THE SMALL GAME";
inline constexpr const char* kPressAText = "PRESS A";
inline constexpr const char* kNewGameText = "NEW GAME";
inline constexpr const char* kYourNameText = "YOUR NAME?";
// Where the items that print them stand (relative to their windows, which stand at the
// screen's corner), x, y, width, height in the game's 640 x 480.
struct TextBox {
  int16_t x, y, w, h;
};
inline constexpr TextBox kTitleLogoBox{264, 96, 112, 16};
// The title's logo picture, a texture of the title room's archive drawn texel for texel by
// its item (the box the texture's size): a plaque the logo's text stands in the middle of.
inline constexpr TextBox kTitleLogoPictureBox{200, 80, 240, 44};
inline constexpr TextBox kPressABox{288, 352, 64, 16};
// The boot's window while the game starts (before the font and the message bank are read):
// a plate of its own colour in the middle of the screen.
inline constexpr TextBox kBootBox{160, 180, 320, 120};
inline constexpr TextBox kNewGameBox{272, 224, 96, 16};
inline constexpr TextBox kYourNameBox{64, 24, 96, 16};
// The question's rows, one under the other, in the yes/no window wherever its caller puts it,
// and where the window's record puts it for a caller that leaves it there (the name's
// question: at the right, clear of the name keyboard).
inline constexpr TextBox kYesBox{16, 0, 48, 16};
inline constexpr TextBox kNoBox{16, 24, 48, 16};
inline constexpr TextBox kYesNoPlace{496, 256, 0, 0};

// Natives the common script image calls, with the kinds of their arguments as the
// natives table's row gives them (1 a number, 2 a float).
struct Native {
  uint32_t number;
  std::vector<uint8_t> kinds;
};
std::vector<Native> natives();
enum : uint32_t {
  kNativeTitleSequence = 21,
  kNativeFadeSet = 28,
  kNativeFadeCheck = 29,
  kNativeHeroMoveMain = 31,
  kNativeSetReturnRoom = 128,
  kNativeFieldStartEncount = 152,
  kNativeSaveFromField = 235,
};

// A global of the main program that the common module publishes into, by name; `count`
// when what it publishes is the address of a count word that the game reads natively (the
// module loader turns such words native through the count slots the game data names).
struct Publication {
  std::string global;
  uint32_t console = 0;
  bool count = false;
};

// Where the main program's globals lie: the console address of a global the module
// publishes into, 0 when the program has none of that name.
using AddressOf = std::function<uint32_t(const std::string& global)>;
// The console address a name of the lbl_XXXXXXXX form carries; 0 for other names.
uint32_t address_in_name(const std::string& global);

// A piece of the main executable's data that the small game needs, under a name of its own;
// `object` names the declared object of the game's data it fills (empty for a piece only
// pointers reach, which the executable may place anywhere its data is copied). Words in
// it hold the addresses of places in other pieces: big-endian, except the slots that the
// start-up relocation leaves in the machine's order. `rows` is the row count of a counted
// object. A piece `over` an object changes only its bytes at `offset` and keeps the rest as
// the executable has it (the natives table's argument kinds beside its bound functions). A
// piece with an `address` and no object lies at that console address, in the data the
// game's start-up copies into console memory as it is stored (the move scripts).
struct Piece {
  struct Pointer {
    uint32_t at;
    std::string target;
    uint32_t offset = 0;
    bool native_order = false;
    // `target` names a function of the program: the word gets the console address the
    // executable gives the handler its declarations bind there.
    bool function = false;
  };
  std::string name;
  std::string object;
  Bytes bytes;
  std::vector<Pointer> pointers;
  uint32_t rows = 0;
  bool over = false;
  uint32_t offset = 0;
  uint32_t address = 0;
};

// A table the common module holds and publishes: its count word's global and its rows'.
struct ModuleTable {
  std::string count_global, table_global;
  Bytes rows;
  uint32_t count = 0;
};

struct Game {
  std::vector<std::pair<std::string, Bytes>> files;  // disc path, bytes
  std::vector<Piece> pieces;  // the main executable's data
  Bytes common_module;  // as the common archive holds it
  std::vector<Publication> published;  // what its start code publishes
  std::vector<std::string> missing;  // globals it could not place (by name)
};

// The small game's files. The globals the common module publishes into are placed with
// `address_of` (by default the address in their name).
Game make(const AddressOf& address_of = address_in_name);
// The same game with a part taken out, for the runs that show that the screen tests see
// only what that part draws: the fonts' letters (each font keeps its cell but has no
// glyphs), the window sprites (the rows of the menu sprite table that the windows of the
// title and the menus draw: the frame, the logo, the cursors, all empty), or the line each
// step of a play shows (kStepLines, taken out of the message bank).
struct TakenOut {
  bool font = false;
  bool window_sprites = false;
  bool lines = false;
};
Game make_without(const TakenOut& out, const AddressOf& address_of = address_in_name);
// What the game thread's start-up list reads before the room system enters a room: the
// common archive, a table of archives that names it alone, and the executable's pieces
// for them (no field, no battle).
Game make_start(const AddressOf& address_of = address_in_name);

// Pieces, for the tests of each.
// The small game's letters, U+0020-U+007E, drawn at the build from an open font (Roboto's
// bold at 13 pixels, each pixel on or off) in cells of kCellWidth x kCellHeight, the
// baseline kBaseline rows down: a glyph's width is its advance, a space advances half a cell.
inline constexpr uint8_t kCellWidth = 8, kCellHeight = 16, kBaseline = 12;
const std::vector<gamedisc::FontGlyph>& letters();
// A font file of the small game's letters under that id.
Bytes font(uint16_t id = kFontId, bool with_letters = true);
Bytes message_bank(bool without_step_lines = false);
Bytes common_script();
std::vector<ModuleTable> species_and_moves();
// The natures, their rates and the dark-point filters, which the start-up's common module
// publishes (the whole game's leaves them out, so that its battles keep the stats its tests
// count). Nature n raises stat n / 5 and lowers stat n % 5 (attack, defence, special attack,
// special defence, speed; neutral where they are one), by rates kRateUp and kRateDown; its
// walk rate is kRateThreeHalves for an even n and kRateHalf for an odd one, every other
// event's kRateOne.
enum : uint8_t { kRateOne = 0, kRateUp = 1, kRateDown = 2, kRateThreeHalves = 3, kRateHalf = 4 };
inline constexpr uint8_t kNatureCount = 25;
inline constexpr uint8_t kRates[5][2] = {{1, 1}, {11, 10}, {9, 10}, {3, 2}, {1, 2}};  // multiplier, divisor
inline constexpr int8_t kDarkPointFilters[6] = {-8, -2, -5, -3, -1, 0};  // fight, walk, call, day care, item, empty
std::vector<ModuleTable> nature_module_tables();
Bytes map_archive();
Bytes object_archive(uint32_t top_colour, uint32_t side_colour);
Bytes collision();
Bytes room_script();
// A room's script image: function 0 ends at once, function 1 calls one native and ends.
Bytes one_native_script(uint16_t image, uint32_t native, std::initializer_list<uint32_t> args);
// A room's map: its model sets in a scene seen from (0, eye_y, eye_z) towards the middle.
Bytes scene_with_camera(kpltest::Archive& a, const std::vector<uint32_t>& sets, float eye_y, float eye_z);
// The archives of the field: the field archive and the field room's, with the rooms.
void add_field(Game& g);
// The battle: its tables, the battle room and its archive (after the field's rooms).
Bytes arena_archive();
std::vector<ModuleTable> battle_module_tables();
// The small game's own move scripts, from kHitScript on.
Bytes move_scripts();
// The row of the move table of a move of the battle's further set (kMoveSlash to
// kMoveSkyDive); empty for any other move.
Bytes battle_move_row(uint16_t id);
void add_battle(Game& g);
// The hero's battle command menus and their items (the top menu's fight, bag, switch and
// run; the move menu's four rows), their functions bound by the game's declarations.
enum : uint32_t { kBattleTopMenu = 75, kBattleMoveMenu = 76 };
inline constexpr uint16_t kTopMenuItems[4] = {181, 182, 183, 184};
inline constexpr uint16_t kMoveMenuItems[4] = {196, 197, 198, 199};
// The top menu's rows' texts and where its rows and the move menu's stand.
inline constexpr const char* kTopMenuTexts[4] = {"FIGHT", "BAG", "PARTY", "RUN"};
inline constexpr TextBox top_menu_row(int i) { return TextBox{480, int16_t(176 + 24 * i), 96, 16}; }
inline constexpr TextBox move_row(int i) { return TextBox{96, int16_t(176 + 24 * i), 128, 16}; }
void add_battle_menus(Game& g);
// The battle's status panels: the hero's creature's (window 69, its side's first creature
// window) and the wild creature's (71), each its creature's name over its HP bar, both
// drawn by the game's panel callback. The bar is one of three sprites by how full it is,
// each a flat colour; the sprite rows lie past the table the title's windows need, so the
// table grows to them once the title has laid it.
enum : uint32_t { kHeroPanel = 69, kWildPanel = 71 };
inline constexpr uint16_t kHeroPanelItems[2] = {163, 1331};
inline constexpr uint16_t kWildPanelItems[2] = {174, 1339};
enum : uint32_t { kBarLowSprite = 429, kBarHalfSprite = 432, kBarFullSprite = 433, kPanelSprites = 434 };
// The sprite rows the command menu's per-frame function gives its BAG and RUN items: BAG's
// with four commands, the row in BAG's place without them, and RUN's.
inline constexpr uint32_t kCommandRowSprites[] = {317, 319, 320};
struct Rgb {
  uint8_t r, g, b;
};
inline constexpr Rgb kBarLow{232, 40, 40}, kBarHalf{240, 216, 48}, kBarFull{32, 192, 224};
inline constexpr TextBox kHeroPanelName{400, 296, 160, 16};
inline constexpr TextBox kHeroBar{400, 316, 160, 8};
inline constexpr TextBox kWildPanelName{64, 48, 160, 16};
inline constexpr TextBox kWildBar{64, 68, 160, 8};
// The panels' message ids: the name (the text the panel hands it), the text after it and
// the two sex marks.
enum : uint32_t { kMsgPanelName = 233, kMsgPanelAfterName = 208, kMsgSexMale = 3431, kMsgSexFemale = 3432 };
void add_battle_panels(Game& g);
void add_panel_sprites(Game& g);
// The two company logos' rooms the game starts in, the title room they lead to and the
// top-menu room, the opening's room a new game links to, with their archives and script,
// in the room table (after the field's rooms).
enum : uint32_t {
  kSecondLogoRoom = 922,
  kFirstLogoRoomArchive = 0x0399,
  kSecondLogoRoomArchive = 0x039A,
  kTitleRoom = 900,
  kTopMenuRoom = 929,
  kUnattendedRoom = 924,
  kUnattendedRoomArchive = 0x039C,
  kOpeningRoom = 928,
  kOpeningRoomArchive = 0x039B,
  kTitleRoomArchive = 0x0B50,
  kTopMenuRoomArchive = 0x0FF0,
  kTitleScriptRes = 0x0B530000,
  kTitleScriptId = 0x0B53,
  kTitleScriptSequence = 1,
  kOpeningModelRes = 0x0B540000,
  kTitleLogoRes = 0x0B561200,  // a texture, as its kind bits say
  // The top-menu room's map (a band under its camera), the figure the top menu shows (an
  // object whose first model the room opens as 0x0FFE1000) and the camera it plays over it,
  // and the hero's figure the name entry shows (the object the game data names for the
  // hero's name).
  kTopMenuMapRes = 0x0FF10000,
  kTopMenuFigureRes = 0x0FFE0400,
  kTopMenuCameraRes = 0x0FFF1800,
  kNameEntryFigureRes = 0x0FFC0400,
  // The Options screen's pictures, textures of the top-menu room's archive: the rows' plate
  // and the vibration's icon.
  kOptionPlateRes = 0x0FF31200,
  kVibrationIconRes = 0x0FF41200,
};
// The menu sprite table's rows: the window frame (a decorated frame the size of its
// window) and the row the port's own pictures (the name keyboard's words and key caps)
// take as their template.
enum : uint32_t {
  kFrameSprite = 1,
  kLogoSprite = 2,
  kCursorSprite = 3,
  kGridCursorSprite = 4,
  kOptionPlateSprite = 5,
  kVibrationSprite = 6,
  kBootPlateSprite = 7,
  kTemplateSprite = 192,
  kMenuSprites = 256
};
// The menus' cursor, on the row the cursor stands on: a triangle left of the row's item,
// its tip at the row's middle, in a cyan nothing else on those screens has; its sequence gives the colour.
enum : uint32_t { kCursorSequence = 1 };
inline constexpr int kCursorOffsetX = -14, kCursorOffsetY = 1, kCursorWidth = 10, kCursorHeight = 12;
// The logo's texel at (x, y) of its picture, as the screen shows it (red, green, blue, each
// 0-255, from the texture's five bits a channel): a gold plaque with a brown rim, never white.
Rgb title_logo_texel(int x, int y);
// The same picture as a German disc of the game gives it, a texture of that disc's title
// room archive under the logo's id: a pale rim round a blue plaque, in the same size and
// format, never white either.
Rgb german_logo_texel(int x, int y);
Bytes german_logo_texture();
inline constexpr Rgb kCursorColour{48, 216, 232};
// The name grid's cursor box, a blue the grid's letters stand on.
inline constexpr Rgb kGridCursorColour{40, 90, 200};
inline constexpr Rgb kBootPlateColour{150, 110, 40};
Bytes title_logo_texture();
// `filled` false leaves every row empty (the disc without its window sprites).
void add_menu_sprites(Game& g, bool filled = true);
// The windows the game opens by their own numbers (the boot sequence's, the top menu's
// backdrop, the question's message window and the battle's), each a framed item, and
// record 1, which every window past the table reads (the debug menu's levels).
enum : uint32_t {
  kBootMenu = 133,
  kTopBackMenu = 127,
  kQuestionWindow = 16,
  kBattleMessageWindow = 80,
  kBootItem = 730,
  kTopBackItem = 736,
  kQuestionItem = 732,
  // The question window's message item, one of the game's message items: the card's
  // lines print there.
  kQuestionMessageItem = 103,
  kBattleMessageItem = 116,
  kBattleMessageFrameItem = 744,
  kPastTheTableMenu = 1,
  kPastTheTableItem = 734,
};
// The battle's message window: its frame along the screen's foot, and its message item, one
// of the game's message items (whose draw is the message window's), inside the frame: the
// line's rounded box grows up from the item's bottom and its rim fades out over 30 pixels
// around it, which the frame holds.
inline constexpr TextBox kBattleMessageFrameBox{32, 368, 576, 96};
inline constexpr TextBox kBattleMessageBox{62, 368, 516, 66};
// The question window's message box, where the card's lines (the save's two) print, their
// text growing up from its bottom.
inline constexpr TextBox kQuestionMessageBox{32, 368, 576, 96};
// The card's save lines, in the question window while the save writes and once it is written.
inline constexpr const char* kSavingText = "SAVING...";
inline constexpr const char* kSavedText = "THE GAME WAS SAVED.";
// The lines of the title's check of an empty card, the new game's and the name's questions
// (with MOSS typed), and the battle's line of the experience the hero's creature gained.
inline constexpr const char* kNoSaveFileText = "There is no save file on this memory card. Make one?";
inline constexpr const char* kCreatingText = "Making the save file...";
inline constexpr const char* kCreatedText = "The save file was made.";
inline constexpr const char* kNewGameQuestionText = "Start a new game?";
inline constexpr const char* kNameQuestionText = "Is your name MOSS?";
// Its points (the defeated species' 64 points of experience times its level 5, over 7), in the
// disc's digit letters.
inline constexpr const char* kGainedExpText = "LEAFLET gained 45 EXP. Points!";
// The reveal steps the made line holds for once shown.
inline constexpr uint32_t kCreatedLineFrames = 60;
// The reveal steps the second line holds for once shown (its text's timed wait).
inline constexpr uint32_t kSavedLineFrames = 120;
void add_framed_windows(Game& g);
// The title's menus and their items (the prompt's decide menu takes an item of its own).
enum : uint32_t { kDecideMenu = 19, kPromptMenu = 21, kPromptLogoItem = 708, kPromptItem = 3834, kDecideItem = 709 };
void add_title_menus(Game& g);
// A menu's row (its control byte, first item, per-frame function and result kind: 1 the
// cursor's place, 2 the value its function sets) and an item's row (its flags, draw
// function and next item, 0 the last).
void menu(Game& g, uint32_t id, uint8_t control, uint16_t first_item, uint32_t tick, uint8_t result = 0);
void item(Game& g, uint32_t id, uint8_t flags, uint32_t draw, uint16_t next);
// An item's box (x, y, width, height at offsets 2 to 8) and the message it prints there (a
// key of the game's own bank), or its box alone.
void print_in(Piece& item, const TextBox& box, uint32_t message);
void place_in(Piece& item, const TextBox& box);
enum : uint32_t { kTopMenu = 170, kTopMenuItem = 710 };
void add_top_menu_menus(Game& g);
// The top menu's rows under NEW GAME (CONTINUE, two battle modes, OPTIONS: the cursor's
// place is the choice, OPTIONS the fifth), and the Options screen's menus: its frame (128)
// with the rows SOUND, VIBRATION and DONE, three panels under it (124 the sound's value, 125
// the vibration's icon, 126 empty) and the menu that takes the keys (123).
inline constexpr const char* kTopRowTexts[4] = {"CONTINUE", "BATTLE", "VERSUS", "OPTIONS"};
inline constexpr const char* kOptionRowTexts[3] = {"SOUND", "VIBRATION", "DONE"};
inline constexpr TextBox kOptionRowBoxes[3] = {{224, 160, 96, 16}, {224, 184, 96, 16}, {224, 208, 96, 16}};
// Each row stands on a plate (a texture as large as its box) that pulses while its row is the
// chosen one; the sound's value (STEREO or MONO, each shown while its mode is on) stands
// beside its row, and the vibration's icon beside its own.
Rgb option_plate_texel(int x, int y);
Bytes option_plate_texture();
Rgb vibration_icon_texel(int x, int y);
Bytes vibration_icon_texture();
inline constexpr const char* kStereoText = "STEREO";
inline constexpr const char* kMonoText = "MONO";
inline constexpr TextBox kSoundValueBox{336, 160, 96, 16};
inline constexpr TextBox kVibrationIconBox{336, 184, 16, 16};
enum : uint32_t { kStereoItem = 747, kMonoItem = 748, kVibrationItem = 749, kMsgStereo = 5040, kMsgMono = 5041 };
// Where the port's Language row comes: under the last row, its value beside its label.
inline constexpr TextBox kLanguageLabelBox{224, 232, 96, 16};
inline constexpr TextBox kLanguageValueBox{336, 232, 96, 16};
enum : uint32_t { kOptionsKeysMenu = 123, kOptionsFrameMenu = 128 };
void add_options_menus(Game& g);
// The new game's yes/no question and the name entry's backdrop (its heading and the figure
// of the hero rendered beside it) and letter grid, with their items (the grid's functions
// bound by the game's declarations).
enum : uint32_t {
  kYesNoMenu = 17,
  kNameGridMenu = 110,
  kNameBackMenu = 111,
  kYesItem = 720,
  kNoItem = 723,
  kNameBackItem = 724,
  kNameGridTextItem = 1039,
  kNameGridCursorItem = 1022,
  kNameFieldItem = 4817,  // the typed name of a ten-letter name's layout
  kNameFigureItem = 3385,
};
inline constexpr TextBox kNameFigureBox{488, 16, 128, 176};
// The letter grid's keys (four lines 35 apart from the grid's top left), its cursor's box
// (a key's cell, at the key the cursor stands on) and the typed name's field.
inline constexpr TextBox kNameGridBox{36, 100, 480, 140};
inline constexpr TextBox kNameGridCursorBox{36, 100, 28, 16};
inline constexpr TextBox kNameFieldBox{200, 56, 256, 32};
void add_name_entry_menus(Game& g);
// The pad script of a player's run on the small disc (the program's VASK_PAD_SCRIPT): the
// title, a new game with the hero named MOSS, the field room, the battle, the field's save.
std::string play_script();
// That run with START held at the battle's start (the debug tools' menu, with VASK_DEBUG=1)
// and B to leave the menu again.
std::string debug_menu_script();
void add_title(Game& g, bool window_sprites = true);
// The sound: the game's sound table, its wave table and its sound groups in the main
// executable, the groups' pieces in the common archive, the title's song, an arrangement
// that loops until the title is left, in a file of its own, and the song archive the first
// logo's room loads before its movie, which holds nothing on this disc.
enum : uint32_t {
  kSongArchive = 153,
  kSongProjectEntry = 0x0201,
  kSongPoolEntry = 0x0202,
  kSongDirectoryEntry = 0x0203,
  kEffectProjectEntry = 0x0204,
  kEffectPoolEntry = 0x0205,
  kEffectDirectoryEntry = 0x0206,
  kTitleMusic = 1130,
  kSoundIds = 1240,
};
struct ArchiveEntry {
  uint32_t id, group;
  Bytes data;
};
// The sound groups' pieces, which the common archive holds.
std::vector<ArchiveEntry> sound_group_entries();
// The looping title song, as its file holds it.
Bytes title_song();
void add_sound(Game& g);
// The story flags: every id the game knows, one bit each.
inline constexpr uint32_t kFlagIds = 3593;
void add_flags(Game& g);

}  // namespace smallgame
