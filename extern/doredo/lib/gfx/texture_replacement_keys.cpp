// Pack file names and the source keys of texture objects.

#include <algorithm>
#include <tuple>

#include <absl/hash/hash.h>

#include <vector>

#include <fmt/format.h>

#include "doredo/gfx/texture_convert.hpp"
#include "doredo/text.hpp"
#include "doredo/xxh64.hpp"
#include "doredo/gfx/texture_replacement.hpp"
#include "texture_replacement_internal.hpp"

namespace doredo::texture {

// The variant's alternative number is hashed together with the value, so a pointer key and a
// source key are told apart by the hash even where their fields would look alike.
size_t ReplacementKeyHash::operator()(const ReplacementKey& key) const {
  if (key.index() == 0) return absl::Hash<std::tuple<int, TexturePointerKey>>{}({0, std::get<0>(key)});
  return absl::Hash<std::tuple<int, TextureSourceKey>>{}({1, std::get<1>(key)});
}

namespace {

constexpr uint32_t kC4 = 8, kC8 = 9, kC14X2 = 10;
constexpr uint32_t kR8Pc = 0x41, kRG8Pc = 0x43, kRGBA8Pc = 0x46, kBC1Pc = 0x4E;

bool is_index_format(uint32_t format) { return format == kC4 || format == kC8 || format == kC14X2; }

// Takes decimal digits only, so an empty part, a sign or a space is refused. The range test after
// each digit keeps value at 32 bits before the next multiplication, so the 64-bit sum cannot
// overflow: "4294967295" is accepted and "4294967296" is not.
std::optional<uint32_t> parse_u32(std::string_view s) {
  if (s.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + uint64_t(c - '0');
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

// Takes either letter case and no prefix: "1F" gives 1 * 16 + 15 = 31, while "0x1F" fails at the
// x.
std::optional<uint64_t> parse_hex(std::string_view s) {
  if (s.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : s) {
    uint32_t digit;
    if (c >= '0' && c <= '9') digit = uint32_t(c - '0');
    else if (c >= 'a' && c <= 'f') digit = uint32_t(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') digit = uint32_t(c - 'A' + 10);
    else return std::nullopt;
    value = value << 4 | digit;
  }
  return value;
}


}  // namespace

// Splits the stem at underscores and reads the key from the parts.
// "tex1_64x32_00000000000000ab_9.dds" gives width 64, height 32, texture hash 0xab and format 9
// with no palette; a further hash before the format is the palette's. A name that breaks the
// pattern anywhere gives nullopt, never a partly filled key.
std::optional<TextureSourceKey> parse_replacement_filename(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view ext = name.substr(dot);
  if (!doredo::text::equals_nocase(ext, ".dds") && !doredo::text::equals_nocase(ext, ".png")) return std::nullopt;
  const std::string_view stem = name.substr(0, dot);
  if (stem.substr(0, 5) != "tex1_") return std::nullopt;
  std::string_view parts[6];
  size_t count = 0;
  size_t start = 0;
  for (;;) {
    const size_t bar = stem.find('_', start);
    // Tested before the store, since a seventh part would be written past the end of the array.
    if (count == 6) return std::nullopt;
    parts[count++] = stem.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  if (count < 4 || parts[0] != "tex1") return std::nullopt;
  const size_t x = parts[1].find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto width = parse_u32(parts[1].substr(0, x));
  const auto height = parse_u32(parts[1].substr(x + 1));
  if (!width || !height) return std::nullopt;
  // An "m" after the size is optional and moves the hashes along by one place. c is that shift,
  // and n is the number of parts without it: 4 for a plain texture, 5 with one more part.
  const size_t c = parts[2] == "m" ? 1 : 0;
  const size_t n = count - c;
  if (n != 4 && n != 5) return std::nullopt;
  TextureSourceKey key;
  key.width = *width;
  key.height = *height;
  const std::string_view tex = parts[2 + c];
  if (tex == "$") {
    key.textureHash = kReplacementWildcardTextureHash;
  } else {
    const auto hash = parse_hex(tex);
    if (!hash) return std::nullopt;
    key.textureHash = *hash;
  }
  // With a closing "arb" the format is the part before it. This returns ahead of the palette
  // branch, so the fifth part is not taken for a palette hash and hasTlut keeps its default.
  if (parts[count - 1] == "arb") {
    const auto format = parse_u32(parts[count - 2]);
    if (!format) return std::nullopt;
    key.format = *format;
    return key;
  }
  const auto format = parse_u32(parts[count - 1]);
  if (!format) return std::nullopt;
  key.format = *format;
  // Five parts with no "arb" are prefix, size, texture hash, palette hash and format. A "$" for
  // either hash is stored as its wildcard value.
  if (n == 5) {
    const std::string_view tlut = parts[3 + c];
    if (tlut == "$") {
      key.tlutHash = kReplacementWildcardTlutHash;
    } else {
      const auto hash = parse_hex(tlut);
      if (!hash) return std::nullopt;
      key.tlutHash = *hash;
    }
    key.hasTlut = true;
  }
  return key;
}

// Writes the spelling that parse_replacement_filename reads back: hashes are padded to 16
// lower-case hex digits, and the palette hash appears only when hasTlut is set. The extension is
// always .dds.
std::string format_replacement_filename(const TextureSourceKey& key) {
  if (key.hasTlut) {
    return fmt::format("tex1_{}x{}_{:016x}_{:016x}_{}.dds", key.width, key.height, key.textureHash, key.tlutHash,
                       key.format);
  }
  return fmt::format("tex1_{}x{}_{:016x}_{}.dds", key.width, key.height, key.textureHash, key.format);
}

// Unlike the file name form, a wildcard hash is shown here as "$", the way a pack's file name
// spells it.
std::string format_source_key_for_log(const TextureSourceKey& key) {
  const std::string tex =
      key.textureHash == kReplacementWildcardTextureHash ? std::string("$") : fmt::format("{:016x}", key.textureHash);
  if (key.hasTlut) {
    const std::string tlut =
        key.tlutHash == kReplacementWildcardTlutHash ? std::string("$") : fmt::format("{:016x}", key.tlutHash);
    return fmt::format("{}x{} tex={} tlut={} fmt={}", key.width, key.height, tex, tlut, key.format);
  }
  return fmt::format("{}x{} tex={} fmt={}", key.width, key.height, tex, key.format);
}

namespace {

struct SizeAndFormat {
  uint32_t width, height, format;
};

// The separate fields win when they are set; otherwise the values are unpacked from image0, which
// holds width - 1 in bits 0 to 9, height - 1 in bits 10 to 19 and the format in bits 20 to 23. For
// example 0x907C3F gives 63 + 1 = 64, 31 + 1 = 32 and format 9.
SizeAndFormat size_and_format(const GXTexObj_& obj) {
  // All ones means that no image was set. Without this test the masks would read it as a 1024x1024
  // texture.
  const bool noImage = obj.image0 == 0xFFFFFFFFu;
  SizeAndFormat out;
  out.width = obj.mWidth != 0 ? obj.mWidth : noImage ? 0 : (obj.image0 & 0x3FF) + 1;
  out.height = obj.mHeight != 0 ? obj.mHeight : noImage ? 0 : ((obj.image0 >> 10) & 0x3FF) + 1;
  out.format = obj.mFormat != 0xFFFFFFFFu ? obj.mFormat : (obj.image0 >> 20) & 0xF;
  return out;
}

// Bytes of the base level, or 0 when one of the PC formats has an empty side. BC1 stores 8 bytes
// for each 4x4 block with the sides rounded up, so 10x6 takes 3 * 2 * 8 = 48 bytes.
uint32_t base_size(const SizeAndFormat& t) {
  const uint64_t w = t.width, h = t.height;
  if (t.format == kR8Pc || t.format == kRG8Pc || t.format == kRGBA8Pc || t.format == kBC1Pc) {
    if (w == 0 || h == 0) return 0;
    uint64_t n = 0;
    if (t.format == kR8Pc) n = w * h;
    if (t.format == kRG8Pc) n = w * h * 2;
    if (t.format == kRGBA8Pc) n = w * h * 4;
    if (t.format == kBC1Pc) n = (w + 3) / 4 * ((h + 3) / 4) * 8;
    // Clamped, not cut: 65536x65536 in RGBA8 is 2^34 bytes, which would become 0 in 32 bits and
    // pass for a texture without data.
    return static_cast<uint32_t>(std::min<uint64_t>(n, 0xFFFFFFFFu));
  }
  // The console's buffer size of one level, its sides taken as 16-bit values.
  const uint64_t n = gfx::gx_source_size(t.format, uint16_t(t.width), uint16_t(t.height), 1);
  return static_cast<uint32_t>(std::min<uint64_t>(n, 0xFFFFFFFFu));
}

// Small values, null among them, are not taken for addresses, so the hashing code does not read
// through them.
bool hashable(const void* data) { return reinterpret_cast<uintptr_t>(data) > 0xFFFF; }

}  // namespace

uint32_t texture_base_level_size(const GXTexObj_& obj) { return base_size(size_and_format(obj)); }

// Fills everything but the palette hash. The texture hash covers the base level alone and keeps
// its default when there is no size or no usable address.
TextureSourceKey build_source_key_base(const GXTexObj_& obj) {
  const SizeAndFormat t = size_and_format(obj);
  TextureSourceKey key;
  key.width = t.width;
  key.height = t.height;
  key.format = t.format;
  key.hasTlut = is_index_format(t.format);
  const uint32_t size = base_size(t);
  if (size != 0 && hashable(obj.data)) key.textureHash = doredo::xxh64(obj.data, size, 0);
  return key;
}

// Widens lo and hi, which the callers start at 0xFFFFFFFF and 0, to take in the indices the bytes
// hold. For kC4, byte bounds 0x3A and 0x51 give the high nibbles 3 and 5; with nibble bounds 1 and
// 10 the range becomes 1 to 10. The low nibbles need bounds of their own because they do not
// follow the order of the bytes.
void palette_index_bounds(uint32_t format, const Xxh64ByteBounds& bytes, uint32_t& lo, uint32_t& hi) {
  auto note = [&](uint32_t index) {
    lo = std::min(lo, index);
    hi = std::max(hi, index);
  };
  if (bytes.byteMin > bytes.byteMax) return;  // no bytes
  if (format == kC8) {
    note(bytes.byteMin);
    note(bytes.byteMax);
  } else if (format == kC4) {
    note(bytes.byteMin >> 4u);  // the high nibble orders as the byte does
    note(bytes.byteMax >> 4u);
    note(bytes.nibbleMin);
    note(bytes.nibbleMax);
  }
}

namespace {

// The hash of the palette entries lo to hi (none for no index or a palette that falls short).
std::optional<uint64_t> palette_range_hash(uint32_t lo, uint32_t hi, std::span<const uint8_t> tlut) {
  if (lo == 0xFFFFFFFF) return std::nullopt;
  // An entry takes two bytes: lo 3 and hi 5 hash 6 bytes from offset 6. The sums are 64-bit so
  // that a large index cannot wrap past the length test.
  const uint64_t start = uint64_t{lo} * 2, length = (uint64_t{hi} - lo + 1) * 2;
  if (start + length > tlut.size()) return std::nullopt;
  return doredo::xxh64(tlut.data() + start, length, 0);
}

// Indices are big-endian 16-bit values whose top two bits are not part of the index: bytes C1 02
// give 0xC102 & 0x3FFF = 0x0102, entry 258. An odd last byte is ignored.
void c14x2_bounds(const uint8_t* bytes, uint32_t size, uint32_t& lo, uint32_t& hi) {
  for (uint32_t i = 0; i + 1 < size; i += 2) {
    const uint32_t index = ((uint32_t{bytes[i]} << 8) | bytes[i + 1]) & 0x3FFF;
    lo = std::min(lo, index);
    hi = std::max(hi, index);
  }
}

}  // namespace

// Hashes only the palette entries between the lowest and highest index the texture uses, so
// changes outside that range leave the key as it was.
std::optional<uint64_t> compute_referenced_tlut_hash(const GXTexObj_& obj, std::span<const uint8_t> tlut) {
  const SizeAndFormat t = size_and_format(obj);
  const uint32_t size = base_size(t);
  if (!is_index_format(t.format) || tlut.empty() || !hashable(obj.data) || size == 0) return std::nullopt;
  const auto* bytes = static_cast<const uint8_t*>(obj.data);
  uint32_t lo = 0xFFFFFFFF, hi = 0;
  if (t.format == kC8 || t.format == kC4) {
    Xxh64ByteBounds bounds;
    xxh64_with_bounds(bytes, size, 0, bounds);
    palette_index_bounds(t.format, bounds, lo, hi);
  } else {
    c14x2_bounds(bytes, size, lo, hi);
  }
  return palette_range_hash(lo, hi, tlut);
}

// For kC8 and kC4 one pass over the texels yields both the hash and the index bounds; other
// formats go through build_source_key_base. With an empty palette the key keeps hasTlut but gets
// no computed palette hash, and a palette too short for the indices gives 0.
TextureSourceKey build_source_key_with_tlut(const GXTexObj_& obj, std::span<const uint8_t> tlut) {
  const SizeAndFormat t = size_and_format(obj);
  if (t.format != kC8 && t.format != kC4) {
    TextureSourceKey key = build_source_key_base(obj);
    if (key.hasTlut && !tlut.empty()) key.tlutHash = compute_referenced_tlut_hash(obj, tlut).value_or(0);
    return key;
  }
  TextureSourceKey key;
  key.width = t.width;
  key.height = t.height;
  key.format = t.format;
  key.hasTlut = true;
  const uint32_t size = base_size(t);
  if (size == 0 || !hashable(obj.data)) return key;
  Xxh64ByteBounds bounds;
  key.textureHash = xxh64_with_bounds(obj.data, size, 0, bounds);
  if (tlut.empty()) return key;
  uint32_t lo = 0xFFFFFFFF, hi = 0;
  palette_index_bounds(t.format, bounds, lo, hi);
  key.tlutHash = palette_range_hash(lo, hi, tlut).value_or(0);
  return key;
}

// Takes the palette from the slot the texture names, two bytes an entry. A slot that is absent or
// has no data leaves the span empty.
TextureSourceKey build_source_key(const GXTexObj_& obj) {
  const GXTlutObj_* slot = detail::tlut_slot(static_cast<uint32_t>(obj.tlut));
  std::span<const uint8_t> tlut;
  if (slot != nullptr && slot->data != nullptr) {
    tlut = {static_cast<const uint8_t*>(slot->data), size_t{slot->numEntries} * 2};
  }
  return build_source_key_with_tlut(obj, tlut);
}

}  // namespace doredo::texture

namespace doredo::gfx::texture_replacement {

// Reads and hashes the texture's data on each call; a caller that already holds the key can use
// the overload below.
std::string build_texture_replacement_name(const GXTexObj_& obj) {
  return texture::format_replacement_filename(texture::build_source_key(obj));
}

std::string build_texture_replacement_name(const texture::TextureSourceKey& key) {
  return texture::format_replacement_filename(key);
}

}  // namespace doredo::gfx::texture_replacement
