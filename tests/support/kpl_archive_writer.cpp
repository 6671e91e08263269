/*
 * Builds a big-endian archive in memory for tests: records go into one growing data block, and
 * finish wraps that block with a header, a relocation table, symbol tables and names. A
 * description function reserves a zeroed record, fills its fields by byte offset and returns the
 * record's offset, which the caller stores as a pointer in the parent record. Children are
 * therefore built before their parents. KeyStream and DisplayList collect bytes on their own,
 * apart from the archive, and their results are then copied into the data block. Numbers are
 * little-endian in key streams and big-endian in display lists.
 */
#include "support/kpl_archive_writer.h"

#include <string.h>

#include <cmath>

namespace kpltest {

// Grows the buffer with zeros when the position lies past its end. The 16 and 32-bit writers do
// the same, so a write at b.size() appends.
void put8(Bytes& b, size_t at, uint8_t v) {
  if (b.size() < at + 1) b.resize(at + 1, 0);
  b[at] = v;
}

void put16(Bytes& b, size_t at, uint16_t v) {
  if (b.size() < at + 2) b.resize(at + 2, 0);
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}

void put32(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4, 0);
  b[at] = uint8_t(v >> 24);
  b[at + 1] = uint8_t(v >> 16);
  b[at + 2] = uint8_t(v >> 8);
  b[at + 3] = uint8_t(v);
}

uint32_t float_bits(float v) {
  // Copies the bit pattern rather than converting the number: 1.0f becomes 0x3F800000.
  uint32_t u;
  memcpy(&u, &v, 4);
  return u;
}

void putf(Bytes& b, size_t at, float v) { put32(b, at, float_bits(v)); }

// ---- Archive ----

Archive::Archive() : data_(4, 0) {}

// The block starts with four zero bytes, so no offset returned here is 0, and 0 can stand for null
// in the description functions. Offsets stay valid as the block grows, while a raw pointer into it
// would not.
uint32_t Archive::reserve(size_t n, size_t align) {
  // Rounds the end up to the alignment: size 5 with align 4 moves to 8. An align of 0 or 1 skips
  // the step, which also avoids dividing by zero.
  if (align > 1) data_.resize((data_.size() + align - 1) / align * align, 0);
  const uint32_t at = uint32_t(data_.size());
  data_.resize(data_.size() + n, 0);
  return at;
}

uint32_t Archive::bytes(const Bytes& b, size_t align) {
  const uint32_t at = reserve(b.size(), align);
  // The destination address is taken after reserve, which may have moved the storage.
  if (!b.empty()) memcpy(data_.data() + at, b.data(), b.size());
  return at;
}

uint32_t Archive::floats(const std::vector<float>& v) {
  const uint32_t at = reserve(4 * v.size(), 4);
  for (size_t i = 0; i < v.size(); ++i) f32(uint32_t(at + 4 * i), v[i]);
  return at;
}

uint32_t Archive::string(const std::string& s) {
  Bytes b(s.begin(), s.end());
  // The terminator is stored too, and the text is not aligned; a later reserve with a larger
  // alignment pads after it.
  b.push_back(0);
  return bytes(b, 1);
}

void Archive::u8(uint32_t at, uint8_t v) { put8(data_, at, v); }
void Archive::u16(uint32_t at, uint16_t v) { put16(data_, at, v); }
void Archive::u32(uint32_t at, uint32_t v) { put32(data_, at, v); }
void Archive::f32(uint32_t at, float v) { putf(data_, at, v); }

// Writes the target as an offset within the data block and notes the field's position, which
// finish puts in the relocation table. A pointer written with u32 would miss that table. Even a
// target of 0 gets an entry here.
void Archive::ptr(uint32_t at, uint32_t target) {
  put32(data_, at, target);
  relocs_.push_back(at);
}

void Archive::ptr_or_null(uint32_t at, uint32_t target) {
  // A null leaves the word as it is, which is zero in a freshly reserved record, and adds no
  // relocation entry.
  if (target != 0) ptr(at, target);
}

// Leaves the archive unchanged. The names are gathered first because the symbol tables, which come
// before them in the output, need their offsets.
Bytes Archive::finish() const {
  Bytes names;
  std::vector<uint32_t> public_names, extern_names;
  for (const auto& p : publics_) {
    // Name offsets count from the start of the names, not of the file: "ab" and "c" get 0 and 3.
    // Extern names follow the public ones in the same run.
    public_names.push_back(uint32_t(names.size()));
    names.insert(names.end(), p.first.begin(), p.first.end());
    names.push_back(0);
  }
  for (const auto& e : externs_) {
    extern_names.push_back(uint32_t(names.size()));
    names.insert(names.end(), e.first.begin(), e.first.end());
    names.push_back(0);
  }
  // The header's place is held with zeros until the total size is known. Being 32 bytes long, it
  // also keeps data aligned to 32 in the block aligned to 32 in the file.
  Bytes f(32, 0);
  f.insert(f.end(), data_.begin(), data_.end());
  for (uint32_t r : relocs_) put32(f, f.size(), r);
  for (size_t i = 0; i < publics_.size(); ++i) {
    // Each symbol entry is eight bytes: the value, then the name's offset.
    put32(f, f.size(), publics_[i].second);
    put32(f, f.size(), public_names[i]);
  }
  for (size_t i = 0; i < externs_.size(); ++i) {
    put32(f, f.size(), externs_[i].second);
    put32(f, f.size(), extern_names[i]);
  }
  f.insert(f.end(), names.begin(), names.end());
  // The size covers header, data, tables and names. With 68 data bytes, one relocation and one
  // public "scene_data" it is 32 + 68 + 4 + 8 + 11 = 123. Header bytes 24 to 31 stay zero.
  put32(f, 0, uint32_t(f.size()));
  put32(f, 4, uint32_t(data_.size()));
  put32(f, 8, uint32_t(relocs_.size()));
  put32(f, 12, uint32_t(publics_.size()));
  put32(f, 16, uint32_t(externs_.size()));
  put32(f, 20, version_);
  return f;
}

// ---- Key streams ----

KeyStream& KeyStream::header(uint8_t op, uint32_t count) {
  // The count is stored less one, so a count of 0 writes the same bytes as a count of 1.
  const uint32_t extra = count == 0 ? 0 : count - 1;
  uint32_t rest = extra >> 3;
  // The first byte holds the op in its low four bits, three bits of the count above it and a
  // continue flag on top; the rest follows in groups of seven bits, lowest first. Op 2 with count
  // 20 stores 19 as 0xB2, 0x02.
  b_.push_back(uint8_t((rest != 0 ? 0x80 : 0) | ((extra & 7) << 4) | (op & 0x0F)));
  while (rest != 0) {
    const uint8_t d = uint8_t(rest & 0x7F);
    rest >>= 7;
    b_.push_back(uint8_t(d | (rest != 0 ? 0x80 : 0)));
  }
  return *this;
}

KeyStream& KeyStream::value(uint8_t frac, float v) {
  // A format byte of 0 means a plain 32-bit float, stored low byte first.
  if (frac == 0) {
    const uint32_t u = float_bits(v);
    for (int i = 0; i < 4; ++i) b_.push_back(uint8_t(u >> (8 * i)));
    return *this;
  }
  // The low five bits give the number of fraction bits and the top three the storage type. Format
  // 0x28 is signed 16-bit with 8 fraction bits: 1.5 becomes 384, written as 0x80, 0x01.
  const int n = frac & 0x1F;
  const double scaled = std::nearbyint(double(v) * double(1u << n));
  // Values too large for the type stop at its limits, since converting an out-of-range double to
  // an integer is undefined. In format 0x84, 20 scales to 320 and is stored as 255.
  auto clamp = [&](double lo, double hi) { return scaled < lo ? lo : (scaled > hi ? hi : scaled); };
  switch (frac & 0xE0) {
    case 0x20: {
      const uint16_t x = uint16_t(int16_t(clamp(-32768, 32767)));
      b_.push_back(uint8_t(x));
      b_.push_back(uint8_t(x >> 8));
      break;
    }
    case 0x40: {
      const uint16_t x = uint16_t(clamp(0, 65535));
      b_.push_back(uint8_t(x));
      b_.push_back(uint8_t(x >> 8));
      break;
    }
    case 0x60: b_.push_back(uint8_t(int8_t(clamp(-128, 127)))); break;
    case 0x80: b_.push_back(uint8_t(clamp(0, 255))); break;
    default: break;  // formats that hold nothing
  }
  return *this;
}

KeyStream& KeyStream::wait(uint32_t frames) {
  // The loop runs at least once, so a wait of 0 still takes one byte. 200 frames become 0xC8,
  // 0x01.
  do {
    const uint8_t d = uint8_t(frames & 0x7F);
    frames >>= 7;
    b_.push_back(uint8_t(d | (frames != 0 ? 0x80 : 0)));
  } while (frames != 0);
  return *this;
}

KeyStream& KeyStream::byte(uint8_t b) {
  b_.push_back(b);
  return *this;
}

KeyStream& KeyStream::raw(const Bytes& b) {
  b_.insert(b_.end(), b.begin(), b.end());
  return *this;
}

// Joins neighbouring keys with the same op under one header, as the header carries a count. Two
// linear keys followed by a constant one give two headers, with counts 2 and 1.
Bytes encode_keys(uint8_t frac_value, uint8_t frac_slope, const std::vector<Key>& keys) {
  KeyStream s;
  for (size_t i = 0; i < keys.size();) {
    size_t run = 1;
    while (i + run < keys.size() && keys[i + run].op == keys[i].op) ++run;
    s.header(keys[i].op, uint32_t(run));
    for (size_t k = i; k < i + run; ++k) {
      const Key& key = keys[k];
      // The op decides which numbers follow: a value, a slope, or the value and then the slope,
      // each in its own format. An op not listed writes neither.
      switch (key.op) {
        case kOpConstant:
        case kOpLinear:
        case kOpSpline0:
        case kOpKey: s.value(frac_value, key.value); break;
        case kOpSpline:
          s.value(frac_value, key.value);
          s.value(frac_slope, key.slope);
          break;
        case kOpSlope: s.value(frac_slope, key.slope); break;
        default: break;
      }
      // A negative wait writes nothing, while 0 writes a zero byte, so the two give different
      // streams.
      if (key.wait >= 0) s.wait(uint32_t(key.wait));
    }
    i += run;
  }
  return s.bytes();
}

std::vector<Key> keys_of(uint8_t op, const std::vector<float>& values, uint32_t wait, bool trailing_wait) {
  std::vector<Key> keys;
  for (size_t i = 0; i < values.size(); ++i) {
    Key k;
    k.op = op;
    k.value = values[i];
    // The last key has no wait unless the caller asks for one; the others get the same wait.
    k.wait = (i + 1 < values.size() || trailing_wait) ? int64_t(wait) : -1;
    keys.push_back(k);
  }
  return keys;
}

// ---- Descriptions ----

uint32_t joint(Archive& a, const Joint& j) {
  // The 64 bytes are four leading words and a fifth pointer, then three vectors of 12 bytes from
  // offset 20, then two more pointers. The offsets below must stay in step with this size.
  const uint32_t at = a.reserve(64);
  a.ptr_or_null(at + 0, j.class_name);
  a.u32(at + 4, j.flags);
  a.ptr_or_null(at + 8, j.child);
  a.ptr_or_null(at + 12, j.next);
  a.ptr_or_null(at + 16, j.u);
  for (int i = 0; i < 3; ++i) {
    a.f32(at + 20 + 4 * i, j.rotation[i]);
    a.f32(at + 32 + 4 * i, j.scale[i]);
    a.f32(at + 44 + 4 * i, j.position[i]);
  }
  a.ptr_or_null(at + 56, j.mtx);
  a.ptr_or_null(at + 60, j.robj);
  return at;
}

// The twelve floats are stored in the order given, with no transposing.
uint32_t matrix34(Archive& a, const float m[12]) { return a.floats(std::vector<float>(m, m + 12)); }

uint32_t dobj(Archive& a, uint32_t next, uint32_t mobj, uint32_t pobj) {
  // The first word is not set and stays zero, so the links start at offset 4.
  const uint32_t at = a.reserve(16);
  a.ptr_or_null(at + 4, next);
  a.ptr_or_null(at + 8, mobj);
  a.ptr_or_null(at + 12, pobj);
  return at;
}

uint32_t pobj(Archive& a, const PObj& p) {
  const uint32_t at = a.reserve(24);
  a.ptr_or_null(at + 4, p.next);
  a.ptr_or_null(at + 8, p.verts);
  a.u16(at + 12, p.flags);
  a.u16(at + 14, p.n_display);
  a.ptr_or_null(at + 16, p.display);
  a.ptr_or_null(at + 20, p.u);
  return at;
}

namespace {
// Fills one 24-byte record, shared by the list and the single form. Byte 17 stays zero, which puts
// the 16-bit stride at an even offset.
void put_vtx(Archive& a, uint32_t at, const VtxAttr& v) {
  a.u32(at + 0, v.attr);
  a.u32(at + 4, v.type);
  a.u32(at + 8, v.cnt);
  a.u32(at + 12, v.comp);
  a.u8(at + 16, v.frac);
  a.u16(at + 18, v.stride);
  a.ptr_or_null(at + 20, v.array);
}
}  // namespace

uint32_t vtx_descs(Archive& a, const std::vector<VtxAttr>& attrs) {
  // Reserves one record more than there are attributes; the extra one gets 255 as its first word
  // and marks the end. Two attributes take 72 bytes.
  const uint32_t at = a.reserve(24 * (attrs.size() + 1));
  for (size_t i = 0; i < attrs.size(); ++i) put_vtx(a, uint32_t(at + 24 * i), attrs[i]);
  a.u32(uint32_t(at + 24 * attrs.size()), 255);
  return at;
}

uint32_t vtx_desc(Archive& a, const VtxAttr& v) {
  // A single description has no end record, unlike the list.
  const uint32_t at = a.reserve(24);
  put_vtx(a, at, v);
  return at;
}

uint32_t envelopes(Archive& a, const std::vector<std::vector<std::pair<uint32_t, float>>>& envs) {
  std::vector<uint32_t> lists;
  for (const auto& e : envs) {
    // The extra eight zero bytes end the list of pointer and weight pairs. A pair whose pointer is
    // 0 has a null there as well, so it looks like the end to a reader that stops at null.
    const uint32_t at = a.reserve(8 * (e.size() + 1));
    for (size_t i = 0; i < e.size(); ++i) {
      a.ptr_or_null(uint32_t(at + 8 * i), e[i].first);
      a.f32(uint32_t(at + 8 * i + 4), e[i].second);
    }
    lists.push_back(at);
  }
  return ptr_list(a, lists, true);
}

uint32_t shape_set(Archive& a, const ShapeSet& s) {
  const uint32_t at = a.reserve(28);
  a.u16(at + 0, s.flags);
  a.u16(at + 2, s.nb_shape);
  a.u32(at + 4, uint32_t(s.nb_vertex_index));
  a.ptr_or_null(at + 8, s.vertex_desc);
  a.ptr_or_null(at + 12, s.vertex_idx_list);
  a.u32(at + 16, uint32_t(s.nb_normal_index));
  a.ptr_or_null(at + 20, s.normal_desc);
  a.ptr_or_null(at + 24, s.normal_idx_list);
  return at;
}

// With `terminated` a null word follows the targets. A target of 0 also becomes a null word, in
// its place in the list, so the later entries keep their positions.
uint32_t ptr_list(Archive& a, const std::vector<uint32_t>& targets, bool terminated) {
  const uint32_t at = a.reserve(4 * (targets.size() + (terminated ? 1 : 0)));
  for (size_t i = 0; i < targets.size(); ++i) a.ptr_or_null(uint32_t(at + 4 * i), targets[i]);
  return at;
}

DisplayList& DisplayList::prim(uint8_t op, uint16_t nverts) {
  b_.push_back(op);
  return u16(nverts);
}

DisplayList& DisplayList::u8(uint8_t v) {
  b_.push_back(v);
  return *this;
}

DisplayList& DisplayList::u16(uint16_t v) {
  b_.push_back(uint8_t(v >> 8));
  b_.push_back(uint8_t(v));
  return *this;
}

DisplayList& DisplayList::f32(float v) {
  // Writes the high byte first, the opposite of KeyStream::value with format 0.
  const uint32_t u = float_bits(v);
  for (int i = 3; i >= 0; --i) b_.push_back(uint8_t(u >> (8 * i)));
  return *this;
}

Bytes DisplayList::padded() const {
  Bytes b = b_;
  // The length is taken from n32(), so the padded bytes match the block count that display_list
  // returns with them.
  b.resize(size_t(n32()) * 32, 0);
  return b;
}

std::pair<uint32_t, uint16_t> display_list(Archive& a, const DisplayList& d) {
  // The list is placed on a 32-byte boundary; the second number is its length in units of 32
  // bytes.
  return {a.bytes(d.padded(), 32), d.n32()};
}

uint32_t mobj(Archive& a, const MObj& m) {
  const uint32_t at = a.reserve(24);
  a.ptr_or_null(at + 0, m.class_name);
  a.u32(at + 4, m.render_mode);
  a.ptr_or_null(at + 8, m.tobj);
  a.ptr_or_null(at + 12, m.mat);
  a.ptr_or_null(at + 16, m.render);
  a.ptr_or_null(at + 20, m.pe);
  return at;
}

uint32_t material(Archive& a, Colour ambient, Colour diffuse, Colour specular, float alpha, float shininess) {
  const uint32_t at = a.reserve(20);
  // The colours take four bytes each, in the order r, g, b, a, so the two floats start at offset
  // 12.
  const Colour cs[3] = {ambient, diffuse, specular};
  for (int i = 0; i < 3; ++i) {
    a.u8(uint32_t(at + 4 * i), cs[i].r);
    a.u8(uint32_t(at + 4 * i + 1), cs[i].g);
    a.u8(uint32_t(at + 4 * i + 2), cs[i].b);
    a.u8(uint32_t(at + 4 * i + 3), cs[i].a);
  }
  a.f32(at + 12, alpha);
  a.f32(at + 16, shininess);
  return at;
}

uint32_t pe_desc(Archive& a, const uint8_t bytes12[12]) { return a.bytes(Bytes(bytes12, bytes12 + 12)); }

uint32_t tobj(Archive& a, const TObj& t) {
  // The two repeat bytes at 60 and 61 are followed by two that stay zero, which brings the flags
  // to a multiple of four.
  const uint32_t at = a.reserve(92);
  a.ptr_or_null(at + 0, t.class_name);
  a.ptr_or_null(at + 4, t.next);
  a.u32(at + 8, t.id);
  a.u32(at + 12, t.src);
  for (int i = 0; i < 3; ++i) {
    a.f32(at + 16 + 4 * i, t.rotate[i]);
    a.f32(at + 28 + 4 * i, t.scale[i]);
    a.f32(at + 40 + 4 * i, t.translate[i]);
  }
  a.u32(at + 52, t.wrap_s);
  a.u32(at + 56, t.wrap_t);
  a.u8(at + 60, t.repeat_s);
  a.u8(at + 61, t.repeat_t);
  a.u32(at + 64, t.flags);
  a.f32(at + 68, t.blending);
  a.u32(at + 72, t.mag_filter);
  a.ptr_or_null(at + 76, t.image);
  a.ptr_or_null(at + 80, t.tlut);
  a.ptr_or_null(at + 84, t.lod);
  a.ptr_or_null(at + 88, t.tev);
  return at;
}

uint32_t image_desc(Archive& a, const ImageDesc& d) {
  const uint32_t at = a.reserve(24);
  a.ptr_or_null(at + 0, d.data);
  a.u16(at + 4, d.width);
  a.u16(at + 6, d.height);
  a.u32(at + 8, d.format);
  a.u32(at + 12, d.mipmap);
  a.f32(at + 16, d.min_lod);
  a.f32(at + 20, d.max_lod);
  return at;
}

uint32_t image(Archive& a, uint16_t w, uint16_t h, uint32_t format, const Bytes& texels) {
  ImageDesc d;
  // The texels go in first, on a 32-byte boundary, because the description needs their offset.
  // Fields not set here keep the defaults of ImageDesc.
  d.data = a.bytes(texels, 32);
  d.width = w;
  d.height = h;
  d.format = format;
  return image_desc(a, d);
}

uint32_t tlut_desc(Archive& a, uint32_t data, uint32_t format, uint32_t name, uint16_t n_entries) {
  const uint32_t at = a.reserve(16);
  a.ptr_or_null(at + 0, data);
  a.u32(at + 4, format);
  a.u32(at + 8, name);
  a.u16(at + 12, n_entries);
  return at;
}

uint32_t tev_desc(Archive& a, const uint8_t bytes32[32]) { return a.bytes(Bytes(bytes32, bytes32 + 32)); }

uint32_t curves(Archive& a, const std::vector<Curve>& c) {
  std::vector<uint32_t> streams;
  // The streams are stored before any description. A null stream is noted as 0 and its keys are
  // not written.
  for (const Curve& curve : c) streams.push_back(curve.null_stream ? 0 : a.bytes(curve.keys, 4));
  uint32_t next = 0;
  // The descriptions are built from last to first, so the offset of the next one is known when it
  // is needed. The list still reads in the given order, and the result is the first curve, or 0
  // for an empty list.
  for (size_t i = c.size(); i-- > 0;) {
    const uint32_t at = a.reserve(20);
    a.ptr_or_null(at + 0, next);
    // The length is written even for a null stream, so a description can give a length without
    // having data.
    a.u32(at + 4, uint32_t(c[i].keys.size()));
    a.f32(at + 8, c[i].startframe);
    a.u8(at + 12, c[i].type);
    a.u8(at + 13, c[i].frac_value);
    a.u8(at + 14, c[i].frac_slope);
    if (!c[i].null_stream) a.ptr(at + 16, streams[i]);
    next = at;
  }
  return next;
}

uint32_t aobj(Archive& a, uint32_t flags, float end_frame, uint32_t fobj, uint32_t obj_id) {
  const uint32_t at = a.reserve(16);
  a.u32(at + 0, flags);
  a.f32(at + 4, end_frame);
  a.ptr_or_null(at + 8, fobj);
  // Despite its name, `obj_id` is an offset in the data block and gets a relocation entry.
  a.ptr_or_null(at + 12, obj_id);
  return at;
}

uint32_t anim_joint(Archive& a, uint32_t child, uint32_t next, uint32_t aobj, uint32_t robj_anim, uint32_t flags) {
  const uint32_t at = a.reserve(20);
  a.ptr_or_null(at + 0, child);
  a.ptr_or_null(at + 4, next);
  a.ptr_or_null(at + 8, aobj);
  a.ptr_or_null(at + 12, robj_anim);
  a.u32(at + 16, flags);
  return at;
}

uint32_t mat_anim_joint(Archive& a, uint32_t child, uint32_t next, uint32_t matanim) {
  const uint32_t at = a.reserve(12);
  a.ptr_or_null(at + 0, child);
  a.ptr_or_null(at + 4, next);
  a.ptr_or_null(at + 8, matanim);
  return at;
}

uint32_t mat_anim(Archive& a, uint32_t next, uint32_t aobj, uint32_t texanim, uint32_t renderanim) {
  const uint32_t at = a.reserve(16);
  a.ptr_or_null(at + 0, next);
  a.ptr_or_null(at + 4, aobj);
  a.ptr_or_null(at + 8, texanim);
  a.ptr_or_null(at + 12, renderanim);
  return at;
}

uint32_t tex_anim(Archive& a, const TexAnim& t) {
  const uint32_t at = a.reserve(24);
  a.ptr_or_null(at + 0, t.next);
  a.u32(at + 4, t.id);
  a.ptr_or_null(at + 8, t.aobj);
  a.ptr_or_null(at + 12, t.image_table);
  a.ptr_or_null(at + 16, t.tlut_table);
  a.u16(at + 20, t.n_images);
  a.u16(at + 22, t.n_tluts);
  return at;
}

uint32_t shape_anim_joint(Archive& a, uint32_t child, uint32_t next, uint32_t dobjs) {
  // Both records are three pointers in the same order, so the layout is shared; a change to
  // mat_anim_joint changes this one too.
  return mat_anim_joint(a, child, next, dobjs);
}

uint32_t shape_anim_dobj(Archive& a, uint32_t next, uint32_t shape_anims) {
  const uint32_t at = a.reserve(8);
  a.ptr_or_null(at + 0, next);
  a.ptr_or_null(at + 4, shape_anims);
  return at;
}

// Takes the two-pointer layout of shape_anim_dobj, with the animation as the second pointer.
uint32_t shape_anim(Archive& a, uint32_t next, uint32_t aobj) { return shape_anim_dobj(a, next, aobj); }

uint32_t robj_joint(Archive& a, uint32_t next, uint32_t flags, uint32_t joint_desc) {
  const uint32_t at = a.reserve(12);
  a.ptr_or_null(at + 0, next);
  a.u32(at + 4, flags);
  a.ptr_or_null(at + 8, joint_desc);
  return at;
}

uint32_t robj_limit(Archive& a, uint32_t next, uint32_t flags, float limit) {
  const uint32_t at = a.reserve(12);
  a.ptr_or_null(at + 0, next);
  a.u32(at + 4, flags);
  // The third word is a number here, not a pointer as in robj_joint, so it must stay out of the
  // relocation table.
  a.f32(at + 8, limit);
  return at;
}

uint32_t robj_hint(Archive& a, uint32_t next, uint32_t flags, uint32_t hint) {
  return robj_joint(a, next, flags, hint);
}

uint32_t ik_hint(Archive& a, float bone_length, float rotate_x) { return a.floats({bone_length, rotate_x}); }

uint32_t spline(Archive& a, const Spline& s) {
  // The arrays are written before the record that points to them, and an empty one becomes a null
  // pointer. The point count comes from `numcv`, not from the size of `cv`, so the caller must
  // make them agree.
  const uint32_t cv = s.cv.empty() ? 0 : a.floats(s.cv);
  const uint32_t seg = s.seg.empty() ? 0 : a.floats(s.seg);
  const uint32_t poly = s.poly.empty() ? 0 : a.floats(s.poly);
  const uint32_t at = a.reserve(24);
  a.u8(at + 0, s.type);
  a.u16(at + 2, uint16_t(s.numcv));
  a.f32(at + 4, s.tension);
  a.ptr_or_null(at + 8, cv);
  a.f32(at + 12, s.total);
  a.ptr_or_null(at + 16, seg);
  a.ptr_or_null(at + 20, poly);
  return at;
}

uint32_t robj_bytecode(Archive& a, uint32_t next, uint32_t flags, const Bytes& code,
                       const std::vector<std::pair<uint32_t, uint32_t>>& args) {
  const uint32_t code_at = a.bytes(code);
  // Arguments are pairs of a number and a pointer, ended by eight zero bytes, so an empty list
  // still has its end mark.
  const uint32_t list = a.reserve(8 * (args.size() + 1));
  for (size_t i = 0; i < args.size(); ++i) {
    a.u32(uint32_t(list + 8 * i), args[i].first);
    a.ptr(uint32_t(list + 8 * i + 4), args[i].second);
  }
  // The robj does not point at the code directly: it points at this pair, which leads to the code
  // and to the argument list.
  const uint32_t desc = a.reserve(8);
  a.ptr(desc, code_at);
  a.ptr(desc + 4, list);
  const uint32_t at = a.reserve(12);
  a.ptr_or_null(at, next);
  a.u32(at + 4, flags);
  a.ptr(at + 8, desc);
  return at;
}

uint32_t wobj(Archive& a, float x, float y, float z, uint32_t robj) {
  // The first word stays zero; the position starts at offset 4.
  const uint32_t at = a.reserve(20);
  a.f32(at + 4, x);
  a.f32(at + 8, y);
  a.f32(at + 12, z);
  a.ptr_or_null(at + 16, robj);
  return at;
}

uint32_t camera(Archive& a, const Camera& c) {
  // The record's size depends on the projection: 48 common bytes, then two floats for projection 1
  // and four for the others. The loop at the end must use the same test, or it would write past
  // the record.
  const uint32_t at = a.reserve(c.projection == 1 ? 56 : 64);
  a.ptr_or_null(at + 0, c.class_name);
  a.u16(at + 4, c.flags);
  a.u16(at + 6, c.projection);
  for (int i = 0; i < 4; ++i) {
    a.u16(at + 8 + 2 * i, uint16_t(c.viewport[i]));
    a.u16(at + 16 + 2 * i, c.scissor[i]);
  }
  a.ptr_or_null(at + 24, c.eye);
  a.ptr_or_null(at + 28, c.interest);
  a.f32(at + 32, c.roll);
  a.ptr_or_null(at + 36, c.up);
  a.f32(at + 40, c.near_plane);
  a.f32(at + 44, c.far_plane);
  for (int i = 0; i < (c.projection == 1 ? 2 : 4); ++i) a.f32(at + 48 + 4 * i, c.params[i]);
  return at;
}

uint32_t light(Archive& a, const Light& l) {
  const uint32_t at = a.reserve(28);
  a.ptr_or_null(at + 0, l.class_name);
  a.ptr_or_null(at + 4, l.next);
  a.u16(at + 8, l.flags);
  a.u16(at + 10, l.attn_flags);
  a.u8(at + 12, l.colour.r);
  a.u8(at + 13, l.colour.g);
  a.u8(at + 14, l.colour.b);
  a.u8(at + 15, l.colour.a);
  a.ptr_or_null(at + 16, l.position);
  a.ptr_or_null(at + 20, l.interest);
  a.ptr_or_null(at + 24, l.params);
  return at;
}

uint32_t point_light_params(Archive& a, float ref_br, float ref_dist, uint32_t dist_func) {
  const uint32_t at = a.floats({ref_br, ref_dist});
  // The third word is a reservation of its own. Nothing may be reserved between it and the floats,
  // or the three words would no longer form one record.
  a.u32(a.reserve(4), dist_func);
  return at;
}

uint32_t camera_set(Archive& a, uint32_t camera, const std::vector<uint32_t>& anims) {
  // Without animations the field is null rather than a pointer to an empty list. model_set treats
  // its three lists the same way.
  const uint32_t list = anims.empty() ? 0 : ptr_list(a, anims, true);
  const uint32_t at = a.reserve(8);
  a.ptr(at, camera);
  a.ptr_or_null(at + 4, list);
  return at;
}

uint32_t model_set(Archive& a, const ModelSet& s) {
  const uint32_t anims = s.anims.empty() ? 0 : ptr_list(a, s.anims, true);
  const uint32_t mats = s.mat_anims.empty() ? 0 : ptr_list(a, s.mat_anims, true);
  const uint32_t shapes = s.shape_anims.empty() ? 0 : ptr_list(a, s.shape_anims, true);
  const uint32_t at = a.reserve(16);
  a.ptr_or_null(at + 0, s.joint);
  a.ptr_or_null(at + 4, anims);
  a.ptr_or_null(at + 8, mats);
  a.ptr_or_null(at + 12, shapes);
  return at;
}

uint32_t scene(Archive& a, const std::vector<uint32_t>& sets, uint32_t camera, const std::vector<uint32_t>& lights,
               uint32_t fog) {
  // The list of sets is written even when it is empty, as a lone null word, whereas an empty light
  // list gives a null pointer.
  const uint32_t list = ptr_list(a, sets, true);
  const uint32_t light_list = lights.empty() ? 0 : ptr_list(a, lights, true);
  uint32_t fog_word = 0;
  // Fog is reached through one more word: the scene points at a word that holds the pointer to the
  // fog record.
  if (fog != 0) {
    fog_word = a.reserve(4);
    a.ptr(fog_word, fog);
  }
  const uint32_t at = a.reserve(16);
  a.ptr(at, list);
  a.ptr_or_null(at + 4, camera);
  a.ptr_or_null(at + 8, light_list);
  a.ptr_or_null(at + 12, fog_word);
  // The scene is entered as a public symbol here, so the caller does not have to add it before
  // finish.
  a.add_public("scene_data", at);
  return at;
}

}  // namespace kpltest
