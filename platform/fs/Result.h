// The outcome of a file system operation: a value, or the platform error code (ERROR_...) that
// the C API reports through GetLastError. The file system never throws for a failure a device
// program can cause; it hands the error back so that the caller decides how to report it.
#pragma once

#include <utility>
#include <variant>

#include "ppc/types.h"

namespace ppc::fs {

template <typename T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  // A failure. ERROR_SUCCESS is not a failure; passing it is a programming error.
  static Result failure(DWORD error) { return Result(Error{error}); }

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  DWORD error() const { return ok() ? ERROR_SUCCESS : std::get<Error>(state_).code; }

  T& value() { return std::get<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

 private:
  struct Error {
    DWORD code;
  };
  explicit Result(Error error) : state_(error) {}

  std::variant<T, Error> state_;
};

// A failure to be converted into any Result<T>: `return Failure{ERROR_FILE_NOT_FOUND};`.
struct Failure {
  DWORD code;
  template <typename T>
  operator Result<T>() const {
    return Result<T>::failure(code);
  }
};

}  // namespace ppc::fs
