// The sound-group and arrangement decoder: native copies of valid data, and one damaged
// fixture per refusal reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hw_pc_decode_internal.h"
#include "kaisyn/pc.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the value high byte first, the byte order of the stored assets, whatever the host's own
// order. The buffer grows with zero bytes when the field ends past it, so a constructor can write
// fields at their offsets without sizing the buffer first, while a write inside the buffer leaves
// its size alone.
void put16(Bytes& b, size_t at, uint16_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}
// Same growth rule as put16. The shift runs 24, 16, 8, 0, so 0x11223344 is stored as 11 22 33 44.
void put32(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
// Writes at the current end, odd or even, with no padding, which lets the alignment fixtures place
// a list at an odd offset. The result is the offset where the value begins.
size_t append16(Bytes& b, uint16_t v) {
  size_t at = b.size();
  put16(b, at, v);
  return at;
}

// An effect group (id list, one effect), a pool with one macro, a directory with a 16-bit
// PCM sample and an ADPCM sample, and their samples.
struct Group {
  // The four buffers are separate sections. An offset stored in the project, pool or directory
  // counts from the start of that same section; a sample offset in a directory entry counts from
  // the start of samples.
  Bytes project, pool, directory, samples;

  Group() {
    // 0xFFFFFFFF in the first word ends the group chain; another value is the offset of the next
    // group record.
    put32(project, 0, 0xFFFFFFFFu);
    put16(project, 4, 1);
    put16(project, 6, 1);
    // Five list offsets, at 8, 12, 16, 20 and 24, share the one list at 32. Several references to
    // one list are valid as long as it is read the same way each time.
    for (int i = 0; i < 5; ++i) put32(project, 8 + 4 * i, 32);
    put32(project, 28, 36);
    // The top bit marks a range: 0x8001 followed by 3 covers ids 1, 2 and 3.
    put16(project, 32, 0x8001);  // range 1..3
    put16(project, 34, 3);
    put16(project, 36, 0xFFFF);  // (the list ends here; the effect table follows)
    project.resize(36);
    put16(project, 36, 0xFFFF);
    put32(project, 28, 38);
    // The effect table: a count of 1, a zero half-word, then one ten-byte effect from 42 to 51
    // whose first half-word is its id, 5. The resize fills its last bytes with 7 and sets the
    // project's size to 52.
    put16(project, 38, 1);
    put16(project, 40, 0);
    put16(project, 42, 5);
    put16(project, 44, 0);
    project.resize(52, 7);

    // Four section offsets: macros at 0, tables at 4, keymaps at 8 and layers at 12. Zero means
    // the section is absent, so just the macro section, right behind the 16-byte header, is read.
    put32(pool, 0, 16);
    put32(pool, 4, 0);
    put32(pool, 8, 0);
    put32(pool, 12, 0);
    // A pool record starts with its own size, counted from the size word, then its id. Here 16 +
    // 16 = 32 leads to the end mark, and 8 of the 16 bytes are the macro's two words.
    put32(pool, 16, 16);
    put16(pool, 20, 3);
    put16(pool, 22, 0);
    put32(pool, 24, 0x11223344);
    put32(pool, 28, 0x55667788);
    put32(pool, 32, 0xFFFFFFFFu);

    // The length word holds the encoding in its top byte and the sample count in the low 24 bits.
    // Four 16-bit samples take bytes 0 to 7; 14 ADPCM samples make one 8-byte frame at 8 to 15.
    // Together they fill the 16 sample bytes exactly, so a larger offset or length runs past the
    // section.
    entry(0, 1, 0, (2u << 24) | 4, 0, 0, 0);
    entry(1, 2, 8, (0u << 24) | 14, 0, 0, 96);
    // Id 0xFFFF in the third slot ends the directory. The ADPCM metadata must lie behind it: 96 is
    // the first offset after three 32-byte slots, and its 40 bytes end at 136.
    put16(directory, 64, 0xFFFF);
    directory.resize(136);
    put16(directory, 96, 2);
    directory[98] = 0x12;
    put16(directory, 104, 0x0800);  // first coefficient
    samples = {0x12, 0x34, 0, 1, 0x80, 0, 0x7F, 0xFF, 0x12, 0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC};
  }

  // Writes slot i of the directory and leaves the rest alone, so a test can replace one entry of a
  // finished group. The meta value is an offset from the start of the directory, with 0 for none.
  // Ids have to ascend with i.
  void entry(int i, uint16_t id, uint32_t offset, uint32_t length, uint32_t loop, uint32_t loopLength, uint32_t meta) {
    const size_t at = static_cast<size_t>(i) * 32;
    put16(directory, at, id);
    put32(directory, at + 4, offset);
    put32(directory, at + 12, 0xABCD);
    put32(directory, at + 16, length);
    put32(directory, at + 20, loop);
    put32(directory, at + 24, loopLength);
    put32(directory, at + 28, meta);
  }

  // The spans borrow the vectors' memory: the Group must outlive them, and they have to be taken
  // again after a change that resizes a vector.
  SND_PC_GROUP_ASSETS assets() const {
    return SND_PC_GROUP_ASSETS{{project.data(), project.size()},
                               {pool.data(), pool.size()},
                               {directory.data(), directory.size()},
                               {samples.data(), samples.size()}};
  }
};

// A song: track table, MIDI channels, pattern table, one track of one pattern with a note,
// pitch-wheel and modulation streams, and a tempo track.
struct Song {
  Bytes b;
  // The parts follow one another: 64 track offsets from 24 to 279, 64 channel bytes from 280 to
  // 343, one pattern offset at 344, the track at 348 and the pattern at 372. The offsets of stream
  // and tempo are known only once the constructor has laid out the notes.
  size_t trackTable = 24, channels = 280, patterns = 344, track = 348, pattern = 372, stream = 0, tempo = 0;

  Song() {
    put32(b, 0, static_cast<uint32_t>(trackTable));
    put32(b, 4, static_cast<uint32_t>(patterns));
    put32(b, 8, static_cast<uint32_t>(channels));
    put32(b, 16, 1);
    put32(b, 20, 0);
    // The zero fill leaves the other 63 track offsets at 0, meaning no track, and sets the channel
    // bytes to 0, a valid channel.
    b.resize(channels + 64, 0);
    put32(b, trackTable, static_cast<uint32_t>(track));
    put32(b, patterns, static_cast<uint32_t>(pattern));
    // Track: one entry of pattern 0, then the end.
    put32(b, track, 0);
    // A track entry takes 12 bytes, with the pattern index at its byte 8. The second entry starts
    // at track + 12, and index 0xFFFF at track + 20 ends the track.
    put16(b, track + 8, 0);
    put32(b, track + 12, 96);
    put16(b, track + 20, 0xFFFF);
    // Pattern: header, one note, the end.
    put32(b, pattern, 0);
    // Behind the 12-byte pattern header a note takes six bytes: time 0, the bytes 0x3C and 0x40,
    // and length 48. The end is a time followed by two 0xFF bytes.
    put16(b, pattern + 12, 0);
    b.resize(pattern + 14);
    b.push_back(0x3C);
    b.push_back(0x40);
    append16(b, 48);
    append16(b, 0);
    b.push_back(0xFF);
    b.push_back(0xFF);
    stream = b.size();
    // Four byte pairs, of which the last, 0x80 0x00, ends the stream.
    b.insert(b.end(), {0x05, 0x40, 0x81, 0x00, 0x82, 0x10, 0x80, 0x00});
    // Both stream offsets of the pattern header point at the same bytes, so a valid song already
    // has its stream read twice.
    put32(b, pattern + 4, static_cast<uint32_t>(stream));
    put32(b, pattern + 8, static_cast<uint32_t>(stream));
    while (b.size() % 4) b.push_back(0);
    // The notes and the stream end at 402; the padding brings the tempo track to 404, as its
    // 32-bit words need an offset divisible by four. It holds time 0 with tempo 120, then an end
    // mark.
    tempo = b.size();
    put32(b, tempo, 0);
    put32(b, tempo + 4, 120);
    put32(b, tempo + 8, 0xFFFFFFFFu);
    put32(b, 12, static_cast<uint32_t>(tempo));
  }

  SND_PC_SPAN span() const { return SND_PC_SPAN{b.data(), b.size()}; }
};

// Reads a value in the host's byte order, as the decoder is expected to leave it. The copy through
// memcpy works at offsets that are not aligned.
uint16_t native16(const void* p, size_t at) {
  uint16_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(p) + at, 2);
  return v;
}
uint32_t native32(const void* p, size_t at) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(p) + at, 4);
  return v;
}

TEST(KaisynDecode, GroupBecomesNativeCopies) {
  // The checks compare converted fields at the offsets of the stored data: in this fixture the
  // native project and pool keep the layout and the sizes, 52 and 36 bytes, and just the byte
  // order changes.
  Group g;
  const SND_PC_GROUP_ASSETS a = g.assets();
  KaisynPCGroupData out{};
  SND_PC_ASSET_ERROR err{};
  ASSERT_TRUE(salPCDecodeGroup(&a, &out, &err)) << err.section << " " << err.reason;
  EXPECT_EQ(native32(out.project, 0), 0xFFFFFFFFu);
  EXPECT_EQ(native16(out.project, 6), 1);
  EXPECT_EQ(native16(out.project, 42), 5);
  EXPECT_EQ(out.projectBytes, 52u);
  // Native pool: header of native offsets, the macro with its words converted, the end.
  EXPECT_EQ(native32(out.pool, 0), 16u);
  EXPECT_EQ(native32(out.pool, 16), 16u);
  EXPECT_EQ(native32(out.pool, 24), 0x11223344u);
  EXPECT_EQ(native32(out.pool, 32), 0xFFFFFFFFu);
  EXPECT_EQ(out.poolBytes, 36u);
  // The end mark is not counted in sampleCount, yet it is copied, so directory[2] can be read.
  ASSERT_EQ(out.sampleCount, 2u);
  EXPECT_EQ(out.directory[0].id, 1);
  EXPECT_EQ(out.directory[0].header.length, (2u << 24) | 4);
  EXPECT_EQ(out.directory[0].extraData, 0u);
  EXPECT_EQ(out.directory[2].id, 0xFFFF);
  // In the native directory extraData is again an offset from the directory's start, not a
  // pointer; 0 means none. The assertion stops the test before a zero offset would make the
  // entries themselves be read as metadata.
  ASSERT_NE(out.directory[1].extraData, 0u);
  const auto* meta = reinterpret_cast<const DSPADPCMplusInfo*>(reinterpret_cast<const uint8_t*>(out.directory) +
                                                               out.directory[1].extraData);
  EXPECT_EQ(meta->numCoef, 2);
  EXPECT_EQ(meta->initialPS, 0x12);
  EXPECT_EQ(meta->coefTab[0][0], 0x0800);
  // The decoded copies belong to the caller until this call, which also clears the project
  // pointer.
  salPCFreeGroupData(&out);
  EXPECT_EQ(out.project, nullptr);
}

TEST(KaisynDecode, LoopBeyondTheSampleIsDropped) {
  Group g;
  // The loop would start at sample 9 of a sample that has 4. Such a loop is cleared and the group
  // accepted, unlike a loop that starts inside the sample and ends past it, which the fixture
  // "loop past the end" expects to be refused.
  g.entry(0, 1, 0, (2u << 24) | 4, 9, 3, 0);
  const SND_PC_GROUP_ASSETS a = g.assets();
  KaisynPCGroupData out{};
  ASSERT_TRUE(salPCDecodeGroup(&a, &out, nullptr));
  EXPECT_EQ(out.directory[0].header.loopOffset, 0u);
  EXPECT_EQ(out.directory[0].header.loopLength, 0u);
  salPCFreeGroupData(&out);
}

TEST(KaisynDecode, ArrangementAcceptsRepeatedReadsAndConvertsFields) {
  Song s;  // the pitch-wheel and modulation streams are the same bytes
  void* out = nullptr;
  uint64_t size = 0;
  SND_PC_ASSET_ERROR err{};
  ASSERT_TRUE(salPCDecodeArrangement(s.span(), &out, &size, &err)) << err.reason;
  // The native song is as long as the stored one: 404 + 12 = 416 bytes, up to and including the
  // tempo end mark.
  EXPECT_EQ(size, s.tempo + 12);
  EXPECT_EQ(native32(out, 0), s.trackTable);
  EXPECT_EQ(native32(out, s.tempo + 4), 120u);
  EXPECT_EQ(static_cast<const uint8_t*>(out)[s.stream], 0x05);  // stream bytes stay as stored
  salPCHostFree(out);
}

// One refusal: the name shows in the failure trace, section and reason are the exact strings the
// decoder must report, and run damages a fresh fixture and returns the validator's verdict, which
// has to be false.
struct Case {
  const char* name;
  const char* section;
  const char* reason;
  std::function<bool(SND_PC_ASSET_ERROR*)> run;
};

// Starts from a valid group, so the damage is the one thing that can be refused. The spans are
// taken after the damage because resizing may move the vectors.
bool group(const std::function<void(Group&)>& damage, SND_PC_ASSET_ERROR* err) {
  Group g;
  damage(g);
  const SND_PC_GROUP_ASSETS a = g.assets();
  return sndPCValidateGroup(&a, err);
}

// The same for a song: build, damage, then take the span and validate.
bool song(const std::function<void(Song&)>& damage, SND_PC_ASSET_ERROR* err) {
  Song s;
  damage(s);
  return sndPCValidateArrangement(s.span(), err);
}

// A song group record at 0 with its lists, pages and MIDI setups laid out after it.
void make_song_group(Group& g, const std::function<void(Bytes&, size_t pages, size_t drums)>& pages) {
  // Replaces the effect group's project by one record of type 0 and leaves pool, directory and
  // samples valid. The callback runs last and may alter or extend the finished bytes.
  Bytes& p = g.project;
  p.clear();
  put32(p, 0, 0xFFFFFFFFu);
  put16(p, 4, 1);
  put16(p, 6, 0);
  // The five list offsets share an empty list at 40, which is just its end mark.
  for (int i = 0; i < 5; ++i) put32(p, 8 + 4 * i, 40);
  put16(p, 40, 0xFFFF);
  const size_t normal = 42;
  // A page takes six bytes with its program index at byte 4, where 0xFF ends the table. Both
  // tables consist of that end page alone, at 42 and 48.
  const size_t drums = 42 + 6;
  put32(p, 28, static_cast<uint32_t>(normal));
  put32(p, 32, static_cast<uint32_t>(drums));
  p.resize(drums + 6, 0);
  p[normal + 4] = 0xFF;
  p[drums + 4] = 0xFF;
  // The setups start where the project ends, at 54, so there are none. Bytes that a callback
  // appends are then read as setups, unless it moves this offset.
  put32(p, 36, static_cast<uint32_t>(p.size()));
  pages(p, normal, drums);
}

// The table is built on the first call and kept. Most fixtures change one field; the large ones
// need a count just above a decoder limit, and their data stays valid otherwise so that no other
// check refuses it first.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"null assets", "group", "NULL assets", [](SND_PC_ASSET_ERROR* e) { return sndPCValidateGroup(nullptr, e); }},
      {"truncated project", "project", "truncated or overflowing extent",
       [](SND_PC_ASSET_ERROR* e) { return group([](Group& g) { g.project.resize(30); }, e); }},
      {"group type 2", "project", "unsupported group type",
       [](SND_PC_ASSET_ERROR* e) { return group([](Group& g) { put16(g.project, 6, 2); }, e); }},
      {"next group is itself", "project", "cyclic or overlapping group chain",
       [](SND_PC_ASSET_ERROR* e) { return group([](Group& g) { put32(g.project, 0, 0); }, e); }},
      {"list offset 0", "project", "missing group reference list",
       [](SND_PC_ASSET_ERROR* e) { return group([](Group& g) { put32(g.project, 16, 0); }, e); }},
      {"group record at an odd place", "project", "unaligned group record",
       [](SND_PC_ASSET_ERROR* e) {
         return group(
             [](Group& g) {
               // 54 is even but not divisible by four, which a group record needs. The 32 added
               // bytes give the record room, so the refusal is not for a truncated extent.
               put32(g.project, 0, 54);
               g.project.resize(54 + 32, 0);
             },
             e);
       }},
      {"id list at an odd offset", "project", "unaligned group reference list",
       [](SND_PC_ASSET_ERROR* e) {
         return group(
             [](Group& g) {
               // The extra byte moves the end of the project from 52 to 53, and a complete empty
               // list is put there.
               g.project.push_back(0);
               const size_t at = g.project.size();
               append16(g.project, 0xFFFF);
               put32(g.project, 12, static_cast<uint32_t>(at));
             },
             e);
       }},
      {"effect table at an odd offset", "project", "unaligned group table",
       [](SND_PC_ASSET_ERROR* e) {
         return group(
             [](Group& g) {
               // The table's 14 bytes are copied out first: the resize and the insert may
               // reallocate the project, and iterators into it would no longer be valid.
               const Bytes table(g.project.begin() + 38, g.project.begin() + 52);
               g.project.resize(53, 0);
               g.project.insert(g.project.end(), table.begin(), table.end());
               put32(g.project, 28, 53);
             },
             e);
       }},
      {"setups at an odd offset", "project", "unaligned group table",
       [](SND_PC_ASSET_ERROR* e) {
         return group(
             [](Group& g) {
               // The push moves the end from 54 to 55, the odd offset that is then stored for the
               // setups.
               make_song_group(g, [](Bytes& p, size_t, size_t) {
                 p.push_back(0);
                 put32(p, 36, static_cast<uint32_t>(p.size()));
                 append16(p, 0xFFFF);
               });
             },
             e);
       }},
      {"range last below first", "project", "invalid ID range",
       [](SND_PC_ASSET_ERROR* e) { return group([](Group& g) { put16(g.project, 34, 0); }, e); }},
      {"id list without end", "project", "unterminated ID list",
       [](SND_PC_ASSET_ERROR* e) {
         return group(
             [](Group& g) {
               // The list does have an end mark, but only behind 65537 ids, so it is the count
               // that is refused and not the extent.
               const size_t at = g.project.size();
               for (int i = 0; i < 65537; ++i) append16(g.project, 1);
               append16(g.project, 0xFFFF);
               put32(g.project, 8, static_cast<uint32_t>(at));
             },
             e);
       }},
      {"equal effect ids", "project", "FX IDs must be unique and sorted",
       [](SND_PC_ASSET_ERROR* e) {
         return group(
             [](Group& g) {
               // The count becomes 2 and the project 62 bytes long, room for a second ten-byte
               // effect at 52. It repeats id 5.
               put16(g.project, 38, 2);
               g.project.resize(62, 0);
               put16(g.project, 52, 5);
             },
             e);
       }},
      {"setups beyond the group", "project", "MIDI setups exceed group extent",
       [](SND_PC_ASSET_ERROR* e) {
         return group(
             [](Group& g) {
               make_song_group(g, [](Bytes& p, size_t, size_t) { put32(p, 36, static_cast<uint32_t>(p.size() + 4)); });
             },
             e);
       }},
      {"half a setup", "project", "partial MIDI setup at group end",
       [](SND_PC_ASSET_ERROR* e) {
         // A setup takes 84 bytes, so the 40 appended ones are less than one.
         return group(
             [](Group& g) { make_song_group(g, [](Bytes& p, size_t, size_t) { p.resize(p.size() + 40, 0); }); }, e);
       }},
      {"setups without end", "project", "unterminated MIDI setups",
       [](SND_PC_ASSET_ERROR* e) {
         return group(
             [](Group& g) { make_song_group(g, [](Bytes& p, size_t, size_t) { p.resize(p.size() + 84 * 65537, 0); }); },
             e);
       }},
      {"program 0x80", "project", "invalid program index",
       [](SND_PC_ASSET_ERROR* e) {
         return group(
             [](Group& g) { make_song_group(g, [](Bytes& p, size_t normal, size_t) { p[normal + 4] = 0x80; }); }, e);
       }},
      {"pages without end", "project", "unterminated program pages",
       [](SND_PC_ASSET_ERROR* e) {
         return group(
             [](Group& g) {
               // The 130 pages of zeros have the valid program index 0, and none ends the table.
               // The setups offset moves behind them; otherwise the pages would also be read as
               // setups.
               make_song_group(g, [](Bytes& p, size_t, size_t) {
                 const size_t at = p.size();
                 p.resize(at + 6 * 130, 0);
                 put32(p, 28, static_cast<uint32_t>(at));
                 put32(p, 36, static_cast<uint32_t>(p.size()));
               });
             },
             e);
       }},
      {"endless group chain", "project", "unterminated project",
       [](SND_PC_ASSET_ERROR* e) {
         return group(
             [](Group& g) {
               Bytes& p = g.project;
               // Each record takes 32 bytes and links to the one right behind it, so the chain
               // runs forward without a cycle or an overlap and can be refused only for its
               // length.
               const size_t groups = 65537;
               const size_t shared = groups * 32;
               p.assign(shared + 8, 0);
               for (size_t i = 0; i < groups; ++i) {
                 const size_t at = i * 32;
                 put32(p, at, static_cast<uint32_t>(at + 32 < shared ? at + 32 : at + 32));
                 put16(p, at + 6, 1);
                 // The groups share one empty list, and two bytes behind it an effect table with
                 // count 0, so a record needs no data of its own.
                 for (int k = 0; k < 5; ++k) put32(p, at + 8 + 4 * k, static_cast<uint32_t>(shared));
                 put32(p, at + 28, static_cast<uint32_t>(shared + 2));
               }
               put16(p, shared, 0xFFFF);
               put16(p, shared + 2, 0);
             },
             e);
       }},
      {"section inside the header", "pool", "pool section overlaps header",
       [](SND_PC_ASSET_ERROR* e) { return group([](Group& g) { put32(g.pool, 4, 8); }, e); }},
      {"section without end", "pool", "unterminated pool section",
       [](SND_PC_ASSET_ERROR* e) { return group([](Group& g) { g.pool.resize(32); }, e); }},
      {"record of 4 bytes", "pool", "invalid relative pool entry extent",
       [](SND_PC_ASSET_ERROR* e) { return group([](Group& g) { put32(g.pool, 16, 4); }, e); }},
      {"macro id 0x8000", "pool", "macro ID exceeds registry range",
       [](SND_PC_ASSET_ERROR* e) { return group([](Group& g) { put16(g.pool, 20, 0x8000); }, e); }},
      {"macro of 12 bytes", "pool", "macro is not a sequence of word pairs",
       [](SND_PC_ASSET_ERROR* e) {
         return group(
             [](Group& g) {
               // Eight of the 12 bytes are the record's size and id, which leaves one word where a
               // macro needs pairs. The end mark moves to 16 + 12 = 28 to match the shorter
               // record.
               put32(g.pool, 16, 12);
               put32(g.pool, 28, 0xFFFFFFFFu);
             },
             e);
       }},
      {"keymap of 16 bytes", "pool", "short keymap",
       [](SND_PC_ASSET_ERROR* e) {
         return group(
             [](Group& g) {
               // With the macro offset at 0 and the keymap offset at 16, the same record is read
               // as a keymap, for which its eight bytes of content are too few.
               put32(g.pool, 0, 0);
               put32(g.pool, 8, 16);
             },
             e);
       }},
      {"layers without count", "pool", "short layer count",
       [](SND_PC_ASSET_ERROR* e) {
         return group(
             [](Group& g) {
               put32(g.pool, 0, 0);
               put32(g.pool, 12, 16);
               // A record of eight bytes ends right behind its id, before the layer count. The end
               // mark follows at 24.
               put32(g.pool, 16, 8);
               put32(g.pool, 24, 0xFFFFFFFFu);
             },
             e);
       }},
      {"two layers in room for one", "pool", "invalid layer count",
       [](SND_PC_ASSET_ERROR* e) {
         return group(
             [](Group& g) {
               put32(g.pool, 0, 0);
               put32(g.pool, 12, 16);
               // The first macro word is now the layer count. The record ends at 32, four bytes
               // behind the count, too few for two layers.
               put32(g.pool, 24, 2);
             },
             e);
       }},
      {"65537 tables", "pool", "too many pool records",
       [](SND_PC_ASSET_ERROR* e) {
         return group(
             [](Group& g) {
               g.pool.assign(16, 0);
               put32(g.pool, 4, 16);
               for (int i = 0; i < 65537; ++i) {
                 // The size is read before put32 runs, so each record begins at the old end: size
                 // word 8, then four zero bytes, the smallest record allowed.
                 put32(g.pool, g.pool.size(), 8);
                 g.pool.resize(g.pool.size() + 4, 0);
               }
               put32(g.pool, g.pool.size(), 0xFFFFFFFFu);
             },
             e);
       }},
      {"ids out of order", "directory", "sample IDs must be unique and sorted",
       [](SND_PC_ASSET_ERROR* e) { return group([](Group& g) { put16(g.directory, 32, 1); }, e); }},
      {"loop past the end", "directory", "invalid sample loop",
       [](SND_PC_ASSET_ERROR* e) { return group([](Group& g) { g.entry(0, 1, 0, (2u << 24) | 4, 2, 3, 0); }, e); }},
      {"encoding 6", "directory", "unsupported TS sample encoding",
       [](SND_PC_ASSET_ERROR* e) { return group([](Group& g) { g.entry(0, 1, 0, (6u << 24) | 4, 0, 0, 0); }, e); }},
      {"payload past the samples", "directory", "sample payload exceeds sample section",
       [](SND_PC_ASSET_ERROR* e) { return group([](Group& g) { g.entry(0, 1, 10, (2u << 24) | 4, 0, 0, 0); }, e); }},
      {"ADPCM without metadata", "directory", "missing or truncated ADPCM metadata",
       [](SND_PC_ASSET_ERROR* e) { return group([](Group& g) { put32(g.directory, 60, 0); }, e); }},
      {"metadata on the entries", "directory", "ADPCM metadata overlaps directory entries",
       [](SND_PC_ASSET_ERROR* e) { return group([](Group& g) { put32(g.directory, 60, 40); }, e); }},
      {"65536 entries", "directory", "unterminated sample directory",
       [](SND_PC_ASSET_ERROR* e) {
         return group(
             [](Group& g) {
               // Ids 0 to 0xFFFE fill 65535 slots in ascending order, the longest sorted list
               // possible since 0xFFFF is the end mark. A further entry stands where that mark has
               // to be. The samples are 16-bit with length 0 and so need no payload.
               g.directory.assign(65536 * 32 + 2, 0);
               for (int i = 0; i < 65535; ++i) {
                 put16(g.directory, static_cast<size_t>(i) * 32, static_cast<uint16_t>(i));
                 put32(g.directory, static_cast<size_t>(i) * 32 + 16, 2u << 24);
               }
               put32(g.directory, 65535 * 32, 0);
             },
             e);
       }},
      {"4 GiB of metadata", "directory", "native directory too large",
       [](SND_PC_ASSET_ERROR* e) {
         return group(
             [](Group& g) {
               // The largest length that fits 24 bits gives 1198373 frames and 40 + 6 * 1198373 =
               // 7190278 bytes of metadata. The 600 entries refer to one stored block, but a
               // native copy for each comes to 4314166800 bytes, more than 2^32 = 4294967296.
               const uint32_t n = 0xFFFFFF;
               const size_t meta = 601 * 32;
               g.directory.assign(meta + 40 + static_cast<size_t>((n + 13) / 14) * 6, 0);
               for (int i = 0; i < 600; ++i) g.entry(i, static_cast<uint16_t>(i), 0, (1u << 24) | n, 0, 0, meta);
               put16(g.directory, 600 * 32, 0xFFFF);
               g.samples.assign(static_cast<size_t>((n + 13) / 14) * 8, 0);
             },
             e);
       }},
      {"unaligned tempo", "arrangement", "unaligned arrangement table",
       [](SND_PC_ASSET_ERROR* e) { return song([](Song& s) { put32(s.b, 12, 6); }, e); }},
      {"channel table in the header", "arrangement", "invalid arrangement header",
       [](SND_PC_ASSET_ERROR* e) { return song([](Song& s) { put32(s.b, 8, 8); }, e); }},
      {"section 16", "arrangement", "invalid track section",
       [](SND_PC_ASSET_ERROR* e) {
         return song(
             [](Song& s) {
               // The top bit of the word at 16 selects a table of one section byte per track,
               // whose offset is at 84. Track 5 gets 16, one above the highest section.
               put32(s.b, 16, 0x80000001u);
               const size_t at = s.b.size();
               s.b.resize(at + 64, 0);
               s.b[at + 5] = 16;
               put32(s.b, 84, static_cast<uint32_t>(at));
             },
             e);
       }},
      {"unaligned track", "arrangement", "unaligned track",
       [](SND_PC_ASSET_ERROR* e) {
         return song([](Song& s) { put32(s.b, s.trackTable, static_cast<uint32_t>(s.track + 2)); }, e);
       }},
      {"channel 16", "arrangement", "invalid MIDI channel",
       [](SND_PC_ASSET_ERROR* e) { return song([](Song& s) { s.b[s.channels + 3] = 16; }, e); }},
      {"jump forward", "arrangement", "track jump must refer to an earlier entry",
       [](SND_PC_ASSET_ERROR* e) {
         return song(
             [](Song& s) {
               // Pattern index 0xFFFE makes the entry a jump, and the next half-word is its
               // target. Entry 0 jumping to entry 0 is refused too, since the target has to come
               // before the jump.
               put16(s.b, s.track + 8, 0xFFFE);
               put16(s.b, s.track + 10, 0);
             },
             e);
       }},
      {"pattern table 0", "arrangement", "missing pattern table",
       [](SND_PC_ASSET_ERROR* e) { return song([](Song& s) { put32(s.b, 4, 0); }, e); }},
      {"pattern offset 0", "arrangement", "missing pattern data",
       [](SND_PC_ASSET_ERROR* e) { return song([](Song& s) { put32(s.b, s.patterns, 0); }, e); }},
      {"pattern at an odd place", "arrangement", "unaligned pattern header",
       [](SND_PC_ASSET_ERROR* e) {
         return song([](Song& s) { put32(s.b, s.patterns, static_cast<uint32_t>(s.pattern + 1)); }, e);
       }},
      {"notes without end", "arrangement", "unterminated pattern notes",
       [](SND_PC_ASSET_ERROR* e) {
         return song(
             [](Song& s) {
               const size_t at = s.b.size();
               // A zeroed 12-byte pattern header and then zeros, which never form the end mark,
               // for more events than the decoder reads.
               s.b.resize(at + 12 + 4 * 1000001, 0);
               put32(s.b, s.patterns, static_cast<uint32_t>(at));
             },
             e);
       }},
      {"stream without end", "arrangement", "unterminated controller stream",
       [](SND_PC_ASSET_ERROR* e) {
         return song(
             [](Song& s) {
               const size_t at = s.b.size();
               s.b.resize(at + 2 * 1000002, 0);
               put32(s.b, s.pattern + 4, static_cast<uint32_t>(at));
             },
             e);
       }},
      {"track without end", "arrangement", "unterminated track",
       [](SND_PC_ASSET_ERROR* e) {
         return song(
             [](Song& s) {
               const size_t at = s.b.size();
               s.b.resize(at + 12 * 65538, 0);
               // The new track goes into the second slot, so the first one stays valid. Its zeroed
               // entries refer to pattern 0, which exists, and none has index 0xFFFF.
               put32(s.b, s.trackTable + 4, static_cast<uint32_t>(at));
             },
             e);
       }},
      {"tempo 0", "arrangement", "zero tempo",
       [](SND_PC_ASSET_ERROR* e) { return song([](Song& s) { put32(s.b, s.tempo + 4, 0); }, e); }},
      {"tempo track without end", "arrangement", "unterminated tempo track",
       [](SND_PC_ASSET_ERROR* e) {
         return song(
             [](Song& s) {
               const size_t at = s.b.size();
               for (size_t i = 0; i < 1000001; ++i) {
                 put32(s.b, at + 8 * i, 0);
                 // The tempo has to be other than 0, or the first entry would be refused as a zero
                 // tempo before the count is reached.
                 put32(s.b, at + 8 * i + 4, 1);
               }
               put32(s.b, 12, static_cast<uint32_t>(at));
             },
             e);
       }},
      {"a stream over the tempo words", "arrangement", "conflicting field interpretations",
       [](SND_PC_ASSET_ERROR* e) {
         return song(
             [](Song& s) {
               // The tempo track reads these four bytes as one word to be swapped, the stream as
               // single bytes to be kept. No native copy can serve both, so the song is refused,
               // although each reading is valid by itself.
               put32(s.b, s.tempo, 0x80000000u);  // read as bytes 0x80 0x00 it ends a stream
               put32(s.b, s.pattern + 8, static_cast<uint32_t>(s.tempo));
             },
             e);
       }},
  };
  return all;
}

TEST(KaisynDecode, EveryReasonHasItsFixture) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    SND_PC_ASSET_ERROR err{};
    EXPECT_FALSE(c.run(&err));
    // A missing reason ends the test here, with the case's name in the trace; a wrong verdict or
    // string is only recorded and the loop goes on.
    ASSERT_NE(err.reason, nullptr);
    EXPECT_STREQ(err.reason, c.reason);
    EXPECT_STREQ(err.section, c.section);
  }
}

// The two limits that real data cannot reach without gigabytes: the field table and the
// host allocator.
size_t g_allocs_left = 0;
// The count says how many requests succeed before one gets a null pointer; at 0 the first request
// fails.
void* failing_alloc(size_t size) { return g_allocs_left-- > 0 ? std::malloc(size) : nullptr; }

TEST(KaisynDecode, ResourceLimitsAreRefused) {
  // The limit is a global shared with the other tests. The checks up to its restoration are
  // EXPECT, because a failing ASSERT would leave the function with the small limit still set.
  const uint64_t saved = salPCFieldTableLimit;
  salPCFieldTableLimit = 64;
  Song s;
  SND_PC_ASSET_ERROR err{};
  EXPECT_FALSE(sndPCValidateArrangement(s.span(), &err));
  EXPECT_STREQ(err.reason, "field table too large");
  salPCFieldTableLimit = saved;

  g_allocs_left = 0;
  sndPCSetHostAllocator(failing_alloc, nullptr);
  EXPECT_FALSE(sndPCValidateArrangement(s.span(), &err));
  // Null functions bring back the default allocator. This comes before the strings are checked, so
  // the failing one is in place for a single call.
  sndPCSetHostAllocator(nullptr, nullptr);
  EXPECT_STREQ(err.reason, "out of memory");
  EXPECT_STREQ(err.section, "arrangement");
}

TEST(KaisynDecode, UnknownSizesOnlyCheckTheOffsetLimit) {
  Group g;
  g.entry(0, 1, 0x100000, (2u << 24) | 4, 0, 0, 0);  // far beyond the 16 sample bytes
  SND_PC_GROUP_ASSETS a = g.assets();
  EXPECT_FALSE(sndPCValidateGroup(&a, nullptr));
  // An unknown size switches off the comparison with the section's end, so the entry that was just
  // refused now passes.
  a.samples.size = SND_PC_SIZE_UNKNOWN;
  EXPECT_TRUE(sndPCValidateGroup(&a, nullptr));
  // What remains is the 32-bit limit: 0xFFFFFFFE plus the eight bytes of four 16-bit samples
  // passes 2^32, and that is refused even without a known size.
  g.entry(0, 1, 0xFFFFFFFEu, (2u << 24) | 4, 0, 0, 0);
  a = g.assets();
  a.samples.size = SND_PC_SIZE_UNKNOWN;
  SND_PC_ASSET_ERROR err{};
  EXPECT_FALSE(sndPCValidateGroup(&a, &err));
  EXPECT_STREQ(err.reason, "sample payload exceeds sample section");
}

}  // namespace
