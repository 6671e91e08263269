// vaskstudio-cli run as a program on the game disc of the studio's tests, in each of the
// five containers: its output against goldens, its files, its messages and exit codes.
// VASK_UPDATE_GOLDENS=1 rewrites the goldens from the plain image's run.
#include <errno.h>
#include <fcntl.h>
#include <png.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "support/disc_image_fixture.h"
#include "support/fsys_test_writer.h"
#include "support/game_disc_writer.h"
#include "support/studio_model_writer.h"
#include "support/wzx_writer.h"
#include "support/temp_folder.h"
#include "vask_core.h"

namespace {

using gamedisc::Bytes;

struct Result {
  int code = -1;
  std::string out, err;
};

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs the tool with these arguments; `disc_env` (when not null) becomes VASK_DISC, and
// `out_path` (when not null) takes the standard output in place of the test's own file.
Result run(const vask_test::TempFolder& tmp, const std::vector<std::string>& args, const char* disc_env = nullptr,
           const char* out_path = nullptr) {
  const std::string out = out_path != nullptr ? out_path : tmp.file("stdout"), err = tmp.file("stderr");
  const pid_t pid = fork();
  if (pid == 0) {
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(o, 1);
    dup2(e, 2);
    if (disc_env != nullptr) setenv("VASK_DISC", disc_env, 1);
    else unsetenv("VASK_DISC");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(VASK_CLI_PATH));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(VASK_CLI_PATH, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Result r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (out_path == nullptr) r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

// The usage of a wrong command line: the commands meant for users, nine lines; --help
// begins with them and goes on with every other command.
const char* const kUsageStart =
    "usage: vaskstudio-cli [--disc <image>] info\n"
    "       vaskstudio-cli [--disc <image>] dump species <index|all>\n"
    "       vaskstudio-cli [--disc <image>] dump moves all | dump machines all\n"
    "       vaskstudio-cli [--disc <image>] learnset <index>\n"
    "       vaskstudio-cli [--disc <image>] dump text <message id>\n"
    "       vaskstudio-cli [--disc <image>] dump mugshot <index> <normal|shiny> <facing 0|1> <out.png>\n"
    "       vaskstudio-cli [--disc <image>] dump cry <index|all> [out.wav]\n"
    "       vaskstudio-cli [--disc <image>] dump pc <index> <normal|shiny> <out.png>\n"
    "       vaskstudio-cli [--disc <image>] dump model <index> <normal|shiny> <out.txt>\n";

// The whole usage text, as --help prints it.
const std::string& usage() {
  static const std::string text = [] {
    vask_test::TempFolder tmp;
    return run(tmp, {"--help"}).out;
  }();
  return text;
}

const nodtest::Image& image() {
  static const nodtest::Image img = nodtest::build_image(gamedisc::game_disc().options);
  return img;
}

struct Golden {
  const char* name;
  std::vector<std::string> args;
};

const std::vector<Golden>& goldens() {
  static const std::vector<Golden> g = {
      {"info", {"info"}},
      {"species_all", {"dump", "species", "all"}},
      {"species_1", {"dump", "species", "1"}},
      {"moves", {"dump", "moves", "all"}},
      {"machines", {"dump", "machines", "x"}},
      {"typechart", {"dump", "typechart", "all"}},
      {"ability_1", {"dump", "ability", "1"}},
      {"text_16", {"dump", "text", "0x10"}},
      {"text_16", {"dump", "text", "16"}},
      {"learnset_1", {"learnset", "1"}},
      {"forms_201", {"forms", "201"}},
      {"forms_385", {"forms", "385"}},
      {"evolutions", {"evolutions"}},
      {"cry_all", {"dump", "cry", "all", "extra"}},
  };
  return g;
}

class CliContainers : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    disc_ = tmp_.write(std::string("game.") + GetParam(), gamedisc::container(image(), GetParam()));
  }
  Result cli(std::vector<std::string> args) {
    args.insert(args.begin(), {"--disc", disc_});
    return run(tmp_, args);
  }
  vask_test::TempFolder tmp_;
  std::string disc_;
};

TEST_P(CliContainers, GoldenOutputs) {
  const bool update = getenv("VASK_UPDATE_GOLDENS") != nullptr && std::string(GetParam()) == "iso";
  for (const Golden& g : goldens()) {
    const Result r = cli(g.args);
    EXPECT_EQ(r.code, 0) << g.name << ": " << r.err;
    const std::string path = std::string(VASK_CLI_GOLDENS) + "/" + g.name + ".txt";
    if (update) std::ofstream(path, std::ios::binary) << r.out;
    EXPECT_EQ(r.out, slurp(path)) << g.name;
  }
  const Result all = cli({"dump", "cry", "all"});
  EXPECT_EQ(all.err, "5 cries read\n");
}

TEST_P(CliContainers, InventoryFile) {
  const std::string md = tmp_.file("moves.md");
  const Result r = cli({"inventory", "moves", md});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "2 physical, 1 special, 1 status -> " + md + "\n");
  const std::string path = std::string(VASK_CLI_GOLDENS) + "/inventory.md";
  if (getenv("VASK_UPDATE_GOLDENS") != nullptr && std::string(GetParam()) == "iso") std::ofstream(path) << slurp(md);
  EXPECT_EQ(slurp(md), slurp(path));
}

TEST_P(CliContainers, CryWav) {
  const std::string wav = tmp_.file("cry.wav");
  const Result r = cli({"dump", "cry", "1", wav});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "200 Hz, 100 samples (0.50 s)\n");
  const Bytes b = vask_test::read_bytes(wav);
  ASSERT_EQ(b.size(), 244u);
  EXPECT_EQ(memcmp(b.data(), "RIFF", 4), 0);
  EXPECT_EQ(b[4] | b[5] << 8 | b[6] << 16 | b[7] << 24, 236);
  EXPECT_EQ(b[40] | b[41] << 8 | b[42] << 16 | b[43] << 24, 200);
  const Result none = cli({"dump", "cry", "2", wav});
  EXPECT_EQ(none.code, 1);
  EXPECT_EQ(none.err, "vaskstudio-cli: no cry\n");
  const Result unwritable = cli({"dump", "cry", "1", tmp_.file("stdout") + "/x.wav"});
  EXPECT_EQ(unwritable.code, 1);
  EXPECT_EQ(unwritable.err, "") << "a cry that can't be written says nothing";
  EXPECT_EQ(unwritable.out, "");
}

INSTANTIATE_TEST_SUITE_P(Containers, CliContainers, ::testing::Values("iso", "ciso", "gcz", "wia", "rvz"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

bool read_png(const std::string& path, int* w, int* h, Bytes& rgba) {
  png_image img;
  memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  img.format = PNG_FORMAT_RGBA;
  rgba.resize(PNG_IMAGE_SIZE(img));
  const bool ok = png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr) != 0;
  *w = int(img.width);
  *h = int(img.height);
  return ok;
}

class Cli : public ::testing::Test {
 protected:
  void SetUp() override { disc_ = tmp_.write("game.iso", image().flat()); }
  Result cli(std::vector<std::string> args) {
    args.insert(args.begin(), {"--disc", disc_});
    return run(tmp_, args);
  }
  vask_test::TempFolder tmp_;
  std::string disc_;
};

TEST_F(Cli, Pictures) {
  const std::string png = tmp_.file("mug.png");
  Result r = cli({"dump", "mugshot", "2", "normal", "0", png});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  int w = 0, h = 0;
  Bytes px;
  ASSERT_TRUE(read_png(png, &w, &h, px));
  EXPECT_EQ(w, 42);
  EXPECT_EQ(h, 42);
  EXPECT_EQ(Bytes(px.begin() + 30 * 42 * 4, px.end()), Bytes(12 * 42 * 4, 0));  // a 30-row face
  // Facing 2 is facing 1; colour words other than "shiny" and "1" are normal.
  const std::string one = tmp_.file("one.png"), two = tmp_.file("two.png"), shiny = tmp_.file("shiny.png");
  EXPECT_EQ(cli({"dump", "mugshot", "1", "Shiny", "1", one}).code, 0);
  EXPECT_EQ(cli({"dump", "mugshot", "1", "normal", "2", two}).code, 0);
  EXPECT_EQ(vask_test::read_bytes(one), vask_test::read_bytes(two));
  EXPECT_EQ(cli({"dump", "mugshot", "1", "shiny", "1", shiny}).code, 0);
  EXPECT_NE(vask_test::read_bytes(one), vask_test::read_bytes(shiny));
  r = cli({"dump", "mugshot", "3", "normal", "1", tmp_.file("no.png")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "vaskstudio-cli: no such picture\n");
  r = cli({"dump", "pc", "1", "normal", tmp_.file("pc.png")});
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_TRUE(read_png(tmp_.file("pc.png"), &w, &h, px));
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 12);
  // The writer's gradient: red from x, green from y, blue from 7, each 5 bits widened.
  auto widen = [](int v) { return uint8_t((v << 3) | (v >> 2)); };
  for (const int x : {0, 3, 19})
    for (const int y : {0, 5, 11}) {
      const uint8_t* p = px.data() + (size_t(y) * 20 + size_t(x)) * 4;
      EXPECT_EQ(Bytes(p, p + 4), (Bytes{widen(x), widen(y), widen(7), 255})) << x << "," << y;
    }
  // The face 30 rows tall: a = (x + y) & 7 widened from 3 bits, grey levels A, B, C.
  ASSERT_TRUE(read_png(png, &w, &h, px));
  for (const int x : {0, 9, 41})
    for (const int y : {0, 17, 29}) {
      const uint8_t a = uint8_t(((x + y) & 7) << 5 | ((x + y) & 7) << 2 | ((x + y) & 7) >> 1);
      const uint8_t* p = px.data() + (size_t(y) * 42 + size_t(x)) * 4;
      EXPECT_EQ(Bytes(p, p + 4), (Bytes{0xAA, 0xBB, 0xCC, a})) << x << "," << y;
    }
}

// The model commands on the species models of the disc (1, the forms of 201 and 385, the
// shiny models of 1 and 201), against goldens; VASK_UPDATE_GOLDENS=1 rewrites them.
TEST_F(Cli, ModelGoldens) {
  const bool update = getenv("VASK_UPDATE_GOLDENS") != nullptr;
  const std::vector<Golden> g = {
      {"bindcheck_1", {"bindcheck", "1"}},
      {"survey", {"survey"}},
      {"normallen", {"normallen"}},
      {"normalcheck", {"normalcheck"}},
      {"framing", {"framing"}},
      {"meshes_1", {"meshes", "1"}},
      {"posebox_1", {"posebox", "1", "2.5"}},
      {"jointworld_0_12", {"jointworld", "1", "idle", "0.50", "0,12"}},
      {"jointworld_1", {"jointworld", "1", "1", "0.50", "1"}},
      {"jointworld_all", {"jointworld", "1", "idle", "0.50", ""}},
      {"jointpos_1", {"jointpos", "1", "1", "3", "2"}},
      {"texlog_1", {"texlog", "1"}},
      {"texlog_201_shiny", {"texlog", "201", "shiny"}},
      {"fsysmodel", {"fsysmodel", "pkx_bulba", "1"}},
      {"fsysmodel_meshes", {"fsysmodel", "pkx_bulba", "1", "meshes"}},
      {"fsysmodel_none", {"fsysmodel", "pkx_bulba", "0"}},
      {"joints_1", {"dump", "joints", "1", "idle", "0,0,5"}},
      {"texanim_1", {"dump", "texanim", "1", "0,5,12.5"}},
  };
  for (const Golden& c : g) {
    const Result r = cli(c.args);
    EXPECT_EQ(r.code, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.err, "") << c.name;
    const std::string path = std::string(VASK_CLI_GOLDENS) + "/" + c.name + ".txt";
    if (update) std::ofstream(path, std::ios::binary) << r.out;
    EXPECT_EQ(r.out, slurp(path)) << c.name;
  }
  // A joint number equal to the count names no joint.
  Result r = cli({"fsysmodel", "pkx_bulba", "1"});
  const size_t at = r.out.find(" joints");
  ASSERT_NE(at, std::string::npos);
  const std::string joints = r.out.substr(r.out.rfind(' ', at - 1) + 1, at - r.out.rfind(' ', at - 1) - 1);
  r = cli({"jointpos", "1", "0", "0", joints});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
  // A model at rest: nothing off.
  EXPECT_EQ(slurp(std::string(VASK_CLI_GOLDENS) + "/bindcheck_1.txt").rfind("checked ", 0), 0u);
}

// The move-effect commands on move 1's script (every entry and effect kind), against
// goldens; VASK_UPDATE_GOLDENS=1 rewrites them.
TEST_F(Cli, EffectGoldens) {
  const bool update = getenv("VASK_UPDATE_GOLDENS") != nullptr;
  const std::vector<Golden> g = {
      {"wzx_1", {"wzx", "1", "1"}},
      {"wzx_2_own", {"wzx", "2", "1", "3"}},
      {"wzx_none", {"wzx", "3", "1"}},
      {"wzx_by_name", {"wzx", "pda_menu", "1"}},
      {"slots_1", {"slots", "1"}},
      {"slots_all", {"slots", "all"}},
      {"effects_none", {"dump", "effects", "none"}},
      {"effects_5", {"dump", "effects", "0x5"}},
      {"wzxmodels", {"wzxmodels", "1", "1"}},
      {"wzxjoints", {"wzxjoints", "1", "1", "1", "2.5"}},
      {"wzxjoints_none", {"wzxjoints", "1", "1", "0", "0"}},
      {"wzxbolt", {"wzxbolt", "1", "1"}},
      {"leaves", {"leaves", "1", "1", "9", "1.5"}},
      {"leaves_none", {"leaves", "1", "1", "8", "1"}},
      {"ptclsim_0", {"ptclsim", "1", "0"}},
      {"ptclsim_25", {"ptclsim", "1", "25", "0x7"}},
      {"ptclsim_none", {"ptclsim", "201", "5"}},
      {"ptclkeys", {"ptclkeys", "1"}},
      {"emitterpath", {"emitterpath", "1", "1", "3", "8", "each"}},
      {"emitterpath_0", {"emitterpath", "1", "1", "3", "0"}},
      {"emitterpath_model", {"emitterpath", "1", "1", "1", "4"}},
      {"particles_1", {"dump", "particles", "1"}},
      {"particles_none", {"dump", "particles", "2"}},
      {"wzxlen", {"wzxlen", "1", "1", "1"}},
      {"wzxlen_none", {"wzxlen", "3", "1", "1"}},
      {"wzxkinds", {"wzxkinds", "1", "1", "6"}},
      {"wzxkinds_none", {"wzxkinds", "3", "1", "6"}},
      {"wzxscan", {"wzxscan"}},
  };
  for (const Golden& c : g) {
    const Result r = cli(c.args);
    EXPECT_EQ(r.code, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.err, "") << c.name;
    const std::string path = std::string(VASK_CLI_GOLDENS) + "/" + c.name + ".txt";
    if (update) std::ofstream(path, std::ios::binary) << r.out;
    EXPECT_EQ(r.out, slurp(path)) << c.name;
  }
  // The link details only when asked for.
  EXPECT_EQ(cli({"wzx", "1", "1"}).out.find("[link"), std::string::npos);
  setenv("VASK_DEBUG_WZX_LINKS", "", 1);
  const Result links = cli({"wzx", "1", "1"});
  unsetenv("VASK_DEBUG_WZX_LINKS");
  EXPECT_NE(links.out.find(" [link 5 base 0 own 0 len 1; time points -6 0 0 0]"), std::string::npos) << links.out;
}

// Particle textures as PNGs that decode back, and a folder that can't be written.
TEST_F(Cli, EffectTextures) {
  Result r = cli({"wzxtex", "1", "1", tmp_.path()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "entry 3 group 0: format 5, 4x4, 2 images\n  emitter 40: kind 0x00010002 group 0\n"
            "  emitter 42: kind 0x00010002 group 0\n");
  for (int i = 0; i < 2; ++i) {
    int w = 0, h = 0;
    Bytes px;
    ASSERT_TRUE(read_png(tmp_.file("3_g0_" + std::to_string(i) + ".png"), &w, &h, px)) << i;
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 4);
  }
  // A long folder is used whole; one that can't be written is named, with code 1 after the rest.
  const std::string deep =
      tmp_.path() + "/" + std::string(200, 'd') + "/" + std::string(200, 'e') + "/" + std::string(200, 'f');
  std::filesystem::create_directories(deep);
  r = cli({"wzxtex", "1", "1", deep});
  EXPECT_EQ(r.code, 0) << r.err;
  int w = 0, h = 0;
  Bytes px;
  EXPECT_TRUE(read_png(deep + "/3_g0_1.png", &w, &h, px));
  const std::string bad = tmp_.file("stdout") + "/sub";
  r = cli({"wzxtex", "1", "1", bad});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "vaskstudio-cli: can't write " + bad + "/3_g0_0.png\nvaskstudio-cli: can't write " + bad + "/3_g0_1.png\n");
  EXPECT_NE(r.out.find("emitter 42:"), std::string::npos);
}

// The model file, the textures as PNGs, and what a file that can't be written gives.
// A species' particle textures as PNGs that decode back; a folder that can't be written
// is named, with code 1 after the rest.
TEST_F(Cli, ParticleTextures) {
  Result r = cli({"dump", "particles", "1", tmp_.path()});
  ASSERT_EQ(r.code, 0) << r.err;
  for (int i = 0; i < 2; ++i) {
    int w = 0, h = 0;
    Bytes px;
    ASSERT_TRUE(read_png(tmp_.file("ptcl_0_" + std::to_string(i) + ".png"), &w, &h, px)) << i;
    EXPECT_EQ(w, 4);
  }
  EXPECT_FALSE(std::filesystem::exists(tmp_.file("ptcl_0_2.png")));  // absent image
  const std::string deep =
      tmp_.path() + "/" + std::string(250, 'd') + "/" + std::string(250, 'e') + "/" + std::string(250, 'f');
  std::filesystem::create_directories(deep);
  r = cli({"dump", "particles", "1", deep});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(deep + "/ptcl_0_1.png"));
  const std::string bad = tmp_.file("stdout") + "/sub";
  const Result plain = cli({"dump", "particles", "1"});
  r = cli({"dump", "particles", "1", bad});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, plain.out);
  EXPECT_EQ(r.err, "vaskstudio-cli: can't write " + bad + "/ptcl_0_0.png\nvaskstudio-cli: can't write " + bad +
                       "/ptcl_0_1.png\n");
}

// ---- The battle-camera test on logs written from the camera -------------------------------

std::string bits(const float* v, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    uint32_t b;
    memcpy(&b, &v[i], 4);
    char word[16];
    snprintf(word, sizeof word, "%s%08x", i != 0 ? "," : "", b);
    out += word;
  }
  return out;
}

struct CamLog {
  uint32_t seed = 0x1234;
  uint32_t flags = 0x20;  // one candidate: the sideways slide, which moves every frame
  int frames = 3;
  int tp_values = 3;
  bool seed_end = true;
  std::string kind = "proc";
  int motion_shift = 0;  // added to the logged motion
  int eye_frame = -1;  // a frame whose logged eye is altered
  // The start record in the game program's own words: flags with their "0x", "none" for
  // the slot of an owner without a motion record, and words the replay does not read.
  bool game_words = false;
  std::string write() const {
    VaskBattleCamera* c = vask_bcam_create(1);
    VaskCamOwner o{};
    const float pos[3] = {0, 0, -20}, rot[2] = {0, 0.5f}, bmin[3] = {-4, 0, -4}, bmax[3] = {4, 14, 4},
                aim[3] = {0, 8, 20};
    memcpy(o.pos, pos, sizeof pos);
    o.rot_y = rot[1];
    memcpy(o.box_min, bmin, sizeof bmin);
    memcpy(o.box_max, bmax, sizeof bmax);
    o.is_vexlorn = 1;
    o.size_class = 1;
    o.tp_count = 3;
    std::string tp;
    for (int i = 0; i < tp_values; ++i) {
      if (i < 16) o.tp[i] = 10 * (i + 1);
      tp += (i != 0 ? "," : "") + std::to_string(10 * (i + 1));
    }
    memcpy(o.aim, aim, sizeof aim);
    char flag_text[16];
    snprintf(flag_text, sizeof flag_text, game_words ? "0x%08x" : "%x", flags);
    char seed_text[16];
    snprintf(seed_text, sizeof seed_text, "%x", seed);
    std::string log = "noise line\n[bcam] start shot=0 posh=" + bits(pos, 3) + " roth=" + bits(rot, 2) +
                      " bminh=" + bits(bmin, 3) + " bmaxh=" + bits(bmax, 3) + " size_class=1 facing=0 is_vexlorn=1 " +
                      (game_words ? "slot=none" : "slot=0") + " tp_count=3 model_id=0 tp=" + tp +
                      " seq=move flags=" + flag_text + " last_motion=-1 seed=" + seed_text + " room=12" +
                      (game_words ? " owner18=0x00 res=0x1:0x2 posted=none rng_hook=0" : "") + "\n";
    log += "[bcam] aim partners=- aimh=" + bits(aim, 3) + "\n";
    vask_bcam_reset(c, seed);
    vask_bcam_set_last_motion(c, -1);
    const int motion = vask_bcam_start(c, &o, 1, flags);
    float p[12], k[8], eye[3], interest[3], fov;
    uint32_t state = 0;
    vask_bcam_debug(c, p, k, &state);
    vask_bcam_get(c, eye, interest, &fov);
    char end_text[16];
    snprintf(end_text, sizeof end_text, "%08x", state);
    log += "[bcam] picked kind=" + kind + " motion=" + std::to_string(motion + motion_shift) +
           (seed_end ? std::string(" seed_end=") + end_text : "") + " paramsh=" + bits(p, 12) + " fk0h=" + bits(k, 2) +
           " fk1h=" + bits(k + 4, 2) + " eyeh=" + bits(eye, 3) + " interesth=" + bits(interest, 3) +
           " fovh=" + bits(&fov, 1) + "\n";
    for (int n = 0; n < frames; ++n) {
      vask_bcam_update(c, 1, aim);
      vask_bcam_get(c, eye, interest, &fov);
      if (n == eye_frame) eye[1] += 1;
      log += "[bcam] frame n=" + std::to_string(n) + " step=1 part=1 eyeh=" + bits(eye, 3) +
             " interesth=" + bits(interest, 3) + " fovh=" + bits(&fov, 1) + " fov_keyh=" + bits(&fov, 1) +
             " aimh=" + bits(aim, 3) + "\n";
    }
    log += "[bcam] end\n";
    vask_bcam_free(c);
    return log;
  }
};

TEST_F(Cli, BattleCameraTest) {
  struct Case {
    const char* what;
    CamLog log;
    std::string out;
  };
  auto with = [](auto change) {
    CamLog l;
    change(l);
    return l;
  };
  const std::string exact3 = "computed shots: 1 of 1 exact; frames: 3 of 3 exact; authored shots skipped: 0\n";
  const Case cases[] = {
      {"exact", CamLog{}, exact3},
      {"twenty time points", with([](CamLog& l) { l.tp_values = 20; }), exact3},
      {"the game's words", with([](CamLog& l) { l.game_words = true; }), exact3},
      {"motion and a later eye", with([](CamLog& l) { l.motion_shift = 1, l.eye_frame = 1; }),
       "shot 0: motion ours 1 game 2\n"
       "computed shots: 0 of 1 exact; frames: 2 of 3 exact; authored shots skipped: 0\n"},
      {"a later eye", with([](CamLog& l) { l.eye_frame = 2; }), ""},
      {"authored", with([](CamLog& l) { l.kind = "anim"; }),
       "computed shots: 0 of 0 exact; frames: 0 of 0 exact; authored shots skipped: 1\n"},
      {"no seed_end", with([](CamLog& l) { l.seed_end = false; }), ""},
  };
  for (const Case& c : cases) {
    const std::string path = tmp_.write(std::string("cam_") + c.what + ".log", [&] {
      const std::string text = c.log.write();
      return Bytes(text.begin(), text.end());
    }());
    const Result r = cli({"bcamtest", path});
    EXPECT_EQ(r.code, 0) << c.what;
    EXPECT_EQ(r.err, "") << c.what;
    if (!c.out.empty()) {
      EXPECT_EQ(r.out, c.out) << c.what;
    }
    if (std::string(c.what) == "a later eye") {
      EXPECT_EQ(r.out.rfind("shot 0: eye (frame n=2)[1] ours ", 0), 0u) << r.out;
      EXPECT_NE(r.out.find("frames: 2 of 3 exact"), std::string::npos) << r.out;
    }
    if (std::string(c.what) == "no seed_end") {
      EXPECT_EQ(r.out.rfind("shot 0: draws: seed after ours ", 0), 0u) << r.out;
    }
  }
  const std::string path = tmp_.write("cam.log", [] {
    const std::string text = CamLog{}.write();
    return Bytes(text.begin(), text.end());
  }());
  Result r = cli({"bcamtest", path, "each"});
  EXPECT_EQ(r.out, "shot 0: motion 1\n" + exact3);
  r = cli({"bcamtest", tmp_.file("missing.log")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "vaskstudio-cli: can't read " + tmp_.file("missing.log") + "\n");
  EXPECT_EQ(r.out, "");
}

TEST_F(Cli, ModelFiles) {
  const std::string txt = tmp_.file("model.txt");
  Result r = cli({"dump", "model", "1", "normal", txt});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string text = slurp(txt);
  EXPECT_EQ(text.rfind("joints ", 0), 0u) << text;
  EXPECT_NE(text.find("\nmesh 0 tex "), std::string::npos);
  EXPECT_NE(r.out.find("\njoints "), std::string::npos) << r.out;
  const std::string bad = tmp_.file("stdout") + "/model.txt";
  r = cli({"dump", "model", "1", "normal", bad});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "vaskstudio-cli: can't write " + bad + "\n");
  r = cli({"dump", "model", "300", "normal", txt});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "vaskstudio-cli: no model\n");

  r = cli({"dump", "textures", "1", tmp_.path()});
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_NE(r.out, "");
  int textures = 0;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line); ++textures) {
    int n = -1, w = 0, h = 0;
    ASSERT_EQ(sscanf(line.c_str(), "tex%d %dx%d", &n, &w, &h), 3) << line;
    int pw = 0, ph = 0;
    Bytes px;
    ASSERT_TRUE(read_png(tmp_.file("tex" + std::to_string(n) + ".png"), &pw, &ph, px)) << line;
    EXPECT_EQ(pw, w);
    EXPECT_EQ(ph, h);
  }
  EXPECT_GT(textures, 0);
  r = cli({"dump", "textures", "1", tmp_.file("stdout")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "vaskstudio-cli: can't write " + tmp_.file("stdout") + "/tex0.png\n");
}

// texlog with the model files from a second disc: the tables come from --disc, the model
// from the other; a disc without the archive gives nothing, one that won't open a line.
TEST_F(Cli, TexlogFromASecondDisc) {
  const nodtest::Image other = nodtest::build_image(gamedisc::game_disc(386, 6, 0, 0, 20).options);
  const std::string second = tmp_.write("other.iso", other.flat());
  const Result own = cli({"texlog", "1"});
  ASSERT_NE(own.out, "");
  Result r = run(tmp_, {"--disc", disc_, "--files", second, "texlog", "1"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string path = std::string(VASK_CLI_GOLDENS) + "/texlog_1_files.txt";
  if (getenv("VASK_UPDATE_GOLDENS") != nullptr) std::ofstream(path, std::ios::binary) << r.out;
  EXPECT_EQ(r.out, slurp(path));
  const std::string bare = tmp_.write("bare.iso", nodtest::build_image({}).flat());
  r = run(tmp_, {"--disc", disc_, "--files", bare, "texlog", "1"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const Result failed = run(tmp_, {"--disc", disc_, "--files", tmp_.file("missing.iso"), "texlog", "1"});
  EXPECT_EQ(failed.code, 0);
  EXPECT_EQ(failed.err.rfind("vaskstudio-cli: --files: ", 0), 0u) << failed.err;
  EXPECT_EQ(failed.out, own.out);
}

TEST_F(Cli, ExitCodes) {
  const size_t before = vask_test::read_bytes(disc_).size();
  Result r = run(tmp_, {});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, kUsageStart);
  r = run(tmp_, {"--disc", disc_});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, kUsageStart);
  EXPECT_EQ(vask_test::read_bytes(disc_).size(), before);

  r = run(tmp_, {"--disc", tmp_.file("missing.iso"), "info"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.rfind("vaskstudio-cli: The disc image couldn't be opened", 0), 0u) << r.err;
  // An image whose file table has only its root.
  nodtest::Image img = nodtest::build_image({});
  Bytes flat = img.flat();
  flat = nodtest::with_patch(flat, nodtest::rd_be32(img.boot.data() + 0x424) + 8, Bytes{0, 0, 0, 1});
  const std::string broken = tmp_.write("broken.iso", flat);
  r = run(tmp_, {"--disc", broken, "nonsense"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "vaskstudio-cli: The disc image's file table couldn't be read\n");
  r = run(tmp_, {"info"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "vaskstudio-cli: No disc image was given\n");

  for (const std::vector<std::string>& words : {std::vector<std::string>{"INFO"},
                                                {"learnset"},
                                                {"dump", "moves"},
                                                {"dump", "cry", "1"},
                                                {"ptclsim"},
                                                {"inventory", "items", "x.md"}}) {
    r = cli(words);
    EXPECT_EQ(r.code, 2) << words[0];
    EXPECT_EQ(r.err, kUsageStart) << words[0];
  }
  r = cli({"dump", "particles", "1"});  // built now: no longer a word of later work
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out.rfind("bank first 4 emitters 2 groups 1\n", 0), 0u) << r.out;
  r = cli({"dump", "effects", "1"});  // built now: no longer a word of later work
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out.rfind("1 0 pda_menu 119 3\n", 0), 0u) << r.out;
  r = cli({"dump", "species", "1x"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "vaskstudio-cli: not a number: 1x\n");
  EXPECT_EQ(r.out, "");
  r = cli({"learnset", "9999"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "vaskstudio-cli: no species 9999\n");
  r = cli({"inventory", "moves", tmp_.file("stdout") + "/m.md"});
  EXPECT_EQ(r.code, 1);
  r = cli({"dump", "cry", "1", tmp_.file("new/cry.wav")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(std::filesystem::exists(tmp_.file("new")));

  // VASK_DISC gives the disc; --disc wins over it; --files then --disc: --disc is the command word.
  r = run(tmp_, {"info"}, disc_.c_str());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out.rfind("game id: RQ4E01\n", 0), 0u);
  r = run(tmp_, {"--disc", disc_, "info"}, tmp_.file("missing.iso").c_str());
  EXPECT_EQ(r.code, 0);
  r = run(tmp_, {"--files", tmp_.path(), "--disc", disc_, "info"}, disc_.c_str());
  EXPECT_EQ(r.code, 2);
  r = run(tmp_, {"--files", tmp_.path(), "--disc", disc_, "info"}, tmp_.file("missing.iso").c_str());
  EXPECT_EQ(r.code, 1);
}

}  // namespace

namespace {

// ---- Help, version, number words, files that can't be written or read ----------------------

TEST_F(Cli, HelpListsEveryCommandAndNeedsNoDisc) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"--disc", tmp_.file("missing.iso"), "--help"}, {"-h", "info"}}) {
    const Result r = run(tmp_, args);
    EXPECT_EQ(r.code, 0) << args[0];
    EXPECT_EQ(r.err, "") << args[0];
    EXPECT_EQ(r.out, usage()) << args[0];
  }
  EXPECT_EQ(usage().rfind(kUsageStart, 0), 0u) << usage();
  // Every command word of the dispatch and every word after dump, each on a line of its own.
  for (const char* word : {"info",           "survey",        "bindcheck",      "inventory",    "ptclsim",
                           "learnset",       "jointworld",    "posebox",        "texlog",       "normallen",
                           "normalcheck",    "framing",       "evolutions",     "ptclkeys",     "wzx",
                           "emitterpath",    "meshes",        "wzxjoints",      "jointpos",     "wzxbolt",
                           "fsysmodel",      "wzxlen",        "slots",          "leaves",       "wzxmodels",
                           "wzxtex",         "wzxkinds",      "bcamtest",       "wzxscan",      "forms",
                           "dump species",   "dump ability",  "dump typechart", "dump moves",   "dump effects",
                           "dump particles", "dump machines", "dump text",      "dump mugshot", "dump pc",
                           "dump cry",       "dump joints",   "dump textures",  "dump texanim", "dump model",
                           "--version"}) {
    const std::string w = word;
    const bool listed =
        usage().find("] " + w + " ") != std::string::npos || usage().find("] " + w + "\n") != std::string::npos ||
        usage().find("| " + w + " ") != std::string::npos || usage().find("| " + w + "\n") != std::string::npos;
    EXPECT_TRUE(listed) << w;
  }
}

TEST_F(Cli, VersionPrintsTheBuild) {
  const Result r = run(tmp_, {"--version"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(std::regex_match(r.out, std::regex("Velmaris vaskstudio-cli \\(.*\\) - [0-9a-z]+, built .* UTC\n")))
      << r.out;
}

TEST_F(Cli, NumberWordsAreWholeNumbersEverywhere) {
  struct Case {
    std::vector<std::string> words;
    const char* err;
  };
  const Case cases[] = {
      {{"jointworld", "1", "idle", "0.5", "0,x"}, "vaskstudio-cli: not a list of numbers: 0,x\n"},
      {{"jointworld", "1", "idle", "0.5", "0,"}, "vaskstudio-cli: not a list of numbers: 0,\n"},
      {{"jointworld", "1", "idle", "0.5x"}, "vaskstudio-cli: not a number: 0.5x\n"},
      {{"dump", "joints", "1", "idle", "0,,5"}, "vaskstudio-cli: not a list of numbers: 0,,5\n"},
      {{"dump", "texanim", "1", ""}, "vaskstudio-cli: not a list of numbers: \n"},
      {{"dump", "species", " 1"}, "vaskstudio-cli: not a number:  1\n"},
      {{"posebox", "1", "nan"}, "vaskstudio-cli: not a number: nan\n"},
      {{"posebox", "1", "inf"}, "vaskstudio-cli: not a number: inf\n"},
      {{"posebox", "1", "0x1p3"}, "vaskstudio-cli: not a number: 0x1p3\n"},
      {{"posebox", "1", "1e999"}, "vaskstudio-cli: not a number: 1e999\n"},
      {{"ptclsim", "1", "10", "0xZZ"}, "vaskstudio-cli: not a number: 0xZZ\n"},
      {{"jointpos", "1", "0", "0", "2 "}, "vaskstudio-cli: not a number: 2 \n"},
      // Wider than the command keeps it: 4294967297 would wrap to species 1, 2147483648 to a
      // negative one.
      {{"dump", "species", "4294967297"}, "vaskstudio-cli: not a number: 4294967297\n"},
      {{"learnset", "2147483648"}, "vaskstudio-cli: not a number: 2147483648\n"},
      {{"dump", "species", "-2147483649"}, "vaskstudio-cli: not a number: -2147483649\n"},
      {{"dump", "text", "0x100000010"}, "vaskstudio-cli: not a number: 0x100000010\n"},
  };
  for (const Case& c : cases) {
    const Result r = cli(c.words);
    EXPECT_EQ(r.code, 2) << c.words[0] << " " << c.words.back();
    EXPECT_EQ(r.err, c.err) << c.words[0];
    EXPECT_EQ(r.out, "") << c.words[0];
  }
  // Whole lists and numbers still read: joint 0 of the list, a signed exponent, hexadecimal seeds.
  Result r = cli({"jointworld", "1", "idle", "0.5", "0"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("animation 0 frame 0.5\njoint 0 scl ", 0), 0u) << r.out;
  EXPECT_EQ(r.out.find("joint 1 "), std::string::npos) << r.out;
  r = cli({"posebox", "1", "5e-1"});
  EXPECT_EQ(r.code, 0) << r.err;
  r = cli({"ptclsim", "1", "0", "0x10"});
  EXPECT_EQ(r.code, 0) << r.err;
  // The ends of each range still read: the highest 32-bit id, the lowest int.
  r = cli({"dump", "effects", "4294967295"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, cli({"dump", "effects", "none"}).out);
  r = cli({"learnset", "-2147483648"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "vaskstudio-cli: no species -2147483648\n");
}

// Output that never reached its file (a full disk) is a failure, not a run that worked.
TEST_F(Cli, OutputThatCantBeWrittenSaysSo) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--disc", disc_, "dump", "species", "all"}, {"--disc", disc_, "info"}, {"--help"}}) {
    const Result r = run(tmp_, words, nullptr, "/dev/full");
    EXPECT_EQ(r.code, 1) << words.back();
    EXPECT_EQ(r.err, "vaskstudio-cli: can't write the output: " + std::string(strerror(ENOSPC)) + "\n") << words.back();
  }
  // A usage error writes nothing there and keeps its own code.
  EXPECT_EQ(run(tmp_, {"--disc", disc_, "INFO"}, nullptr, "/dev/full").code, 2);
}

TEST_F(Cli, APictureThatCantBeWrittenSaysSo) {
  const std::string missing = tmp_.file("missing") + "/mug.png";
  Result r = cli({"dump", "mugshot", "2", "normal", "0", missing});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "vaskstudio-cli: can't write " + missing + "\n");
  const std::string onto_file = tmp_.file("stdout") + "/pc.png";
  r = cli({"dump", "pc", "1", "normal", onto_file});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "vaskstudio-cli: can't write " + onto_file + "\n");
  // A picture the disc does not have is still named as such, whatever the path.
  r = cli({"dump", "mugshot", "3", "normal", "1", missing});
  EXPECT_EQ(r.err, "vaskstudio-cli: no such picture\n");
}

TEST_F(Cli, BattleCameraTestRefusesFoldersUnreadableFilesAndDamagedRecords) {
  Result r = cli({"bcamtest", tmp_.path()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "vaskstudio-cli: " + tmp_.path() + " is a folder, not a camera log\n");
  EXPECT_EQ(r.out, "");

  // A file that opens but whose reading fails: the first page of the process's own memory.
  {
    std::ifstream probe("/proc/self/mem", std::ios::binary);
    char c;
    if (probe && !probe.read(&c, 1)) {
      r = cli({"bcamtest", "/proc/self/mem"});
      EXPECT_EQ(r.code, 1);
      EXPECT_EQ(r.err, "vaskstudio-cli: can't read /proc/self/mem\n");
      EXPECT_EQ(r.out, "");
    }
  }

  // A damaged number is not replayed as 0: its record is skipped with a line, the rest counts.
  std::string text = CamLog{}.write();
  const size_t frame = text.find("[bcam] frame n=1 step=1 ");
  ASSERT_NE(frame, std::string::npos);
  text.replace(text.find("step=1", frame), 6, "step=1x");
  const size_t line = size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(frame), '\n')) + 1;
  const std::string path = tmp_.write("damaged.log", Bytes(text.begin(), text.end()));
  r = cli({"bcamtest", path});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "vaskstudio-cli: " + path + " line " + std::to_string(line) +
                       ": step=1x is not a number; the record is skipped\n");
  EXPECT_NE(r.out.find(" of 2 exact; authored shots skipped: 0\n"), std::string::npos) << r.out;
  // A damaged bit pattern in the start record drops the shot with it.
  text = CamLog{}.write();
  text.replace(text.find("posh=") + 5, 1, "g");
  r = cli({"bcamtest", tmp_.write("damaged_start.log", Bytes(text.begin(), text.end()))});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.err.find(": posh=g"), std::string::npos) << r.err;
}

// A one-triangle model (corners 0, (size, 0, size) and (0, size, size)) whose `animations`
// animations each claim `length` frames, all with the same turn of the root.
Bytes long_model(float length, int animations, float size = 1) {
  modeltest::Builder b;
  const int root = b.joint(-1, kpltest::Joint{});
  const uint32_t pos = b.floats({0, 0, 0, size, 0, size, 0, size, size}), nrm = b.floats({0, 0, 1, 0, 0, 1, 0, 0, 1});
  kpltest::DisplayList dl;
  dl.prim(modeltest::kTriangles, 3);
  for (uint16_t i = 0; i < 3; ++i) dl.u16(i).u16(i);
  b.dobj(root, 0, {b.pobj({modeltest::pos_index16(pos), modeltest::nrm_index16(nrm)}, dl)});
  kpltest::Curve turn;
  turn.type = 2;
  turn.keys = kpltest::encode_keys(0, 0, kpltest::keys_of(kpltest::kOpLinear, {0, 0.5f}, 20));
  for (int k = 0; k < animations; ++k) b.anims.push_back(b.joint_anim(length, {{root, {turn}}}));
  return b.finish();
}

// The game disc with one of its archives replaced, written into `tmp`.
std::string disc_with(const vask_test::TempFolder& tmp, const std::string& archive, const Bytes& bytes) {
  gamedisc::GameDisc disc = gamedisc::game_disc();
  for (auto& file : disc.options.files)
    if (file.first == archive) file.second = bytes;
  return tmp.write("game.iso", nodtest::build_image(disc.options).flat());
}

// The game disc with move 1's script (entry 0x77 of archive 0x1000) or species 1's model
// file (entry 1 of archive 0x2100) replaced.
std::string disc_with_move_one(const vask_test::TempFolder& tmp, const wzxw::File& script) {
  const fsys_test::Entry entry{0x77, 0x1E, wzxw::write(script), false, "wzx_a", ""};
  return disc_with(tmp, "pda_menu.fsys", fsys_test::build_archive(0x1000, {entry}));
}
std::string disc_with_species_one(const vask_test::TempFolder& tmp, const modeltest::SpeciesFile& f) {
  const fsys_test::Entry entry{1, 4, modeltest::species_file(f), true, "model", ""};
  return disc_with(tmp, "pkx_bulba.fsys", fsys_test::build_archive(0x2100, {entry}));
}

// A modder's effect model may claim any length for its animation: the material samples
// stop at a bound of the tool's own, where a float time stepping by 5 would stop growing
// and never pass the claimed length.
TEST(CliOwnDisc, AnEffectModelsAnimationOfAnyClaimedLengthEndsItsSamples) {
  wzxw::Entry model;
  model.type = 2;
  model.length_index = 1;
  model.payload = wzxw::model(0, long_model(1e30f, 1));
  wzxw::File script;
  script.entries = {model};
  vask_test::TempFolder tmp;
  const std::string path = disc_with_move_one(tmp, script);
  const Result r = run(tmp, {"--disc", path, "wzxmodels", "1", "1"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("entry 0: archive ", 0), 0u) << r.out.substr(0, 300);
  EXPECT_NE(r.out.find("-> read, 1 meshes"), std::string::npos) << r.out.substr(0, 300);
  EXPECT_NE(r.out.find("  animation 0, 1000000015047466219876688855040 frames; material alpha per mesh: 0:1.00 5:1.00"),
            std::string::npos)
      << r.out.substr(0, 400);
  EXPECT_NE(r.out.find(" 11995:1.00 12000:1.00\n"), std::string::npos) << r.out.substr(r.out.size() - 200);
  EXPECT_EQ(r.out.find(" 12005:"), std::string::npos);
  EXPECT_EQ(r.err, "vaskstudio-cli: entry 0: its animation claims 1e+30 frames; the samples end at frame 12000\n");
}

// A species whose slots 8 and 9 play two animations of the same endless claimed length and
// the same poses: `slots` compares them up to a bound of its own and `wzxlen` counts the
// ticks of the saturated frame count without overflowing.
TEST(CliOwnDisc, SlotsAndLengthsOfAnAnimationOfAnyClaimedLength) {
  modeltest::SpeciesFile f;
  f.model = long_model(1e30f, 2);
  f.slots.resize(10);
  for (modeltest::Slot& slot : f.slots) slot.pairs = {{0, 0}};
  f.slots[9].pairs = {{0, 1}};
  vask_test::TempFolder tmp;
  const std::string path = disc_with_species_one(tmp, f);
  Result r = run(tmp, {"--disc", path, "slots", "1"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("  slot  9: animation  1 (1e+30 frames)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("slots 8 / 9: same poses\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "vaskstudio-cli: species 1: slots 8 and 9 claim 1e+30 frames; compared up to frame 12000\n");
  r = run(tmp, {"--disc", path, "wzxlen", "1", "1", "1"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("animation 2147483647 frames (4294967294 ticks)"), std::string::npos) << r.out;
}

// Coordinates of any size are printed whole in the boxes of `posebox`.
TEST(CliOwnDisc, PoseBoxesOfHugeCoordinatesArePrintedWhole) {
  modeltest::SpeciesFile f;
  f.model = long_model(20, 1, -3e38f);
  f.slots.resize(1);
  f.slots[0].pairs = {{0, 0}};
  vask_test::TempFolder tmp;
  const std::string path = disc_with_species_one(tmp, f);
  const Result r = run(tmp, {"--disc", path, "posebox", "1", "0"});
  EXPECT_EQ(r.code, 0) << r.err;
  char big[64];
  snprintf(big, sizeof big, "%.2f", double(-3e38f));
  const std::string box = std::string("x ") + big + "..  0.00 y " + big + "..  0.00 z " + big + "..  0.00";
  EXPECT_EQ(r.out, "mesh  0 bind  " + box + "\n        posed " + box + "\n");
}

// A modder's repack may leave the packed entry's header size word at 0: the tool reads the
// model from the stream all the same, as from the entry with its header whole.
TEST(CliOwnDisc, APackedModelWhoseHeaderSaysNothingReadsWhole) {
  modeltest::SpeciesFile f;
  f.model = modeltest::creature_model(0);
  std::vector<std::string> outs;
  for (bool zeroed : {false, true}) {
    fsys_test::Layout layout;
    Bytes arc = fsys_test::build_archive(
        0x2100, {fsys_test::Entry{1, 4, modeltest::species_file(f), true, "model", ""}}, false, &layout);
    const size_t rec = layout.records[0];
    const uint32_t stored =
        uint32_t(arc[rec + 4]) << 24 | uint32_t(arc[rec + 5]) << 16 | uint32_t(arc[rec + 6]) << 8 | arc[rec + 7];
    if (zeroed) gamedisc::be32(arc, stored + 4, 0);
    vask_test::TempFolder tmp;
    const std::string path = disc_with(tmp, "pkx_bulba.fsys", arc);
    const Result r = run(tmp, {"--disc", path, "meshes", "1"});
    EXPECT_EQ(r.code, 0) << r.err;
    outs.push_back(r.out);
  }
  EXPECT_NE(outs[0].find("mesh"), std::string::npos) << outs[0].substr(0, 300);
  EXPECT_EQ(outs[1], outs[0]);
}

}  // namespace
