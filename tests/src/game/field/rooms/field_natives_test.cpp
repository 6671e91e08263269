// Field-script built-ins run the way the game runs them: a synthetic natives table (the
// game data's 12-byte rows of address and argument kinds) installed in the script machine,
// synthetic script images that call a native by number, and the native bridge's thunks.
#include "field/field_natives.h"

#include "field/field_events.h"
#include "field/field_map_objects.h"
#include "field/field_script.h"
#include "field/floor.h"

#include <string.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "battle/battle_entry.h"
#include "battle/fight_main.h"
#include "field/gift.h"
#include "people/people_actions.h"
#include "kx/kx_log.h"
#include "kx/kx_res.h"
#include "kx/kx_thread.h"
#include "kx/kx_vm.h"
#include "menu/bag_menu.h"
#include "pc_cms_natives.h"
#include "src/game/people/people_fixture.h"
#include "records/flags.h"
#include "src/game/records/records_fixture.h"
#include "records/savedata.h"

using kxtest::addr32;
using kxtest::Bytes;
using peopletest::Characters;
using testing::HasSubstr;

extern u32 g_kxtest_frame_step;

// The debug shapes of the box and fence tests, recorded while a test asks for them.
namespace {
// Off by default, so other tests in this program push nothing here; a test that sets it clears
// g_shapes first and switches it off again at its end.
bool g_record_shapes = false;
std::vector<std::string> g_shapes;
}  // namespace

extern "C" {
void __real_gfxSetPrimitive(u8 kind);
void __real_gfxBegin(u16 count);
void __real_gfxVtxPos(f32 x, f32 y, f32 z);
void __real_gfxVtxColor4u8(u8 channel, u8 r, u8 g, u8 b, u8 a);
// The linker's symbol wrapping sends calls of gfxSetPrimitive here and leaves the real function
// under the __real_ name. This wrapper and the three after it note the call first and then forward
// it unchanged, so drawing behaves the same whether or not a test records.
void __wrap_gfxSetPrimitive(u8 kind) {
  if (g_record_shapes) g_shapes.push_back("primitive " + std::to_string(kind));
  __real_gfxSetPrimitive(kind);
}
void __wrap_gfxBegin(u16 count) {
  if (g_record_shapes) g_shapes.push_back("begin " + std::to_string(count));
  __real_gfxBegin(count);
}
// Coordinates are cut to whole numbers so the expected lists can be written as plain text; a
// vertex at 10.7 would be noted as 10.
void __wrap_gfxVtxPos(f32 x, f32 y, f32 z) {
  if (g_record_shapes) {
    g_shapes.push_back(std::to_string(int(x)) + " " + std::to_string(int(y)) + " " + std::to_string(int(z)));
  }
  __real_gfxVtxPos(x, y, z);
}
// Colours are noted only when they differ from (0, 128, 255, 192). An expected list without
// "another colour" therefore also proves the colour of the shape's vertices.
void __wrap_gfxVtxColor4u8(u8 channel, u8 r, u8 g, u8 b, u8 a) {
  if (g_record_shapes && (r != 0 || g != 128 || b != 255 || a != 192)) g_shapes.push_back("another colour");
  __real_gfxVtxColor4u8(channel, r, g, b, a);
}
}  // extern "C"

// The map objects' state log: recorded while a test asks for it, and not written here (the
// state it walks is a real model's).
namespace {
bool g_record_mapobj = false;
std::vector<std::string> g_mapobj;
}  // namespace

extern "C" {
// Unlike the drawing wrappers this one does not forward. The id is printed without padding, so
// 0x0C6A1000 appears as C6A1000, and the model only as given or none because its address differs
// from run to run.
void __wrap_pc_mapobj_debug(u32 id, void* model, u32 anim, const char* reason) {
  if (!g_record_mapobj) return;
  char line[96];
  snprintf(line, sizeof line, "%s %X anim %u model %s", reason, id, anim, model != nullptr ? "given" : "none");
  g_mapobj.emplace_back(line);
}
}  // extern "C"

namespace {

constexpr uint8_t I = 1;  // an integer argument
constexpr uint8_t F = 2;  // a float argument

// One native for install(): its number, its address, and one kind per argument in call order. A
// row of the table has room for eight kinds.
struct Row {
  uint32_t number;
  const void* native;
  std::vector<uint8_t> kinds;
};

// Argument cells are 32-bit words, so a float travels as its bit pattern: bits(1) is 0x3F800000.
// Passing the 1 itself would reach the native as a tiny fraction instead of 1.0.
uint32_t bits(float f) {
  uint32_t v;
  memcpy(&v, &f, 4);
  return v;
}

// One instruction that puts a 32-bit cell on the stack: opcode 8, a zero byte, then the value.
Bytes push(uint32_t v) { return Bytes().u8(8).u8(0).u32(v); }
void append(Bytes& to, const Bytes& more) { to.data.insert(to.data.end(), more.data.begin(), more.data.end()); }

// A call of native `number` with its argument cells, leaving its result in the result cell.
Bytes call(uint32_t number, const std::vector<uint32_t>& args) {
  // The result cell goes in first, below the number and the arguments, so that it is still there
  // when the call has used those up.
  Bytes code = push(0);
  append(code, push(number));
  for (uint32_t a : args) append(code, push(a));
  // The count covers the native's number and its arguments but not the result cell: a native with
  // six arguments is called with 7.
  code.u8(37).u8(0).u8(0).u16(uint16_t(1 + args.size()));
  return code;
}

// An image of one or more functions (no globals, no relocations).
uint8_t* image(uint16_t id, const std::vector<Bytes>& functions) {
  Bytes b;
  // The fixed part is 24 bytes, followed by one 32-bit offset per function. With two functions the
  // code starts at 32, and the second offset is 32 plus the size of the first function.
  const uint32_t header = 24 + 4 * uint32_t(functions.size());
  b.u16(id).u16(0).u16(uint16_t(functions.size())).u16(0).u16(0).u8(0).u8(0);
  uint32_t code = header;
  // The first pass adds up the size of the whole image, which the header needs before any offset
  // is written; the variable is then set back to the start of the code for the offset table.
  for (const Bytes& f : functions) code += uint32_t(f.size());
  b.u32(code).u32(header).u32(0);
  code = header;
  for (const Bytes& f : functions) {
    b.u32(code);
    code += uint32_t(f.size());
  }
  for (const Bytes& f : functions) append(b, f);
  return b.in_heap();
}

// The flags the built-ins read: every id one bit wide in level 3, except the step counter
// (16 bits) and the premium points (32 bits).
void publish_flags() {
  Bytes d;
  for (uint32_t id = 0; id < FLAG_ID_MAX; ++id) {
    // The first byte of a definition packs the level into the top two bits and the width into the
    // lower six: a one-bit flag is 0xC1, the 16-bit counter 0xD0 and the 32-bit points 0xE0.
    const int width = id == 209 ? 16 : id == 2718 ? 32 : 1;
    d.u8(uint8_t((3 << 6) | width)).u8(0).u8(0).u8(0).u16(0).u16(0xFFFF);
  }
  uint8_t* definitions = d.place();
  Bytes c;
  c.u32(FLAG_ID_MAX).u16(0xFFFF).u16(0);
  flag_config = addr32(c.place());
  // The flag globals hold 32-bit addresses, not host pointers, so both tables are placed where
  // addr32 can express them.
  flag_definitions = addr32(definitions);
  Bytes w;
  // One zeroed block serves as three storage areas of 8, 32 and 160 words, which is why the later
  // ones start at words 8 and 40. All flags begin at 0.
  for (uint32_t i = 0; i < 8 + 32 + 160; ++i) w.u32(0);
  auto* words = reinterpret_cast<uint32_t*>(w.place());
  fn_801909A8(addr32(words), 8, addr32(words + 8), 32, addr32(words + 40), 160);
}

int g_battles = 0;
// Gates both battle wrappers below. FieldNatives sets it for the length of a test, so suites
// outside this fixture still reach the real functions.
bool g_count_battles = false;

}  // namespace

// The battle itself is another module's; while a test here runs it only counts its starts.
extern "C" u16 __real_fightStartEncount(u16 id);
// While counting, the caller gets a fixed 2 and no battle runs; g_battles tells a test whether a
// native got as far as starting one.
extern "C" u16 __wrap_fightStartEncount(u16 id) {
  if (!g_count_battles) return __real_fightStartEncount(id);
  ++g_battles;
  return 2;
}
// The battle mode's return to its menu room is its own module's too: here it starts none.
extern "C" u16 __real_menuBZBattleReturnToMenuRoom(void);
extern "C" u16 __wrap_menuBZBattleReturnToMenuRoom(void) {
  return g_count_battles ? 0 : __real_menuBZBattleReturnToMenuRoom();
}

namespace {

// Gives a test a fresh script machine, its own flag definitions, an emptied hero record and a
// table of natives with their thunks. A test either uses run() for a native that finishes at once,
// or builds an image and steps threads itself when the native needs frames to pass.
class FieldNatives : public Characters {
 protected:
  void SetUp() override {
    Characters::SetUp();
    pc_kxvm_reset();
    ASSERT_EQ(cms_InitThreadPool(16), 0);
    publish_flags();
    // Species 0 to 3 exist, which covers the highest one that creature() is given in these tests.
    std::vector<rectest::SpeciesSpec> species(4);
    species[0].name = 0;
    rectest::publish_species(species);
    body_ = static_cast<uint8_t*>(savedataBiosGetSavedataBufferPtr());
    // The current save pointer is kept before it is redirected, so that TearDown can put it back.
    previous_ = savedataBiosGetNowSavedataPtr();
    savedataBiosSetNowSavedataPtr(body_);
    // Clearing must follow the redirect because the hero record is found through the current save
    // pointer. Each test then starts without party or money left by the one before.
    memset(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), 0, HERO_SAVE_SIZE);
    // The kinds must match the native's parameters in order. Number 58, for example, takes two
    // integers and then four floats; a wrong kind would hand the native a float's bits as an
    // integer or the reverse.
    install({
        {3, reinterpret_cast<const void*>(&scriptExecTask), {I, I, I, I, I, I}},
        {56, reinterpret_cast<const void*>(&peopleOpen), {I, I, I}},
        {58, reinterpret_cast<const void*>(&std058_characterCheckWithinBounds), {I, I, F, F, F, F}},
        {62, reinterpret_cast<const void*>(&peopleMoveCheck), {I, I, I}},
        {72, reinterpret_cast<const void*>(&peopleReserveWalkList), {I, I, I}},
        {73, reinterpret_cast<const void*>(&peopleAddWalkList), {I, I, F, F, F}},
        {133, reinterpret_cast<const void*>(&scriptAddVexldoru), {I}},
        {152, reinterpret_cast<const void*>(&fieldStartEncount), {I, I, I}},
        {170, reinterpret_cast<const void*>(&std170_cameraFocusOnCharacter), {I, I, I, F, F, F, F, F}},
        {172, reinterpret_cast<const void*>(&std172_characterGetPosition), {I, I, I}},
        {178, reinterpret_cast<const void*>(&std178_characterPlayAnimationAndWait), {I, I}},
        {217, reinterpret_cast<const void*>(&std217_playerReceiveGiftVexlorn), {I}},
        {225, reinterpret_cast<const void*>(&scriptStoreTemochiVexlorn), {I}},
        {226, reinterpret_cast<const void*>(&scriptCheckTemochiVexlorn), {I}},
        {234, reinterpret_cast<const void*>(&scriptGetEarthRibbon), {}},
        {236, reinterpret_cast<const void*>(&std236_playerGetCouponsEarnedOnCurrentRun), {}},
        {237, reinterpret_cast<const void*>(&fn_801CA7AC), {I}},
        {238, reinterpret_cast<const void*>(&fn_801CA728), {I}},
        {17, reinterpret_cast<const void*>(&std017_menuQueueAdd), {I, I}},
    });
    // Static, because the bridge is given a pointer to this array that has to stay good after
    // SetUp returns; TearDown replaces it with null.
    static const PcNativeThunk thunks[] = {
        PC_NATIVE_THUNK(scriptExecTask),
        PC_NATIVE_THUNK(peopleOpen),
        PC_NATIVE_THUNK(std058_characterCheckWithinBounds),
        PC_NATIVE_THUNK(peopleMoveCheck),
        PC_NATIVE_THUNK(peopleReserveWalkList),
        PC_NATIVE_THUNK(peopleAddWalkList),
        PC_NATIVE_THUNK(scriptAddVexldoru),
        PC_NATIVE_THUNK(fieldStartEncount),
        PC_NATIVE_THUNK(std170_cameraFocusOnCharacter),
        PC_NATIVE_THUNK(std172_characterGetPosition),
        PC_NATIVE_THUNK(std178_characterPlayAnimationAndWait),
        PC_NATIVE_THUNK(scriptStoreTemochiVexlorn),
        PC_NATIVE_THUNK(scriptCheckTemochiVexlorn),
        PC_NATIVE_THUNK(std217_playerReceiveGiftVexlorn),
        PC_NATIVE_THUNK(scriptGetEarthRibbon),
        PC_NATIVE_THUNK(std236_playerGetCouponsEarnedOnCurrentRun),
        PC_NATIVE_THUNK(fn_801CA7AC),
        PC_NATIVE_THUNK(fn_801CA728),
    };
    pc_cms_set_thunks(thunks, sizeof thunks / sizeof thunks[0]);
    g_battles = 0;
    g_count_battles = true;
  }
  // Undoes SetUp before the base fixture goes: the thunks and scripts are dropped first, then the
  // save pointer is restored and the flag and species tables are detached.
  void TearDown() override {
    g_count_battles = false;
    pc_cms_set_thunks(nullptr, 0);
    pc_kxvm_reset();
    savedataBiosSetNowSavedataPtr(previous_);
    rectest::clear_species();
    flag_config = flag_definitions = 0;
    Characters::TearDown();
  }

  // Replaces the whole table of 246 rows rather than adding to it: numbers not listed get address
  // 0 and no kinds. If a number is listed twice the last row wins, and missing kinds are filled
  // with 0.
  static void install(const std::vector<Row>& rows) {
    Bytes table;
    for (uint32_t n = 0; n < 246; ++n) {
      const Row* row = nullptr;
      for (const Row& r : rows) row = r.number == n ? &r : row;
      table.u32(row != nullptr ? addr32(row->native) : 0);
      for (size_t k = 0; k < 8; ++k) table.u8(row != nullptr && k < row->kinds.size() ? row->kinds[k] : 0);
    }
    cms_SetNativeTable(table.place(), 246);
  }

  // Runs one call to its end on the calling thread; the native's result.
  uint32_t run(uint32_t number, const std::vector<uint32_t>& args) {
    Bytes code = call(number, args);
    // Opcode 1 ends the function; call() leaves it out so that callers can add more code before
    // it.
    code.u8(1);
    // A new id for each run keeps one image from meeting another under the same number. The id is
    // the upper half of a script number and the function index the lower, so id 0x0040 starts as
    // 0x00400000.
    const uint16_t id = next_id_++;
    auto* img = reinterpret_cast<KXVMScript*>(image(id, {code}));
    // EXPECT rather than ASSERT, since googletest's ASSERT macros return without a value and
    // cannot be used in a function that has a result.
    EXPECT_EQ(cms_RegisterScript(img), 0);
    const uint32_t result = cmsRunSync(uint32_t(id) << 16, 0);
    cms_UnregisterScript(img);
    return result;
  }

  // Fills a party slot in the current save. The fields are set after vexlornInit, which the party
  // cases below also use alone to empty a slot.
  Vexlorn* creature(uint32_t slot, uint16_t species, uint32_t rnd) {
    Vexlorn* r = heroBiosGetVexlornPtr(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), slot);
    vexlornInit(r);
    r->vexlornDataId = species;
    r->rnd = rnd;
    memset(r->attest, 1, sizeof r->attest);
    return r;
  }

  // Restarts at 0x0040 for every test, as googletest builds a new fixture object each time. Two
  // tests use the fixed ids 0x0050 and 0x0051, so a test that mixes those with sixteen or more
  // run() calls would collide.
  uint16_t next_id_ = 0x0040;
  uint8_t* body_ = nullptr;
  void* previous_ = nullptr;
};

TEST_F(FieldNatives, CharacterNativesOpenOnceAnswerAtOnceAndLogTheirRefusals) {
  const uint32_t handle = run(56, {kGroup, 1, 0x2000});
  EXPECT_NE(handle, 0u);
  EXPECT_EQ(run(56, {kGroup, 1, 0x2000}), 0u);  // the same character again
  place(kGroup, 1, 4, 0, 6);
  EXPECT_EQ(run(62, {kGroup, 1, 0}), 0u);  // idle, no wait
  // Room for one step is reserved, so the first added step is accepted and the second is refused
  // with 0 and the logged message.
  ASSERT_EQ(run(72, {kGroup, 1, 1}), 1u);
  EXPECT_EQ(run(73, {kGroup, 1, bits(1), bits(0), bits(2)}), 1u);
  EXPECT_EQ(run(73, {kGroup, 1, bits(3), bits(0), bits(4)}), 0u);
  EXPECT_TRUE(kxtest::logged("登録リストが多すぎます"));
}

// A room's script registers an item's use at this place; the bag's use finds it.
TEST_F(FieldNatives, TheMenuQueueTakesAnItemsEventFromTheScript) {
  // Reading empties the queue, so this first read drops any entry left from earlier.
  fn_80019070(0);
  run(17, {350, 0x5960010});
  EXPECT_EQ(menuQueueHasItem(350), 1);
  EXPECT_EQ(fn_80019070(350), 0x5960010);
  EXPECT_EQ(menuQueueHasItem(350), 0) << "reading empties the queue";
}

TEST_F(FieldNatives, ThePositionGoesOnlyIntoGameMemory) {
  open(kGroup, 1);
  place(kGroup, 1, 4, 5, 6);
  // Three floats in memory that has a 32-bit address, as the native's output cell requires.
  auto* out = reinterpret_cast<KXvec*>(Bytes().f32(0).f32(0).f32(0).place());
  run(172, {kGroup, 1, addr32(out)});
  EXPECT_EQ(out->x, 4.0f);
  EXPECT_EQ(out->z, 6.0f);
  static KXvec host{-1, -1, -1};  // in the program's own data, not game memory
  const uint32_t outside = 0x70000000u;
  testing::internal::CaptureStdout();
  EXPECT_EQ(run(172, {kGroup, 1, outside}), 0u);
  // The host address is passed by calling the native directly, since a script cell holds 32 bits
  // and could not carry a 64-bit pointer. The -1 in host shows afterwards that nothing was written
  // through it.
  EXPECT_EQ(std172_characterGetPosition(kGroup, 1, &host), 0u);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_THAT(log, HasSubstr("0x70000000 is outside game memory"));
  EXPECT_EQ(host.x, -1.0f);
}

TEST_F(FieldNatives, MoneyAndTheSameParty) {
  heroBiosSetVexldoru(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), 120);
  // The negative amount is carried as an unsigned cell and the result is read back as signed: 120
  // - 50 = 70, and the 30 added below makes 100.
  EXPECT_EQ(s32(run(133, {uint32_t(-50)})), 70);
  EXPECT_EQ(scriptGetVexldoru(), 70);
  EXPECT_EQ(s32(run(133, {30})), 100);

  creature(0, 1, 0x111);
  creature(1, 2, 0x222);
  creature(2, 3, 0x333);
  auto* record = reinterpret_cast<TemochiRecord*>(
      Bytes().u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).place());
  // Stores the party by slot: record 1 holds the species of slot 1, and record 3 stays 0 because
  // that slot is empty.
  run(225, {addr32(record)});
  EXPECT_EQ(record[1].species, 2u);
  EXPECT_EQ(record[3].species, 0u);
  struct Case {
    const char* name;
    std::vector<std::pair<uint16_t, uint32_t>> party;
    uint32_t expected;
  };
  // The answer is 0 for the same creatures in any order and 1 for a change. "One swapped" keeps
  // species 2 but changes its rnd, so species alone is not enough to match; "one more joined"
  // still has all three stored creatures, so the number in the party counts too.
  const Case cases[] = {
      {"the same order", {{1, 0x111}, {2, 0x222}, {3, 0x333}}, 0},
      {"another order", {{3, 0x333}, {1, 0x111}, {2, 0x222}}, 0},
      {"one more joined", {{3, 0x333}, {1, 0x111}, {2, 0x222}, {1, 0x444}}, 1},
      {"one swapped", {{3, 0x333}, {1, 0x111}, {2, 0x999}}, 1},
      {"one left", {{3, 0x333}, {1, 0x111}}, 1},
  };
  for (const Case& c : cases) {
    // All six slots are emptied first. Otherwise the two creatures of "one left" would still have
    // a third beside them from the case before.
    for (uint32_t s = 0; s < 6; ++s)
      vexlornInit(heroBiosGetVexlornPtr(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), s));
    for (uint32_t s = 0; s < c.party.size(); ++s) creature(s, c.party[s].first, c.party[s].second);
    EXPECT_EQ(run(226, {addr32(record)}), c.expected) << c.name;
  }
}

TEST_F(FieldNatives, TheCouponRunTheEarthRibbonAndGiftsOfNoKind) {
  // Sets the running total to 40, which the next call reads back and the additions below build on.
  run(237, {40});
  EXPECT_EQ(run(236, {}), 40u);
  // One party creature of a listed species: the scale is 0.85, and 10 x 0.85 = 8.5 adds 8.
  Vexlorn* listed = creature(0, 2, 0x222);
  Vexlorn* other = creature(1, 3, 0x333);
  // The species list is a run of 16-bit numbers ended by 0; here it names species 2 alone, so only
  // the first of the two creatures counts.
  lbl_80478EAC = addr32(Bytes().u16(2).u16(0).place());
  EXPECT_EQ(run(238, {10}), 48u);
  EXPECT_EQ(run(236, {}), 48u);
  // Without a list there is no scale, and the 3 is added whole: 48 + 3 = 51.
  lbl_80478EAC = 0;
  EXPECT_EQ(run(238, {3}), 51u);

  // The ribbon goes to the valid party creatures only, and is numbered once.
  const Vexlorn* empty = heroBiosGetVexlornPtr(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), 2);
  run(234, {});
  EXPECT_EQ(vexlornBiosGetRibbon(listed, 10), 1);
  EXPECT_EQ(vexlornBiosGetRibbon(other, 10), 1);
  EXPECT_EQ(vexlornBiosGetRibbon(empty, 10), 0);
  EXPECT_EQ(exribbonGetNo(5), 45);

  // Kinds below, above and far outside the range are all answered with 0; the last one is -1 when
  // read as signed.
  for (const uint32_t kind : {0u, 7u, 0xFFFFFFFFu}) EXPECT_EQ(run(217, {kind}), 0u) << kind;
}

TEST_F(FieldNatives, ABattleFromTheFieldUnderTheAlternativeHeroStartsNone) {
  _flagSet(2222, 1);
  run(152, {7, 1, 0});
  // SetUp zeroed the counter, so 0 here means the native turned back before reaching the battle
  // start. It sets flag 3589 instead.
  EXPECT_EQ(g_battles, 0);
  EXPECT_EQ(std082_flagGetValue(3589), 1u);
  _flagSet(2222, 0);
}

TEST_F(FieldNatives, ATaskStartsAtTheCallersKeyPlusAtMostSeven) {
  // Function 0 starts function 1 with priority 9; function 1 waits for 1,000 frames.
  Bytes starter = call(3, {0x00500001u, 9, 0, 0, 0, 0});
  starter.u8(1);
  // Pushes the number of frames and waits with opcode 36. The long wait keeps the task alive so
  // that its thread can be examined after one pass.
  Bytes sleeper = push(1000);
  sleeper.u8(36).u8(0).u8(0).u16(1).u8(1);
  auto* img = reinterpret_cast<KXVMScript*>(image(0x0050, {starter, sleeper}));
  ASSERT_EQ(cms_RegisterScript(img), 0);
  ASSERT_NE(_vmThreadCreate(20, 0x00500000u, 0x4000, 1, nullptr, 0), 0);
  // One pass is enough for function 0 to run and create the task.
  KXthreadExecuteAll();
  const KXVMCtx* all = reinterpret_cast<const KXVMCtx*>(uintptr_t(g_kxvm.contexts));
  const KXThread* child = nullptr;
  for (u32 i = 0; i < g_kxvm.count; ++i) {
    // The task is found by its script number, image 0x0050 and function 1. Free contexts are
    // skipped because they may still carry an old number.
    if (all[i].status != KXVM_FREE && all[i].scriptId == 0x00500001u) {
      child = reinterpret_cast<const KXThread*>(uintptr_t(all[i].thread));
    }
  }
  ASSERT_NE(child, nullptr) << "the task did not start";
  // The starter's key is 20 and the requested priority 9 is cut to 7, giving 27.
  EXPECT_EQ(child->affinity, 27);
  // The child is still inside its wait and its code lies in this image, so this call and one more
  // pass come before the image is unregistered.
  fn_800F716C(floorGetCurrentContext());
  KXthreadExecuteAll();
  cms_UnregisterScript(img);
}

TEST_F(FieldNatives, TheDropFalls31FramesThenLands) {
  open(kGroup, 1);
  place(kGroup, 1, 2, 10, 3);
  Bytes code = call(178, {kGroup, 1});
  code.u8(1);
  auto* img = reinterpret_cast<KXVMScript*>(image(0x0051, {code}));
  ASSERT_EQ(cms_RegisterScript(img), 0);
  // The script gets a thread of its own instead of run(), because the native waits over many
  // frames and the test has to look at the character between them. The key is kept to ask later
  // whether the thread still lives.
  const u16 key = _vmThreadCreate(20, 0x00510000u, 0x4000, 1, nullptr, 0);
  ASSERT_NE(key, 0);
  PeopleEntry* e = peopleFind(kGroup, 1);
  int frames = 0;
  // Motion 7 is the fall and 8 the landing. The limit of 100 ends the loop if the landing never
  // comes, and the count check then fails.
  for (; frames < 100 && e->motionIndex != 8; ++frames) {
    KXthreadExecuteAll();
    if (e->motionIndex == 7) EXPECT_GE(model_of(kGroup, 1)->position.y, 10.0f) << frames;
  }
  // 40 / 1.3 frames of falling, the last one reaching the ground.
  EXPECT_EQ(frames, 31);
  EXPECT_EQ(model_of(kGroup, 1)->position.y, 10.0f);
  EXPECT_EQ(fn_800F7068(key, 0), 1) << "the script waits for the landing";
  // Marks the landing animation as finished on the fake model, which is what the script is waiting
  // for; the next pass returns the character to motion 1.
  model_of(kGroup, 1)->ended = true;
  KXthreadExecuteAll();
  EXPECT_EQ(fn_800F7068(key, 0), 0) << "the landing ended and so did the script";
  EXPECT_EQ(e->motionIndex, 1);
  cms_UnregisterScript(img);
}

TEST_F(FieldNatives, BoxAndFenceTests) {
  open(kGroup, 1);
  place(kGroup, 1, 5, 0, 5);
  struct Box {
    float x0, z0, x1, z1;
    uint32_t inside;
  };
  // The character stands at x 5, z 5. The second box has its x corners swapped and still contains
  // it, the third shows that a point on the edge is inside, and the fourth starts at x 6 and
  // misses it.
  for (const Box& b : {Box{0, 0, 10, 10, 1}, Box{10, 0, 0, 10, 1}, Box{5, 5, 8, 8, 1}, Box{6, 0, 10, 10, 0}}) {
    EXPECT_EQ(run(58, {kGroup, 1, bits(b.x0), bits(b.z0), bits(b.x1), bits(b.z1)}), b.inside)
        << b.x0 << "," << b.z0 << " " << b.x1 << "," << b.z1;
  }
  PeopleEntry* e = peopleFind(kGroup, 1);
  // The fence test compares two places: the entry's transform is where the character was, and the
  // model's position, set by place(), is where it is now.
  e->transform = {5, 0, 5};
  // A fence with both ends in one place answers 0, even under the character.
  EXPECT_EQ(run(170, {kGroup, 1, 0, bits(5), bits(5), bits(5), bits(5), 0}), 0u);
  // The character moved from (5, 0, 5) to (5, 0, 9); a fence across z = 8 is touched.
  place(kGroup, 1, 5, 0, 9);
  // The step from z 5 to z 9 crosses the fence at z 8 between x 0 and 10. The final 0 is a float
  // argument too, but needs no bits() since 0.0 is all zero bits.
  EXPECT_EQ(run(170, {kGroup, 1, 0, bits(0), bits(8), bits(10), bits(8), 0}), 1u);
  // One far away is not.
  EXPECT_EQ(run(170, {kGroup, 1, 0, bits(0), bits(40), bits(10), bits(40), 0}), 0u);
}

TEST_F(FieldNatives, TheDebugSwitchShowsTheBoxAndTheFenceEnds) {
  open(kGroup, 1);
  place(kGroup, 1, 5, 0, 5);
  g_record_shapes = true;
  g_shapes.clear();
  run(58, {kGroup, 1, bits(0), bits(0), bits(10), bits(10)});
  EXPECT_TRUE(g_shapes.empty()) << "nothing drawn with the switch off";
  // The drawing depends on this resource, group 0 and id 2, with 1 in its first byte; the
  // identical call before it was registered drew nothing.
  uint8_t* debug = Bytes().u8(1).u8(0).u8(0).u8(0).place();
  KXresRegisterResource(debug, 0, 2, nullptr);
  run(58, {kGroup, 1, bits(0), bits(0), bits(10), bits(10)});
  // A wall around the box as one strip: each corner gives a vertex at height 0 and one at 50, and
  // the first corner is repeated to close it, so five pairs make the 10 vertices.
  EXPECT_EQ(g_shapes, (std::vector<std::string>{"primitive 4", "begin 10", "0 0 0", "0 50 0", "0 0 10", "0 50 10",
                                                "10 0 10", "10 50 10", "10 0 0", "10 50 0", "0 0 0", "0 50 0"}));
  g_shapes.clear();
  peopleFind(kGroup, 1)->transform = {5, 0, 5};
  run(170, {kGroup, 1, 0, bits(0), bits(8), bits(10), bits(8), 0});
  // The fence has two ends, each drawn from 50 below to 50 above, hence 4 vertices.
  EXPECT_EQ(g_shapes, (std::vector<std::string>{"primitive 4", "begin 4", "0 -50 8", "0 50 8", "10 -50 8", "10 50 8"}));
  g_record_shapes = false;
  fn_800F9210(0, 2);
}

TEST_F(FieldNatives, AMapObjectsAnimationIsLoggedWithItsState) {
  FakeRoomModel model;
  // The model is a local variable registered by address under this group and id, and the call that
  // ends the test takes the same pair before the variable goes out of scope.
  KXresRegisterResource(&model, kGroup, 0x0C6A1000u, nullptr);
  g_record_mapobj = true;
  g_mapobj.clear();
  std115_mapObjectPlayAnimation(0x0C6A1000u, 3, 0, 1);
  g_record_mapobj = false;
  EXPECT_EQ(model.anim, 3);
  EXPECT_TRUE(model.started);
  EXPECT_EQ(g_mapobj, std::vector<std::string>{"std115 C6A1000 anim 3 model given"});
  fn_800F9210(kGroup, 0x0C6A1000u);
}

// Each of the lights' built-ins with a light the room does not hold does nothing else and
// writes the line of the disc's light-missing format with the id, or its own words where
// the disc gives none or a format that would read the id as something else.
TEST_F(FieldNatives, AMissingLightLogsTheDiscsFormatWithItsId) {
  // The log is started only if it has no lines and no first line to give, so one already set up by
  // another test is left alone.
  if (KXlogGetLineCount() == 0 && KXlogGetLine(0) == nullptr) ASSERT_EQ(KXlogInit(65536, 0), 1u);
  // Each pair is the disc's format and the line expected from it. The %s format must not be used,
  // as it would treat the id as a pointer to text; like a null format it gives way to the built-in
  // words.
  const char* cases[][2] = {
      {"KXlight : light id %08x not found\n", "KXlight : light id 0c6a7001 not found\n"},
      {nullptr, "light 0C6A7001 not found\n"},
      {"KXlight : light %s not found\n", "light 0C6A7001 not found\n"},
  };
  const std::pair<const char*, std::function<void()>> natives[] = {
      {"190", [] { std190_lightSetActive(0x0C6A7001u, 1); }},
      {"191", [] { std191_mapTransformElement(0x0C6A7001u, 2, 0, 1); }},
      {"192", [] { scriptLightStopMotion(0x0C6A7001u); }},
      {"193", [] { EXPECT_EQ(std193_lightWaitForAnimation(0x0C6A7001u, 1), 0u); }},
  };
  for (const auto& c : cases)
    for (const auto& [native, run] : natives) {
      SCOPED_TRACE(std::string(native) + ": " + c[1]);
      fieldMapObjectTexts.lightMissing = c[0];
      // The count before the call is also the index of the line the call adds. The ASSERT on
      // exactly one new line stops the test before a line that is not there is read.
      const u32 before = KXlogGetLineCount();
      run();
      ASSERT_EQ(KXlogGetLineCount(), before + 1);
      EXPECT_STREQ(KXlogGetLine(before), c[1]);
    }
  // The texts are a global, so the last case's format is cleared for the tests that follow.
  fieldMapObjectTexts = FieldMapObjectTexts{};
}

}  // namespace

// ---- The hero's events: every script bound to the event in this room, in table order.

namespace {

std::vector<std::pair<uint32_t, int32_t>> g_event_notes;  // (note, event collision id)

}  // namespace

// The native that test scripts call. It reads the event collision id at the moment it runs, so a
// note records what the script itself would see and the order of notes is the order of execution.
extern "C" uint32_t hero_event_test_note(uint32_t note) {
  g_event_notes.emplace_back(note, scriptGetEventColID());
  return 0;
}

namespace {

// Adds an event table and scripts that report through the note native, on top of the fixture
// above.
class HeroEvents : public FieldNatives {
 protected:
  void SetUp() override {
    FieldNatives::SetUp();
    // Runs after the base SetUp because install() and the thunk call both replace what was there:
    // in these tests 200 is the sole native in the table.
    install({{200, reinterpret_cast<const void*>(&hero_event_test_note), {I}}});
    static const PcNativeThunk thunks[] = {PC_NATIVE_THUNK(hero_event_test_note)};
    pc_cms_set_thunks(thunks, 1);
    g_event_notes.clear();
    hero_event_log = HeroEventLog{};
  }
  void TearDown() override {
    // The table lives in memory made for one test, so the list is detached before the scripts it
    // names are unregistered and the base fixture resets the machine.
    hero_event_list = nullptr;
    hero_event_list_number = 0;
    for (KXVMScript* img : images_) cms_UnregisterScript(img);
    FieldNatives::TearDown();
  }

  // A script that notes `note` with the event collision id it sees.
  uint32_t script(uint32_t note) {
    Bytes code = call(200, {note});
    code.u8(1);
    const uint16_t id = next_id_++;
    auto* img = reinterpret_cast<KXVMScript*>(image(id, {code}));
    EXPECT_EQ(cms_RegisterScript(img), 0);
    // Kept registered until TearDown, since the script runs only later, when an event is
    // dispatched.
    images_.push_back(img);
    return uint32_t(id) << 16;
  }

  struct Record {
    uint8_t kind;
    uint32_t room, argument, script;
  };
  void publish(const std::vector<Record>& records) {
    Bytes t;
    for (const Record& r : records) {
      // A record is 28 bytes: kind, a zero byte, a 16-bit room, then the argument, the script and
      // four more words.
      t.u8(r.kind).u8(0).u16(uint16_t(r.room)).u32(r.argument).u32(r.script).u32(1).u32(2).u32(3).u32(4);
    }
    hero_event_list = t.place();
    hero_event_list_number = uint32_t(records.size());
  }

  std::vector<KXVMScript*> images_;
};

TEST_F(HeroEvents, EveryScriptOfTheEventInThisRoomRunsInTableOrder) {
  const uint32_t room = std092_getCurrentRoomID();
  publish({{1, room, 7, script(1)},
           {2, room, 7, script(2)},  // another kind
           {1, room + 1, 7, script(3)},  // another room
           {1, room, 8, script(4)},  // another argument
           {1, room, 7, 0},  // no script
           {1, room, 7, script(5)}});
  // Starts from 0 so that the 7 in the notes can only come from the dispatch.
  scriptSetEventColID(0);
  heroDispatchEvent(1, 7);
  // Note 5 stands after the record without a script, which shows that a script of 0 is passed over
  // and does not end the search.
  EXPECT_EQ(g_event_notes, (std::vector<std::pair<uint32_t, int32_t>>{{1, 7}, {5, 7}}));
  EXPECT_TRUE(kxtest::logged("[event] pass 7"));
}

TEST_F(HeroEvents, TheLogKeepsTheLastTenEvents) {
  // No table is published here, so the log is kept even for events that no script answers. Event i
  // has kind 1 + i % 3 and argument 100 + i.
  for (uint32_t i = 0; i < 12; ++i) heroDispatchEvent(1 + i % 3, 100 + i);
  // Twelve events in ten places wrap around: the tenth and eleventh overwrite places 0 and 1,
  // leaving the next write at 12 - 10 = 2. Event 11, the newest, is in place 1 with kind 1 + 11 %
  // 3 = 3.
  EXPECT_EQ(hero_event_log.index, 2);
  // The oldest entry is at the write index: event 2 (kind 3), the newest before it.
  EXPECT_EQ(hero_event_log.entries[2].argument, 102u);
  EXPECT_EQ(hero_event_log.entries[2].kind, 3u);
  EXPECT_EQ(hero_event_log.entries[1].argument, 111u);
  EXPECT_EQ(hero_event_log.entries[1].kind, 3u);
}

}  // namespace
