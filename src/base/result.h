// Result<T>: a value or a failure text. Errors travel as values across module
// boundaries; a failure text is shown to the user as it is, so it must be the
// system's own wording. Result<void> carries only success or a failure.
#pragma once

#include <string>
#include <utility>
#include <variant>

struct Failure {
  std::string text;
};

inline Failure fail(std::string text) { return Failure{std::move(text)}; }

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const std::string& error() const { return std::get<1>(state_).text; }
  Failure failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, Failure> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failed_(true), failure_(std::move(failure)) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return failure_.text; }
  Failure failure() const { return failure_; }

 private:
  bool failed_ = false;
  Failure failure_;
};

inline Result<void> success() { return {}; }

// Early return of a failure: `TRY_RESULT(r);` where r is any Result.
#define TRY_RESULT(expr)                        \
  do {                                          \
    auto&& try_result_ = (expr);                \
    if (!try_result_.ok()) return try_result_.failure(); \
  } while (0)
