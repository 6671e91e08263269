// The update client against a release folder served over HTTPS on 127.0.0.1 by a Python
// server of the test's own, with a certificate authority and a signing key the test makes.
// Each case runs the client in the probe program (the client starts once per process).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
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

// An archive entry of the test's own writer, which can also write what the product's
// writer never would (deflated entries, unsafe names, a broken directory).
struct Entry {
  std::string name;
  std::string data;
  bool deflate = false;
};

void put16(std::string& s, uint32_t v) { s += char(v & 255), s += char(v >> 8 & 255); }
void put32(std::string& s, uint32_t v) { put16(s, v & 0xFFFF), put16(s, v >> 16); }

std::string raw_deflate(const std::string& in) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, uLong(in.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = uInt(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string zip_of(const std::vector<Entry>& entries, int extra_count = 0) {
  std::string out, central;
  for (const Entry& e : entries) {
    const std::string body = e.deflate ? raw_deflate(e.data) : e.data;
    const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), uInt(e.data.size())));
    const uint32_t offset = uint32_t(out.size());
    put32(out, 0x04034B50), put16(out, 20), put16(out, 0), put16(out, e.deflate ? 8 : 0), put32(out, 0);
    put32(out, crc), put32(out, uint32_t(body.size())), put32(out, uint32_t(e.data.size()));
    put16(out, uint32_t(e.name.size())), put16(out, 0);
    out += e.name + body;
    put32(central, 0x02014B50), put16(central, 20), put16(central, 20), put16(central, 0);
    put16(central, e.deflate ? 8 : 0), put32(central, 0), put32(central, crc), put32(central, uint32_t(body.size()));
    put32(central, uint32_t(e.data.size())), put16(central, uint32_t(e.name.size()));
    for (int i = 0; i < 4; ++i) put16(central, 0);
    put32(central, 0), put32(central, offset);
    central += e.name;
  }
  const uint32_t cd = uint32_t(out.size());
  out += central;
  put32(out, 0x06054B50), put32(out, 0);
  put16(out, uint32_t(entries.size() + extra_count)), put16(out, uint32_t(entries.size() + extra_count));
  put32(out, uint32_t(central.size())), put32(out, cd), put16(out, 0);
  return out;
}

std::vector<Entry> good_entries(const std::string& version) {
  return {{"app/", ""}, {"app/version.txt", version + "\n", true}, {"app/bin/vaskbrek", std::string(5000, 'v'), true},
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
        "cd '" + d + "' && "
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
  void publish(const std::string& version, const std::string& archive, Change change) {
    uint8_t digest[64];
    crypto_hash_sha512(digest, reinterpret_cast<const uint8_t*>(archive.data()), archive.size());
    Published p;
    p.archive = archive;
    p.manifest = "version = " + version + "\nsize = " + std::to_string(archive.size()) +
                 "\nfile = release.zip\nsha512 = " + hex(digest, 64) + "\nnotes.en = New\\nthings\n";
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
  Run probe(const std::string& mode) {
    const std::string cmd = std::string("'") + VASK_UPDATE_PROBE + "' '" + root_.path() + "' 1.2.3 " + mode + " '" +
                            root_.file("passes") + "' 2>&1";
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

struct Refusal {
  const char* name;
  const char* mode;  // how the server behaves
  const char* version;
  std::vector<Entry> entries;
  int extra_count;  // central records the end record claims beyond those written
  void (*change)(std::string& manifest, std::string& sig, std::string& archive);
  const char* error;
  bool part_gone;  // a size or digest mismatch removes the ".part" file
};

void no_change(std::string&, std::string&, std::string&) {}

const Refusal kRefusals[] = {
    {"manifest_byte", "plain", "1.2.4", {}, 0, [](std::string& m, std::string&, std::string&) { m[3] ^= 1; },
     "update.failed.signature", false},
    {"signature_byte", "plain", "1.2.4", {}, 0,
     [](std::string&, std::string& s, std::string&) { s[10] = s[10] == '0' ? '1' : '0'; }, "update.failed.signature",
     false},
    {"archive_byte", "plain", "1.2.4", {}, 0, [](std::string&, std::string&, std::string& a) { a[40] ^= 1; },
     "update.failed.signature", true},
    {"signature_127", "plain", "1.2.4", {}, 0, [](std::string&, std::string& s, std::string&) { s.resize(127); },
     "update.failed.network", false},
    {"version_dotdot", "plain", "../x", {}, 0, no_change, "update.failed.signature", false},
    {"version_slash", "plain", "1/2", {}, 0, no_change, "update.failed.signature", false},
    {"entry_dotdot", "plain", "1.2.4", {{"app/version.txt", "1.2.4"}, {"../x", "x"}}, 0, no_change,
     "update.failed.unpack", false},
    {"entry_absolute", "plain", "1.2.4", {{"app/version.txt", "1.2.4"}, {"/a", "x"}}, 0, no_change,
     "update.failed.unpack", false},
    {"entry_backslash", "plain", "1.2.4", {{"app/version.txt", "1.2.4"}, {"a\\b", "x"}}, 0, no_change,
     "update.failed.unpack", false},
    {"entry_drive", "plain", "1.2.4", {{"app/version.txt", "1.2.4"}, {"C:x", "x"}}, 0, no_change,
     "update.failed.unpack", false},
    {"central_past_end", "plain", "1.2.4", {{"app/version.txt", "1.2.4"}}, 1, no_change, "update.failed.unpack",
     false},
    {"more_than_size", "more", "1.2.4", {}, 0, no_change, "update.failed.signature", true},
    {"redirect_to_http", "tohttp", "1.2.4", {}, 0, no_change, "update.failed.network", false},
};

class UpdateRefusal : public Update, public ::testing::WithParamInterface<Refusal> {};

TEST_P(UpdateRefusal, GivesItsErrorAndLeavesNothing) {
  const Refusal& c = GetParam();
  const std::string archive = zip_of(c.entries.empty() ? good_entries("1.2.4") : c.entries, c.extra_count);
  publish(c.version, archive, [&](Published& p) { c.change(p.manifest, p.sig, p.archive); });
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
