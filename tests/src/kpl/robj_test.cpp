// Reference objects and expression byte code: the stack machine's examples, its defined
// integer results where a processor would trap, its stops; limits, the aim constraint,
// byte-code expressions driving a joint's track, and the argument-buffer stop.
#include <gtest/gtest.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#include "kpl/jobj.h"
#include "kpl/robj.h"
#include "kpl_scene_env.h"

namespace {

using kpltest::Archive;
using kpltest::Bytes;

constexpr u32 kActive = 0x80000000u;

// Op-code helpers: a push of 32-bit bits, the float and the integer forms.
void push_bits(Bytes& b, uint32_t v) {
  // The operand follows its op code most significant byte first, so 3 becomes 6, 0, 0, 0, 3. The
  // loop counter has to be signed, because the loop ends when it passes below zero.
  b.push_back(6);
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}
void push_f(Bytes& b, float f) { push_bits(b, kpltest::float_bits(f)); }
void push_i(Bytes& b, int32_t i) { push_bits(b, uint32_t(i)); }

// Every other fixture here derives from this one, so each test starts with its set-up, and the
// reference object tests can build code with the same helpers.
class KplByteCode : public testing::Test {
 protected:
  void SetUp() override {
    kpltest::init_library();
    kpltest::reset_archives();
  }
  // Runs code placed in a parsed archive (byte code is only read inside one).
  f32 run(const Bytes& code, std::vector<f32> args = {}) {
    Archive a;
    const uint32_t at = a.bytes(code);
    uint8_t* data = kpltest::parse(a);
    // NAN compares unequal to everything, and its bits match no integer expected here, so a failed
    // parse fails the calling test instead of passing unnoticed.
    if (data == nullptr) return NAN;
    return KPL_ByteCodeEval(data + at, args.data(), s32(args.size()));
  }
  s32 run_i(const Bytes& code) {
    // The evaluator returns the top of the stack as a float even when the code left an integer
    // there. The bits are copied because a cast would convert the value: the bits of 7 read as a
    // float are a tiny denormal, which would cast to 0.
    const f32 f = run(code);
    s32 i;
    memcpy(&i, &f, 4);
    return i;
  }
};

TEST_F(KplByteCode, IntegerAddGivesTheBitsOfSeven) {
  Bytes b;
  push_i(b, 3);
  push_i(b, 4);
  b.push_back(0x1C);
  b.push_back(1);
  EXPECT_EQ(run_i(b), 7);
}

TEST_F(KplByteCode, TheDeeperValueIsTheLeftOperand) {
  Bytes b;
  push_f(b, 1.0f);
  push_f(b, 2.0f);
  // 1 lies below 2, so the result is 1 - 2 = -1; with the operands swapped it would be +1.
  b.push_back(0x18);
  b.push_back(1);
  EXPECT_EQ(run(b), -1.0f);
}

TEST_F(KplByteCode, ConditionalSkipOnlyWhenThePoppedValueIsNotZero) {
  // 10, cond, "skip 2 if cond", "pop 1", 20, then the value one below the top: 10 when
  // the pop was skipped; with the pop done there is nothing below 20.
  for (int32_t cond : {0, 1}) {
    Bytes b;
    push_i(b, 10);
    push_i(b, cond);
    // The skip count is a two-byte operand, and 2 is exactly the length of the pop (5, 1) after
    // it. With cond 1 the stack ends as 10, 20 and depth 1 finds 10; with cond 0 the pop removes
    // 10 and depth 1 finds nothing.
    b.insert(b.end(), {3, 0, 2, 5, 1});
    push_i(b, 20);
    b.insert(b.end(), {0x3C, 1, 1});
    if (cond == 0) {
      EXPECT_DEATH(run(b), "specified stack doesn't exist \\(1\\)");
    } else {
      EXPECT_EQ(run_i(b), 10);
    }
  }
}

TEST_F(KplByteCode, DuplicateTheTopAndArguments) {
  Bytes b;
  // The two arguments differ so that a wrong index shows: args[1] gives 3 x 3 = 9, while args[0]
  // would give 1.
  b.insert(b.end(), {2, 0, 1});  // args[1]
  b.insert(b.end(), {0x3C, 0});
  b.push_back(0x19);  // x * x
  b.push_back(1);
  EXPECT_EQ(run(b, {1.0f, 3.0f}), 9.0f);
}

// One row of the integer table. The test pushes a first, so a is the left operand: the result is a
// op b.
struct IntCase {
  const char* name;
  int32_t a, b;
  uint8_t op;
  int32_t expected;
};

class KplByteCodeInt : public KplByteCode, public testing::WithParamInterface<IntCase> {};

TEST_P(KplByteCodeInt, HasADefinedResult) {
  Bytes b;
  push_i(b, GetParam().a);
  push_i(b, GetParam().b);
  b.push_back(GetParam().op);
  b.push_back(1);
  EXPECT_EQ(run_i(b), GetParam().expected);
}

// Division truncates toward zero and the remainder takes the dividend's sign: -7 gives -3 and -1,
// and -3 x 2 - 1 = -7. INT_MIN / -1 would be 2147483648, one more than fits, and stays INT_MIN.
// 0x10000 squared is 2^32, whose low 32 bits are 0. -1 < 0 holds only in a signed comparison.
const IntCase kIntCases[] = {
    {"Divide", -7, 2, 31, -3},
    {"DivideByZero", 5, 0, 31, 0},
    {"MinByMinusOne", INT_MIN, -1, 31, INT_MIN},
    {"Modulo", -7, 2, 32, -1},
    {"ModuloByZero", 5, 0, 32, 0},
    {"MinModuloMinusOne", INT_MIN, -1, 32, 0},
    {"AddWraps", INT_MAX, 1, 28, INT_MIN},
    {"MultiplyWraps", 0x10000, 0x10000, 30, 0},
    {"LessThan", -1, 0, 41, 1},
    {"MinimumKeepsA", 4, 4, 36, 4},
};
// The name becomes part of the test's name, so googletest needs it to be unique in the table and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Each, KplByteCodeInt, testing::ValuesIn(kIntCases),
                         [](const testing::TestParamInfo<IntCase>& i) { return std::string(i.param.name); });

TEST_F(KplByteCode, FloatToIntegerSaturates) {
  // 1e10 is beyond INT_MAX (2147483647), so it stops at the nearest end of the range, and NaN
  // gives the lower end. -2.75 becomes -2, which tells truncation from rounding down (-3).
  const std::pair<float, int32_t> cases[] = {{1e10f, INT_MAX}, {-1e10f, INT_MIN}, {NAN, INT_MIN}, {-2.75f, -2}};
  for (const auto& [in, out] : cases) {
    Bytes b;
    push_f(b, in);
    b.insert(b.end(), {7, 1});
    EXPECT_EQ(run_i(b), out) << in;
  }
}

TEST_F(KplByteCode, CodeRunningOffItsArchiveEndsWithZero) {
  Bytes b;
  push_i(b, 3);
  b.push_back(6);  // a push whose operand the archive does not hold
  Archive a;
  a.bytes(b);
  uint8_t* data = kpltest::parse(a);
  ASSERT_NE(data, nullptr);
  // The data block ends right after the code (the writer pads to 4 bytes).
  const size_t end = a.data().size();
  // The six code bytes are padded to eight, so this is where the code starts. Its last op code is
  // at code[5] and needs four operand bytes, but only code[6] and code[7] are left in the block.
  // The expected result is 0, not the 3 already pushed.
  uint8_t* code = data + end - 8;
  memcpy(code, b.data(), b.size());
  code[6] = 4;  // a skip of 4 past the end
  code[7] = 0;
  EXPECT_EQ(KPL_ByteCodeEval(code, nullptr, 0), 0.0f);
}

// The message is a regular expression, which is why the brackets in the table are escaped.
struct StopCase {
  const char* name;
  Bytes code;
  const char* message;
};

class KplByteCodeDeathTest : public KplByteCode, public testing::WithParamInterface<StopCase> {};

TEST_P(KplByteCodeDeathTest, StopsWithItsMessage) {
  // EXPECT_DEATH runs the statement in a child process and matches only what the child writes to
  // stderr. Inside it stdout is therefore sent to stderr and made unbuffered, so that text printed
  // just before the stop is not lost. The later death tests do the same.
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        run(GetParam().code);
      },
      GetParam().message);
}

// Each row breaks one rule: depth 5 with three values pushed, a two-operand op code with one
// value, an end with none. run passes no arguments, so even index 0 is past the count in the last
// row.
const StopCase kStops[] = {
    {"DuplicateBelowTheBottom",
     {6, 0, 0, 0, 1, 6, 0, 0, 0, 2, 6, 0, 0, 0, 3, 0x3C, 5, 1},
     "specified stack doesn't exist \\(5\\)"},
    {"NotYetImplemented", {0xFF, 0}, "not yet implemented."},
    {"UnexpectedOpcode", {0x3D, 1}, "unexpected opcode 0x3d."},
    {"BinaryOnOneValue", {6, 0, 0, 0, 1, 0x17, 1}, "assertion \"stack->next\" failed"},
    {"EndOnAnEmptyStack", {1}, "assertion \"stack\" failed"},
    {"ArgumentPastTheCount", {2, 0, 0, 1}, "assertion \"operand < nb_args\" failed"},
};
INSTANTIATE_TEST_SUITE_P(Each, KplByteCodeDeathTest, testing::ValuesIn(kStops),
                         [](const testing::TestParamInfo<StopCase>& i) { return std::string(i.param.name); });

// ---- Reference objects on joints ---------------------------------------------------------

class KplRObj : public KplByteCode {
 protected:
  // Runs after a failed ASSERT too, so tests can return early without releasing the joints they
  // loaded.
  void TearDown() override {
    for (KPL_JObj* root : roots_) KPL_JObjUnref(root);
  }
  KPL_JObj* load(const Archive& a, uint32_t root) {
    // data_ follows the latest archive. A test that loads several in a loop must look its joints
    // up before the next load.
    data_ = kpltest::parse(a);
    if (data_ == nullptr) return nullptr;
    KPL_JObj* j = KPL_JObjLoadJoint(reinterpret_cast<const KPL_Joint*>(data_ + root));
    roots_.push_back(j);
    return j;
  }
  KPL_JObj* joint(uint32_t desc) const {
    // The loaded joint is found by the address of its description, cut to 32 bits, so this works
    // only after load and only with offsets into the archive in data_.
    return static_cast<KPL_JObj*>(KPL_IDGetDataFromTable(nullptr, u32(uintptr_t(data_ + desc)), nullptr));
  }
  uint8_t* data_ = nullptr;
  std::vector<KPL_JObj*> roots_;
};

TEST_F(KplRObj, LimitsClampRotationAndTheirOwnTranslationAxis) {
  Archive a;
  // Limits form a list: this one is written first because the next one takes its offset as its
  // successor.
  const uint32_t lim_z = kpltest::robj_limit(a, 0, REFTYPE_LIMIT | 12, 5.0f);  // inactive: still applies
  const uint32_t lim_x = kpltest::robj_limit(a, lim_z, kActive | REFTYPE_LIMIT | 2, 90.0f);
  kpltest::Joint j;
  // 2 radians is about 114.6 degrees, above the 90 degree limit. Both translations start at 8, but
  // only z has a limit of 5, so y must keep its 8.
  j.rotation[0] = 2.0f;
  j.position[1] = 8.0f;
  j.position[2] = 8.0f;
  j.robj = lim_x;
  KPL_JObj* root = load(a, kpltest::joint(a, j));
  ASSERT_NE(root, nullptr);
  KPL_JObjSetupMatrix(root);
  EXPECT_FLOAT_EQ(root->rotate.x, 90.0f * 0.017453292f);
  EXPECT_EQ(root->translate.y, 8.0f);
  EXPECT_EQ(root->translate.z, 5.0f);
  // The matrix must hold the clamped value as well, so the limits have to be applied before it is
  // built.
  EXPECT_FLOAT_EQ(root->mtx[2][3], 5.0f);
}

TEST_F(KplRObj, AimConstraintTurnsTheXAxisToItsTarget) {
  struct Case {
    float target[3];
    Vec x, y, z;
  };
  // A target exactly one unit above: the up direction gives way to (0, 0, 1).
  const Case cases[] = {{{0, 0, -2}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, {{0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}}};
  for (const Case& c : cases) {
    Archive a;
    kpltest::Joint t;
    for (int i = 0; i < 3; ++i) t.position[i] = c.target[i];
    // The target is written before the aiming joint, which needs its offset twice: for the
    // constraint and as its sibling, so that both load in one tree.
    const uint32_t td = kpltest::joint(a, t);
    kpltest::Joint j;
    j.next = td;
    j.robj = kpltest::robj_joint(a, 0, kActive | REFTYPE_JOBJ | ROBJ_AIM, td);
    const uint32_t jd = kpltest::joint(a, j);
    kpltest::Joint r;
    r.child = jd;
    load(a, kpltest::joint(a, r));
    KPL_JObj* aimed = joint(jd);
    ASSERT_NE(aimed, nullptr);
    KPL_JObjSetupMatrix(aimed);
    const Vec* want[3] = {&c.x, &c.y, &c.z};
    for (int col = 0; col < 3; ++col) {
      // The columns of the matrix are the joint's axes. For the target (0, 0, -2), x is the unit
      // vector (0, 0, -1), y stays (0, 1, 0) and z is their cross product (1, 0, 0).
      EXPECT_NEAR(aimed->mtx[0][col], want[col]->x, 1e-5f) << col;
      EXPECT_NEAR(aimed->mtx[1][col], want[col]->y, 1e-5f) << col;
      EXPECT_NEAR(aimed->mtx[2][col], want[col]->z, 1e-5f) << col;
    }
  }
}

// A byte-code expression on joint B driving `track` from the listed (mask, joint) arguments.
uint32_t bytecode_expr(Archive& a, uint32_t next, uint32_t track, const Bytes& code,
                       const std::vector<std::pair<uint32_t, uint32_t>>& args) {
  // The track number shares the flags word with the active bit and the kind; 5 drives translation
  // x in the tests below.
  return kpltest::robj_bytecode(a, next, kActive | REFTYPE_BYTECODE | track, code, args);
}

TEST_F(KplRObj, ByteCodeExpressionDrivesATrackFromAnotherJoint) {
  Archive a;
  kpltest::Joint src;
  src.position[1] = 3.0f;
  src.rotation[2] = float(M_PI / 2);
  const uint32_t sd = kpltest::joint(a, src);
  Bytes code{2, 0, 0};  // translation y of the source
  push_f(code, 2.0f);
  code.push_back(25);
  code.insert(code.end(), {2, 0, 1});  // its rotation z, in degrees
  code.push_back(23);
  code.push_back(1);
  kpltest::Joint dst;
  dst.next = sd;
  // Bit 2 of the mask fills args[0] with 90 and bit 5 fills args[1] with 3. The code computes
  // args[0] x 2 + args[1] = 183; values gathered in the opposite order would give 96.
  dst.robj = bytecode_expr(a, 0, 5, code, {{0x20 | 0x4, sd}});
  const uint32_t dd = kpltest::joint(a, dst);
  kpltest::Joint r;
  r.child = dd;
  load(a, kpltest::joint(a, r));
  KPL_JObj* driven = joint(dd);
  ASSERT_NE(driven, nullptr);
  KPL_JObjSetupMatrix(driven);
  // Mask bits give values from bit 0 up: rotation z (bit 2) first, then translation y.
  EXPECT_NEAR(driven->translate.x, 90.0f * 2.0f + 3.0f, 1e-3f);
  EXPECT_NEAR(driven->mtx[0][3], 183.0f, 1e-3f);
}

TEST_F(KplRObj, ADescriptionsNativeExpressionIsNeverCalled) {
  Archive a;
  const uint32_t r = a.reserve(12);
  a.u32(r + 4, kActive | REFTYPE_EXP | 5);
  a.u32(r + 8, 0x12345678u);  // what would be a function's address on the console
  kpltest::Joint j;
  j.position[0] = 4.0f;
  j.robj = r;
  KPL_JObj* root = load(a, kpltest::joint(a, j));
  ASSERT_NE(root, nullptr);
  ASSERT_NE(root->robj, nullptr);
  EXPECT_EQ(root->robj->u.exp.expr.func, &dummy_func);
  KPL_JObjSetupMatrix(root);
  // The joint started at x 4. Reading 0 shows that the expression was still evaluated, through
  // dummy_func, and written to its track; a skipped one would have left 4.
  EXPECT_EQ(root->translate.x, 0.0f);
}

TEST_F(KplRObj, TooManyArgumentsForTheBufferStop) {
  Archive a;
  kpltest::Joint src;
  const uint32_t sd = kpltest::joint(a, src);
  kpltest::Joint dst;
  dst.next = sd;
  // The masks ask for 3 x 32 + 5 = 101 values, one more than the buffer holds. The code only
  // pushes 0 and reads no argument, so it is the gathering that stops, not the evaluation.
  dst.robj = bytecode_expr(a, 0, 5, {6, 0, 0, 0, 0, 1},
                           {{0xFFFFFFFFu, sd}, {0xFFFFFFFFu, sd}, {0xFFFFFFFFu, sd}, {0x1Fu, sd}});
  const uint32_t dd = kpltest::joint(a, dst);
  kpltest::Joint r;
  r.child = dd;
  load(a, kpltest::joint(a, r));
  KPL_JObj* driven = joint(dd);
  ASSERT_NE(driven, nullptr);
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_JObjSetupMatrix(driven);
      },
      "Number of argment of expression exceeds the argument buffer\nsize. \\(requested num of arg 101, allocated "
      "100\\)");
}

TEST_F(KplRObj, ConstraintOnANonJointStops) {
  KPL_RObj* r = KPL_RObjAlloc();
  static KPL_Obj not_a_joint = {{&kplObj}, 0, 0};
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_RObjSetConstraintObj(r, &not_a_joint);
      },
      "constraint only support jobj target.");
  // The stop happened in the child process, so the object still exists here and must be freed.
  KPL_RObjFree(r);
}

TEST_F(KplRObj, UnknownKindStops) {
  Archive a;
  const uint32_t r = kpltest::robj_limit(a, 0, kActive | 0x50000000u, 0.0f);
  kpltest::Joint j;
  j.robj = r;
  const uint32_t jd = kpltest::joint(a, j);
  // The load helper is not used because loading is what stops: the archive is parsed here, and
  // only the load runs in the child process.
  uint8_t* data = kpltest::parse(a);
  ASSERT_NE(data, nullptr);
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_JObjLoadJoint(reinterpret_cast<const KPL_Joint*>(data + jd));
      },
      "unexpected type of robj.");
}

TEST_F(KplRObj, OperationsOnANullReferenceObjectDoNothing) {
  Archive a;
  kpltest::Joint j;
  KPL_JObj* root = load(a, kpltest::joint(a, j));
  ASSERT_NE(root, nullptr);
  // Taken before the calls, so that a reference wrongly added to root by the null constraint call
  // would show as a changed count.
  const u16 refs = root->object.ref_count_individual;
  KPL_RObjSetConstraintObj(nullptr, root);
  KPL_RObjSetFlags(nullptr, kActive);
  KPL_RObjAnim(nullptr);
  KPL_RObjReqAnimByFlags(nullptr, 0.0f, 255);
  KPL_RObjRemoveAnimByFlags(nullptr, 255);
  KPL_RObjAddAnim(nullptr, nullptr);
  KPL_RObjResolveRefs(nullptr, nullptr);
  KPL_RObjRemove(nullptr);
  KPL_RObjUpdateAll(nullptr, root, nullptr);
  EXPECT_EQ(root->object.ref_count_individual, refs);
  EXPECT_EQ(KPL_RObjGetByType(nullptr, REFTYPE_JOBJ, 0), nullptr);
}

TEST_F(KplRObj, TheArgumentBufferIsTheCallersAndNeedsASize) {
  // Static because the library goes on using the caller's buffer after the call that sets it.
  static f32 two[2];
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_RObjSetArgBuffer(two, 0);
      },
      "assertion \"\\(ptr && nitems\\) \\|\\| !ptr\" failed");
  // A caller's buffer of two floats replaces the default one: three arguments no longer fit.
  Archive a;
  kpltest::Joint src;
  const uint32_t sd = kpltest::joint(a, src);
  kpltest::Joint dst;
  dst.next = sd;
  // Mask 0x70 has three bits set and so asks for three values, one more than the buffer of two.
  dst.robj = bytecode_expr(a, 0, 5, {2, 0, 2, 1}, {{0x70u, sd}});
  const uint32_t dd = kpltest::joint(a, dst);
  kpltest::Joint r;
  r.child = dd;
  load(a, kpltest::joint(a, r));
  KPL_JObj* driven = joint(dd);
  ASSERT_NE(driven, nullptr);
  KPL_RObjSetArgBuffer(two, 2);
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_JObjSetupMatrix(driven);
      },
      "\\(requested num of arg 3, allocated 2\\)");
  // The small buffer was set in the test's own process and would stay in use for later tests. A
  // null pointer passes the assertion above even with a size of 0.
  KPL_RObjSetArgBuffer(nullptr, 0);
}

TEST_F(KplRObj, AConstraintWithoutItsJointStopsInTheJointHeader) {
  for (u32 subtype : {u32(ROBJ_POSITION), u32(ROBJ_ORIENTATION)}) {
    Archive a;
    kpltest::Joint j;
    KPL_JObj* root = load(a, kpltest::joint(a, j));
    ASSERT_NE(root, nullptr);
    KPL_RObj* r = KPL_RObjAlloc();
    // The kind and subtype are set by hand with no target given, a state that the descriptions in
    // the other tests do not produce.
    r->flags = kActive | REFTYPE_JOBJ | subtype;
    KPL_JObjPrependRObj(root, r);
    // The expected text stops partway through the header's path, so the match does not depend on
    // the line number of the assertion.
    EXPECT_DEATH(
        {
          dup2(2, 1);
          setvbuf(stdout, nullptr, _IONBF, 0);
          KPL_JObjSetupMatrix(root);
        },
        "assertion \"jobj\" failed \\(include/syspelorin/baselib/jobj")
        << subtype;
  }
}

}  // namespace
