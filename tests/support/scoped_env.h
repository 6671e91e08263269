// Sets environment variables for one test and puts the old values back.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace vasktest {

// Each set saves the variable's present state before changing it; restore, which the destructor
// also runs, plays those records back.
class ScopedEnv {
 public:
  void set(const char* name, const char* value) {
    const char* old = getenv(name);
    // Copied first, since setenv may invalidate getenv's pointer; `had` tells unset from empty.
    saved_.push_back({name, old != nullptr, old != nullptr ? old : ""});
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() { restore(); }
  void restore() {
    // Newest first: a variable set from A to B to C returns to B, then A.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had) {
        setenv(it->name.c_str(), it->value.c_str(), 1);
      } else {
        unsetenv(it->name.c_str());
      }
    }
    // Leaves the destructor nothing to undo after an explicit restore.
    saved_.clear();
  }

 private:
  struct Saved {
    std::string name;
    bool had;
    std::string value;
  };
  std::vector<Saved> saved_;
};

}  // namespace vasktest
