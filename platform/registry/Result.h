// The outcome of a registry operation: success, or an error code of the platform (the same
// numbers the C API returns) with a message a person can act on ("cannot write registry.db:
// database or disk is full"). Result<T> carries a value on success.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

#include "ppc/types.h"

namespace ppc::registry {

class Status {
 public:
  Status() = default;
  Status(LONG code, std::string message) : code_(code), message_(std::move(message)) {}

  static Status success() { return {}; }

  bool ok() const { return code_ == ERROR_SUCCESS; }
  LONG code() const { return code_; }
  const std::string& message() const { return message_; }

 private:
  LONG code_ = ERROR_SUCCESS;
  std::string message_;
};

template <typename T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Status error) : state_(std::move(error)) { assert(!std::get<Status>(state_).ok()); }

  bool ok() const { return std::holds_alternative<T>(state_); }
  LONG code() const { return ok() ? LONG{ERROR_SUCCESS} : std::get<Status>(state_).code(); }
  // The error; a default (successful) status when the result holds a value.
  Status status() const { return ok() ? Status{} : std::get<Status>(state_); }
  const std::string& message() const {
    static const std::string none;
    return ok() ? none : std::get<Status>(state_).message();
  }

  T& value() & { return std::get<T>(state_); }
  const T& value() const& { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

 private:
  std::variant<T, Status> state_;
};

}  // namespace ppc::registry
