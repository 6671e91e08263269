// Names of value-parameterised tests for the test listings: a case's description made
// into one word of letters and digits, so that a listing shows what the case is rather
// than the bytes of its parameter.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace vask_test {

// "ui colour format" -> "UiColourFormat", "alpha >= 128" -> "Alpha128".
inline std::string param_name(std::string_view description) {
  std::string name;
  bool word_start = true;
  for (const char c : description) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      word_start = true;
      continue;
    }
    name += word_start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    word_start = false;
  }
  return name.empty() ? "Unnamed" : name;
}

// A name generator for INSTANTIATE_TEST_SUITE_P over parameters with a `name` field.
struct NameField {
  template <typename Param>
  std::string operator()(const testing::TestParamInfo<Param>& info) const {
    return param_name(info.param.name);
  }
};

}  // namespace vask_test
