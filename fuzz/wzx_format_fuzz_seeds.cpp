// Writes the seeds of wzx_format_fuzz: sequence files of every header mode, entry kind and
// form, and owner resources of every version, made by the test writers.
#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/wzx_owner_writer.h"
#include "support/wzx_writer.h"

namespace {

// Binary mode keeps the bytes as built on every platform. Opening the stream truncates, so a
// second run into the same folder replaces each seed instead of appending to it.
void put(const std::filesystem::path& dir, const std::string& name, const wzxw::Bytes& b) {
  std::ofstream f(dir / name, std::ios::binary);
  f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// The payload is taken by value and moved in, so callers can pass temporaries. The defaults let a
// call name only the fields that differ from 0.
wzxw::Entry entry(int32_t type, wzxw::Payload p, int32_t form = 0, int32_t key = 0, int32_t bank_link = 0) {
  wzxw::Entry e;
  e.type = type;
  e.payload = std::move(p);
  e.form = form;
  e.key = key;
  e.bank_link = bank_link;
  return e;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: wzx_format_fuzz_seeds <folder>\n");
    return 1;
  }
  const std::filesystem::path dir = argv[1];
  // Missing parent folders are made too, and a folder that already exists is accepted.
  std::filesystem::create_directories(dir);
  using namespace wzxw;
  File all;
  all.camera_size = 40;
  auto& e = all.entries;
  e.push_back(entry(1, value(0, 60), 1));
  e.push_back(entry(1, value(3, 2, {1, 2, 3, 4})));
  e.push_back(entry(2, model(0, Bytes(40, 1))));
  e.push_back(entry(3, particles(0, 0, Bytes(50, 2), true), 0, 7));
  // No bytes of its own: bank_link 7 repeats the key 7 of the entry above, so the two numbers must
  // change together.
  e.push_back(entry(3, particles(1, 0, {}, false, true), 2, 0, 7));
  e.push_back(entry(4, fade(30, 1, {{{1, 2, 3, 4}, {5, 6, 7, 8}, 10}})));
  e.push_back(entry(4, bolt(20, BoltParams{}, Bytes(64, 3))));
  for (int32_t k : {2, 3, 4, 6, 7, 10, 13}) e.push_back(entry(4, effect(k, 12)));
  e.push_back(entry(4, leaves(40, LeavesParams{}, Bytes(70, 4))));
  e.push_back(entry(4, envmap(30, 0, 0, {{0.0f, 1.0f, 10}})));
  e.push_back(entry(4, blur(30, 3, {{0.0f, 1.0f, 10}}, 0)));
  e.push_back(entry(4, billboard(30, 0, 1, 1, Bytes(33, 5))));
  e.push_back(entry(4, warp(30, 2, 2.0f, 0.5f, 0.7f, Bytes(16, 6))));
  e.push_back(entry(5, sound(100, 1)));
  e.push_back(entry(6, control(3)));
  put(dir, "seed_every_kind", write(all));
  // The file is declared inside the loop, so each mode starts with no entries left from the last.
  for (int32_t mode : {1, 2, 5, 6}) {
    File f;
    f.mode = mode;
    f.lead_form = mode == 2 ? 1 : 0;
    Entry c = entry(6, control(1));
    c.key = 1;
    f.entries.push_back(c);
    put(dir, "seed_mode" + std::to_string(mode), write(f));
  }
  for (int32_t version : {1, 3, 4, 5}) {
    OwnerFile o;
    o.version = version;
    o.colour_word = 0x80000001u;
    // False for version 1 alone; 3, 4 and 5 set it.
    o.colours = version >= 3;
    o.bank = Bytes(45, 1);
    o.table.resize(3);
    // Only the middle of the three records is filled; records 0 and 2 keep their defaults.
    o.table[1].count_a = 4;
    o.table[1].count_b = 2;
    o.table[1].values[3] = 60;
    put(dir, "seed_owner_v" + std::to_string(version), write_owner(o));
  }
  return 0;
}
