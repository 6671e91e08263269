#include "shader_text.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "doredo/log.hpp"

namespace doredo::gx::shader_text {
namespace {

constexpr Module Log("doredo::gfx::gx");

// The first '{' or '}' from p on, or end. Formats are mostly text between few braces, so
// sixteen bytes are looked at a time where the processor can; the last, shorter stretch
// of a format of 16 bytes or more is looked at through the format's last 16 bytes.
inline const char* next_brace(const char* base, const char* p, const char* end) {
#ifdef __SSE2__
  const __m128i open = _mm_set1_epi8('{'), close = _mm_set1_epi8('}');
  auto braces = [&](const char* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close))));
  };
  while (end - p >= 16) {
    const unsigned hits = braces(p);
    if (hits != 0) return p + __builtin_ctz(hits);
    p += 16;
  }
  if (p < end && end - base >= 16) {
    const char* last = end - 16;
    const unsigned hits = braces(last) & (0xFFFFu << (p - last));
    return hits != 0 ? last + __builtin_ctz(hits) : end;
  }
#else
  (void)base;
#endif
  while (p < end && *p != '{' && *p != '}') ++p;
  return p;
}

}  // namespace

char* write_number(char* at, int64_t value, bool hex) {
  char* const end = std::to_chars(at, at + 24, value, hex ? 16 : 10).ptr;
  if (hex) std::transform(at, end, at, [](char c) { return c >= 'a' && c <= 'f' ? char(c - 32) : c; });
  return end;
}

void missing_argument(const Format& format) {
  Log.fatal("shader text format: argument {} missing for '{}'", format.named() - 1, format.text());
}

char* Arg::write(char* at, bool hex) const {
  if (!isNumber_) return copy_piece(at, text_.data(), text_.size());
  return write_number(at, number_, hex);
}

// A format read as it is written: one pass over it, literal runs copied whole, each brace is looked at once.
// The piece is written in place into room made for it (the format and each argument once,
// grown for an argument named again), then cut to size.
namespace {

template <typename String>
void read_and_add(String& out, std::string_view format, std::initializer_list<Arg> list) {
  const Arg* args = list.begin();
  size_t room = format.size();
  for (const Arg& a : list) room += a.size_hint();
  const size_t old = out.size();
  out.resize(old + room);
  char* w = out.data() + old;
  const char* const base = format.data();
  const char* const end = base + format.size();
  const char* p = base;
  const char* run = base;
  size_t next = 0;
  for (;;) {
    p = next_brace(base, p, end);
    if (p == end) break;
    const char c = *p;
    w = copy_piece(w, run, size_t(p - run));
    if (p + 1 < end && p[1] == c) {  // "{{" or "}}"
      *w++ = c;
      p += 2;
      run = p;
      continue;
    }
    if (c == '}') Log.fatal("shader text format: a lone '}}' in '{}'", format);
    const char* close = p + 1;
    while (close < end && *close != '}') ++close;
    if (close == end) Log.fatal("shader text format: an unclosed '{{' in '{}'", format);
    const std::string_view spec(p + 1, size_t(close - p - 1));
    bool hex = false;
    size_t index = next;
    if (spec.empty()) {
      ++next;
    } else if (spec == ":X") {
      hex = true;
      index = next++;
    } else if (std::from_chars(spec.data(), spec.data() + spec.size(), index).ptr != spec.data() + spec.size()) {
      Log.fatal("shader text format: '{{{}}}' in '{}'", spec, format);
    }
    if (index >= list.size()) Log.fatal("shader text format: argument {} missing for '{}'", index, format);
    // An argument named twice needs more room than was made.
    const size_t need = args[index].size_hint() + size_t(end - close);
    if (size_t(out.data() + out.size() - w) < need) {
      const size_t at = size_t(w - out.data());
      out.resize(at + need + room);
      w = out.data() + at;
    }
    w = args[index].write(w, hex);
    p = close + 1;
    run = p;
  }
  w = copy_piece(w, run, size_t(end - run));
  out.resize(size_t(w - out.data()));
}

}  // namespace

// A format taken apart beforehand: room for each piece and its argument, then a walk
// over the pieces.
template <typename String>
void vadd(String& out, const Format& format, std::initializer_list<Arg> list) {
  if (!format.compiled()) {
    read_and_add(out, format.text(), list);
    return;
  }
  const Arg* args = list.begin();
  const size_t pieces = format.size();
  size_t room = 0;
  for (size_t i = 0; i < pieces; ++i) {
    room += format.len(i);
    const size_t arg = format.arg_plus_one(i);
    if (arg == 0) continue;
    if (arg > list.size()) Log.fatal("shader text format: argument {} missing for '{}'", arg - 1, format.text());
    room += args[arg - 1].size_hint();
  }
  const size_t old = out.size();
  out.resize(old + room);
  char* w = out.data() + old;
  const char* const base = format.text().data();
  for (size_t i = 0; i < pieces; ++i) {
    w = copy_piece(w, base + format.at(i), format.len(i));
    const size_t arg = format.arg_plus_one(i);
    if (arg != 0) w = args[arg - 1].write(w, format.piece_hex(i));
  }
  out.resize(size_t(w - out.data()));
}

template <typename String>
void vadd_views(String& out, const Format& format, const std::string_view* args, size_t count) {
  const size_t pieces = format.size();
  size_t room = 0;
  if (format.counted()) {
    if (format.named() > count) missing_argument(format);
    room = format.literal();
    for (size_t a = 0; a < format.named(); ++a) room += format.uses(a) * args[a].size();
  } else {
    // The room is counted from the pieces themselves: some compilers get the summary of a
    // format taken apart for a temporary wrong, and the pieces are what is written.
    for (size_t i = 0; i < pieces; ++i) {
      room += format.len(i);
      const size_t arg = format.arg_plus_one(i);
      if (arg == 0) continue;
      if (arg > count) Log.fatal("shader text format: argument {} missing for '{}'", arg - 1, format.text());
      room += args[arg - 1].size();
    }
  }
  const char* const base = format.text().data();
  if constexpr (std::is_same_v<String, Text>) {
    if (format.padded()) {
      write_padded(out.extend(room, Format::kPadding), format, args);
      return;
    }
  }
  char* w;
  if constexpr (std::is_same_v<String, Text>) {
    w = out.extend(room);
  } else {
    const size_t old = out.size();
    out.resize(old + room);
    w = out.data() + old;
  }
  for (size_t i = 0; i < pieces; ++i) {
    w = copy_piece(w, base + format.at(i), format.len(i));
    const size_t arg = format.arg_plus_one(i);
    if (arg != 0) w = copy_piece(w, args[arg - 1].data(), args[arg - 1].size());
  }
}

template void vadd(std::string&, const Format&, std::initializer_list<Arg>);
template void vadd_views(std::string&, const Format&, const std::string_view*, size_t);
template void vadd_views(Text&, const Format&, const std::string_view*, size_t);
template void vadd(Text&, const Format&, std::initializer_list<Arg>);

namespace {

constexpr size_t kArenaBlock = 64 * 1024;

struct ArenaBlocks {
  std::vector<char*> blocks;
  std::vector<size_t> sizes;
  size_t block = 0;  // the block being taken from
  size_t used = 0;  // bytes of it taken
  ~ArenaBlocks() {
    for (char* b : blocks) ::operator delete(b);
  }
};

thread_local ArenaBlocks t_arena;

}  // namespace

void* Arena::take(size_t n) {
  ArenaBlocks& a = t_arena;
  n = (n + 15) & ~size_t{15};
  for (;;) {
    if (a.block < a.blocks.size()) {
      if (a.sizes[a.block] - a.used >= n) {
        void* p = a.blocks[a.block] + a.used;
        a.used += n;
        return p;
      }
      // On to the next block the thread has, or a new one.
      if (a.block + 1 < a.blocks.size()) {
        ++a.block;
        a.used = 0;
        continue;
      }
    }
    const size_t size = n > kArenaBlock ? n : kArenaBlock;
    a.blocks.push_back(static_cast<char*>(::operator new(size)));
    a.sizes.push_back(size);
    a.block = a.blocks.size() - 1;
    a.used = 0;
  }
}

bool Arena::extend(void* p, size_t n, size_t more) {
  ArenaBlocks& a = t_arena;
  n = (n + 15) & ~size_t{15};
  more = (more + 15) & ~size_t{15};
  if (a.block >= a.blocks.size() || a.used < n || static_cast<char*>(p) != a.blocks[a.block] + a.used - n) return false;
  if (a.sizes[a.block] - a.used < more) return false;
  a.used += more;
  return true;
}

void Text::grow(size_t need) {
  size_t capacity = capacity_ * 2;
  if (capacity < need) capacity = need;
  capacity = (capacity + 15) & ~size_t{15};
  // The text taken last grows where it lies.
  if (in_arena() && Arena::extend(data_, capacity_, capacity - capacity_)) {
    capacity_ = capacity;
    return;
  }
  char* const bigger = static_cast<char*>(Arena::take(capacity));
  if (size_ != 0) std::memcpy(bigger, data_, size_);
  release();
  data_ = bigger;
  capacity_ = capacity;
}

void Arena::give(void* p, size_t n) {
  ArenaBlocks& a = t_arena;
  n = (n + 15) & ~size_t{15};
  if (a.block < a.blocks.size() && a.used >= n && static_cast<char*>(p) == a.blocks[a.block] + a.used - n) a.used -= n;
}

Arena::Scope::Scope() : block_(t_arena.block), used_(t_arena.used) {}

Arena::Scope::~Scope() {
  t_arena.block = block_;
  t_arena.used = used_;
}

}  // namespace doredo::gx::shader_text
