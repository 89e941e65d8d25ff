#pragma once
// The one way the engine reports how an operation went: succeeded, succeeded only in part, or failed,
// with a detail text for the last two. Result<T> adds the value an operation produces (present unless
// it failed). Both test as bool and answer ok(), so `if (!writeFileText(...))` reads as it should.
//
//     Result<std::string> text = readFileText(path);
//     if (!text) Log::error(text.detail());
//     else if (text.partial()) Log::info("only part of it: " + text.detail());
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/check.h"

namespace engine {

enum class Outcome : std::uint8_t {
    Succeeded,  // all of it
    Partial,    // succeeded, but something was left out (the detail says what)
    Failed,     // nothing usable (the detail says why)
};

class [[nodiscard]] Status {
  public:
    Status() = default;  // success
    static Status success() { return {}; }
    static Status partial(std::string detail) { return {Outcome::Partial, std::move(detail)}; }
    static Status failure(std::string detail) { return {Outcome::Failed, std::move(detail)}; }

    Outcome outcome() const { return outcome_; }
    bool ok() const { return outcome_ != Outcome::Failed; }  // fully or in part
    bool partial() const { return outcome_ == Outcome::Partial; }
    bool failed() const { return outcome_ == Outcome::Failed; }
    explicit operator bool() const { return ok(); }
    // Why it failed, or what a partial success left out; empty for a full success.
    const std::string& detail() const { return detail_; }

  private:
    Status(Outcome outcome, std::string detail) : outcome_(outcome), detail_(std::move(detail)) {}
    Outcome outcome_ = Outcome::Succeeded;
    std::string detail_;
};

template <class T>
class [[nodiscard]] Result {
  public:
    static Result success(T value) { return Result(std::move(value), Status::success()); }
    static Result partial(T value, std::string detail) {
        return Result(std::move(value), Status::partial(std::move(detail)));
    }
    static Result failure(std::string detail) { return Result(Status::failure(std::move(detail))); }
    // A success holding value (so `return value;` works in a function answering Result<T>).
    Result(T value) : value_(std::move(value)) {}
    // A failed status passes through unchanged (a value-less success is a programmer's mistake).
    Result(Status failed) : status_(std::move(failed)) {
        RIDEOUT_CHECK(status_.failed(), "a Result without a value must be a failure");
        if (!status_.failed()) status_ = Status::failure("no value");
    }

    Outcome outcome() const { return status_.outcome(); }
    bool ok() const { return status_.ok(); }
    bool partial() const { return status_.partial(); }
    bool failed() const { return status_.failed(); }
    explicit operator bool() const { return ok(); }
    const std::string& detail() const { return status_.detail(); }
    const Status& status() const { return status_; }

    // The value; only when ok(). Asking a failure for it is a programmer's mistake: release builds log
    // it once and answer a default-made T.
    T& value() & {
        if (!RIDEOUT_CHECK(value_.has_value(), "value() of a failed Result; test ok() first"))
            value_.emplace();
        return *value_;
    }
    const T& value() const& {
        static const T empty{};
        if (!RIDEOUT_CHECK(value_.has_value(), "value() of a failed Result; test ok() first")) return empty;
        return *value_;
    }
    T&& value() && { return std::move(value()); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    // The value, or fallback when it failed.
    T valueOr(T fallback) const& { return value_ ? *value_ : std::move(fallback); }

  private:
    Result(T value, Status status) : value_(std::move(value)), status_(std::move(status)) {}
    std::optional<T> value_;
    Status status_;
};

}  // namespace engine
