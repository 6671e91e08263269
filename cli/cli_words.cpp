// The number words of the command line and of the files the commands read: each word is
// a number as a whole or it is refused with a line, so that a mistyped number never
// quietly picks another item.
#include <errno.h>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <cmath>
#include <string>
#include <vector>

#include "cli.h"

namespace cli {

namespace {

// Spaces before a number would pass the C readers; a word is a number only as a whole.
bool starts_like_a_number(const std::string& word) {
  return !word.empty() && word[0] != ' ' && word[0] != '\t' && word[0] != '\n' && word[0] != '\v' && word[0] != '\f' &&
         word[0] != '\r';
}

// Digits, a point, an exponent and signs only: no hexadecimal, no "inf" or "nan".
bool quiet_fraction(const std::string& word, double* out) {
  if (!starts_like_a_number(word) || word.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
  const char* s = word.c_str();
  char* end = nullptr;
  errno = 0;
  const double v = strtod(s, &end);
  if (end == s || *end != 0 || errno == ERANGE || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

bool not_a_number(const char* what, const std::string& word) {
  fprintf(stderr, "vaskstudio-cli: %s: %s\n", what, word.c_str());
  return false;
}

}  // namespace

bool quiet_number(const std::string& word, long long* out, bool any_base) {
  if (!starts_like_a_number(word)) return false;
  const char* s = word.c_str();
  char* end = nullptr;
  errno = 0;
  const long long v = strtoll(s, &end, any_base ? 0 : 10);
  if (end == s || *end != 0 || errno == ERANGE) return false;
  // The commands keep a decimal word in an int (an index, a frame count) and a word of any
  // base in 32 bits (a seed, a message or model id): a wider number would wrap to another
  // item, 4294967297 to species 1.
  const long long highest = any_base ? (long long)UINT32_MAX : (long long)INT_MAX;
  if (v < (long long)INT_MIN || v > highest) return false;
  *out = v;
  return true;
}

bool number(const std::string& word, long long* out, bool any_base) {
  // "12x", "x", "" or " 12" would otherwise read as something (often 0) and quietly pick
  // another item.
  return quiet_number(word, out, any_base) || not_a_number("not a number", word);
}

bool fraction(const std::string& word, double* out) {
  return quiet_fraction(word, out) || not_a_number("not a number", word);
}

bool number_list(const std::string& word, std::vector<long long>* out) {
  out->clear();
  if (word.empty()) return true;
  size_t at = 0;
  for (;;) {
    const size_t comma = word.find(',', at);
    long long v = 0;
    if (!quiet_number(word.substr(at, comma == std::string::npos ? std::string::npos : comma - at), &v))
      return not_a_number("not a list of numbers", word);
    out->push_back(v);
    if (comma == std::string::npos) return true;
    at = comma + 1;
  }
}

bool fraction_list(const std::string& word, std::vector<double>* out) {
  out->clear();
  size_t at = 0;
  for (;;) {
    const size_t comma = word.find(',', at);
    double f = 0;
    if (!quiet_fraction(word.substr(at, comma == std::string::npos ? std::string::npos : comma - at), &f))
      return not_a_number("not a list of numbers", word);
    out->push_back(f);
    if (comma == std::string::npos) return true;
    at = comma + 1;
  }
}

}  // namespace cli
