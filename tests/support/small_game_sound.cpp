// The small game's sound: the sound table with the title's song and the menus' effects,
// the wave row the song's data is read through, the two sound groups the boot opens (a
// song group and an effect group, their pieces in the common archive, their samples each
// in a file of their own that the engine streams them from), and the song itself in its
// own file: two tracks of one note each that loop for as long as it plays, as a title's
// music does while the title waits for the player.
#include <string.h>

#include "kaisyn_fuzz_data.h"
#include "support/fsys_test_writer.h"
#include "support/small_game.h"

namespace smallgame {

namespace {

using kaisynfuzz::put16;
using kaisynfuzz::put32;

// The boot opens sound groups 1 and 2 (the table's row 0 is none).
enum : uint32_t { kSongGroupRow = 1, kEffectGroupRow = 2, kGroupRows = 3 };
// The title song's wave row (row 0 holds no data).
enum : uint8_t { kTitleWave = 1 };
// The effects the title plays: the opening's and the prompt's decide sound.
constexpr uint32_t kEffectIds[] = {1134, 1218};

Bytes sound_table() {
  Bytes t(size_t(kSoundIds) * 12, 0);
  const size_t song = size_t(kTitleMusic) * 12;
  t[song + 1] = uint8_t(kaisynfuzz::kSongGroup);
  t[song + 3] = kTitleWave;
  put16(t, song + 4, kaisynfuzz::kSong);
  for (uint32_t id : kEffectIds) {
    t[size_t(id) * 12] = 0x80;
    put16(t, size_t(id) * 12 + 4, kaisynfuzz::kEffect);
  }
  return t;
}

// The title song's file: its wave row names it by the console address of its path, which
// lies at the end of the data the start-up copies into console memory (the boot opens no
// sound archive before the title on this disc).
constexpr const char* kTitleSongPath = "sound/title_song.bin";
constexpr uint32_t kTitleSongPathAt = 0x80399F00;

// The groups' sample files, named by their rows as the song's file is by its wave row:
// their paths lie behind the song's, before the copied data ends.
struct SampleFile {
  const char* path;
  uint32_t at;
};
constexpr SampleFile kSongSamples = {"sound/song.sam", 0x80399F18};
constexpr SampleFile kEffectSamples = {"sound/effect.sam", 0x80399F30};

// A sound group's row: its group id, the archive its pieces are resources of, and their ids.
void group_row(Bytes& t, uint32_t row, uint16_t group, uint32_t pool, uint32_t project, uint32_t directory) {
  const size_t at = size_t(row) * 24;
  put16(t, at + 2, group);
  put32(t, at + 4, kCommonArchive);
  put32(t, at + 8, pool);
  put32(t, at + 12, project);
  put32(t, at + 16, directory);
}

void add_sample_file(Game& g, const SampleFile& f, const Bytes& samples) {
  g.pieces.push_back({f.path, "", Bytes(f.path, f.path + strlen(f.path) + 1), {}, 0, false, 0, f.at});
  g.files.push_back({f.path, samples});
}

}  // namespace

std::vector<ArchiveEntry> sound_group_entries() {
  const kaisynfuzz::DiscGroup song = kaisynfuzz::song_group();
  const kaisynfuzz::DiscGroup effect = kaisynfuzz::effect_group();
  const uint32_t normal = code_of(kTypeNormal);
  return {{kSongProjectEntry, normal, song.project},     {kSongPoolEntry, normal, song.pool},
          {kSongDirectoryEntry, normal, song.directory}, {kEffectProjectEntry, normal, effect.project},
          {kEffectPoolEntry, normal, effect.pool},       {kEffectDirectoryEntry, normal, effect.directory}};
}

Bytes title_song() {
  // Each track's second entry sends it back to its first once its note has sounded; the
  // third ends the list.
  Bytes a = kaisynfuzz::song_arrangement();
  constexpr uint32_t kTrackData = 0x400;
  for (uint32_t t = 0; t < 2; ++t) {
    const uint32_t at = kTrackData + t * 32;
    put32(a, at + 12, 384);
    put16(a, at + 12 + 8, 0xFFFE);
    put16(a, at + 12 + 10, 0);
    put16(a, at + 24 + 8, 0xFFFF);
  }
  return a;
}

void add_sound(Game& g) {
  g.pieces.push_back({"sound table", "kx_gamedata_snd_table", sound_table(), {}, kSoundIds});
  g.pieces.push_back({"title song's path",
                      "",
                      Bytes(kTitleSongPath, kTitleSongPath + strlen(kTitleSongPath) + 1),
                      {},
                      0,
                      false,
                      0,
                      kTitleSongPathAt});
  g.pieces.push_back(
      {"wave table", "kx_gamedata_snd_waves", Bytes(16, 0), {{8 * kTitleWave + 4, "title song's path"}}, 2});
  Bytes groups(size_t(kGroupRows) * 24, 0);
  group_row(groups, kSongGroupRow, kaisynfuzz::kSongGroup, kSongPoolEntry, kSongProjectEntry, kSongDirectoryEntry);
  group_row(groups, kEffectGroupRow, kaisynfuzz::kEffectGroup, kEffectPoolEntry, kEffectProjectEntry,
            kEffectDirectoryEntry);
  g.pieces.push_back({"sound groups",
                      "kx_gamedata_snd_archives",
                      groups,
                      {{kSongGroupRow * 24 + 20, kSongSamples.path}, {kEffectGroupRow * 24 + 20, kEffectSamples.path}},
                      kGroupRows});
  add_sample_file(g, kSongSamples, kaisynfuzz::song_group().samples);
  add_sample_file(g, kEffectSamples, kaisynfuzz::effect_group().samples);
  g.files.push_back({kTitleSongPath, title_song()});
  // The song archive a disc's wave rows name their data in: this disc's one song is read
  // from its file, so the archive is empty, but the first logo's room still loads it whole.
  g.files.push_back({"sound/songs.fsys", fsys_test::build_archive(kSongArchive, {})});
}

}  // namespace smallgame
