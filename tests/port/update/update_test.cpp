// The update client against a release folder served over HTTPS on 127.0.0.1 by a Python
// server of the test's own, with a certificate authority and a signing key the test makes.
// Each case runs the client in the probe program (the client starts once per process).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sodium.h>
#include <zlib.h>

#include "pc_zip.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "support/zip_test_writer.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

std::string hex(const uint8_t* p, size_t n) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) s += d[p[i] >> 4], s += d[p[i] & 15];
  return s;
}

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void spit(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

using ziptest::Entry;
using ziptest::zip_of;

// A program file that inflates in many pieces.
std::string big_program() {
  std::string data(600000, '\0');
  uint32_t x = 7;
  for (char& c : data) {
    x = x * 1103515245u + 12345u;
    c = "vaskbrek"[(x >> 16) % 8];
  }
  return data;
}

std::vector<Entry> good_entries(const std::string& version) {
  return {{"app/", ""},
          {"app/version.txt", version + "\n", true},
          {"app/bin/vaskbrek", std::string(5000, 'v'), true},
          {"app/bin/vaskstudio", big_program(), true},
          {"app/readme.txt", "stored"}};
}

class Update : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_GE(sodium_init(), 0);
    crypto_sign_keypair(s_pk, s_sk);
    s_files = new vask_test::TempFolder("vask_update_srv");
    const std::string d = s_files->path();
    // A certificate authority, the server's certificate for 127.0.0.1, and a second
    // authority the client is told to trust in the untrusted case.
    const std::string make =
        "cd '" + d +
        "' && "
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem "
        "-subj /CN=TestCA -days 2 -addext basicConstraints=critical,CA:TRUE -addext keyUsage=keyCertSign && "
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout other.key -out other.pem "
        "-subj /CN=OtherCA -days 2 && "
        "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout srv.key -out srv.csr "
        "-subj /CN=127.0.0.1 && printf 'subjectAltName=IP:127.0.0.1\\n' > ext && "
        "openssl x509 -req -in srv.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out srv.pem -days 2 -extfile ext";
    ASSERT_EQ(system((make + " > openssl.log 2>&1").c_str()), 0) << slurp(d + "/openssl.log");
    fs::create_directory(d + "/www");
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    s_server = fork();
    if (s_server == 0) {
      dup2(out[1], 1);
      close(out[0]);
      execlp("python3", "python3", VASK_UPDATE_SERVER, (d + "/www").c_str(), (d + "/srv.pem").c_str(),
             (d + "/srv.key").c_str(), (char*)nullptr);
      _exit(127);
    }
    close(out[1]);
    char line[32] = {};
    size_t got = 0;
    while (got < sizeof line - 1 && read(out[0], line + got, 1) == 1 && line[got] != '\n') ++got;
    close(out[0]);
    s_port = atoi(line);
    ASSERT_GT(s_port, 0) << "the test server did not start";
  }
  static void TearDownTestSuite() {
    if (s_server > 0) {
      kill(s_server, SIGKILL);
      waitpid(s_server, nullptr, 0);
    }
    delete s_files;
  }

  void SetUp() override {
    ASSERT_GT(s_port, 0);
    spit(root_.file("app/version.txt"), "1.2.3\n");
    spit(root_.file("app/bin/vaskbrek"), "old program");
    env_.set("VASK_UPDATE_TEST_PUBKEY", hex(s_pk, 32).c_str());
    env_.set("VASK_UPDATE_TEST_CA", (s_files->path() + "/ca.pem").c_str());
    serve("plain");
  }

  // Where the client fetches from: a mode of the server and this test's own folder.
  void serve(const std::string& mode) {
    url_ = "https://127.0.0.1:" + std::to_string(s_port) + "/" + mode + "/" + case_name();
    env_.set("VASK_UPDATE_URL", url_.c_str());
  }
  static std::string case_name() {
    std::string n = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : n) c = isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return n;
  }
  std::string www(const std::string& name) const { return s_files->path() + "/www/" + case_name() + "/" + name; }

  // Publishes an archive with its signed manifest; `change` may alter any of the three.
  struct Published {
    std::string manifest, sig, archive;
  };
  template <typename Change>
  void publish(const std::string& version, const std::string& archive, Change change,
               const std::string& file = "release.zip") {
    uint8_t digest[64];
    crypto_hash_sha512(digest, reinterpret_cast<const uint8_t*>(archive.data()), archive.size());
    Published p;
    p.archive = archive;
    p.manifest = "version = " + version + "\nsize = " + std::to_string(archive.size()) + "\nfile = " + file +
                 "\nsha512 = " + hex(digest, 64) + "\nnotes.en = New\\nthings\n";
    uint8_t sig[64];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const uint8_t*>(p.manifest.data()), p.manifest.size(), s_sk);
    p.sig = hex(sig, 64) + "\n";
    change(p);
    spit(www("update.txt"), p.manifest);
    spit(www("update.sig"), p.sig);
    spit(www("release.zip"), p.archive);
  }
  void publish(const std::string& version) {
    publish(version, zip_of(good_entries(version)), [](Published&) {});
  }

  struct Run {
    int state = -1;
    std::string error, out;
  };
  // Runs the client once. A probe that should end at once is stopped after two minutes,
  // so that a client that hangs fails its test instead of holding the suite.
  Run probe(const std::string& mode, const std::string& root = "", const std::string& version = "1.2.3",
            const std::string& cwd = "") {
    std::string cmd = "timeout -s KILL 120 '" + std::string(VASK_UPDATE_PROBE) + "' '" +
                      (root.empty() ? root_.path() : root) + "' '" + version + "' " + mode + " '" +
                      root_.file("passes") + "' 2>&1";
    if (!cwd.empty()) cmd = "cd '" + cwd + "' && " + cmd;
#if !defined(__SANITIZE_ADDRESS__)
    // An unpacker that believed an entry's claimed size would need gigabytes.
    cmd = "ulimit -v 1048576 && " + cmd;
#endif
    Run r;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) r.out += buf;
    if (p) pclose(p);
    const size_t s = r.out.find("state=");
    if (s != std::string::npos) r.state = atoi(r.out.c_str() + s + 6);
    const size_t e = r.out.find("error=");
    if (e != std::string::npos) r.error = r.out.substr(e + 6, r.out.find(' ', e) - e - 6);
    return r;
  }
  pid_t probe_child(const std::string& mode) {
    const pid_t pid = fork();
    if (pid == 0) {
      execl(VASK_UPDATE_PROBE, VASK_UPDATE_PROBE, root_.path().c_str(), "1.2.3", mode.c_str(),
            root_.file("passes").c_str(), (char*)nullptr);
      _exit(127);
    }
    return pid;
  }

  std::string upd(const std::string& name) const { return root_.file("data/system/update/" + name); }

  // Every file outside the update folder with its bytes.
  std::map<std::string, std::string> outside() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root_.path())) {
      const std::string p = e.path().string();
      if (p.rfind(upd(""), 0) == 0 || upd("").rfind(p + "/", 0) == 0 || p == root_.file("passes") ||
          p == root_.file("holding")) {
        continue;  // the update folder and the folders on its way; the test's own files
      }
      files[p] = e.is_regular_file() ? slurp(p) : "<folder>";
    }
    return files;
  }

  static inline uint8_t s_pk[32], s_sk[64];
  static inline vask_test::TempFolder* s_files = nullptr;
  static inline pid_t s_server = -1;
  static inline int s_port = 0;
  vask_test::TempFolder root_{"vask_update"};
  vasktest::ScopedEnv env_;
  std::string url_;
};

TEST_F(Update, AvailableThenDownloadedAndReady) {
  publish("1.2.4");
  const auto before = outside();
  Run r = probe("now");
  EXPECT_EQ(r.state, 4) << r.out;
  r = probe("download");
  EXPECT_EQ(r.state, 6) << r.out;
  EXPECT_EQ(slurp(upd("1.2.4/app/version.txt")), "1.2.4\n");
  EXPECT_EQ(slurp(upd("1.2.4/app/bin/vaskbrek")), std::string(5000, 'v'));
  EXPECT_EQ(slurp(upd("1.2.4/app/bin/vaskstudio")), big_program()) << "an entry of many pieces";
  EXPECT_EQ(slurp(upd("ready")), "1.2.4");
  EXPECT_FALSE(fs::exists(upd("release.zip.part")));
  EXPECT_EQ(outside(), before);
  // A ready update holds further checks back; another program running from the program
  // folder is reported, since the launcher cannot swap the folders under it.
  r = probe("now");
  EXPECT_EQ(r.state, 6) << r.out;
  EXPECT_NE(r.out.find("other=0"), std::string::npos) << r.out;
  const std::string other = root_.file("app/bin/other");
  fs::copy_file("/bin/sleep", other);
  const pid_t pid = fork();
  if (pid == 0) {
    execl(other.c_str(), "other", "600", (char*)nullptr);
    _exit(127);
  }
  vask_test::wait_until(
      [&] {
        std::error_code ec;
        return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string() == other;
      },
      "the other program's start");
  r = probe("now");
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_NE(r.out.find("other=1"), std::string::npos) << r.out;
}

TEST_F(Update, RedirectOverHttpsIsFollowed) {
  publish("1.2.4");
  serve("hop");
  EXPECT_EQ(probe("download").state, 6);
}

TEST_F(Update, NothingPublishedIsUpToDate) {
  const Run r = probe("now");
  EXPECT_EQ(r.state, 3) << r.out;
  EXPECT_NE(r.out.find("latest= "), std::string::npos) << r.out;
}

// Only https:// travels the network and any other address is a file on disk: an http://
// address is neither, and fails as a network failure instead of reading as "nothing
// published" (which would say the program is up to date).
TEST_F(Update, AnAddressThatIsNeitherHttpsNorAFileIsANetworkFailure) {
  publish("1.2.4");
  const std::string http = "http://127.0.0.1:" + std::to_string(s_port) + "/plain/" + case_name();
  env_.set("VASK_UPDATE_URL", http.c_str());
  const Run r = probe("now");
  EXPECT_EQ(r.state, 7) << r.out;
  EXPECT_EQ(r.error, "update.failed.network") << r.out;
  // The same folder on disk, named without its trailing separator, is read as files.
  const std::string folder = s_files->path() + "/www/" + case_name();
  env_.set("VASK_UPDATE_URL", folder.c_str());
  EXPECT_EQ(probe("now").state, 4);
}

TEST_F(Update, ChecksAreHeldBackForThreeHoursUnlessAskedNow) {
  publish("1.2.3");
  EXPECT_EQ(probe("check").state, 3);
  publish("1.2.4");
  EXPECT_EQ(probe("check").state, 3) << "a second check within 3 hours ran";
  EXPECT_EQ(probe("now").state, 4);
}

TEST_F(Update, RollbackIsAskedOnlyForAnOlderPreviousVersion) {
  spit(upd("previous/version.txt"), "1.2.3\n");
  Run r = probe("rollback");
  EXPECT_NE(r.out.find("rollback=0"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(upd("rollback")));
  spit(upd("previous/version.txt"), "1.2.2\n");
  r = probe("rollback");
  EXPECT_NE(r.out.find("rollback=1"), std::string::npos) << r.out;
  EXPECT_EQ(slurp(upd("rollback")), "1");
}

// Versions are dot-joined numbers; any other text is refused wherever it comes from and
// never compared (a comparison of "1.0" with "1.0-dev" once never ended).
TEST_F(Update, VersionsThatAreNotNumbersAreRefusedNeverCompared) {
  publish("1.2.3");
  // The running program's own version.
  for (const char* running : {"1.2.3-dev", "1.2.3 beta", "1..2", ""}) {
    SCOPED_TRACE(running);
    const Run r = probe("now", "", running);
    EXPECT_NE(r.out.find("the client did not start"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[update] version"), std::string::npos) << r.out;
  }
  // The version the launcher left for going back.
  for (const char* previous : {"1.2.3-dev", "1.2.2-dev", "1.2.2 beta", "x"}) {
    SCOPED_TRACE(previous);
    spit(upd("previous/version.txt"), std::string(previous) + "\n");
    const Run r = probe("rollback");
    EXPECT_NE(r.out.find("rollback=0"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(upd("rollback")));
  }
  // A status file whose newest version is no version: read as no status, and checked again
  // although its check time would hold a check back.
  spit(upd("state.ini"), "state = 4\nlatest = 1.2.3 beta\nsize = 9\ndone = 0\nerror = \nlast_check = " +
                             std::to_string(uint64_t(time(nullptr)) + 11644473600ull) + "\n");
  const Run r = probe("check");
  EXPECT_EQ(r.state, 3) << r.out;
  EXPECT_NE(r.out.find("latest=1.2.3 "), std::string::npos) << r.out;
}

// The launcher refuses to swap folders under a program that runs from the program folder,
// however the root was named to the client.
TEST_F(Update, AnotherProgramIsSeenThroughALinkedOrRelativeRoot) {
  publish("1.2.4");
  ASSERT_EQ(probe("download").state, 6);
  const std::string other = root_.file("app/bin/other");
  fs::copy_file("/bin/sleep", other);
  const pid_t pid = fork();
  if (pid == 0) {
    execl(other.c_str(), "other", "600", (char*)nullptr);
    _exit(127);
  }
  vask_test::wait_until(
      [&] {
        std::error_code ec;
        return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string() == other;
      },
      "the other program's start");
  vask_test::TempFolder links("vask_update_link");
  const std::string linked = links.file("root");
  fs::create_directory_symlink(root_.path(), linked);
  const fs::path absolute(root_.path());
  struct Naming {
    const char* what;
    std::string root, cwd;
  };
  for (const Naming& n : {Naming{"linked", linked, ""}, Naming{"linked, with a slash", linked + "/", ""},
                          Naming{"relative", absolute.filename().string(), absolute.parent_path().string()},
                          Naming{"relative through the link", "root/./", links.path()}}) {
    SCOPED_TRACE(n.what);
    const Run r = probe("now", n.root, "1.2.3", n.cwd);
    EXPECT_EQ(r.state, 6) << r.out;
    EXPECT_NE(r.out.find("other=1"), std::string::npos) << r.out;
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  const Run r = probe("now", linked);
  EXPECT_NE(r.out.find("other=0"), std::string::npos) << r.out;
}

struct Refusal {
  const char* name;
  const char* mode;  // how the server behaves
  const char* version;
  std::vector<Entry> entries;
  int extra_count;  // central records the end record claims beyond those written
  void (*change)(std::string& manifest, std::string& sig, std::string& archive);
  const char* error;
  bool part_gone;  // a size or digest mismatch removes the ".part" file
  std::string file = "release.zip";  // the archive's name in the signed manifest
};

void no_change(std::string&, std::string&, std::string&) {}

const Refusal kRefusals[] = {
    {"manifest_byte",
     "plain",
     "1.2.4",
     {},
     0,
     [](std::string& m, std::string&, std::string&) { m[3] ^= 1; },
     "update.failed.signature",
     false},
    {"signature_byte",
     "plain",
     "1.2.4",
     {},
     0,
     [](std::string&, std::string& s, std::string&) { s[10] = s[10] == '0' ? '1' : '0'; },
     "update.failed.signature",
     false},
    {"archive_byte",
     "plain",
     "1.2.4",
     {},
     0,
     [](std::string&, std::string&, std::string& a) { a[40] ^= 1; },
     "update.failed.signature",
     true},
    {"signature_127",
     "plain",
     "1.2.4",
     {},
     0,
     [](std::string&, std::string& s, std::string&) { s.resize(127); },
     "update.failed.network",
     false},
    {"version_dotdot", "plain", "../x", {}, 0, no_change, "update.failed.signature", false},
    {"version_slash", "plain", "1/2", {}, 0, no_change, "update.failed.signature", false},
    {"entry_dotdot",
     "plain",
     "1.2.4",
     {{"app/version.txt", "1.2.4"}, {"../x", "x"}},
     0,
     no_change,
     "update.failed.unpack",
     false},
    {"entry_absolute",
     "plain",
     "1.2.4",
     {{"app/version.txt", "1.2.4"}, {"/a", "x"}},
     0,
     no_change,
     "update.failed.unpack",
     false},
    {"entry_backslash",
     "plain",
     "1.2.4",
     {{"app/version.txt", "1.2.4"}, {"a\\b", "x"}},
     0,
     no_change,
     "update.failed.unpack",
     false},
    {"entry_drive",
     "plain",
     "1.2.4",
     {{"app/version.txt", "1.2.4"}, {"C:x", "x"}},
     0,
     no_change,
     "update.failed.unpack",
     false},
    // Two dots in a row anywhere in a name, not only as a whole part.
    {"entry_two_dots",
     "plain",
     "1.2.4",
     {{"app/version.txt", "1.2.4"}, {"app/a..b", "x"}},
     0,
     no_change,
     "update.failed.unpack",
     false},
    // A folder entry whose local record lies past the archive's end.
    {"folder_entry_outside",
     "plain",
     "1.2.4",
     {{"app/version.txt", "1.2.4"}, {"app/more/", "", false, -1, 0x7FFFFF00}},
     0,
     no_change,
     "update.failed.unpack",
     false},
    {"central_past_end", "plain", "1.2.4", {{"app/version.txt", "1.2.4"}}, 1, no_change, "update.failed.unpack", false},
    {"more_than_size", "more", "1.2.4", {}, 0, no_change, "update.failed.signature", true},
    {"downgrade", "plain", "1.2.2", {}, 0, no_change, "update.failed.signature", false},
    {"same_version", "plain", "1.2.3", {}, 0, no_change, "update.failed.signature", false},
    {"same_version_longer", "plain", "1.2.3.0", {}, 0, no_change, "update.failed.signature", false},
    {"version_text", "plain", "1.2.4-beta", {}, 0, no_change, "update.failed.signature", false},
    // 32 characters: cut to 31 it would read as a newer version of its own.
    {"version_too_long",
     "plain",
     "1.2.4.00000000000000000000000001",
     {},
     0,
     no_change,
     "update.failed.signature",
     false},
    // 256 characters: cut to 255 it would name another file.
    {"file_too_long", "plain", "1.2.4", {}, 0, no_change, "update.failed.signature", false, std::string(256, 'r')},
    {"entry_claims_4_gib",
     "plain",
     "1.2.4",
     {{"app/version.txt", "1.2.4"}, {"app/huge.bin", "hello world", true, 0xF6000078}},
     0,
     no_change,
     "update.failed.unpack",
     false},
    {"entry_inflates_past_its_claim",
     "plain",
     "1.2.4",
     {{"app/version.txt", "1.2.4"}, {"app/a.bin", std::string(100000, 'a'), true, 99999}},
     0,
     no_change,
     "update.failed.unpack",
     false},
    {"entry_inflates_short_of_its_claim",
     "plain",
     "1.2.4",
     {{"app/version.txt", "1.2.4"}, {"app/a.bin", std::string(100000, 'a'), true, 100001}},
     0,
     no_change,
     "update.failed.unpack",
     false},
    {"redirect_to_http", "tohttp", "1.2.4", {}, 0, no_change, "update.failed.network", false},
};

class UpdateRefusal : public Update, public ::testing::WithParamInterface<Refusal> {};

TEST_P(UpdateRefusal, GivesItsErrorAndLeavesNothing) {
  const Refusal& c = GetParam();
  const std::string archive = zip_of(c.entries.empty() ? good_entries("1.2.4") : c.entries, c.extra_count);
  publish(
      c.version, archive, [&](Published& p) { c.change(p.manifest, p.sig, p.archive); }, c.file);
  serve(c.mode);
  const auto before = outside();
  const Run r = probe("download");
  EXPECT_EQ(r.state, 7) << r.out;
  EXPECT_EQ(r.error, c.error) << r.out;
  EXPECT_FALSE(fs::exists(upd("ready")));
  for (const auto& e : fs::directory_iterator(upd(""))) {
    EXPECT_FALSE(e.is_directory()) << "left behind: " << e.path();
  }
  if (c.part_gone) {
    EXPECT_FALSE(fs::exists(upd("release.zip.part")));
  }
  EXPECT_EQ(outside(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdateRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

// An unpack's refusal says which entry was wrong and how, and nothing of the entry's name
// can end its line of the status or start another.
TEST_F(Update, AnUnpackRefusalNamesItsEntryAndWhatWasWrong) {
  std::vector<Entry> entries = good_entries("1.2.4");
  Entry bad{"app/a\nstate = 6.bin", "bytes"};
  bad.crc = 0x12345678;
  entries.push_back(bad);
  publish("1.2.4", zip_of(entries), [](Published&) {});
  serve("plain");
  const Run r = probe("download");
  EXPECT_EQ(r.state, 7) << r.out;
  EXPECT_EQ(r.error, "update.failed.unpack") << r.out;
  const std::string state = slurp(upd("state.ini"));
  EXPECT_NE(state.find("\ndetail = update.unpack.name\nentry = app/a?state = 6.bin\n"), std::string::npos) << state;
  EXPECT_EQ(state.find("\nstate = 6"), std::string::npos) << state;

  // A safe name with a wrong checksum is told as such.
  entries.back().name = "app/a.bin";
  publish("1.2.4", zip_of(entries), [](Published&) {});
  EXPECT_EQ(probe("download").state, 7);
  EXPECT_NE(slurp(upd("state.ini")).find("\ndetail = update.unpack.checksum\nentry = app/a.bin\n"), std::string::npos)
      << slurp(upd("state.ini"));
}

TEST_F(Update, UntrustedCertificateIsRefused) {
  publish("1.2.4");
  env_.set("VASK_UPDATE_TEST_CA", (s_files->path() + "/other.pem").c_str());
  const Run r = probe("now");
  EXPECT_EQ(r.state, 7) << r.out;
  EXPECT_EQ(r.error, "update.failed.network");
}

// A program killed in the middle of a download leaves the program folder as it was and no
// "ready"; the next start is not held back by the dead download and gets to READY.
TEST_F(Update, KilledDuringTransferOrUnpackingRecovers) {
  publish("1.2.4");
  const auto before = outside();
  struct Cut {
    const char* what;
    const char* mode;
    bool hold_unpacking;
  };
  for (const Cut cut : {Cut{"transfer", "stall", false}, Cut{"unpacking", "plain", true}}) {
    SCOPED_TRACE(cut.what);
    fs::remove_all(upd(""));
    serve(cut.mode);
    const std::string hold = root_.file("holding");
    env_.set("VASK_UPDATE_TEST_UNPACK_HOLD", cut.hold_unpacking ? hold.c_str() : "");
    const pid_t pid = probe_child("download");
    if (cut.hold_unpacking) {
      vask_test::wait_until([&] { return fs::exists(hold); }, "the unpacking hold");
    } else {
      vask_test::wait_until([&] { return slurp(upd("state.ini")).find("state = 5") != std::string::npos; },
                            "the download's first progress");
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_FALSE(fs::exists(upd("ready")));
    EXPECT_FALSE(fs::exists(upd("1.2.4")));
    EXPECT_EQ(outside(), before);
    env_.set("VASK_UPDATE_TEST_UNPACK_HOLD", "");
    serve("plain");
    const Run check = probe("check");
    EXPECT_NE(slurp(upd("state.ini")).find("state = 4"), std::string::npos) << "the next start's check was held back";
    EXPECT_EQ(check.state, 4) << check.out;
    EXPECT_EQ(probe("download").state, 6);
    EXPECT_EQ(slurp(upd("1.2.4/app/version.txt")), "1.2.4\n");
    EXPECT_FALSE(fs::exists(upd("1.2.4.unpacking")));
  }
}

}  // namespace
