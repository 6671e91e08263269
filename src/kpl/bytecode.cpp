// The expression byte code: a stack machine over 32-bit values (float or integer bits)
// read in place from an archive. Operands and jumps never read past the archive's data
// block (the evaluation ends there, reported once); integer arithmetic wraps and divides
// by zero to a defined result, as data may ask anything of it.
#include <math.h>
#include <stdio.h>

#include "kpl/mtx.h"
#include "kpl/robj.h"
#include "kpl_internal.h"
#include "pelorin/os_stubs.h"

namespace {

// Evaluates an expression by fetching one opcode byte at a time, with any operand following it,
// and working on a linked stack of untyped 32-bit words. The opcode decides whether a word is
// taken as a float or an integer. Opcode 1 ends the evaluation and returns the top word as a
// float. Code that runs past its block gives 0, while too few words on the stack, an argument
// index out of range or an unknown opcode ends in an assertion or a panic. Both ways of returning
// empty the stack first, since its nodes are allocated.
constexpr const char* kByteCodeFile = "src/kpl/bytecode";
constexpr const char kCodeFault[] = "byte code";
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

struct Machine {
  // The head of the list is the top of the stack. A word is stored in the node's data pointer
  // itself, so that pointer must never be followed.
  KPL_SList* stack = nullptr;

  void push(u32 v) { stack = KPL_SListPrepend(stack, reinterpret_cast<void*>(static_cast<uintptr_t>(v))); }
  u32 top() {
    KPL_ASSERT_LINE(kByteCodeFile, __LINE__, stack != nullptr, "stack");
    return static_cast<u32>(reinterpret_cast<uintptr_t>(stack->data));
  }
  void set_top(u32 v) {
    KPL_ASSERT_LINE(kByteCodeFile, __LINE__, stack != nullptr, "stack");
    stack->data = reinterpret_cast<void*>(static_cast<uintptr_t>(v));
  }
  u32 pop() {
    const u32 v = top();
    stack = KPL_SListRemove(stack);
    return v;
  }
  // b = the top (removed), a = the value below, which the result replaces.
  void binary(u32* a, u32* b) {
    // Needs two words and leaves one. The caller must finish with set_top and not push, or a would
    // remain under the result.
    KPL_ASSERT_LINE(kByteCodeFile, __LINE__, stack != nullptr, "stack");
    KPL_ASSERT_LINE(kByteCodeFile, __LINE__, stack->next != nullptr, "stack->next");
    *b = pop();
    *a = top();
  }
  void clear() {
    while (stack != nullptr) stack = KPL_SListRemove(stack);
  }
};

// Reinterprets the bits without converting: 0x3F800000 becomes 1.0f. Conversion between the two
// kinds of number is done by opcodes 7 and 8.
f32 as_f(u32 v) { return kpl::bits_float(v); }
u32 from_f(f32 f) { return kpl::float_bits(f); }
u32 from_d(double d) { return from_f(static_cast<f32>(d)); }
s32 as_i(u32 v) { return static_cast<s32>(v); }
u32 flag(bool b) { return b ? 1u : 0u; }

// Signed division and remainder with a result for every pair: x / 0 and x % 0 give 0,
// INT_MIN / -1 gives INT_MIN and INT_MIN % -1 gives 0.
s32 div_i(s32 a, s32 b) {
  if (b == 0) return 0;
  if (a == INT32_MIN && b == -1) return INT32_MIN;
  return a / b;
}
s32 mod_i(s32 a, s32 b) {
  // -1 is answered before the division because INT32_MIN % -1 overflows in C++; for every other a
  // the remainder is 0 anyway.
  if (b == 0 || b == -1) return 0;
  return a % b;
}

[[noreturn]] void stop(int line, const char* message) {
  OSReport("%s", message);
  KPL_Panic(kByteCodeFile, line, message);
}

}  // namespace

extern "C" f32 KPL_ByteCodeEval(const u8* code, f32* args, s32 nb_args) {
  if (code == nullptr) return 0.0f;
  // This is 0 when code lies in no registered block; the first need(1) then fails and the result
  // is 0.
  const u32 length = kpl::archive_extent(code);
  Machine m;
  u32 pc = 0;
  auto need = [&](u32 n) {
    // Added in 64 bits so that the sum cannot wrap. It has to be called before operand or a jump,
    // as neither checks for itself.
    if (u64(pc) + n > length) {
      kpl::fault(kCodeFault);
      return false;
    }
    return true;
  };
  auto operand = [&](u32 n) {
    u32 v = 0;
    // Most significant byte first: the bytes 0x01 0x2C give 1 * 256 + 44 = 300.
    for (u32 i = 0; i < n; ++i) v = (v << 8) | code[pc + i];
    pc += n;
    return v;
  };
  for (;;) {
    if (!need(1)) break;
    const u8 op = code[pc++];
    u32 a = 0;
    u32 b = 0;
    switch (op) {
      case 0: break;
      case 1: {
        // Read out before clear, which removes the node that holds it.
        const f32 result = as_f(m.top());
        m.clear();
        return result;
      }
      case 2: {
        // A break here would leave only the switch and carry on with the next opcode, so leaving
        // the loop from a case takes a goto.
        if (!need(2)) goto end;
        const u32 index = operand(2);
        // The index comes from two unsigned bytes, so only the upper end needs a test. Comparing
        // as s64 makes a negative nb_args refuse every index.
        KPL_ASSERT_LINE(kByteCodeFile, __LINE__, s64(index) < s64(nb_args), "operand < nb_args");
        m.push(from_f(args[index]));
        break;
      }
      case 3: {
        if (!need(2)) goto end;
        const u32 n = operand(2);
        // The condition is popped whether or not the jump is taken, and a nonzero word jumps. The
        // raw bits are tested, so the float -0.0 counts as nonzero.
        if (m.pop() != 0) {
          if (!need(n)) goto end;
          pc += n;
        }
        break;
      }
      case 4: {
        if (!need(2)) goto end;
        const u32 n = operand(2);
        if (!need(n)) goto end;
        // The distance counts from the byte after the operand: an opcode at 10 with a distance of
        // 5 continues at 18. Distances are unsigned, so pc only ever grows and every evaluation
        // ends.
        pc += n;
        break;
      }
      case 5: {
        if (!need(1)) goto end;
        // Dropping more words than the stack holds fails the assertion in top.
        for (u32 n = operand(1); n > 0; --n) (void)m.pop();
        break;
      }
      case 6:
        if (!need(4)) goto end;
        // The four bytes are pushed as they stand; whether they are a float or an integer is up to
        // the opcode that uses them.
        m.push(operand(4));
        break;
      case 7: m.set_top(static_cast<u32>(kpl::f2i(as_f(m.top())))); break;
      case 8: m.set_top(from_f(static_cast<f32>(as_i(m.top())))); break;
      case 9: m.set_top(from_f(-as_f(m.top()))); break;
      // Unsigned subtraction, so 0x80000000 gives itself back instead of overflowing.
      case 10: m.set_top(0u - m.top()); break;
      case 11: m.set_top(static_cast<u32>(KPL_Randi(2))); break;
      case 12: m.set_top(from_f(KPL_Randf())); break;
      // Angles on the stack are in degrees: opcodes 13 to 15 convert to radians before the call,
      // and 16 to 18 convert their result back.
      case 13: m.set_top(from_d(sin(double(as_f(m.top())) * kDegToRad))); break;
      case 14: m.set_top(from_d(cos(double(as_f(m.top())) * kDegToRad))); break;
      case 15: m.set_top(from_d(tan(double(as_f(m.top())) * kDegToRad))); break;
      case 16: m.set_top(from_d(asin(double(as_f(m.top()))) * kRadToDeg)); break;
      case 17: m.set_top(from_d(acos(double(as_f(m.top()))) * kRadToDeg)); break;
      case 18: m.set_top(from_d(atan(double(as_f(m.top()))) * kRadToDeg)); break;
      case 19: m.set_top(from_d(log(double(as_f(m.top()))))); break;
      case 20: m.set_top(from_d(exp(double(as_f(m.top()))))); break;
      case 21: m.set_top(from_f(fabsf(as_f(m.top())))); break;
      case 22: {
        const f32 v = as_f(m.top());
        // A negative value gives NaN here and never reaches KPL_Sqrtf.
        m.set_top(from_f(v < 0.0f ? NAN : KPL_Sqrtf(v)));
        break;
      }
      case 23:
        m.binary(&a, &b);
        m.set_top(from_f(as_f(a) + as_f(b)));
        break;
      case 24:
        m.binary(&a, &b);
        m.set_top(from_f(as_f(a) - as_f(b)));
        break;
      case 25:
        m.binary(&a, &b);
        m.set_top(from_f(as_f(a) * as_f(b)));
        break;
      case 26:
        m.binary(&a, &b);
        // A zero divisor is allowed for floats and gives an infinity or NaN, unlike the integer
        // division of opcode 31, which gives 0.
        m.set_top(from_f(as_f(a) / as_f(b)));
        break;
      case 27:
        m.binary(&a, &b);
        m.set_top(from_f(fmodf(as_f(a), as_f(b))));
        break;
      case 28:
        m.binary(&a, &b);
        // Opcodes 28 to 30 work on unsigned words, which wrap by definition and give the same bits
        // as two's complement arithmetic.
        m.set_top(a + b);
        break;
      case 29:
        m.binary(&a, &b);
        m.set_top(a - b);
        break;
      case 30:
        m.binary(&a, &b);
        m.set_top(a * b);
        break;
      case 31:
        m.binary(&a, &b);
        m.set_top(static_cast<u32>(div_i(as_i(a), as_i(b))));
        break;
      case 32:
        m.binary(&a, &b);
        m.set_top(static_cast<u32>(mod_i(as_i(a), as_i(b))));
        break;
      case 33:
        m.binary(&a, &b);
        m.set_top(from_f(powf(as_f(a), as_f(b))));
        break;
      case 34:
        m.binary(&a, &b);
        // a stays unless b is strictly smaller, so a tie or a NaN on either side keeps a. Opcode
        // 35 does the same for the larger value.
        m.set_top(as_f(b) < as_f(a) ? b : a);
        break;
      case 35:
        m.binary(&a, &b);
        m.set_top(as_f(b) > as_f(a) ? b : a);
        break;
      case 36:
        m.binary(&a, &b);
        m.set_top(as_i(b) < as_i(a) ? b : a);
        break;
      case 37:
        m.binary(&a, &b);
        m.set_top(as_i(b) > as_i(a) ? b : a);
        break;
      case 38: {
        m.binary(&a, &b);
        const f32 fa = as_f(a);
        const f32 fb = as_f(b);
        // A zero b is settled by the sign of a alone. When both are zero the result is 90, where
        // atan2(0, 0) would give 0.
        if (fb == 0.0f) {
          m.set_top(from_f(fa >= 0.0f ? 90.0f : -90.0f));
        } else {
          m.set_top(from_d(atan2(double(fa), double(fb)) * kRadToDeg));
        }
        break;
      }
      case 39: {
        m.binary(&a, &b);
        // The number of integers from a to b with both ends included: 3 and 7 give 5. It is
        // computed unsigned so that distant ends wrap and do not overflow.
        const s32 span = static_cast<s32>(b - a + 1u);
        m.set_top(a + static_cast<u32>(KPL_Randi(span)));
        break;
      }
      case 40: {
        const s32 v = as_i(m.top());
        // Negated as unsigned, so INT32_MIN keeps its bits, 0x80000000, and stays negative when
        // read as an integer.
        m.set_top(v < 0 ? 0u - static_cast<u32>(v) : static_cast<u32>(v));
        break;
      }
      case 41:
        m.binary(&a, &b);
        m.set_top(flag(as_i(a) < as_i(b)));
        break;
      case 42:
        m.binary(&a, &b);
        m.set_top(flag(as_i(a) > as_i(b)));
        break;
      case 43:
        m.binary(&a, &b);
        m.set_top(flag(as_i(a) <= as_i(b)));
        break;
      case 44:
        m.binary(&a, &b);
        m.set_top(flag(as_i(a) >= as_i(b)));
        break;
      case 45:
        m.binary(&a, &b);
        // Compares bits, so the floats 0.0 and -0.0 differ here, while opcode 55 compares as
        // floats and finds them equal.
        m.set_top(flag(a == b));
        break;
      case 46:
        m.binary(&a, &b);
        m.set_top(flag(a != b));
        break;
      case 47:
        m.binary(&a, &b);
        m.set_top(flag(a != 0 && b != 0));
        break;
      case 48:
        m.binary(&a, &b);
        m.set_top(flag(a != 0 || b != 0));
        break;
      case 49: m.set_top(flag(m.top() == 0)); break;
      case 50:
        m.binary(&a, &b);
        // Compares truth values, not bits: 5 and 2 are both true and give 0, whereas opcode 59
        // gives 7.
        m.set_top(flag((a != 0) != (b != 0)));
        break;
      case 51:
        m.binary(&a, &b);
        // If either side is NaN, opcodes 51 to 55 give 0 and opcode 56 gives 1.
        m.set_top(flag(as_f(a) < as_f(b)));
        break;
      case 52:
        m.binary(&a, &b);
        m.set_top(flag(as_f(a) > as_f(b)));
        break;
      case 53:
        m.binary(&a, &b);
        m.set_top(flag(as_f(a) <= as_f(b)));
        break;
      case 54:
        m.binary(&a, &b);
        m.set_top(flag(as_f(a) >= as_f(b)));
        break;
      case 55:
        m.binary(&a, &b);
        m.set_top(flag(as_f(a) == as_f(b)));
        break;
      case 56:
        m.binary(&a, &b);
        m.set_top(flag(as_f(a) != as_f(b)));
        break;
      case 57:
        m.binary(&a, &b);
        m.set_top(a & b);
        break;
      case 58:
        m.binary(&a, &b);
        m.set_top(a | b);
        break;
      case 59:
        m.binary(&a, &b);
        m.set_top(a ^ b);
        break;
      case 60: {
        if (!need(1)) goto end;
        const u32 n = operand(1);
        KPL_SList* node = m.stack;
        // Depth 0 is the top itself. With 3 on top of 8, n = 1 finds the 8 and pushes a copy above
        // the 3, leaving the original in place.
        for (u32 i = 0; i < n && node != nullptr; ++i) node = node->next;
        if (node == nullptr) {
          char text[64];
          snprintf(text, sizeof text, "specified stack doesn't exist (%d).\n", int(n));
          stop(__LINE__, text);
        }
        m.push(static_cast<u32>(reinterpret_cast<uintptr_t>(node->data)));
        break;
      }
      case 255: stop(__LINE__, "not yet implemented.\n");
      default: {
        char text[64];
        snprintf(text, sizeof text, "unexpected opcode 0x%x.\n", unsigned(op));
        stop(__LINE__, text);
      }
    }
  }
end:
  // need has already reported the fault by the time control gets here, so all that remains is to
  // give back the nodes and return 0.
  m.clear();
  return 0.0f;
}
