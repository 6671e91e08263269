// A product folder for the launcher's tests: app/ with its programs and version, the
// update folder, and a look at everything in it, so that a test can tell what changed.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>

#include "support/temp_folder.h"

namespace launcher_test {

namespace fs = std::filesystem;

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void put(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Every entry under `folder`, by its path below it: a file's bytes, "<folder>" or the
// target of a link.
inline std::map<std::string, std::string> snapshot(const std::string& folder) {
  std::map<std::string, std::string> all;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string rel = fs::relative(it->path(), folder).string();
    if (it->is_symlink()) {
      all[rel] = "<link " + fs::read_symlink(it->path()).string() + ">";
    } else if (it->is_directory()) {
      all[rel] = "<folder>";
    } else {
      all[rel] = slurp(it->path().string());
    }
  }
  return all;
}

// A product folder under the test's own temporary folder.
struct Product {
  vask_test::TempFolder temp{"vask_launcher"};
  std::string root = temp.path() + "/";
  std::string app = root + "app";
  std::string update = root + "data/system/update/";

  Product() { fs::create_directories(update); }

  // A program folder of a version whose programs are small scripts that say which
  // version they are ("" for a folder without version.txt).
  void program_folder(const std::string& folder, const std::string& version, const std::string& tag) const {
    fs::create_directories(folder);
    if (!version.empty()) put(folder + "/version.txt", version + "\n");
    for (const char* program : {"vaskbrek", "vaskstudio"}) {
      put(folder + "/" + program, "#!/bin/sh\necho " + tag + "\n");
      chmod((folder + "/" + program).c_str(), 0755);
    }
  }
  // What a program folder holds, to compare folders by.
  static std::string tag_of(const std::string& folder) { return slurp(folder + "/vaskbrek"); }
  static std::string expected_tag(const std::string& tag) { return "#!/bin/sh\necho " + tag + "\n"; }
};

}  // namespace launcher_test
