#include "kx/kx_vm.h"

#include <math.h>
#include <stdlib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "src/game/fsys/guarded_bytes.h"
#include "kx/kx_gfx.h"
#include "kx/kx_thread.h"
#include "kx_test_support.h"
#include "pc_cms_natives.h"
#include "pc_data_fill.h"

extern u32 g_kxtest_frame_step;

namespace kx_vm_test {
namespace {

using kxtest::addr32;
using kxtest::Bytes;
using kxtest::logged;
using testing::HasSubstr;

constexpr uint8_t kInt = 0x82;  // popped integer
constexpr uint8_t kFloat = 0x81;  // popped float

uint32_t bits(float f) {
  uint32_t v;
  memcpy(&v, &f, 4);
  return v;
}
float as_float(uint32_t v) {
  float f;
  memcpy(&f, &v, 4);
  return f;
}

// A script image: header, function table, globals, then the functions' code.
struct Image {
  uint16_t id = 0x0012;
  std::vector<Bytes> functions;
  std::vector<uint32_t> globals;
  std::vector<uint32_t> relocs;  // offsets of words to relocate

  Bytes build(std::vector<uint32_t>* funcOffsets = nullptr) const {
    Bytes b;
    const uint32_t header = 24 + 4 * uint32_t(functions.size());
    const uint32_t globalsAt = header;
    uint32_t code = globalsAt + 4 * uint32_t(globals.size());
    std::vector<uint32_t> offsets;
    for (const Bytes& f : functions) {
      offsets.push_back(code);
      code += uint32_t(f.size());
    }
    const uint32_t relocAt = code;
    b.u16(id).u16(0).u16(uint16_t(functions.size())).u16(uint16_t(relocs.size())).u16(0).u8(0).u8(0);
    b.u32(relocAt).u32(globalsAt).u32(0);
    for (uint32_t o : offsets) b.u32(o);
    for (uint32_t g : globals) b.u32(g);
    for (const Bytes& f : functions) b.data.insert(b.data.end(), f.data.begin(), f.data.end());
    for (uint32_t r : relocs) b.u32(r);
    if (funcOffsets) *funcOffsets = offsets;
    return b;
  }
};

Bytes push(uint32_t v) { return Bytes().u8(8).u8(0).u32(v); }

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.data.insert(all.data.end(), p.data.begin(), p.data.end());
  return all;
}
Bytes& append(Bytes& to, const Bytes& more) {
  to.data.insert(to.data.end(), more.data.begin(), more.data.end());
  return to;
}

class ScriptMachine : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    pc_kxvm_reset();
    ASSERT_EQ(cms_InitThreadPool(16), 0);
    g_kxtest_frame_step = 1;
  }
  void TearDown() override {
    pc_kxvm_reset();
    EngineHeap::TearDown();
  }

  KXVMScript* load(const Image& image) {
    const Bytes bytes = image.build();
    auto* p = reinterpret_cast<KXVMScript*>(bytes.place());
    EXPECT_EQ(cms_RegisterScriptSized(p, uint32_t(bytes.size())), 0);
    return p;
  }

  // Runs function 0 of a one-function image and gives the result.
  uint32_t run(const Bytes& code, std::vector<uint32_t> globals = {}) {
    Image image;
    image.functions = {code};
    image.globals = std::move(globals);
    image_ = load(image);
    return cmsRunSync(0x00120000u, 0);
  }

  KXVMScript* image_ = nullptr;
};

struct ArithCase {
  const char* name;
  uint8_t op;
  uint32_t left, right;
  uint8_t leftDesc, rightDesc;
  bool floatResult;
  double expected;
};

class Arithmetic : public ScriptMachine, public testing::WithParamInterface<ArithCase> {};

TEST_P(Arithmetic, GivesTheValueOfItsOperandTypes) {
  const ArithCase& c = GetParam();
  Bytes code = push(c.left);
  append(code, push(c.right));
  code.u8(c.op).u8(c.rightDesc).u8(c.leftDesc).u8(1);
  const uint32_t result = run(code);
  if (c.floatResult) {
    EXPECT_FLOAT_EQ(as_float(result), float(c.expected));
  } else {
    EXPECT_EQ(int32_t(result), int32_t(c.expected));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Arithmetic,
                         testing::Values(ArithCase{"IntDivide", 21, 7, 2, kInt, kInt, false, 3},
                                         ArithCase{"FloatRightDivide", 21, 7, bits(2.0f), kInt, kFloat, true, 3.5},
                                         ArithCase{"IntMod", 22, 7, 3, kInt, kInt, false, 1},
                                         ArithCase{"NegativeMod", 22, uint32_t(-7), 3, kInt, kInt, false, -1},
                                         ArithCase{"FloatMod", 22, bits(7.5f), 2, kFloat, kInt, true, 1.5},
                                         ArithCase{"DivideByZero", 21, 7, 0, kInt, kInt, false, 0},
                                         ArithCase{"MostNegativeOverMinusOne", 21, 0x80000000u, uint32_t(-1), kInt,
                                                   kInt, false, double(INT32_MIN)},
                                         ArithCase{"Subtract", 24, 10, 4, kInt, kInt, false, 6},
                                         ArithCase{"MixedAdd", 23, 1, bits(0.5f), kInt, kFloat, true, 1.5},
                                         ArithCase{"LessThan", 25, 2, bits(2.5f), kInt, kFloat, false, 1}),
                         [](const testing::TestParamInfo<ArithCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptMachine, DivisionByZeroIsLogged) {
  Bytes code = push(7);
  append(code, push(0));
  code.u8(21).u8(kInt).u8(kInt).u8(1);
  EXPECT_EQ(run(code), 0u);
  EXPECT_TRUE(logged("０で除算しようとしました"));
}

TEST_F(ScriptMachine, AnExitAloneEndsWithTheResultCell) { EXPECT_EQ(run(Bytes().u8(1)), 0u); }

TEST_F(ScriptMachine, TheOutermostReturnPopsTheArgumentsAndEnds) {
  Image image;
  image.functions = {Bytes().u8(5)};
  load(image);
  // Stack: result 0, arguments 41 and 42, return 0, frame 0, argc 2.
  EXPECT_EQ(cmsRunSync(0x00120000u, 2, 41u, 42u), 0u);
}

TEST_F(ScriptMachine, SetVarStoresIntoFrameAndGlobalsConvertingTypes) {
  // frame cell 0 (the result) = 2.75 as int; global 1 = 5 as float; result = frame cell 0.
  Bytes code = push(0);  // destination index
  append(code, push(bits(2.75f)));  // value
  code.u8(31).u8(kFloat).u8(0x42).u8(3).u8(0).u16(1);  // setVar, then pop its copy
  append(code, push(1));
  append(code, push(5));
  code.u8(31).u8(kInt).u8(0x01).u8(3).u8(0).u16(1);
  append(code, push(0));
  code.u8(19).u8(0x42).u8(1);  // push frame cell 0, exit
  EXPECT_EQ(run(code, {0, 0}), 2u);
  const auto* globals = reinterpret_cast<const uint32_t*>(reinterpret_cast<uint8_t*>(image_) + 28);
  EXPECT_FLOAT_EQ(as_float(globals[1]), 5.0f);
}

TEST_F(ScriptMachine, TheSixtyFifthPushOverflows) {
  Bytes code;
  for (int i = 0; i < 61; ++i) code.u8(2);  // 4 cells are there from the start
  code.u8(1);
  run(code);
  EXPECT_TRUE(logged("Stack overflow."));
}

// ---- Pushing a block of cells ---------------------------------------------------------------

struct PushManyCase {
  const char* name;
  uint8_t descriptor;
  uint32_t globals;
  uint32_t result;  // the top cell when the script ends
  size_t overflowLines;  // "Stack overflow." lines
  const char* fault;  // the line of a cell outside its table, or none
};

class PushMany : public ScriptMachine, public testing::WithParamInterface<PushManyCase> {};

// A block of 65,535 cells costs one push once the stack is full, and the first cell
// outside its table still ends the script.
TEST_P(PushMany, AFullStackDropsTheRestWithOneLine) {
  const PushManyCase& c = GetParam();
  std::vector<uint32_t> globals(c.globals);
  for (uint32_t i = 0; i < c.globals; ++i) globals[i] = 1000 + i;
  Bytes code = push(5);
  append(code, push(7));
  append(code, push(0));  // the first index
  code.u8(16).u8(c.descriptor).u16(0xFFFF);
  // With the stack's own cells the top two are 5 and 7 still, and this leaves 5 - 7.
  if (c.descriptor == kInt) code.u8(24).u8(kInt).u8(kInt);
  code.u8(1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(run(code, globals), c.result);
  const std::string out = testing::internal::GetCapturedStdout();
  size_t overflows = 0;
  for (const std::string& line : kxtest::log_lines()) overflows += line.find("Stack overflow.") != std::string::npos;
  EXPECT_EQ(overflows, c.overflowLines);
  if (c.fault != nullptr) {
    EXPECT_THAT(out, HasSubstr(c.fault));
  } else {
    EXPECT_THAT(out, testing::Not(HasSubstr("outside its table")));
  }
}

// Six cells are on the stack when the block starts (four of the start, 5 and 7): 58 fit.
INSTANTIATE_TEST_SUITE_P(Cases, PushMany,
                         testing::Values(PushManyCase{"StackCells", kInt, 0, uint32_t(-2), 0, nullptr},
                                         PushManyCase{"Globals", 0x02, 65535, 1000 + 57, 1, nullptr},
                                         PushManyCase{"GlobalsPastTheTable", 0x02, 100, 1000 + 57, 1,
                                                      "global variable 100 is outside its table"},
                                         PushManyCase{"FrameCells", 0x42, 0, 0, 1,
                                                      "frame variable 64 is outside its table"}),
                         [](const testing::TestParamInfo<PushManyCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptMachine, ASeventeenthScriptFindsNoContext) {
  Image image;
  image.functions = {Bytes().u8(1)};
  load(image);
  for (int i = 0; i < 16; ++i) ASSERT_NE(cms_ScriptCreateThread(0x00120000u, 0, nullptr), nullptr);
  EXPECT_EQ(cms_ScriptCreateThread(0x00120000u, 0, nullptr), nullptr);
  EXPECT_TRUE(logged("タスクが足りません"));
}

TEST_F(ScriptMachine, KeysSkipZeroAndKeysInUse) {
  Image image;
  image.functions = {Bytes().u8(1)};
  load(image);
  g_kxvm.lastKey = 0xFFFE;
  KXVMCtx* a = cms_ScriptCreateThread(0x00120000u, 0, nullptr);
  KXVMCtx* b = cms_ScriptCreateThread(0x00120000u, 0, nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->key, 0xFFFF);
  EXPECT_EQ(b->key, 1);
  EXPECT_EQ(fn_800F7068(1, 0), 1);
  EXPECT_EQ(fn_800F7068(2, 0), 0);
}

TEST_F(ScriptMachine, AnUnknownImageOrFunctionDoesNotRun) {
  Image image;
  image.functions = {Bytes().u8(1)};
  load(image);
  EXPECT_EQ(cms_ScriptCreateThread(0x00990000u, 0, nullptr), nullptr);
  EXPECT_TRUE(logged("ＩＤが見つかりません"));
  // A slot that names no script asks every frame: the run's log tells the refusal once.
  testing::internal::CaptureStdout();
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(cms_ScriptCreateThread(0x90000000u, 0, nullptr), nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  size_t refused = 0;
  for (size_t at = out.find("[script] start 0x90000000 refused: no script image has the id 0x9000 (from ");
       at != std::string::npos; at = out.find("[script] start 0x90000000 refused", at + 1))
    ++refused;
  EXPECT_EQ(refused, 1u) << out;
  // A function index past the table leaves no code: the script ends without running.
  EXPECT_EQ(cmsRunSync(0x00120005u, 0), 0u);
  EXPECT_TRUE(logged("設定する関数のインデックス[5]が不正です"));
}

// ---- Untrusted indices -------------------------------------------------------------------

struct BadIndexCase {
  const char* name;
  Bytes code;
};

class BadIndex : public ScriptMachine, public testing::WithParamInterface<BadIndexCase> {};

TEST_P(BadIndex, EndsTheScriptWithALogLineAndTouchesNothing) {
  Bytes code = GetParam().code;
  append(code, push(0x55)).u8(1);  // would be the result if the script went on
  testing::internal::CaptureStdout();
  const uint32_t result = run(code, {7, 8});
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(result, 0x55u);
  EXPECT_THAT(out, HasSubstr("outside its table; the script ends"));
  const auto* globals = reinterpret_cast<const uint32_t*>(reinterpret_cast<uint8_t*>(image_) + 28);
  EXPECT_EQ(globals[0], 7u);
  EXPECT_EQ(globals[1], 8u);
}

BadIndexCase bad(const char* name, Bytes code) { return BadIndexCase{name, std::move(code)}; }

INSTANTIATE_TEST_SUITE_P(
    Cases, BadIndex,
    testing::Values(bad("GlobalRead", cat({push(2), Bytes().u8(19).u8(0x02)})),
                    bad("NegativeGlobal", cat({push(uint32_t(-1)), Bytes().u8(19).u8(0x02)})),
                    bad("FrameRead", cat({push(70), Bytes().u8(19).u8(0x42)})),
                    bad("GlobalWrite", cat({push(1000), push(9), Bytes().u8(31).u8(kInt).u8(0x02)})),
                    bad("CopyStructPastGlobals", cat({push(0), push(1), Bytes().u8(32).u8(0x02).u8(0x02).u16(2)})),
                    bad("CopyStructMoreThanTheStack", cat({push(0), Bytes().u8(32).u8(kInt).u8(0x02).u16(40)})),
                    bad("CallArgumentsPastTheStack", Bytes().u8(36).u8(0).u8(0).u16(60))),
    [](const testing::TestParamInfo<BadIndexCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptMachine, CopyStructCopiesCellsAndPushesThem) {
  // globals[0..1] = the two cells on the stack; the copies come back on the stack.
  Bytes code = push(0);  // destination index
  append(code, push(11));
  append(code, push(22));
  code.u8(32).u8(kInt).u8(0x02).u16(2);  // pushes 11, 22
  code.u8(1);
  EXPECT_EQ(run(code, {0, 0}), 22u);
  const auto* globals = reinterpret_cast<const uint32_t*>(reinterpret_cast<uint8_t*>(image_) + 28);
  EXPECT_EQ(globals[0], 11u);
  EXPECT_EQ(globals[1], 22u);
}

// ---- printf ----------------------------------------------------------------------------------

// An argument of printf: a number, or a text kept in the image behind the code.
struct Arg {
  uint32_t value;
  std::string text;
  bool isText;
};
Arg number(uint32_t v) { return Arg{v, {}, false}; }
Arg text(std::string t) { return Arg{0, std::move(t), true}; }

// One function (at offset 28: no globals) that pushes its arguments and calls printf;
// each text's push holds its offset, which the image's relocation makes its address.
Image printf_image(const std::vector<Arg>& args) {
  constexpr uint32_t kCodeAt = 24 + 4;
  const uint32_t codeBytes = 6 * uint32_t(args.size()) + 5 + 1;
  Bytes code;
  Bytes texts;
  Image image;
  for (const Arg& a : args) {
    if (a.isText) {
      image.relocs.push_back(kCodeAt + uint32_t(code.size()) + 2);
      append(code, push(kCodeAt + codeBytes + uint32_t(texts.size())));
      for (char c : a.text) texts.u8(uint8_t(c));
      texts.u8(0);
    } else {
      append(code, push(a.value));
    }
  }
  code.u8(35).u8(0).u8(0).u16(uint16_t(args.size())).u8(1);
  append(code, texts);
  image.functions = {code};
  return image;
}

TEST_F(ScriptMachine, PrintfWritesItsTextAsDataAndStaysInItsBuffer) {
  std::string argument = "100%d%n%s";
  argument.append(400, 'y');
  load(printf_image({text("[%5d|%x|%s]\\n"), number(42), number(255), text(argument)}));
  testing::internal::CaptureStdout();
  cmsRunSync(0x00120000u, 0);
  const std::string out = testing::internal::GetCapturedStdout();
  const size_t at = out.find("[KXlog] [   42|ff|100%d%n%syyy");
  ASSERT_NE(at, std::string::npos) << out;
  const size_t end = out.find('\n', at);
  // The expansion stops at its 255-character buffer (the log may shorten it further).
  const size_t length = end - (at + strlen("[KXlog] "));
  EXPECT_LE(length, 255u);
  EXPECT_GE(length, 200u);
}

TEST_F(ScriptMachine, PrintfLeavesOddConversionsAsTheyStand) {
  load(printf_image({text("a%*d b%-3d|"), number(7)}));
  testing::internal::CaptureStdout();
  cmsRunSync(0x00120000u, 0);
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("[KXlog] a%*d b7  |"));
}

// ---- Natives -------------------------------------------------------------------------------

uint32_t g_native_int = 0;
float g_native_float = 0;

uint32_t test_native(float f, uint32_t i) {
  g_native_float = f;
  g_native_int = i;
  return 0xABCD;
}

TEST_F(ScriptMachine, ANativeTakesItsTypedArgumentsAndItsResultLandsInTheResultCell) {
  const PcNativeThunk thunks[] = {PC_NATIVE_THUNK(test_native)};
  pc_cms_set_thunks(thunks, 1);
  Bytes natives;
  natives.u32(0).u32(0).u32(0);  // native 0: none
  natives.u32(addr32(reinterpret_cast<const void*>(&test_native))).u8(2).u8(1).u8(0).u8(0).u32(0);
  uint8_t* table = natives.place();
  cms_SetNativeTable(table, 2);
  setenv("VASK_TRACE_NATIVES", "1", 1);
  pc_kxvm_reset();  // the trace setting is read again
  ASSERT_EQ(cms_InitThreadPool(16), 0);
  cms_SetNativeTable(table, 2);

  Bytes code = push(0);  // the result cell
  append(code, push(1));
  append(code, push(bits(1.25f)));
  append(code, push(77));
  append(code, push(99));  // ignored: the types end before it
  code.u8(37).u8(0).u8(0).u16(4);
  code.u8(1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(run(code), 0xABCDu);
  const std::string out = testing::internal::GetCapturedStdout();
  unsetenv("VASK_TRACE_NATIVES");
  pc_cms_set_thunks(nullptr, 0);
  EXPECT_FLOAT_EQ(g_native_float, 1.25f);
  EXPECT_EQ(g_native_int, 77u);
  EXPECT_THAT(out, HasSubstr("[native] script 00120000 std 1 (1 int args: 4D 0 0 0; floats 1.25 0 0 0) -> ABCD"));
}

TEST_F(ScriptMachine, ANativeWithoutAFunctionAnswersZero) {
  Bytes natives;
  natives.u32(0).u32(0).u32(0);
  cms_SetNativeTable(natives.place(), 1);
  Bytes code = push(5);
  append(code, push(0));
  code.u8(37).u8(0).u8(0).u16(1).u8(1);
  EXPECT_EQ(run(code), 0u);
}

// ---- Images ----------------------------------------------------------------------------------

TEST_F(ScriptMachine, RegisteringTwiceRelocatesAndSwapsOnce) {
  Image image;
  image.globals = {0x01020304u, 0x10};  // global 1 is an offset to relocate
  image.functions = {Bytes().u8(1)};
  image.relocs = {24 + 4 + 4};
  const Bytes bytes = image.build();
  const uint32_t size = uint32_t(bytes.size());
  uint8_t* p = bytes.place();
  auto* script = reinterpret_cast<KXVMScript*>(p);
  ASSERT_EQ(cms_RegisterScriptSized(script, size), 0);
  uint32_t first;
  memcpy(&first, p + 28, 4);
  EXPECT_EQ(first, 0x01020304u);  // native order now
  uint32_t relocated;
  memcpy(&relocated, p + 32, 4);
  EXPECT_EQ(relocated, addr32(p) + 0x10);
  EXPECT_EQ(script->relocated, 1);
  // Registering the linked image again changes nothing (and cannot loop the chain).
  ASSERT_EQ(cms_RegisterScriptSized(script, size), 0);
  ASSERT_EQ(cms_UnregisterScript(script), 0);
  EXPECT_EQ(cms_UnregisterScript(script), -1);
  ASSERT_EQ(cms_RegisterScriptSized(script, size), 0);
  memcpy(&first, p + 28, 4);
  EXPECT_EQ(first, 0x01020304u);
  uint32_t again;
  memcpy(&again, p + 32, 4);
  EXPECT_EQ(again, addr32(p) + 0x10);
}

TEST_F(ScriptMachine, ARelocationOutsideTheImageRefusesTheImage) {
  Image image;
  image.globals = {0x11, 0x22};
  image.functions = {Bytes().u8(1)};
  image.relocs = {28, 0x4000};
  Bytes bytes = image.build();
  uint8_t* p = bytes.place();
  testing::internal::CaptureStdout();
  EXPECT_EQ(cms_RegisterScriptSized(reinterpret_cast<KXVMScript*>(p), uint32_t(bytes.size())), -1);
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              HasSubstr("a relocation names a word outside the image's data; not registered"));
  EXPECT_EQ(memcmp(p, bytes.data.data(), bytes.size()), 0);  // nothing changed
  EXPECT_EQ(cms_ScriptCreateThread(0x00120000u, 0, nullptr), nullptr);  // not linked
}

TEST_F(ScriptMachine, UnregisteringEndsTheImagesScripts) {
  Image image;
  image.functions = {Bytes().u8(1)};
  KXVMScript* script = load(image);
  KXVMCtx* ctx = cms_ScriptCreateThread(0x00120000u, 0, nullptr);
  ASSERT_NE(ctx, nullptr);
  ASSERT_EQ(cms_UnregisterScript(script), 0);
  EXPECT_EQ(ctx->status, KXVM_ENDING);
}

// ---- Damaged images ----------------------------------------------------------------------

// Header fields in the order they lie: id, funcCount, relocCount, relocated, relocOffset,
// globalsOffset; `next` stays 0.
Bytes header(uint16_t funcs, uint16_t relocs, uint32_t relocAt, uint32_t globalsAt) {
  return Bytes().u16(0x0012).u16(0).u16(funcs).u16(relocs).u16(0).u8(0).u8(0).u32(relocAt).u32(globalsAt).u32(0);
}

struct DamagedCase {
  const char* name;
  Bytes image;
  const char* line;
};

class DamagedImage : public ScriptMachine, public testing::WithParamInterface<DamagedCase> {};

// The image ends flush against a page that cannot be read: the check may read nothing past
// it, and refuses the image whole before a byte of it changes.
TEST_P(DamagedImage, IsRefusedWholeWithALine) {
  const DamagedCase& c = GetParam();
  fsys_test::GuardedBytes bytes(c.image.data);
  ASSERT_TRUE(bytes.ok());
  testing::internal::CaptureStdout();
  EXPECT_EQ(cms_RegisterScriptSized(reinterpret_cast<KXVMScript*>(bytes.data()), uint32_t(bytes.size())), -1);
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr(c.line));
  EXPECT_EQ(memcmp(bytes.data(), c.image.data.data(), bytes.size()), 0);
  EXPECT_EQ(cms_ScriptCreateThread(0x00120000u, 0, nullptr), nullptr);
}

DamagedCase damaged(const char* name, Bytes image, const char* line) {
  return DamagedCase{name, std::move(image), line};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedImage,
    testing::Values(
        damaged("ShorterThanAHeader", Bytes().u16(0x0012).u16(0).u16(1).u16(0).u16(0), "hold no image header"),
        damaged("FunctionTablePastTheImage", header(0x4000, 0, 0, 28).u32(28).u8(1),
                "its function table runs past the image"),
        // The lowest function is sound; the second lies past the end.
        damaged("FunctionPastTheImage", header(2, 0, 0, 32).u32(32).u32(0x100).u8(1),
                "a function lies outside the image"),
        damaged("GlobalsOverTheHeader", header(1, 0, 0, 4).u32(28).u8(1), "its globals overlap its header"),
        damaged("GlobalsNotAligned", header(1, 0, 0, 29).u32(33).u8(0).u32(5).u8(1), "its globals are not aligned"),
        // A relocated function offset would become an address, and the globals' end with it.
        damaged("RelocationOfTheFunctionTable", header(1, 1, 33, 28).u32(32).u32(5).u8(1).u32(24),
                "a relocation names a word outside the image's data"),
        damaged("RelocationOfTheHeader", header(1, 1, 33, 28).u32(32).u32(5).u8(1).u32(20),
                "a relocation names a word outside the image's data"),
        damaged("WordRelocatedTwice", header(1, 2, 33, 28).u32(32).u32(4).u8(1).u32(28).u32(28),
                "two relocations name the same bytes"),
        damaged("RelocationsSharingBytes", header(1, 2, 37, 28).u32(36).u32(0).u32(0).u8(1).u32(28).u32(30),
                "two relocations name the same bytes"),
        damaged("RelocationTablePastTheImage", header(1, 9, 33, 28).u32(32).u32(4).u8(1).u32(28),
                "its relocation table runs past the image"),
        damaged("RelocatedOffsetPastTheImage", header(1, 1, 33, 28).u32(32).u32(0x400).u8(1).u32(28),
                "a relocation's target lies outside the image")),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptMachine, AnImageTakesItsLengthFromTheHeapBlockHoldingIt) {
  // Its relocation names a word just past its block: inside what the header claims.
  Bytes image = header(1, 1, 33, 28).u32(32).u32(4).u8(1).u32(0x200);
  const uint8_t* outside = image.in_heap();
  testing::internal::CaptureStdout();
  EXPECT_EQ(cms_RegisterScript(reinterpret_cast<KXVMScript*>(const_cast<uint8_t*>(outside))), -1);
  // One in no block whose length anybody knows is refused too.
  EXPECT_EQ(cms_RegisterScript(reinterpret_cast<KXVMScript*>(header(1, 0, 0, 28).u32(28).u8(1).place())), -1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, HasSubstr("a relocation names a word outside the image's data; not registered"));
  EXPECT_THAT(out, HasSubstr("lies in no block whose length is known; not registered"));
  // A sound one in a block registers and runs.
  auto* sound = reinterpret_cast<KXVMScript*>(header(1, 0, 0, 28).u32(28).u8(1).in_heap());
  ASSERT_EQ(cms_RegisterScript(sound), 0);
  EXPECT_EQ(cmsRunSync(0x00120000u, 0), 0u);
  // A length past the block is cut to the block.
  cms_UnregisterScript(sound);
  ASSERT_EQ(cms_RegisterScriptSized(sound, 0x10000), 0);
  const KXVMCtx* ctx = cms_ScriptCreateThread(0x00120000u, 0, nullptr);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ctx->imageLength, 32u);
}

// ---- The machine stays inside its image ---------------------------------------------------

// `code` is function 0 at offset 28 of an image that ends flush against an unreadable page;
// it is given the image's address.
struct EscapeCase {
  const char* name;
  Bytes (*code)(uint32_t base, uint32_t length);
  uint32_t length;  // of the whole image
};

class Escape : public ScriptMachine, public testing::WithParamInterface<EscapeCase> {};

TEST_P(Escape, EndsTheScriptWithALine) {
  const EscapeCase& c = GetParam();
  fsys_test::GuardedBytes bytes(c.length);
  ASSERT_TRUE(bytes.ok());
  const uint32_t base = addr32(bytes.data());
  Bytes image = header(1, 0, 0, 28).u32(28);
  append(image, c.code(base, c.length));
  ASSERT_EQ(image.size(), c.length);
  memcpy(bytes.data(), image.data.data(), image.size());
  ASSERT_EQ(cms_RegisterScriptSized(reinterpret_cast<KXVMScript*>(bytes.data()), c.length), 0);
  testing::internal::CaptureStdout();
  cmsRunSync(0x00120000u, 0);
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("lies outside its image; the script ends"));
  // The machine is fine for the next script.
  Image next;
  next.id = 0x0013;
  next.functions = {cat({push(0x44), Bytes().u8(1)})};
  load(next);
  EXPECT_EQ(cmsRunSync(0x00130000u, 0), 0x44u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Escape,
    testing::Values(
        EscapeCase{"JumpPastTheEnd", [](uint32_t, uint32_t) { return Bytes().u8(6).u32(0x800); }, 33},
        EscapeCase{"JumpFalsePastTheEnd",
                   [](uint32_t, uint32_t) {
                     return cat({push(0), Bytes().u8(7).u32(0x800)});
                   },
                   39},
        // A return address of the script's own making, just past the image.
        EscapeCase{"ReturnPastTheEnd",
                   [](uint32_t base, uint32_t length) {
                     return cat({push(base + length + 8), push(0), push(0), Bytes().u8(5)});
                   },
                   47},
        EscapeCase{"OperandsCutByTheEnd", [](uint32_t, uint32_t) { return Bytes().u8(0).u8(8).u8(0); }, 31},
        EscapeCase{"FallingOffTheEnd", [](uint32_t, uint32_t) { return Bytes().u8(0); }, 29},
        EscapeCase{"PrintfTextPastTheEnd",
                   [](uint32_t base, uint32_t length) {
                     return cat({push(base + length + 8), Bytes().u8(35).u8(0).u8(0).u16(1).u8(1)});
                   },
                   40},
        // A text that starts in the image but has no end there.
        EscapeCase{
            "PrintfTextWithoutItsEnd",
            [](uint32_t base, uint32_t length) {
              return cat({push(base + length - 3), Bytes().u8(35).u8(0).u8(0).u16(1).u8(1).u8('a').u8('b').u8('c')});
            },
            43},
        EscapeCase{"PrintfArgumentTextPastTheEnd",
                   [](uint32_t base, uint32_t length) {
                     return cat({push(base + length - 3), push(base + length + 8),
                                 Bytes().u8(35).u8(0).u8(0).u16(2).u8(1).u8('%').u8('s').u8(0)});
                   },
                   49}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptMachine, PrintfTakesATextFromItsOwnStack) {
  // "hi" in a frame cell (cell 4: above the four the start pushed), then its address.
  Bytes code = push(0x00006968);
  append(code, push(4));
  code.u8(19).u8(0x62);  // the address of frame cell 4
  code.u8(35).u8(0).u8(0).u16(1).u8(1);
  testing::internal::CaptureStdout();
  run(code);
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("[KXlog] hi"));
}

// ---- Natives outside the table ----------------------------------------------------------

TEST_F(ScriptMachine, ANativeNumberPastTheTableEndsTheScript) {
  // Two rows flush against an unreadable page.
  fsys_test::GuardedBytes table(24);
  ASSERT_TRUE(table.ok());
  memset(table.data(), 0, 24);
  cms_SetNativeTable(table.data(), 2);
  for (uint32_t number : {2u, 0x10000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(number);
    Bytes code = push(0);
    append(code, push(number));
    code.u8(37).u8(0).u8(0).u16(1);
    append(code, push(0x55)).u8(1);
    testing::internal::CaptureStdout();
    EXPECT_NE(run(code), 0x55u);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("native number " + std::to_string(int32_t(number)) +
                                                                  " is outside its table; the script ends"));
    cms_UnregisterScript(image_);
  }
}

TEST_F(ScriptMachine, TheNativesTableTakesItsRowsFromTheGameData) {
  static uint8_t rows[3 * 12] = {};
  const PcDiscFillRow fill[] = {{PC_DISC_FILL_PLAIN, rows, 0x802E1CF0u, sizeof rows, 0, 0, nullptr, 0, 0, 0, 0}};
  pc_disc_fill_set_table(fill, 1);
  fn_800F75FC(rows);
  pc_disc_fill_set_table(nullptr, 0);
  EXPECT_EQ(g_kxvm.nativeRows, 3u);
  // A table nobody knows the length of calls nothing.
  testing::internal::CaptureStdout();
  fn_800F75FC(Bytes().u32(0).u32(0).u32(0).place());
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("no native is called"));
  EXPECT_EQ(g_kxvm.nativeRows, 0u);
}

// ---- Runaway loops -----------------------------------------------------------------------

// Counts global 0 up to 300, yielding a frame each round when asked to.
Bytes counting_loop(bool yield) {
  constexpr uint32_t kStart = 24 + 4 + 4;  // one function, one global
  Bytes code = push(0);
  code.u8(19).u8(0x02);  // global 0
  append(code, push(300));
  code.u8(25).u8(kInt).u8(kInt);
  code.u8(7);
  const size_t patch = code.size();
  code.u32(0);
  append(code, push(0));  // the destination index
  append(code, push(0));
  code.u8(19).u8(0x02);
  append(code, push(1));
  code.u8(23).u8(kInt).u8(kInt);
  code.u8(31).u8(kInt).u8(0x02).u8(3).u8(0).u16(1);
  if (yield) append(code, push(1)).u8(36).u8(0).u8(0).u16(1);
  code.u8(6).u32(kStart);
  code.put32(patch, kStart + uint32_t(code.size()));
  code.u8(1);
  return code;
}

TEST_F(ScriptMachine, ALoopThatNeverWaitsEndsAtTheRunLimitAndAWaitStartsTheCountAgain) {
  pc_kxvm_set_run_limit(20);
  for (bool yield : {true, false}) {
    SCOPED_TRACE(yield ? "waits" : "never waits");
    testing::internal::CaptureStdout();
    run(counting_loop(yield), {0});
    const std::string out = testing::internal::GetCapturedStdout();
    const auto* globals = reinterpret_cast<const uint32_t*>(reinterpret_cast<uint8_t*>(image_) + 28);
    if (yield) {
      EXPECT_EQ(globals[0], 300u);
      EXPECT_THAT(out, testing::Not(HasSubstr("without waiting")));
    } else {
      EXPECT_LT(globals[0], 300u);
      EXPECT_THAT(out, HasSubstr("jumped 20 times without waiting; the script ends"));
    }
    cms_UnregisterScript(image_);
  }
}

// ---- Yield on a KX thread ---------------------------------------------------------------------

uint32_t g_done_result = 0;
int g_done_calls = 0;
void on_done(KXVMCtx*, u32 result) {
  g_done_result = result;
  ++g_done_calls;
}

class ScriptThreads : public ScriptMachine {
 protected:
  void SetUp() override {
    ScriptMachine::SetUp();
    ASSERT_EQ(KXthread(20), 1);
    g_done_calls = 0;
  }
};

TEST_F(ScriptThreads, AThreeFrameYieldAtFrameStepTwoResumesAfterTwoFrames) {
  g_kxtest_frame_step = 2;
  Bytes code = push(3);
  code.u8(36).u8(0).u8(0).u16(1);
  append(code, push(0x77)).u8(1);
  Image image;
  image.functions = {code};
  load(image);
  const u16 key = _vmThreadCreate(10, 0x00120000u, 0x4000, 1, on_done, 0);
  ASSERT_NE(key, 0);
  KXthreadExecuteAll();  // runs up to the first yield
  EXPECT_EQ(fn_800F7068(key, 0), 1);
  KXthreadExecuteAll();  // one frame counted (2 of 3)
  EXPECT_EQ(fn_800F7068(key, 0), 1);
  EXPECT_EQ(g_done_calls, 0);
  KXthreadExecuteAll();  // 4 of 3: the script goes on and ends
  EXPECT_EQ(fn_800F7068(key, 0), 0);
  EXPECT_EQ(g_done_calls, 1);
  EXPECT_EQ(g_done_result, 0x77u);
}

// An image unregistered while its script waits the wait's last frame: the script ends
// there and runs nothing more of the image.
TEST_F(ScriptThreads, AScriptWhoseImageGoesDuringItsLastWaitingFrameEnds) {
  Bytes code = push(1);
  code.u8(36).u8(0).u8(0).u16(1);
  append(code, push(0));
  append(code, push(99));
  code.u8(31).u8(kInt).u8(0x02).u8(1);  // global 0 = 99
  Image image;
  image.globals = {7};
  image.functions = {code};
  KXVMScript* script = load(image);
  const u16 key = _vmThreadCreate(10, 0x00120000u, 0x4000, 1, on_done, 0);
  ASSERT_NE(key, 0);
  KXthreadExecuteAll();  // up to the wait
  ASSERT_EQ(cms_UnregisterScript(script), 0);
  KXthreadExecuteAll();  // the wait's one frame is counted
  EXPECT_EQ(fn_800F7068(key, 0), 0);
  EXPECT_EQ(g_done_calls, 1);
  const auto* globals = reinterpret_cast<const uint32_t*>(reinterpret_cast<uint8_t*>(script) + 28);
  EXPECT_EQ(globals[0], 7u) << "the script ran on after its image was unregistered";
}

TEST_F(ScriptThreads, AStopRequestEndsAWaitingScript) {
  Bytes code = push(100);
  code.u8(36).u8(0).u8(0).u16(1).u8(1);
  Image image;
  image.functions = {code};
  load(image);
  const u16 key = _vmThreadCreate(10, 0x00120000u, 0x4000, 1, on_done, 0);
  ASSERT_NE(key, 0);
  KXthreadExecuteAll();
  ASSERT_NE(fn_800F7108(key), nullptr);
  floorTerminateScriptThreads(key);
  EXPECT_EQ(fn_800F7108(key), nullptr);
  KXthreadExecuteAll();
  // The stopped context is free for the next script.
  EXPECT_NE(cms_ScriptCreateThread(0x00120000u, 0, nullptr), nullptr);
}

// An image whose address the game can't hold in 32 bits stops the program as it joins the
// chain, with the source the game names for that check.
TEST_F(ScriptMachine, AnImagePastFourGigabytesStopsTheProgramAsItRegisters) {
  // The check comes before a byte of the image is read, so no memory stands behind it.
  auto* high = reinterpret_cast<KXVMScript*>(uintptr_t{1} << 36);
  EXPECT_DEATH(cms_RegisterScriptSized(high, 256), "does not fit in 32 bits at src/game/input/input_exact_800F76E4:");
}

}  // namespace
}  // namespace kx_vm_test
