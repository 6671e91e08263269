// The WGSL generator's own formatting. A shader is hundreds of small pieces, and a general
// formatter that parses each format afresh and makes a string of each piece took most of
// the generator's time; this one appends in place and knows only what the generator
// writes: "{}" the next argument, "{N}" argument N, "{:X}" the next in upper-case
// hexadecimal, "{{" and "}}" a brace; arguments are texts, characters and integers. A
// format it does not know ends the program, as the generator's other faults do.
#pragma once

#include <concepts>
#include <cstring>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace doredo::gx::shader_text {

// Memory for one shader's texts. A shader makes a few hundred short texts and drops them
// all when it is done, so they are taken in order from blocks that the thread keeps, and
// given back together when the shader's scope ends; a general allocator spent a quarter
// of the generator's time on them.
class Arena {
 public:
  // Takes n bytes, aligned to 16; gives back the last ones taken (others wait for the scope).
  static void* take(size_t n);
  static void give(void* p, size_t n);
  // Makes the last bytes taken, at p, n long, `more` longer where the block has room.
  static bool extend(void* p, size_t n, size_t more);

  // Everything taken while a scope is open is given back when it closes.
  class Scope {
   public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    size_t block_;
    size_t used_;
  };
};

// Copies n bytes without a call for the short pieces texts are made of: moves that
// overlap each other instead of a loop (a constant n leaves only its own moves).
[[gnu::always_inline]] inline char* copy_piece(char* to, const char* from, size_t n) {
  if (n <= 16) {
    if (n >= 8) {
      uint64_t a, b;
      std::memcpy(&a, from, 8);
      std::memcpy(&b, from + n - 8, 8);
      std::memcpy(to, &a, 8);
      std::memcpy(to + n - 8, &b, 8);
    } else if (n >= 4) {
      uint32_t a, b;
      std::memcpy(&a, from, 4);
      std::memcpy(&b, from + n - 4, 4);
      std::memcpy(to, &a, 4);
      std::memcpy(to + n - 4, &b, 4);
    } else if (n != 0) {
      // One to three bytes: the first, the middle and the last.
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  } else if (n <= 32) {
    unsigned char a[16], b[16];
    std::memcpy(a, from, 16);
    std::memcpy(b, from + n - 16, 16);
    std::memcpy(to, a, 16);
    std::memcpy(to + n - 16, b, 16);
  } else {
    std::memcpy(to, from, n);
  }
  return to + n;
}

// A generator text: a short one lies inside it, a longer one in the arena, so it lives
// inside one Arena::Scope. Only what the generator does with its texts: build, append,
// join, and read as a view; appending makes room without filling it first.
class Text {
 public:
  Text() = default;
  Text(const char* text) : Text(std::string_view(text)) {}
  Text(std::string_view text) { append(text); }
  Text(const std::string& text) : Text(std::string_view(text)) {}
  Text(const Text& other) : Text(other.view()) {}
  Text(Text&& other) noexcept { take_from(other); }
  ~Text() { release(); }
  Text& operator=(const Text& other) { return &other == this ? *this : assign(other.view()); }
  Text& operator=(Text&& other) noexcept {
    if (&other != this) {
      release();
      take_from(other);
    }
    return *this;
  }
  Text& operator=(std::string_view text) { return assign(text); }
  Text& operator=(const char* text) { return assign(text); }
  // Inlined where they are used, so that a literal's length and copy are made when the
  // program is compiled.
  [[gnu::always_inline]] Text& operator+=(std::string_view text) {
    append(text);
    return *this;
  }
  Text& operator+=(const Text& text) { return *this += text.view(); }
  Text& operator+=(const std::string& text) { return *this += std::string_view(text); }
  [[gnu::always_inline]] Text& operator+=(const char* text) { return *this += std::string_view(text); }
  Text& operator+=(char c) {
    *extend(1) = c;
    return *this;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const char* data() const { return data_; }
  char* data() { return data_; }
  std::string_view view() const { return {data_, size_}; }
  operator std::string_view() const { return view(); }
  bool operator==(std::string_view text) const { return view() == text; }

  void reserve(size_t n) {
    if (n > capacity_) grow(n);
  }
  // Makes n more bytes and returns the first, unwritten.
  char* extend(size_t n) { return extend(n, 0); }
  // The same with `slack` bytes of room after them that may be written over (and are
  // not part of the text).
  char* extend(size_t n, size_t slack) {
    if (size_ + n + slack > capacity_) grow(size_ + n + slack);
    char* at = data_ + size_;
    size_ += n;
    return at;
  }
  // Keeps the first n bytes (n no more than the size).
  void cut(size_t n) { size_ = n; }
  void resize(size_t n) {
    if (n <= size_) return cut(n);
    std::memset(extend(n - size_), 0, n - size_);
  }

  friend Text operator+(const Text& a, std::string_view b) {
    Text out;
    out.reserve(a.size() + b.size());
    out += a.view();
    out += b;
    return out;
  }
  friend Text operator+(std::string_view a, const Text& b) {
    Text out;
    out.reserve(a.size() + b.size());
    out += a;
    out += b.view();
    return out;
  }
  friend Text operator+(const Text& a, const Text& b) { return a + b.view(); }
  friend Text operator+(const Text& a, const char* b) { return a + std::string_view(b); }
  friend Text operator+(const char* a, const Text& b) { return std::string_view(a) + b; }

 private:
  static constexpr size_t kInline = 48;

  bool in_arena() const { return data_ != inline_; }
  void release() {
    if (in_arena()) Arena::give(data_, capacity_);
  }
  // Takes the other's bytes (copying a short text), leaving it empty. A short text comes
  // inside, whatever this one held before.
  void take_from(Text& other) {
    if (other.in_arena()) {
      data_ = other.data_;
      capacity_ = other.capacity_;
    } else {
      data_ = inline_;
      capacity_ = kInline;
      std::memcpy(inline_, other.inline_, other.size_);
    }
    size_ = other.size_;
    other.data_ = other.inline_;
    other.size_ = 0;
    other.capacity_ = kInline;
  }
  [[gnu::always_inline]] void append(std::string_view text) {
    if (text.empty()) return;
    if (size_ + text.size() > capacity_) return append_growing(text);
    char* at = data_ + size_;
    size_ += text.size();
    copy_piece(at, text.data(), text.size());
  }
  void append_growing(std::string_view text) {
    if (text.data() >= data_ && text.data() < data_ + capacity_) {
      // A view of this text itself, about to move: copied aside first.
      const Text copy(text);
      return append(copy.view());
    }
    copy_piece(extend(text.size()), text.data(), text.size());
  }
  Text& assign(std::string_view text) {
    if (text.data() >= data_ && text.data() < data_ + capacity_) {
      const Text copy(text);
      return assign(copy.view());
    }
    size_ = 0;
    append(text);
    return *this;
  }
  void grow(size_t need);

  char* data_ = inline_;
  size_t size_ = 0;
  size_t capacity_ = kInline;
  char inline_[kInline];
};

class Arg {
 public:
  Arg(std::string_view text) : text_(text) {}
  Arg(const std::string& text) : text_(text) {}
  Arg(const Text& text) : text_(text) {}
  Arg(const char* text) : text_(text) {}
  Arg(char c) : text_(&c_, 1), c_(c) {}
  template <std::integral T>
  requires(!std::same_as<T, char> && !std::same_as<T, bool>) Arg(T value)
      : number_(static_cast<int64_t>(value)), isNumber_(true) {}
  // A character argument points at itself: arguments live where they are made.
  Arg(const Arg&) = delete;
  Arg& operator=(const Arg&) = delete;

  // Writes the argument at `at` and returns the byte after it; at most size_hint() bytes.
  char* write(char* at, bool hex) const;
  size_t size_hint() const { return isNumber_ ? 20 : text_.size(); }

 private:
  std::string_view text_;
  int64_t number_ = 0;
  bool isNumber_ = false;
  char c_ = 0;
};

// A format. One written in the source is taken apart while the program is compiled: its
// literal runs, each followed by the argument (and whether in hexadecimal) that comes
// after it, so that writing it is a walk over its pieces. A format made at run time, one
// with more pieces than are kept, or one the formatting does not know is read as it is
// written, when it is used (where an unknown one ends the program).
//
// Each use of a format in the source builds this object on the stack, so it is kept small
// and its unused pieces all zero: a larger one took a string store and a loop over the
// unused pieces at every use, more than the writing itself.
class Format {
 public:
  static constexpr uint8_t kNoArg = 0xFF;
  // Nearly every format has two to eight pieces; the few longer ones are read when used.
  static constexpr size_t kMaxPieces = 12;

  template <size_t N>
  consteval Format(const char (&text)[N]) : text_(text, N - 1) {
    compile();
  }
  Format(std::string_view text) : text_(text) {}
  Format(const std::string& text) : text_(text) {}
  // A format whose text is followed by at least kPadding bytes that may be read.
  struct Padded {};
  consteval Format(const char* text, size_t n, Padded) : text_(text, n) {
    compile();
    padded_ = true;
    if (compiled_) count();
  }
  static constexpr size_t kPadding = 32;

  std::string_view text() const { return text_; }
  bool compiled() const { return compiled_; }
  // Taken apart, and no argument is written both in hexadecimal and in decimal: each
  // argument can then be made text once.
  bool by_views() const { return compiled_ && (hexArgs_ & decimalArgs_) == 0; }
  bool hex(size_t arg) const { return arg < 12 && (hexArgs_ >> arg & 1) != 0; }
  // The pieces: each one's literal run, then its argument's index plus one (0 for none)
  // and whether it is written in hexadecimal.
  size_t size() const { return count_; }
  // Read past each literal run up to kPadding bytes: a short run can be copied whole
  // without looking at its length first.
  bool padded() const { return padded_; }
  // The bytes of the literal runs, how many arguments are named (the highest plus one),
  // and how often argument i is named; while !counted(), the pieces are to be walked.
  bool counted() const { return counted_; }
  size_t literal() const { return literal_; }
  size_t named() const { return named_; }
  size_t uses(size_t arg) const { return (uses_ >> (4 * arg)) & 0xF; }
  uint16_t at(size_t i) const { return at_[i]; }
  uint16_t len(size_t i) const { return len_[i]; }
  uint8_t arg_plus_one(size_t i) const { return ref_[i] & 0x7F; }
  bool piece_hex(size_t i) const { return (ref_[i] & 0x80) != 0; }

 private:
  consteval void compile() {
    const size_t n = text_.size();
    if (n > 0xFFFF) return;
    size_t next = 0;
    size_t run = 0;
    for (size_t i = 0; i < n; ++i) {
      const char c = text_[i];
      if (c != '{' && c != '}') continue;
      if (i + 1 < n && text_[i + 1] == c) {  // "{{" or "}}": the run keeps one brace
        if (!piece(run, i + 1 - run, kNoArg, false)) return;
        run = i + 2;
        ++i;
        continue;
      }
      if (c == '}') return;
      size_t close = i + 1;
      while (close < n && text_[close] != '}') ++close;
      if (close == n) return;
      size_t arg = 0;
      bool hex = false;
      if (close == i + 1) {
        arg = next++;
      } else if (close == i + 3 && text_[i + 1] == ':' && text_[i + 2] == 'X') {
        arg = next++;
        hex = true;
      } else {
        for (size_t k = i + 1; k < close; ++k) {
          if (text_[k] < '0' || text_[k] > '9') return;
          arg = arg * 10 + size_t(text_[k] - '0');
          if (arg >= kNoArg) return;
        }
      }
      if (arg >= kNoArg || !piece(run, i - run, uint8_t(arg), hex)) return;
      run = close + 1;
      i = close;
    }
    if (!piece(run, n - run, kNoArg, false)) return;
    compiled_ = true;
  }
  // The summary, kept for the program's constant formats only: some compilers get it
  // wrong for a format taken apart for a temporary.
  consteval void count() {
    counted_ = true;
    for (size_t i = 0; i < count_; ++i) {
      literal_ = uint16_t(literal_ + len_[i]);
      const size_t arg = ref_[i] & 0x7F;
      if (arg == 0) continue;
      if (arg > named_) named_ = uint8_t(arg);
      if (((uses_ >> (4 * (arg - 1))) & 0xF) == 0xF) counted_ = false;
      uses_ += uint64_t{1} << (4 * (arg - 1));
    }
  }
  consteval bool piece(size_t at, size_t len, uint8_t arg, bool hex) {
    if (count_ == kMaxPieces) return false;
    at_[count_] = uint16_t(at);
    len_[count_] = uint16_t(len);
    if (arg != kNoArg) {
      if (arg >= 12) return false;
      ref_[count_] = uint8_t((arg + 1) | (hex ? 0x80 : 0));
      (hex ? hexArgs_ : decimalArgs_) |= uint16_t(1u << arg);
    }
    ++count_;
    return true;
  }

  std::string_view text_;
  uint16_t at_[kMaxPieces]{};
  uint16_t len_[kMaxPieces]{};
  uint8_t ref_[kMaxPieces]{};
  uint8_t count_ = 0;
  bool compiled_ = false;
  bool padded_ = false;
  bool counted_ = false;
  uint8_t named_ = 0;
  uint16_t literal_ = 0;
  uint64_t uses_ = 0;
  uint16_t hexArgs_ = 0;
  uint16_t decimalArgs_ = 0;
};

// A format written in the source as "..."_f: taken apart once into a constant of the
// program, which every use reads where it lies. A format built at each use is stored
// onto the stack piece by piece and read back at once by the formatting, and those
// reads of half-finished stores cost more than the formatting itself.
template <size_t N>
struct FormatText {
  static constexpr size_t kSize = N - 1;
  char text[N + Format::kPadding]{};
  consteval FormatText(const char (&source)[N]) {
    for (size_t i = 0; i < N; ++i) text[i] = source[i];
  }
};

template <FormatText S>
inline constexpr Format kFormat{S.text, S.kSize, Format::Padded{}};

namespace literals {
template <FormatText S>
consteval const Format& operator""_f() {
  return kFormat<S>;
}
}  // namespace literals

// Appends `format` with its arguments to `out`. No argument may be a view of `out` itself:
// the piece is written in place, after `out` has grown.
template <typename String>
void vadd(String& out, const Format& format, std::initializer_list<Arg> args);

// Appends a taken-apart format whose arguments are already texts: room for exactly what
// is written, then the pieces.
template <typename String>
void vadd_views(String& out, const Format& format, const std::string_view* args, size_t count);

// Writes a number in decimal or upper-case hexadecimal at `at` (room for 24), returns its end.
char* write_number(char* at, int64_t value, bool hex);

// An argument as text; a number or a character is written into `room` (24 bytes).
inline std::string_view arg_view(std::string_view text, char*, bool) { return text; }
inline std::string_view arg_view(const std::string& text, char*, bool) { return text; }
inline std::string_view arg_view(const Text& text, char*, bool) { return text; }
inline std::string_view arg_view(const char* text, char*, bool) { return text; }
inline std::string_view arg_view(char c, char* room, bool) {
  room[0] = c;
  return {room, 1};
}
template <std::integral T>
requires(!std::same_as<T, char> && !std::same_as<T, bool>) std::string_view arg_view(T value, char* room, bool hex) {
  if (!hex && value >= 0 && value < 10) {
    room[0] = char('0' + value);
    return {room, 1};
  }
  // At most 20 characters (a negative 64-bit decimal): said so, the moves that copy the
  // view are known to stay inside the room.
  const size_t n = size_t(write_number(room, static_cast<int64_t>(value), hex) - room);
  if (n > 20) __builtin_unreachable();
  return {room, n};
}

// Ends the program for a format that names an argument it was not given.
[[noreturn, gnu::cold]] void missing_argument(const Format& format);

// Writes the pieces of a format whose literal runs may be read a padding's worth at a
// time at `w`, with room made for them and a padding after.
[[gnu::always_inline]] inline void write_padded(char* w, const Format& format, const std::string_view* args) {
  const char* const base = format.text().data();
#pragma GCC unroll 12
  for (size_t i = 0; i < Format::kMaxPieces; ++i) {
    if (i >= format.size()) break;
    const size_t n = format.len(i);
    const char* const from = base + format.at(i);
    if (n <= Format::kPadding) {
      // Each literal run is copied as a whole padding's worth, into room after the text
      // that the next piece writes over.
      unsigned char run[Format::kPadding];
      std::memcpy(run, from, Format::kPadding);
      std::memcpy(w, run, Format::kPadding);
      w += n;
    } else {
      w = copy_piece(w, from, n);
    }
    const size_t arg = format.arg_plus_one(i);
    if (arg != 0) w = copy_piece(w, args[arg - 1].data(), args[arg - 1].size());
  }
}

// Writes a program's constant format into a generator text where it is used: the format
// is a constant there, so its pieces, lengths and room are the compiler's to fold, and
// what is left is a fixed move for each literal run and one for each argument. A walk
// over the pieces at run time, with its loads and branches, took longer than the moves.
[[gnu::always_inline]] inline void add_constant(Text& out, const Format& format, const std::string_view* args,
                                                size_t count) {
  if (format.named() > count) missing_argument(format);
  size_t room = format.literal();
#pragma GCC unroll 12
  for (size_t a = 0; a < Format::kMaxPieces; ++a) {
    if (a < format.named()) room += format.uses(a) * args[a].size();
  }
  write_padded(out.extend(room, Format::kPadding), format, args);
}

template <typename String, typename... Args, size_t... I>
[[gnu::always_inline]] inline void add_views(String& out, const Format& format, std::index_sequence<I...>,
                                             const Args&... args) {
  char room[sizeof...(Args)][24];
  const std::string_view views[] = {arg_view(args, room[I], format.hex(I))...};
  if constexpr (std::is_same_v<String, Text>) {
    if (format.padded() && format.counted()) return add_constant(out, format, views, sizeof...(Args));
  }
  vadd_views(out, format, views, sizeof...(Args));
}

template <typename String, typename... Args>
[[gnu::always_inline]] inline void add(String& out, const Format& format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    if constexpr (std::is_same_v<String, Text>) {
      if (format.by_views() && format.padded() && format.counted()) return add_constant(out, format, nullptr, 0);
    }
    if (format.by_views()) return vadd_views(out, format, nullptr, 0);
  } else {
    if (format.by_views()) return add_views(out, format, std::index_sequence_for<Args...>{}, args...);
  }
  vadd(out, format, {Arg(args)...});
}

template <typename... Args>
std::string format(const Format& text, const Args&... args) {
  std::string out;
  add(out, text, args...);
  return out;
}

// The same as a generator text. Inlined where it is used, like add, so that a constant
// format folds there: a copy of its own for each list of argument types wrote every format
// by the general walk, in some 4 KB of code each that a cold shader fetched anew.
template <typename... Args>
[[gnu::always_inline]] inline Text make(const Format& text, const Args&... args) {
  Text out;
  add(out, text, args...);
  return out;
}

}  // namespace doredo::gx::shader_text
