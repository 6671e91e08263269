/* What the game calls of the port's start-up services: the linking of its room modules
 * (OSLink, OSUnlink), the extent of its filled data, and the bridge from the script machine's "callStandard" to the game's
 * standard natives, with the argument block the machine fills before each call. The port
 * provides these (port/src/startup); the game provides the thunk table, made with
 * PC_NATIVE_THUNK from its natives' own declarations. */
#pragma once

#include <stdint.h>

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Links the module image of `size` bytes; `bss` is the area of `bss_size` bytes for its
 * zero-filled section (null when the caller gives none). Every offset and size the module
 * names is checked against these before anything is written; a module that does not fit
 * them is refused with a line. */
BOOL OSLink(void* module, uint32_t size, void* bss, uint32_t bss_size);
BOOL OSUnlink(void* module);

/* The argument block of a standard native call: the native, then its integer and float
 * arguments, each kind packed from slot 0 in argument order. */
extern const void* lbl_8047AC38;
extern uint32_t* lbl_8047AC40;
extern float* lbl_8047AC3C;

// Takes the native's arguments from the integer and float arrays (8 slots each).
typedef uint32_t (*PcThunkFn)(const uint32_t* ints, const float* floats);

typedef struct PcNativeThunk {
  const void* native;
  PcThunkFn thunk;
} PcNativeThunk;

/* One row per standard native in script-number order: the game's table, which the game
 * program's main installs with pc_cms_set_thunks. */
extern const PcNativeThunk pc_native_thunks[];
extern const unsigned pc_native_thunk_count;

/* Bytes from p to the end of the game-data object holding it: an object that start-up
 * filled from the main executable, or a region it copied into console memory; 0 when p
 * lies in none. The game finds some of its data only by address (the resource table's
 * entries, the natives table) and bounds its reads of it by this. */
uint32_t pc_data_extent(const void* p);

/* Ends a start-up that cannot go on (a table or resource the game needs next is not
 * there), saying what: a line, a box the player closes (none in an automated run or
 * before a window can show one), the clean-exit line, and the exit code below. No crash
 * report is made, and none is offered at the next start. */
enum { PC_STARTUP_STOP_CODE = 3 };
__attribute__((noreturn)) void pc_startup_stop(const char* what);

/* A native pointer as a 32-bit console field; ends the program when it does not fit. */
uint32_t pc_rel_word(const void* native);

/* Calls the native of the argument block through its thunk (or the generic call); its
 * 32-bit result. */
uint32_t cms_CallStdTrampoline(void);

#ifdef __cplusplus
} /* extern "C" */
#endif

#ifdef __cplusplus
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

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

// A native whose script result is always 0, although its function answers its C callers.
template <auto Fn>
struct NoResult {
  static uint32_t call(const uint32_t* ints, const float* floats) {
    (void)Thunk<Fn>::call(ints, floats);
    return 0;
  }
};

}  // namespace pc_cms

#define PC_NATIVE_THUNK(fn) \
  PcNativeThunk { reinterpret_cast<const void*>(&fn), &pc_cms::Thunk<&fn>::call }
#define PC_NATIVE_THUNK_NO_RESULT(fn) \
  PcNativeThunk { reinterpret_cast<const void*>(&fn), &pc_cms::NoResult<&fn>::call }

#endif  // __cplusplus
