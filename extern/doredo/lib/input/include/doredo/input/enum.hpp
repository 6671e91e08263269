// A tagged union of a fixed set of plain records, for the input events' payloads and the
// bindings' physical inputs: readers ask which record it holds and take it, or hand one
// handler per record to match. The order of the records is the tag.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>
#include <variant>

namespace doredo::input {

template <typename... Alternatives>
class Enum {
 public:
  template <typename T, typename = std::enable_if_t<(std::is_same_v<std::decay_t<T>, Alternatives> || ...)>>
  Enum(T&& value) : m_value(std::forward<T>(value)) {}  // NOLINT: a payload converts implicitly

  template <typename T>
  [[nodiscard]] bool is() const noexcept {
    return std::holds_alternative<T>(m_value);
  }
  template <typename T>
  [[nodiscard]] const T* get_if() const noexcept {
    return std::get_if<T>(&m_value);
  }
  template <typename T>
  [[nodiscard]] T* get_if() noexcept {
    return std::get_if<T>(&m_value);
  }
  // The tag: the position of the held record in the list.
  [[nodiscard]] size_t tag() const noexcept { return m_value.index(); }

  // Calls the handler that takes the held record and returns what it returns.
  template <typename... Handlers>
  decltype(auto) match(Handlers&&... handlers) const {
    struct Overload : std::decay_t<Handlers>... {
      using std::decay_t<Handlers>::operator()...;
    };
    return std::visit(Overload{std::forward<Handlers>(handlers)...}, m_value);
  }

 private:
  std::variant<Alternatives...> m_value;
};

}  // namespace doredo::input
