#include "support/small_game.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <iterator>

#include "support/fsys_test_writer.h"
#include "support/game_disc_writer.h"
#include "support/game_records_writer.h"
#include "support/rel_module_writer.h"
#include "support/script_image_writer.h"

namespace smallgame {

namespace {

void put32(Bytes& b, size_t at, uint32_t v) { relw::put32(b, at, v); }

uint32_t float_bits(float f) {
  uint32_t v;
  memcpy(&v, &f, 4);
  return v;
}

// One native call: the result cell, the native's number, its arguments, the call, and
// the result dropped.
void call_native(scriptw::Code& c, uint32_t number, std::initializer_list<uint32_t> args) {
  c.push(0).push(number);
  for (uint32_t a : args) c.push(a);
  c.call_with(37, uint16_t(1 + args.size()));
  c.pop(1);
}

}  // namespace

std::vector<uint32_t> file_type_codes() {
  std::vector<uint32_t> codes(kReadRows);
  for (uint32_t i = 0; i < kReadRows; ++i) codes[i] = code_of(FileType(i));
  return codes;
}

std::vector<Native> natives() {
  return {{kNativeTitleSequence, {}}, {kNativeFadeSet, {1, 2}},          {kNativeFadeCheck, {1}},
          {kNativeHeroMoveMain, {}},  {kNativeSetReturnRoom, {1, 1, 1}}, {kNativeFieldStartEncount, {1, 1, 1}},
          {kNativeSaveFromField, {}}};
}

uint32_t address_in_name(const std::string& global) {
  if (global.size() != 12 || global.compare(0, 4, "lbl_") != 0) return 0;
  char* end = nullptr;
  const unsigned long v = strtoul(global.c_str() + 4, &end, 16);
  return end != nullptr && *end == '\0' ? uint32_t(v) : 0;
}

Bytes one_native_script(uint16_t image, uint32_t native, std::initializer_list<uint32_t> args) {
  scriptw::Image im;
  im.id = image;
  scriptw::Code unused;
  unused.op(1);
  scriptw::Code call;
  call_native(call, native, args);
  call.op(1);
  im.functions = {unused, call};
  return im.build();
}

Bytes font(uint16_t id, bool with_letters) {
  gamedisc::FontRecord r;
  r.id = id;
  r.cellWidth = kCellWidth;
  r.cellHeight = kCellHeight;
  if (with_letters) r.glyphs = letters();
  return gamedisc::font_file({r});
}

// The control codes the battle's lines insert: the attacker's name, a move's name and the
// creature named first.
constexpr int kCodeAttacker = 0x0F, kCodeMoveName = 0x28, kCodeFirstNamed = 0x14;
// The name of the creature a fixed script names (the fainted one of a faint).
constexpr int kCodeAppointed = 0x1E;
// The code a menu's line inserts the text its menu hands it with, and the one of a text the
// game hands a line (the name the name entry asks about).
constexpr int kCodeMenuText = 0x37, kCodeString = 0x4D;
// The codes of the experience line's creature name and of its points, as the battle sets them:
// the points print in the executable's digit letters.
constexpr int kCodeNameText = 0x0D, kCodeNumber = 0x2F;
// A battle line stands a while once shown, then waits for a key, as the game's lines do.
constexpr int kCodeKeyEnd = 0x02, kCodeWait = 0x09;
constexpr uint8_t kLineFrames = 40;

// The card's line of the save written stands its while on its own, as the game's notices
// do: the card task closes its window once the line has been read through.
Bytes saved_line() { return gamedisc::text_bytes({{kSavedText}, {"", kCodeWait, {uint8_t(kSavedLineFrames)}}}); }
Bytes created_line() { return gamedisc::text_bytes({{kCreatedText}, {"", kCodeWait, {uint8_t(kCreatedLineFrames)}}}); }

Bytes battle_line(std::vector<gamedisc::TextPart> parts) {
  parts.push_back({"", kCodeWait, {kLineFrames}});
  parts.push_back({"", kCodeKeyEnd});
  return gamedisc::text_bytes(parts);
}

// The logo's text, in the middle of its picture: centred in the item's width and lowered
// by the codes that align it and bias its letters' line.
constexpr int kCodeAlign = 0x53, kCodeBaselineBias = 0x5C;
Bytes title_logo_text() {
  const int lowered = kTitleLogoBox.y - kTitleLogoPictureBox.y;
  return gamedisc::text_bytes({{"", kCodeAlign, {1}}, {"", kCodeBaselineBias, {uint8_t(lowered)}}, {kTitleLogoText}});
}

Bytes message_bank(bool without_step_lines) {
  using gamedisc::units_of;
  std::vector<gamedisc::Message> messages(
      {{kMsgValueText, {}, gamedisc::text_bytes({{"", kCodeMenuText}})},
       {kMsgPanelAfterName, {}, gamedisc::text_bytes({{"", kCodeMenuText}})},
       {kMsgMoveRow, {}, gamedisc::text_bytes({{"", kCodeMenuText}})},
       {kMsgPanelName, {}, gamedisc::text_bytes({{"", kCodeMenuText}})},
       {kMsgSpeciesLeaf, units_of("LEAFLET")},
       {kMsgSpeciesSpark, units_of("SPARKIT")},
       {kMsgMoveTackle, units_of("TACKLE")},
       {kMsgMoveEmber, units_of("EMBER")},
       {kMsgMoveSlash, units_of("SLASH")},
       {kMsgMoveMudToss, units_of("MUD TOSS")},
       {kMsgMoveStunWave, units_of("STUN WAVE")},
       {kMsgMoveSkyDive, units_of("SKY DIVE")},
       {kMsgSexMale, units_of(" ")},
       {kMsgSexFemale, units_of(" ")},
       {kMsgHello, units_of("Hello from the small game.")},
       {kMsgWild, units_of("WILD")},
       {kMsgTitleLogo, {}, title_logo_text()},
       {kMsgPressA, units_of(kPressAText)},
       {kMsgNewGame, units_of(kNewGameText)},
       {kMsgYourName, units_of(kYourNameText)},
       {kMsgYes, units_of("YES")},
       {kMsgNo, units_of("NO")},
       {kMsgSaving, units_of(kSavingText)},
       {kMsgSaved, {}, saved_line()},
       {kMsgNoSaveFile, units_of(kNoSaveFileText)},
       {kMsgCreating, units_of(kCreatingText)},
       {kMsgCreated, {}, created_line()},
       {kMsgNewGameQuestion, units_of(kNewGameQuestionText)},
       {kMsgNameQuestion, {}, gamedisc::text_bytes({{"Is your name "}, {"?", kCodeString}})},
       {kMsgGainedExp, {}, battle_line({{"", kCodeNameText}, {" gained "}, {" EXP. Points!", kCodeNumber}})},
       {kMsgFight, units_of(kTopMenuTexts[0])},
       {kMsgFight + 1, units_of(kTopMenuTexts[1])},
       {kMsgFight + 2, units_of(kTopMenuTexts[2])},
       {kMsgFight + 3, units_of(kTopMenuTexts[3])},
       {kMsgTopRows, units_of(kTopRowTexts[0])},
       {kMsgTopRows + 1, units_of(kTopRowTexts[1])},
       {kMsgTopRows + 2, units_of(kTopRowTexts[2])},
       {kMsgTopRows + 3, units_of(kTopRowTexts[3])},
       {kMsgOptionRows, units_of(kOptionRowTexts[0])},
       {kMsgOptionRows + 1, units_of(kOptionRowTexts[1])},
       {kMsgOptionRows + 2, units_of(kOptionRowTexts[2])},
       {kMsgStereo, units_of(kStereoText)},
       {kMsgMono, units_of(kMonoText)},
       {kMsgWildAppeared, {}, battle_line({{"A wild "}, {" appeared!", kCodeFirstNamed}})},
       {kMsgHeroSendsOut, {}, battle_line({{"Go! "}, {"!", kCodeFirstNamed}})},
       {kMsgMoveUsed, {}, battle_line({{"", kCodeAttacker}, {" used "}, {"!", kCodeMoveName}})},
       {kMsgCriticalHit, {}, battle_line({{"A critical hit!"}})},
       {kMsgMissed, {}, battle_line({{"The attack missed!"}})},
       {kMsgCharging, {}, battle_line({{"", kCodeAttacker}, {" flew up high!"}})},
       {kMsgParalysed, {}, battle_line({{"It is paralysed! It may not move!"}})},
       {kMsgFullyParalysed, {}, battle_line({{"", kCodeAttacker}, {" cannot move!"}})},
       {kMsgFailed, {}, battle_line({{"But it failed!"}})},
       {kMsgFainted, {}, battle_line({{"", kCodeAppointed}, {" fainted!"}})}});
  if (without_step_lines)
    std::erase_if(messages, [](const gamedisc::Message& m) {
      return std::find(std::begin(kStepLines), std::end(kStepLines), m.id) != std::end(kStepLines);
    });
  return gamedisc::message_bank(messages, kBankId, uint8_t(kFontId));
}

// The common script image: function 3, the field room's main script when the room has
// none of its own, runs the hero's movement every frame; function 8 fades the screen in
// from black and function 9 out to black, each waiting for its fade; the rest end at once.
Bytes common_script() {
  scriptw::Image im;
  im.id = kCommonScriptId;
  for (uint32_t f = 0; f < kCommonScriptFunctions; ++f) {
    scriptw::Code c;
    if (f == kScriptFieldMain) {
      // Where this function will lie: behind the header, the function table and those before.
      uint32_t top = 24 + 4 * kCommonScriptFunctions;
      for (const scriptw::Code& before : im.functions) top += before.size();
      call_native(c, kNativeHeroMoveMain, {});
      c.push(1).call_with(36, 1);  // a frame
      c.jump(6, top);
    } else if (f == kScriptFadeIn || f == kScriptFadeOut) {
      call_native(c, kNativeFadeSet, {f == kScriptFadeIn ? 2u : 3u, float_bits(0.5f)});
      call_native(c, kNativeFadeCheck, {1});
    }
    c.op(1);
    im.functions.push_back(c);
  }
  return im.build();
}

std::vector<ModuleTable> nature_module_tables() {
  // 40 bytes each: the five events' rate ids, the five stats' rate ids, seven bytes of their
  // own, the name's message id at 20, the hyper-mode and call rates by gauge level.
  Bytes natures;
  for (uint8_t n = 0; n < kNatureCount; ++n) {
    Bytes r(40, 0);
    r[1] = n % 2 == 0 ? kRateThreeHalves : kRateHalf;
    if (n / 5 != n % 5) r[5 + n / 5] = kRateUp, r[5 + n % 5] = kRateDown;
    for (uint32_t k = 0; k < 7; ++k) r[11 + k] = uint8_t(k);
    put32(r, 20, 3000u + n);
    for (uint32_t k = 0; k < 7; ++k) r[24 + k] = uint8_t(10 * k), r[31 + k] = uint8_t(5 * k);
    natures.insert(natures.end(), r.begin(), r.end());
  }
  Bytes rates;
  for (const auto& rate : kRates) rates.insert(rates.end(), {rate[0], rate[1]});
  Bytes filters;
  for (const int8_t f : kDarkPointFilters) filters.push_back(uint8_t(f));
  return {{"vexlorn_seikaku_data_number", "vexlorn_seikaku_data", natures, kNatureCount},
          {"vexlorn_seikaku_rate_data_number", "vexlorn_seikaku_rate_data", rates, uint32_t(std::size(kRates))},
          {"vexlorn_dp_filter_data_number", "vexlorn_dp_filter_data", filters, uint32_t(std::size(kDarkPointFilters))}};
}

// The species (the empty species 0, the two creatures of the encounter and, behind empty
// rows, the two a new game gives the hero) and the moves (the empty move 0, a touching
// normal-type attack, a fire attack and, behind empty rows, the given creatures' moves).
std::vector<ModuleTable> species_and_moves() {
  Bytes species;
  gamerec::Species none;
  none.name = 0;
  gamerec::species(species, none);
  gamerec::Species leaf;
  leaf.name = kMsgSpeciesLeaf;
  leaf.types[0] = leaf.types[1] = 12;
  leaf.basis[0] = 45, leaf.basis[1] = 49, leaf.basis[2] = 49, leaf.basis[3] = 45, leaf.basis[4] = 65,
  leaf.basis[5] = 65;
  leaf.learn[0] = {1, kMoveTackle};
  leaf.model = kSpeciesLeaf;  // each creature's battle model by its species' row
  gamerec::species(species, leaf);
  gamerec::Species spark;
  spark.name = kMsgSpeciesSpark;
  spark.types[0] = spark.types[1] = 10;
  spark.basis[0] = 39, spark.basis[1] = 52, spark.basis[2] = 43, spark.basis[3] = 65, spark.basis[4] = 60,
  spark.basis[5] = 50;
  spark.learn[0] = {1, kMoveTackle};
  spark.learn[1] = {1, kMoveEmber};
  spark.model = kSpeciesSpark;
  gamerec::species(species, spark);
  // The given creatures are leaf creatures whose fixed moves all hit as TACKLE does, so a
  // new game's hero fights with what the new game gives it.
  while (species.size() < size_t(kSpeciesGiftFirst) * gamerec::kSpeciesBytes) gamerec::species(species, none);
  while (species.size() < size_t(kSpeciesCount) * gamerec::kSpeciesBytes) {
    gamerec::Species gift = leaf;
    gift.learn[0] = {1, kGiftMoves[0]};
    gamerec::species(species, gift);
  }

  Bytes moves;
  gamerec::move(moves, gamerec::Move{});
  gamerec::Move tackle;
  tackle.pp = 35, tackle.power = 40, tackle.accuracy = 100, tackle.dageki = 1, tackle.name = kMsgMoveTackle;
  tackle.seq = kHitSequence;
  tackle.funcRow = kPresentUserThenTarget, tackle.effect = kHitEffect;
  gamerec::move(moves, tackle);
  // The given creatures' moves strike as TACKLE does but softer, so that the new game's
  // creature, stronger than the wild one, wins in a few turns rather than at a blow.
  gamerec::Move gift = tackle;
  gift.power = 10;
  gamerec::Move ember;
  ember.pp = 25, ember.power = 40, ember.type = 10, ember.name = kMsgMoveEmber;
  ember.seq = kHitSequence;
  ember.funcRow = kPresentUserThenTarget, ember.effect = kHitEffect;
  gamerec::move(moves, ember);
  while (moves.size() < size_t(kMoveCount) * gamerec::kMoveBytes) {
    const size_t id = moves.size() / gamerec::kMoveBytes;
    bool given = false;
    for (uint16_t m : kGiftMoves) given = given || m == id;
    const Bytes battle_row = battle_move_row(uint16_t(id));
    if (!battle_row.empty()) {
      moves.insert(moves.end(), battle_row.begin(), battle_row.end());
      continue;
    }
    gamerec::move(moves, given ? gift : gamerec::Move{});
  }
  return {{"lbl_80478F90", "lbl_80478F94", species, kSpeciesCount},
          {"waza_data_number", "waza_data", moves, kMoveCount}};
}

namespace {

// The message control table as the executable holds it: a row of 16 bytes for each code
// 0x00-0x5E, the flags word (bit 27 the layout passes, 28 the advance pass, 29 the stop,
// 31-30 what the result inserts) and the console address of the code's handler, 0 where a
// code has none.
Piece message_controls() {
  static const char* const kHandlers[95] = {"msgctrlCR",
                                            "msgctrlCR",
                                            "msgctrlKeyEnd",
                                            "msgctrlKeyWait",
                                            "msgctrlRubyStart",
                                            "msgctrlRubyTop",
                                            "msgctrlRubyEnd",
                                            "msgctrlFont",
                                            "msgctrlColor",
                                            "msgctrlWait",
                                            "",
                                            "",
                                            "",
                                            "msgctrlEvStrBuf0",
                                            "msgctrlEvStrBuf1",
                                            "msgctrlAttackMons",
                                            "msgctrlDeffenceMons",
                                            "msgctrlClientMos",
                                            "msgctrlTsuikaMons",
                                            "msgctrlMyName",
                                            "msgctrlMyMons",
                                            "msgctrlMyMons2",
                                            "msgctrlEnemyMons",
                                            "msgctrlEnemyMons2",
                                            "msgctrlEnemyTmons",
                                            "msgctrlEnemyTmons2",
                                            "msgctrlSpeabiNamea",
                                            "msgctrlSpeabiNamed",
                                            "msgctrlSpeabiNamec",
                                            "msgctrlSpeabiNamet",
                                            "msgctrlClientnowork",
                                            "msgctrlSideAttackNameha",
                                            "msgctrlSideAttackNamewo",
                                            "msgctrlSideAttackNameno",
                                            "msgctrlTrainerType",
                                            "msgctrlTrainerName",
                                            "msgctrlTrainerLose",
                                            "msgctrlTrainerEnename",
                                            "msgctrlTrainerEnename2",
                                            "msgctrlTrainerClientno",
                                            "msgctrlWazaName",
                                            "msgctrlItemName",
                                            "msgctrlPasoName",
                                            "msgctrlHero",
                                            "msgctrlQuenla",
                                            "msgctrlItem",
                                            "msgctrlItem2",
                                            "msgctrlDigit",
                                            "msgctrlDigit2",
                                            "msgctrlMsgID",
                                            "msgctrlVexlorn",
                                            "msgctrlVexlorn2",
                                            "msgctrlMenuDigit",
                                            "msgctrlMenuDigit2",
                                            "msgctrlMenuVexlorn",
                                            "msgctrlMenuMsg",
                                            "msgctrlPalette",
                                            "msgctrlWaza",
                                            "",
                                            "",
                                            "",
                                            "msgctrlSeOff",
                                            "msgctrlSeOn",
                                            "",
                                            "",
                                            "msgctrlEvStrBuf2",
                                            "msgctrlSideDefenceNameha",
                                            "msgctrlSideDefenceNamewo",
                                            "msgctrlSideDefenceNameno",
                                            "msgctrlMenuUDigit",
                                            "msgctrlMenuUDigit2",
                                            "msgctrlMenuHex",
                                            "msgctrlMenuHex2",
                                            "msgctrlMenuZDigit",
                                            "msgctrlMenuZDigit2",
                                            "msgctrlMoney",
                                            "msgctrlTime",
                                            "msgctrlString",
                                            "msgctrlVexlornID",
                                            "msgctrlMenuFullDigit",
                                            "msgctrlMenuMoney",
                                            "msgctrlMenuMsg2",
                                            "msgctrlShadow",
                                            "msgctrlAlign",
                                            "msgctrlTalkSE",
                                            "msgctrlMenuMsgID",
                                            "msgctrlMenuMsgID2",
                                            "msgctrlString2",
                                            "msgctrlTribe",
                                            "msgctrlNpc",
                                            "msgctrlIndentOff",
                                            "msgctrlLineSpace",
                                            "msgctrlBaseLineBias",
                                            "msgctrlSndPlay",
                                            "msgctrlSndWait"};
  constexpr uint32_t kLayout = 1u << 27, kAdvance = 1u << 28, kStop = 1u << 29;
  auto in = [](uint32_t code, std::initializer_list<std::pair<uint32_t, uint32_t>> ranges) {
    for (const auto& [first, last] : ranges)
      if (code >= first && code <= last) return true;
    return false;
  };
  Piece p{"message controls", "msgctrlcode", Bytes(95 * 16, 0), {}, 0};
  for (uint32_t code = 0; code < 95; ++code) {
    uint32_t flags = kLayout | kAdvance;
    if (code <= 0x01) flags = kLayout;
    if (in(code, {{0x3D, 0x3E}, {0x5A, 0x5A}, {0x5D, 0x5D}})) flags = kAdvance;
    if (in(code, {{0x02, 0x02}, {0x5E, 0x5E}})) flags = kAdvance | kStop;
    if (in(code, {{0x03, 0x03}, {0x09, 0x09}})) flags = kLayout | kAdvance | kStop;
    if (in(code, {{0x0A, 0x0C}})) flags = 0;
    if (in(code, {{0x0D, 0x2C}, {0x2F, 0x30}, {0x32, 0x37}, {0x3C, 0x3C}, {0x41, 0x4D}, {0x4F, 0x51}, {0x57, 0x57}}))
      flags |= 1u << 30;
    if (in(code, {{0x2D, 0x2E}, {0x31, 0x31}, {0x39, 0x3B}, {0x4E, 0x4E}, {0x55, 0x56}, {0x58, 0x59}}))
      flags |= 2u << 30;
    put32(p.bytes, 16 * code, flags);
    if (kHandlers[code][0] != '\0') p.pointers.push_back({16 * code + 4, kHandlers[code], 0, false, true});
  }
  return p;
}

// The common archive with its module and what the executable holds for it.
void add_common(Game& g, const AddressOf& address_of, bool letters, bool step_lines = true, bool natures = false) {
  relw::Module m(kCommonModuleId);
  const uint32_t data = m.data({});

  // Table resources: the count, the entries, then what they point at.
  Bytes table(4 + 4 * kTableResources, 0);
  put32(table, 0, kTableResources);
  const uint32_t table_at = m.append(data, table, 32);
  auto resource = [&](uint32_t index, const Bytes& bytes) {
    const uint32_t at = m.append(data, bytes, 32);
    m.pointer(data, table_at + 4 + 4 * index, data, at);
  };
  resource(kResFont, font(kFontId, letters));
  resource(kResMessages, message_bank(!step_lines));
  resource(kResScript, common_script());

  // Counted tables: the count word, then the rows, each published through its globals.
  std::vector<ModuleTable> tables = species_and_moves();
  for (const ModuleTable& t : battle_module_tables()) tables.push_back(t);
  if (natures)
    for (const ModuleTable& t : nature_module_tables()) tables.push_back(t);
  struct Published {
    std::string global;
    uint32_t at;
    bool count;
  };
  std::vector<Published> publish = {{"lbl_80478E08", table_at, true}, {"lbl_80478E0C", table_at + 4, false}};
  for (const ModuleTable& t : tables) {
    Bytes count(4, 0);
    put32(count, 0, t.count);
    publish.push_back({t.count_global, m.append(data, count), true});
    publish.push_back({t.table_global, m.append(data, t.rows, 32), false});
  }
  for (const Published& p : publish) {
    const uint32_t console = address_of(p.global);
    if (console == 0) {
      g.missing.push_back(p.global);
      continue;
    }
    m.publish(console, data, p.at);
    g.published.push_back({p.global, console, p.count});
  }
  g.common_module = m.build();

  using fsys_test::Entry;
  std::vector<Entry> common_entries = {
      Entry{kCommonModuleEntry, code_of(kTypeModule), g.common_module, true, "common_rel", ""}};
  for (const ArchiveEntry& e : sound_group_entries())
    common_entries.push_back(Entry{e.id, e.group, e.data, false, "", ""});
  const Bytes common = fsys_test::build_archive(kCommonArchive, common_entries);
  g.files.push_back({"common.fsys", common});
  // What the main executable holds for it: the table of archives' name and the argument
  // kinds of the natives the scripts call (8 bytes behind each row's function).
  Bytes toc_name(kTocPath, kTocPath + strlen(kTocPath) + 1);
  g.pieces.push_back({"table of archives' name", "fsysTocPath", toc_name, {}, 0});
  for (const Native& n : natives()) {
    Bytes kinds(8, 0);
    for (size_t k = 0; k < n.kinds.size() && k < 8; ++k) kinds[k] = n.kinds[k];
    g.pieces.push_back(
        {"native " + std::to_string(n.number) + "'s arguments", "lbl_802E1CF0", kinds, {}, 0, true, n.number * 12 + 4});
  }
  // The entry groups' file-type codes beside the functions the executable binds to them.
  for (uint32_t row = 0; row < kReadRows; ++row) {
    Bytes code(4, 0);
    put32(code, 0, code_of(FileType(row)));
    g.pieces.push_back(
        {"entry group " + std::to_string(row) + "'s file type", "fsysGroupTable", code, {}, 0, true, row * 16 + 4});
  }
  // The fonts the start-up opens from the executable's data, each a font file of its own
  // that fills its object from the start.
  for (const auto& [object, id] : kStartupFonts)
    g.pieces.push_back({"start-up font " + std::to_string(id), object, font(id, letters), {}, 0});
  // The ranges the clearing task clears: the first word of each exception vector.
  Bytes ranges(128, 0);
  for (uint32_t i = 0; i < 16; ++i) {
    put32(ranges, 8 * i, 0x100 * (i + 1) - 0x15);
    put32(ranges, 8 * i + 4, 0x100 * (i + 1) - 0x15 + 3);
  }
  g.pieces.push_back({"clear ranges", "kx_gamedata_clear_ranges", ranges, {}, 0});
  // The draw task's colour-bar switch as the executable holds it: on, so that every frame
  // draws the whole scene (the debug menu's colour bars turn it off while they show).
  g.pieces.push_back({"colour-bar switch", "lbl_80478820", Bytes{1}, {}, 0});
  // The message system's control table and the number codes' letters.
  g.pieces.push_back(message_controls());
  g.pieces.push_back({"digit letters", "msgctrl_digits", gamedisc::digit_letters(), {}, 0});
}

}  // namespace

Game make_start(const AddressOf& address_of) {
  Game g;
  add_common(g, address_of, true, true, true);
  g.files.push_back({kTocPath, fsys_test::build_toc({{kCommonArchive, "common"}})});
  return g;
}

Game make(const AddressOf& address_of) { return make_without({}, address_of); }

Game make_without(const TakenOut& out, const AddressOf& address_of) {
  Game g;
  add_common(g, address_of, !out.font, !out.lines);
  add_field(g);
  add_battle(g);
  add_title(g, !out.window_sprites);
  add_panel_sprites(g);
  add_flags(g);
  add_sound(g);
  g.files.push_back({kTocPath, fsys_test::build_toc({{kCommonArchive, "common"},
                                                     {kFieldArchive, "field"},
                                                     {kBattleArchive, "battle"},
                                                     {kFieldRoomArchive, "rooms/field_room"},
                                                     {kFirstLogoRoomArchive, "rooms/first_logo_room"},
                                                     {kSecondLogoRoomArchive, "rooms/second_logo_room"},
                                                     {kTitleRoomArchive, "rooms/title_room"},
                                                     {kTopMenuRoomArchive, "rooms/top_menu_room"},
                                                     {kUnattendedRoomArchive, "rooms/unattended_room"},
                                                     {kOpeningRoomArchive, "rooms/opening_room"},
                                                     {kBattleRoomArchive, "rooms/battle_room"},
                                                     {kSongArchive, "sound/songs"},
                                                     {kSequenceParticles, "effect/sequence_particles"},
                                                     {kBattleModels, "battle/models"},
                                                     {kSceneSequences, "effect/scene_sequences"},
                                                     {kMoveSequences, "effect/move_sequences"}})});
  return g;
}

}  // namespace smallgame
