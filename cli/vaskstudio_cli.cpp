// vaskstudio-cli: one disc image, one command, its output and an exit code. This file
// owns the dispatch tables and the routines that several commands share; main.cpp the
// command line and the choice of the disc.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <span>
#include <system_error>

#include "cli.h"
#include "doredo/io.hpp"

namespace cli {

namespace vaskstudio_cli_local {
namespace {

// Ties a typed word to the function that runs it. The count is a minimum, so extra words still
// match and reach the command, which is how optional operands get through.
struct Row {
  const char* word;
  size_t needed;  // words after the command word
  Command run;
};

// In the order the command words are tested.
const Row kCommands[] = {
    {"info", 0, cmd_info},
    {"survey", 0, cmd_survey},
    {"bindcheck", 1, cmd_bindcheck},
    {"inventory", 2, cmd_inventory},
    {"ptclsim", 2, cmd_ptclsim},
    {"learnset", 1, cmd_learnset},
    {"jointworld", 3, cmd_jointworld},
    {"posebox", 2, cmd_posebox},
    {"texlog", 1, cmd_texlog},
    {"normallen", 0, cmd_normallen},
    {"normalcheck", 0, cmd_normalcheck},
    {"framing", 0, cmd_framing},
    {"evolutions", 0, cmd_evolutions},
    {"ptclkeys", 1, cmd_ptclkeys},
    {"wzx", 2, cmd_wzx},
    {"emitterpath", 4, cmd_emitterpath},
    {"meshes", 1, cmd_meshes},
    {"wzxjoints", 4, cmd_wzxjoints},
    {"jointpos", 4, cmd_jointpos},
    {"wzxbolt", 2, cmd_wzxbolt},
    {"fsysmodel", 2, cmd_fsysmodel},
    {"wzxlen", 3, cmd_wzxlen},
    {"slots", 1, cmd_slots},
    {"leaves", 4, cmd_leaves},
    {"wzxmodels", 2, cmd_wzxmodels},
    {"wzxtex", 3, cmd_wzxtex},
    {"wzxkinds", 3, cmd_wzxkinds},
    {"bcamtest", 1, cmd_bcamtest},
    {"wzxscan", 0, cmd_wzxscan},
    {"forms", 1, cmd_forms},
};

// What `dump` can dump, with the words needed after `dump` (the naming word counted).
const Row kDumps[] = {
    {"species", 2, cmd_dump_species},
    {"ability", 2, cmd_dump_ability},
    {"typechart", 2, cmd_dump_typechart},
    {"moves", 2, cmd_dump_moves},
    {"effects", 2, cmd_dump_effects},
    {"particles", 2, cmd_dump_particles},
    {"machines", 2, cmd_dump_machines},
    {"text", 2, cmd_dump_text},
    {"mugshot", 5, cmd_dump_mugshot},
    {"pc", 4, cmd_dump_pc},
    {"cry", 2, cmd_dump_cry},  // 3 unless the index word is "all": see dispatch
    {"joints", 4, cmd_dump_joints},
    {"textures", 3, cmd_dump_textures},
    {"texanim", 3, cmd_dump_texanim},
    {"model", 4, cmd_dump_model},
};

}  // namespace
}  // namespace vaskstudio_cli_local

// -1 when no row runs: the usage text ends the run.
int dispatch(VaskDisc* disc, const char* files, const std::vector<std::string>& args) {
  using namespace vaskstudio_cli_local;
  // There must be at least one word here, because an empty list would make this read and the
  // subtraction below invalid.
  const std::string& word = args[0];
  const size_t after = args.size() - 1;
  for (const Row& row : kCommands) {
    // A known word with too few operands is skipped like an unknown one. For example, "inventory
    // moves" leaves one word after the command where two are needed, so no row runs and the result
    // is -1.
    if (word != row.word || after < row.needed) continue;
    // The command gets its own copy of the words without the command word, so its first operand is
    // at index 0.
    Run run{disc, files, std::vector<std::string>(args.begin() + 1, args.end())};
    return row.run(run);
  }
  // Besides rejecting other words, this guarantees that args[1] and args[2] exist, which the loop
  // below relies on when it looks at the cry row.
  if (word != "dump" || after < 2) return -1;
  const std::string& what = args[1];
  for (const Row& row : kDumps) {
    size_t needed = row.needed;
    // One cry needs an output path as well as its index, while "all" can stand alone. So "dump cry
    // all" runs with two words after "dump", "dump cry 25" is refused, and "dump cry 25 out.wav"
    // runs with three.
    if (row.run == cmd_dump_cry && args[2] != "all") needed = 3;
    if (what != row.word || after < needed) continue;
    // Both "dump" and the naming word are dropped here, so a dump command sees one word fewer than
    // its row counts. For mugshot, five words are needed but four reach the command: index,
    // colour, facing and path.
    Run run{disc, files, std::vector<std::string>(args.begin() + 2, args.end())};
    return row.run(run);
  }
  return -1;
}

void print_usage(FILE* stream, bool every) {
  // The commands meant for users, then, asked for by --help, every other command the tool
  // accepts.
  fputs(
      "usage: vaskstudio-cli [--disc <image>] info\n"
      "       vaskstudio-cli [--disc <image>] dump species <index|all>\n"
      "       vaskstudio-cli [--disc <image>] dump moves all | dump machines all\n"
      "       vaskstudio-cli [--disc <image>] learnset <index>\n"
      "       vaskstudio-cli [--disc <image>] dump text <message id>\n"
      "       vaskstudio-cli [--disc <image>] dump mugshot <index> <normal|shiny> <facing 0|1> <out.png>\n"
      "       vaskstudio-cli [--disc <image>] dump cry <index|all> [out.wav]\n"
      "       vaskstudio-cli [--disc <image>] dump pc <index> <normal|shiny> <out.png>\n"
      "       vaskstudio-cli [--disc <image>] dump model <index> <normal|shiny> <out.txt>\n",
      stream);
  // The first text ends in a newline and the second carries on its column layout, so the two read
  // as one list.
  if (!every) return;
  fputs(
      "       vaskstudio-cli [--disc <image>] dump ability <ability id>\n"
      "       vaskstudio-cli [--disc <image>] dump typechart all\n"
      "       vaskstudio-cli [--disc <image>] forms <index>\n"
      "       vaskstudio-cli [--disc <image>] evolutions\n"
      "       vaskstudio-cli [--disc <image>] inventory moves <out.md>\n"
      "       vaskstudio-cli [--disc <image>] bindcheck <index>\n"
      "       vaskstudio-cli [--disc <image>] survey | normallen | normalcheck | framing\n"
      "       vaskstudio-cli [--disc <image>] meshes <index>\n"
      "       vaskstudio-cli [--disc <image>] posebox <index> <frame>\n"
      "       vaskstudio-cli [--disc <image>] jointworld <index> <animation|idle> <frame> [joint,joint...]\n"
      "       vaskstudio-cli [--disc <image>] jointpos <index> <animation> <frame> <joint>\n"
      "       vaskstudio-cli [--disc <image>] [--files <image>] texlog <index> [normal|shiny]\n"
      "       vaskstudio-cli [--disc <image>] fsysmodel <archive> <entry> [meshes]\n"
      "       vaskstudio-cli [--disc <image>] dump joints <index> <animation|idle> <frame,frame...>\n"
      "       vaskstudio-cli [--disc <image>] dump textures <index> <folder>\n"
      "       vaskstudio-cli [--disc <image>] dump texanim <index> <frame,frame...>\n"
      "       vaskstudio-cli [--disc <image>] ptclsim <index> <frames> [seed] [animation]\n"
      "       vaskstudio-cli [--disc <image>] ptclkeys <index>\n"
      "       vaskstudio-cli [--disc <image>] emitterpath <move> <part> <entry> <frames> [quads]\n"
      "       vaskstudio-cli [--disc <image>] dump particles <index> [folder]\n"
      "       vaskstudio-cli [--disc <image>] wzx <move|script name> <index> [part]\n"
      "       vaskstudio-cli [--disc <image>] wzxlen <move> <index> <part>\n"
      "       vaskstudio-cli [--disc <image>] slots <index|all>\n"
      "       vaskstudio-cli [--disc <image>] wzxkinds <move> <part> <frames>\n"
      "       vaskstudio-cli [--disc <image>] wzxscan\n"
      "       vaskstudio-cli [--disc <image>] dump effects <model id|none>\n"
      "       vaskstudio-cli [--disc <image>] wzxmodels <move> <part>\n"
      "       vaskstudio-cli [--disc <image>] wzxjoints <move> <part> <entry> <frame>\n"
      "       vaskstudio-cli [--disc <image>] wzxtex <move> <part> <folder>\n"
      "       vaskstudio-cli [--disc <image>] wzxbolt <move> <part>\n"
      "       vaskstudio-cli [--disc <image>] leaves <move> <part> <entry> <effect scale>\n"
      "       vaskstudio-cli [--disc <image>] bcamtest <camera log> [each]\n"
      "       vaskstudio-cli --help | -h | --version\n"
      "Without --disc the image comes from VASK_DISC.\n",
      stream);
}

// The match is exact and case-sensitive. Any other word, a misspelling included, counts as normal
// and raises no error.
bool shiny_arg(const std::string& word) { return word == "shiny" || word == "1"; }

// Writes a quoted JSON string to standard output. The text must be non-null and zero-terminated.
// Bytes from 0x80 up pass through unchanged, so the output is valid JSON only if the text is
// already UTF-8.
void json_str(const char* text) {
  putchar('"');
  // The unsigned view matters: with a signed char, a UTF-8 byte such as 0xC3 would be negative,
  // pass the test for control characters and be escaped wrongly.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    if (*p == '"' || *p == '\\') {
      putchar('\\');
      putchar(*p);
    } else if (*p < 0x20) {
      printf("\\u%04x", *p);
    } else {
      putchar(*p);
    }
  }
  putchar('"');
}

// Appends to what the string already holds, using the same escaping rules as json_str. A change to
// one must be made in the other, or the same text will come out differently.
void json_str_into(std::string& out, const char* text) {
  out += '"';
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    if (*p == '"' || *p == '\\') {
      out += '\\';
      out += char(*p);
    } else if (*p < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[*p >> 4];
      out += kHex[*p & 15];
    } else {
      out += char(*p);
    }
  }
  out += '"';
}

void put_unsigned(std::string& out, unsigned long long v) {
  // Twenty digits are enough for the largest 64-bit value, 18446744073709551615.
  char digits[20];
  int n = 0;
  // The digits come out lowest first, so 407 is stored as 7, 0, 4 and then appended backwards.
  // Testing at the end of the loop lets zero still produce one digit.
  do {
    digits[n++] = char('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) out += digits[--n];
}

// Every failure comes back as false, exceptions included; the flag only decides whether a message
// goes to standard error.
bool write_out(const std::string& path, const std::vector<uint8_t>& bytes, bool say) {
  bool ok = false;
  try {
    // Paths are used as given: a missing folder is an error, not something to make.
    const std::filesystem::path target = doredo::io::fs_path_from_string(path);
    std::error_code ec;
    // A bare file name has no parent and goes to the current folder. Otherwise the folder is
    // checked first, and the writer is not called if it is missing. The error code keeps a failed
    // check from throwing.
    ok = (!target.has_parent_path() || std::filesystem::is_directory(target.parent_path(), ec)) &&
         doredo::io::write_file_atomic(target, std::span<const uint8_t>(bytes.data(), bytes.size()));
  } catch (...) {
    // The path conversion throws when the text is not valid UTF-8, and that ends here as an
    // ordinary failure.
    ok = false;
  }
  if (!ok && say) fprintf(stderr, "vaskstudio-cli: can't write %s\n", path.c_str());
  return ok;
}

// Appends the lowest byte first whatever the host's byte order: 0x11223344 becomes 44 33 22 11.
void put_le32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Same order for two bytes: 0x1234 becomes 34 12.
void put_le16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

}  // namespace cli
