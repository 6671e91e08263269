// The bridge from the script machine's "callStandard" to the game's standard natives:
// a table of thunks sorted by native address, each calling its native with the integer
// and float arguments the machine laid out, and a generic call for natives without one.
#pragma once

#include <stdint.h>

#include "pc_rel_link.h"
#include "vask/bridge/startup.h"

#ifdef __cplusplus
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Takes the native's arguments from the integer and float arrays (8 slots each).
typedef uint32_t (*PcThunkFn)(const uint32_t* ints, const float* floats);

typedef struct PcNativeThunk {
  const void* native;
  PcThunkFn thunk;
} PcNativeThunk;

// One row per standard native in script-number order; the rows are the game's.
extern const PcNativeThunk pc_native_thunks[];
extern const unsigned pc_native_thunk_count;

// The argument block the script machine fills before each call (lbl_8047AC38 and the
// two after it) and cms_CallStdTrampoline are in vask/bridge/startup.h.

// Kinds of the generic call's arguments (2 = float, other non-zero = integer, 0 ends),
// for a developer chasing a native without a thunk; null normally.
extern const uint8_t* pc_cms_native_types;

void pc_cms_set_thunks(const PcNativeThunk* table, unsigned count);
uint32_t pc_cms_call_native(const void* native, const uint8_t* types, const uint32_t* ints, const float* floats);
int thunk_order(const void* a, const void* b);

#ifdef __cplusplus
}  // extern "C"

// Thunks made from the natives' own declarations: parameter k of kind float takes the
// next float slot, any other the next integer slot; a void native answers 0.
//   const PcNativeThunk rows[] = {PC_NATIVE_THUNK(fadeSet), ...};
namespace pc_cms {

template <typename... A>
constexpr std::array<unsigned, sizeof...(A)> slots_of() {
  std::array<unsigned, sizeof...(A)> slots{};
  unsigned ints = 0;
  unsigned floats = 0;
  unsigned k = 0;
  ((slots[k++] = std::is_floating_point_v<A> ? floats++ : ints++), ...);
  return slots;
}

template <typename T>
T argument(const uint32_t* ints, const float* floats, unsigned slot) {
  if constexpr (std::is_floating_point_v<T>) {
    return T(floats[slot]);
  } else if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<T>(uintptr_t(ints[slot]));
  } else {
    static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "a native takes numbers, pointers or floats");
    return static_cast<T>(ints[slot]);
  }
}

template <auto Fn>
struct Thunk;

template <typename R, typename... A, R (*Fn)(A...)>
struct Thunk<Fn> {
  static_assert((0 + ... + (std::is_floating_point_v<A> ? 1 : 0)) <= 8, "at most 8 float slots");
  static_assert((0 + ... + (std::is_floating_point_v<A> ? 0 : 1)) <= 8, "at most 8 integer slots");

  static uint32_t call(const uint32_t* ints, const float* floats) {
    return invoke(ints, floats, std::index_sequence_for<A...>{});
  }

 private:
  template <std::size_t... I>
  static uint32_t invoke(const uint32_t* ints, const float* floats, std::index_sequence<I...>) {
    [[maybe_unused]] constexpr std::array<unsigned, sizeof...(A)> slots = slots_of<A...>();
    if constexpr (std::is_void_v<R>) {
      Fn(argument<A>(ints, floats, slots[I])...);
      return 0;
    } else if constexpr (std::is_pointer_v<R>) {
      return pc_rel_word(reinterpret_cast<const void*>(Fn(argument<A>(ints, floats, slots[I])...)));
    } else {
      static_assert(std::is_integral_v<R> || std::is_enum_v<R>, "a native answers a 32-bit number or nothing");
      return static_cast<uint32_t>(Fn(argument<A>(ints, floats, slots[I])...));
    }
  }
};

}  // namespace pc_cms

#define PC_NATIVE_THUNK(fn) \
  PcNativeThunk { reinterpret_cast<const void*>(&fn), &pc_cms::Thunk<&fn>::call }

#endif  // __cplusplus
