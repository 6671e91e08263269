// A writer of move-effect sequence files (WZX) for tests, fuzz seeds and benchmarks:
// the lead block and header of every mode, entry blocks of the three forms and payloads
// built from words, floats, raw files and padding to 32 counted from the file start, as
// the format lays them out. The payload helpers below make every entry and effect kind.
#pragma once

#include <stdint.h>
#include <string.h>

#include <initializer_list>
#include <vector>

namespace wzxw {

using Bytes = std::vector<uint8_t>;

// One step of a payload: a big-endian word, raw bytes, or padding to the next multiple
// of 32 of the file.
struct Item {
  enum Kind { word, blob, align } kind = word;
  uint32_t value = 0;
  Bytes bytes;
};

using Payload = std::vector<Item>;

inline Item w(uint32_t v) { return {Item::word, v, {}}; }
inline Item wi(int32_t v) { return {Item::word, uint32_t(v), {}}; }
inline Item f(float v) {
  uint32_t bits;
  memcpy(&bits, &v, 4);
  return {Item::word, bits, {}};
}
inline Item blob(Bytes b) { return {Item::blob, 0, std::move(b)}; }
inline Item pad() { return {Item::align, 0, {}}; }
// A colour word stored alpha, blue, green, red in file order from {r, g, b, a}.
inline Item colour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return w(uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(g) << 8 | r);
}

struct Entry {
  int32_t key = 0, type = 1, attach = 0, follow = 0, link_key = 0, own_index = 0, base_index = 0, length_index = 0;
  int32_t timing[16] = {};
  uint32_t flags = 0;
  int32_t part = 0;
  int32_t form = 0;  // 1: 108-byte block; 2: a bank link follows; else 112 bytes
  int32_t bank_link = 0;
  Payload payload;
};

struct File {
  uint32_t lead_form = 0;  // the word at 0x68: 1 puts the header at 0x6C
  int32_t slot = 0;
  int32_t count_word = -1;  // -1: entries + 1
  uint32_t flags = 0;
  int32_t value = 0;
  int32_t mode = 3;
  int32_t camera_size = 0;  // a camera archive of this many bytes (zeros) follows the header
  Bytes camera;  // or this camera archive, its size the header's word
  std::vector<Entry> entries;
  size_t min_size = 136;  // the file is padded with zeros to at least this
};

inline void put32(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  b[at] = uint8_t(v >> 24);
  b[at + 1] = uint8_t(v >> 16);
  b[at + 2] = uint8_t(v >> 8);
  b[at + 3] = uint8_t(v);
}

inline void align_to_32(Bytes& b) { b.resize((b.size() + 31) & ~size_t(31)); }

inline void write_payload(Bytes& b, const Payload& p) {
  for (const Item& it : p) {
    if (it.kind == Item::word) {
      put32(b, b.size(), it.value);
    } else if (it.kind == Item::blob) {
      b.insert(b.end(), it.bytes.begin(), it.bytes.end());
    } else {
      align_to_32(b);
    }
  }
}

// Where each entry's block begins, for tests of the walk.
inline Bytes write(const File& file, std::vector<size_t>* entry_at = nullptr) {
  Bytes b(0x68, 0);
  put32(b, 0x68, file.lead_form);
  const size_t h = file.lead_form == 1 ? 0x6C : 0x70;
  b.resize(h);
  put32(b, h, uint32_t(file.slot));
  put32(b, h + 4, uint32_t(file.count_word >= 0 ? file.count_word : int32_t(file.entries.size()) + 1));
  put32(b, h + 8, file.flags);
  put32(b, h + 12, uint32_t(file.value));
  put32(b, h + 16, uint32_t(file.mode));
  if (file.mode == 1) {
    // The first entry begins at the mode word: its key must be 1 for the file to stay
    // mode 1.
    if (!file.entries.empty()) b.resize(h + 16);
  } else if (file.mode == 2) {
    b.resize(h + 20);
  } else {
    put32(b, h + 20, file.camera.empty() ? uint32_t(file.camera_size) : uint32_t(file.camera.size()));
    align_to_32(b);
    if (!file.camera.empty()) {
      b.insert(b.end(), file.camera.begin(), file.camera.end());
      align_to_32(b);
    } else if (file.camera_size > 0) {
      b.resize(b.size() + size_t(file.camera_size));
      align_to_32(b);
    }
  }
  for (const Entry& e : file.entries) {
    if (entry_at != nullptr) entry_at->push_back(b.size());
    const size_t q = b.size();
    const int32_t head[8] = {e.key, e.type, e.attach, e.follow, e.link_key, e.own_index, e.base_index, e.length_index};
    for (int k = 0; k < 8; ++k) put32(b, q + 4 * size_t(k), uint32_t(head[k]));
    for (int k = 0; k < 16; ++k) put32(b, q + 32 + 4 * size_t(k), uint32_t(e.timing[k]));
    put32(b, q + 96, e.flags);
    put32(b, q + 100, uint32_t(e.part));
    put32(b, q + 104, uint32_t(e.form));
    if (e.form != 1) put32(b, q + 108, uint32_t(e.bank_link));
    write_payload(b, e.payload);
  }
  if (b.size() < file.min_size) b.resize(file.min_size);
  return b;
}

// ---- Payloads of every kind --------------------------------------------------------

inline Payload value(int32_t kind, int32_t v, std::vector<uint32_t> pairs = {}) {
  Payload p{wi(kind), wi(v), w(0)};
  for (uint32_t x : pairs) p.push_back(w(x));
  return p;
}

inline Payload model(int32_t anim, const Bytes& file, int32_t carry = 0, int32_t joint = 0, uint32_t flags = 0) {
  Payload p{wi(anim), w(0), wi(-1), w(0), wi(carry), wi(joint), w(flags), wi(int32_t(file.size())), w(0), pad()};
  if (!file.empty()) p.push_back(blob(file));
  p.push_back(pad());
  return p;
}

// A particle entry with its bank (form 3 adds one word before it); with `linked` no bank
// bytes follow (the entry's bank_link names the bank it shares).
inline Payload particles(int32_t emitter, uint32_t mode, const Bytes& bank, bool form3 = false, bool linked = false) {
  Payload p{wi(emitter), w(mode), wi(int32_t(bank.size())), w(form3 ? 3 : 0)};
  if (form3) p.push_back(w(0));
  if (!linked) {
    Bytes padded = bank;  // the next entry follows the bank's size rounded up to 32
    padded.resize((padded.size() + 31) & ~size_t(31));
    p.push_back(blob(padded));
  }
  return p;
}

inline Payload sound(int32_t id, int32_t kind, int32_t control = 0) {
  Payload p{wi(id), wi(kind)};
  if (kind != 1 && kind != 2) p.push_back(wi(control));
  return p;
}

inline Payload control(int32_t word) { return {wi(word), w(0)}; }

struct FadeKey {
  uint8_t from[4];
  uint8_t to[4];
  int32_t len;
};

// A fade: form 1 or 2 is the short form (no flag word).
inline Payload fade(int32_t frames, uint8_t target, const std::vector<FadeKey>& keys, int32_t form = 0,
                    uint32_t flags = 0, int32_t count_word = -1) {
  Payload p{w(0), wi(frames), w(0), w(target), wi(count_word >= 0 ? count_word : int32_t(keys.size())), wi(form)};
  if (form != 1 && form != 2) p.push_back(w(flags));
  for (const FadeKey& k : keys) {
    p.push_back(colour(k.from[0], k.from[1], k.from[2], k.from[3]));
    p.push_back(colour(k.to[0], k.to[1], k.to[2], k.to[3]));
    p.push_back(wi(k.len));
    p.push_back(w(0));
  }
  return p;
}

struct BoltParams {
  float jitter[3] = {0.1f, 0.1f, 0.1f};
  float spread[3] = {1.0f, 0.5f, 1.0f};
  float scale[3] = {1.0f, 1.0f, 1.0f};
  float step[3] = {0.0f, -1.0f, 0.0f};
  float height = 10.0f, width = 2.0f, branch = 0.5f;
  uint32_t count = 3, depth = 2;
  uint8_t rgba[4] = {200, 220, 255, 255};
  int32_t part = 0;
};

inline Payload bolt(int32_t frames, const BoltParams& b, const Bytes& texture = {}) {
  Payload p{w(1), wi(frames), w(0)};
  for (const float* v : {b.jitter, b.spread, b.scale, b.step})
    for (int a = 0; a < 3; ++a) p.push_back(f(v[a]));
  p.push_back(f(b.height));
  p.push_back(f(b.width));
  p.push_back(f(b.branch));
  p.push_back(w(b.count));
  p.push_back(w(b.depth));
  p.push_back(colour(b.rgba[0], b.rgba[1], b.rgba[2], b.rgba[3]));
  p.push_back(wi(b.part));
  p.push_back(wi(int32_t(texture.size())));
  p.push_back(w(0));
  p.push_back(pad());
  if (!texture.empty()) p.push_back(blob(texture));
  p.push_back(pad());
  return p;
}

struct LeavesParams {
  float values[10] = {1.0f, 0.2f, 4.0f, 1.0f, 2.0f, 0.5f, 0.5f, 0.05f, 2.0f, 0.5f};
  uint32_t count = 8;
  uint32_t fade_start = 40;
  int32_t attach = 16;
};

inline Payload leaves(int32_t frames, const LeavesParams& l, const Bytes& model = {}) {
  Payload p{w(5), wi(frames), w(0)};
  for (float v : l.values) p.push_back(f(v));
  p.push_back(w(l.count));
  p.push_back(w(l.fade_start));
  p.push_back(wi(l.attach));
  p.push_back(wi(int32_t(model.size())));
  p.push_back(w(0));
  p.push_back(pad());
  if (!model.empty()) p.push_back(blob(model));
  p.push_back(pad());
  return p;
}

struct ValueKey {
  float from, to;
  int32_t ticks;
};

inline void value_keys(Payload& p, const std::vector<ValueKey>& keys) {
  for (const ValueKey& k : keys) {
    p.push_back(f(k.from));
    p.push_back(f(k.to));
    p.push_back(wi(k.ticks));
    p.push_back(w(0));
  }
}

// An environment map: form 2 with keys, form 1 with one value.
inline Payload envmap(int32_t frames, int32_t mode, int32_t type, const std::vector<ValueKey>& keys, int32_t form = 2,
                      float one = 0.0f) {
  Payload p{w(8), wi(frames), w(0), wi(mode), wi(type)};
  p.push_back(form == 2 ? wi(int32_t(keys.size())) : f(one));
  p.push_back(wi(form));
  if (form == 2) value_keys(p, keys);
  return p;
}

// A screen blur: form 2 (screen), 3 (its own target word) or 1 (one value).
inline Payload blur(int32_t frames, int32_t form, const std::vector<ValueKey>& keys, int32_t target = 1,
                    float one = 0.0f) {
  Payload p{w(9), wi(frames), w(0)};
  p.push_back(form == 1 ? f(one) : wi(int32_t(keys.size())));
  p.push_back(wi(form));
  if (form == 3) p.push_back(wi(target));
  if (form == 2 || form == 3) value_keys(p, keys);
  return p;
}

inline Payload billboard(int32_t frames, int32_t anim, uint32_t subid, int32_t loop, const Bytes& model = {}) {
  Payload p{w(11), wi(frames), w(0), wi(int32_t(model.size())), w(0), wi(anim), w(subid), wi(loop), w(0), pad()};
  if (!model.empty()) {
    p.push_back(blob(model));
    p.push_back(pad());
  }
  return p;
}

inline Payload warp(int32_t frames, int32_t form, float size, float strength, float peak, const Bytes& texture = {}) {
  Payload p{w(12), wi(frames), w(0), w(1), w(0), f(size), f(strength), wi(int32_t(texture.size())), wi(form)};
  if (form != 1) p.push_back(f(form == 2 ? peak : 0.0f));
  p.push_back(pad());
  if (!texture.empty()) p.push_back(blob(texture));
  p.push_back(pad());
  return p;
}

// An I4 texture of 8 x 8 texels in the engine's texture image form: the 128-byte header
// (big-endian) and its one level.
inline Bytes texture_image(uint32_t levelOffset = 128, uint32_t pixels = 32) {
  Bytes b(128 + pixels, 0x5A);
  memset(b.data(), 0, 128);
  put32(b, 0, 8u << 16 | 8u);
  b[5] = 1;  // mip levels
  put32(b, 8, 64);  // I4
  put32(b, 40, levelOffset);
  return b;
}

// Sea, surf, trace, lightning, electron and aura records with fixed sample settings; the
// sea's grid size, the trace's node count, the aura's layer count and the textures given.
inline Payload sea(int32_t frames, int32_t rowsLess1, int32_t colsLess1) {
  Payload p{w(6), wi(frames), w(0), f(0),          f(1),          f(0),    colour(10, 20, 30, 200),
            f(8), f(8),       f(1), wi(rowsLess1), wi(colsLess1), f(0.1f), f(0.5f),
            f(2), f(4),       f(1), w(0),          w(2),          w(1)};
  p.push_back(pad());
  return p;
}

inline Payload surf(int32_t frames) {
  Payload p{w(7),  wi(frames), w(0), f(0), f(0), f(0), colour(1, 2, 3, 4), f(8), f(4), f(1),
            w(10), w(10),      f(1), f(3), w(0), w(0)};
  p.push_back(pad());
  return p;
}

inline Payload trace(int32_t frames, uint32_t nodes, const Bytes& texture) {
  Payload p{w(4), wi(frames), w(0), colour(255, 128, 0, 255), w(nodes), wi(3), wi(5), wi(int32_t(texture.size())),
            w(0)};
  p.push_back(pad());
  p.push_back(blob(texture));
  p.push_back(pad());
  return p;
}

inline Payload lightning(int32_t frames, const Bytes& texture) {
  Payload p{w(3), wi(frames), w(0), colour(1, 2, 3, 4), colour(5, 6, 7, 8), w(6)};
  for (int k = 0; k < 15; ++k) p.push_back(f(0.25f));
  p.push_back(wi(2));
  p.push_back(wi(int32_t(texture.size())));
  p.push_back(w(0));
  p.push_back(pad());
  p.push_back(blob(texture));
  p.push_back(pad());
  return p;
}

inline Payload electron(int32_t frames) {
  return {w(2), wi(frames), w(0), colour(9, 9, 9, 9), f(1), f(0.5f), wi(4), wi(2), f(0.3f), w(0)};
}

inline Payload aura(int32_t frames, uint32_t layers) {
  return {w(10), wi(frames), w(0), colour(1, 1, 1, 1), w(layers), w(1), w(0), w(0), w(1), f(0.2f), f(0.1f), f(2), w(0)};
}

// Any other effect kind with the shape its end rule reads: a zeroed payload of the
// right length (kinds 2, 10 and those above 12) or with its size words 0.
inline Payload effect(int32_t kind, int32_t frames) {
  Payload p{wi(kind), wi(frames)};
  size_t words = 1;
  switch (kind) {
    case 2: words = 8; break;
    case 3: words = 22; break;
    case 4: words = 7; break;
    case 6: words = 18; break;
    case 7: words = 14; break;
    case 10: words = 11; break;
    default: break;
  }
  for (size_t k = 0; k < words; ++k) p.push_back(w(0));
  if (kind == 3 || kind == 4 || kind == 6 || kind == 7) p.push_back(pad());
  return p;
}

}  // namespace wzxw
