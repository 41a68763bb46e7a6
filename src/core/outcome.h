// How readers and writers say what became of their work. An operation that returns nothing
// returns an Outcome: done, or why not (the words the operator reads) with an error number
// where one names the failure (the errno of a refusing system call, or EISDIR for a directory
// where a file was wanted), 0 otherwise. One that returns a value returns a Result: the value,
// or the Outcome of its failure. What a reader finds along the way (where its reading stopped,
// lines it skipped) belongs in the value's own record.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace core {

// The system's words for an error number, except for a lack of memory, which every command says
// the same way ("not enough memory").
std::string SystemText(int errorNumber);

class [[nodiscard]] Outcome {
 public:
  Outcome() = default;  // done
  static Outcome Failed(std::string why, int errorNumber = 0) {
    Outcome failed;
    failed.ok_ = false;
    failed.why_ = std::move(why);
    failed.errorNumber_ = errorNumber;
    return failed;
  }
  // Failed with the system's words for errorNumber.
  static Outcome SystemFailed(int errorNumber) {
    return Failed(SystemText(errorNumber), errorNumber);
  }

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const std::string& why() const { return why_; }  // "" when done
  int errorNumber() const { return errorNumber_; }

 private:
  bool ok_ = true;
  std::string why_;
  int errorNumber_ = 0;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: a value is a result
  // A failure; an Outcome that says done carries no value and is taken as a failure without
  // words, so that a Result never claims a value it does not hold.
  Result(Outcome failure) : failure_(std::move(failure)) {  // NOLINT
    if (failure_.ok()) failure_ = Outcome::Failed("no value was given");
  }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // The value; only when ok().
  T& value() & { return *value_; }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // The value, or otherValue on a failure (whose why is then dropped).
  template <class U>
  T value_or(U&& otherValue) const& {
    return ok() ? *value_ : static_cast<T>(std::forward<U>(otherValue));
  }

  const std::string& why() const { return failure_.why(); }  // "" when ok()
  int errorNumber() const { return failure_.errorNumber(); }
  // Done, or the failure.
  const Outcome& outcome() const { return failure_; }

 private:
  std::optional<T> value_;
  Outcome failure_;
};

}  // namespace core
