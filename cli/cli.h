// What the commands of vaskstudio-cli share: the run's state, the usage text, number and
// colour words, JSON strings and whole-file output through the atomic writer. Every
// command is a function of this signature; the dispatch tables in vaskstudio_cli.cpp
// name them in the order the command words are tested.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "vask_core.h"

namespace cli {

struct Run {
  VaskDisc* disc = nullptr;
  const char* files = nullptr;  // --files folder, or null
  std::vector<std::string> words;  // the command's words; words[0] is the first after the command word
};

// The exit codes of the tool.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// The build, as --version prints it (generated at configure time).
extern const char kBuildStamp[];

// The usage text: on standard error when the command line is wrong, the commands meant for
// users; on standard output for --help (`every`), every command the tool accepts too.
void print_usage(FILE* stream, bool every = false);
// Runs the command that `args` (the words after the options) name; -1 when none does, for
// the usage text.
int dispatch(VaskDisc* disc, const char* files, const std::vector<std::string>& args);
// A number word, whole: decimal, or with `any_base` also "0x" hexadecimal and leading-zero
// octal; no space before it; within an int (with `any_base`, from the lowest int to the
// highest 32-bit unsigned value). A word that is not one prints "vaskstudio-cli: not a
// number: %s" and gives false; quiet_number gives false without a word.
bool number(const std::string& word, long long* out, bool any_base = false);
bool quiet_number(const std::string& word, long long* out, bool any_base = false);
// A decimal fraction word, whole and finite (digits, a point, an exponent); otherwise as
// `number` does.
bool fraction(const std::string& word, double* out);
// Comma-separated lists, each piece whole as above. A number list may be the empty word (no
// numbers); a fraction list has at least one. A word that is not one prints
// "vaskstudio-cli: not a list of numbers: %s" and gives false.
bool number_list(const std::string& word, std::vector<long long>* out);
bool fraction_list(const std::string& word, std::vector<double>* out);
bool shiny_arg(const std::string& word);
void json_str(const char* text);
// The same JSON string appended to a line being built, and an unsigned number in decimal:
// a command that builds each line whole writes it at once.
void json_str_into(std::string& out, const char* text);
void put_unsigned(std::string& out, unsigned long long v);
// Writes the bytes to the path through the atomic writer; on failure prints
// "vaskstudio-cli: can't write %s" (unless `say` is false) and gives false.
bool write_out(const std::string& path, const std::vector<uint8_t>& bytes, bool say = true);
void put_le32(std::vector<uint8_t>& out, uint32_t v);
void put_le16(std::vector<uint8_t>& out, uint16_t v);

using Command = int (*)(Run& run);

// Game data dumps.
int cmd_info(Run& run);
int cmd_dump_species(Run& run);
int cmd_dump_ability(Run& run);
int cmd_dump_typechart(Run& run);
int cmd_dump_moves(Run& run);
int cmd_dump_machines(Run& run);
int cmd_dump_text(Run& run);
int cmd_learnset(Run& run);
int cmd_forms(Run& run);
int cmd_evolutions(Run& run);
int cmd_inventory(Run& run);

// Picture and cry dumps.
int cmd_dump_mugshot(Run& run);
int cmd_dump_pc(Run& run);
int cmd_dump_cry(Run& run);

// Model dumps and checks.
int cmd_dump_model(Run& run);
int cmd_bindcheck(Run& run);
int cmd_survey(Run& run);
int cmd_normallen(Run& run);
int cmd_normalcheck(Run& run);
int cmd_framing(Run& run);
int cmd_meshes(Run& run);
int cmd_posebox(Run& run);
int cmd_jointworld(Run& run);
int cmd_jointpos(Run& run);
int cmd_texlog(Run& run);
int cmd_fsysmodel(Run& run);
int cmd_dump_joints(Run& run);
int cmd_dump_textures(Run& run);
int cmd_dump_texanim(Run& run);

// Move-effect script checks and entry checks.
int cmd_wzx(Run& run);
int cmd_slots(Run& run);
int cmd_dump_effects(Run& run);
int cmd_wzxmodels(Run& run);
int cmd_wzxjoints(Run& run);
int cmd_wzxtex(Run& run);
int cmd_wzxbolt(Run& run);
int cmd_leaves(Run& run);

// Particle checks and the script checks that run particles (cli_particles.cpp).
int cmd_ptclsim(Run& run);
int cmd_ptclkeys(Run& run);
int cmd_emitterpath(Run& run);
int cmd_dump_particles(Run& run);
int cmd_wzxlen(Run& run);
int cmd_wzxkinds(Run& run);
int cmd_wzxscan(Run& run);

// The battle-camera test (cli_bcam.cpp).
int cmd_bcamtest(Run& run);

}  // namespace cli
