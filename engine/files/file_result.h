#pragma once
// What a file operation hands back: a value or the reason it failed. Callers must look at it, so the
// failure of a file operation is never silently dropped.
#include <optional>
#include <string>
#include <utility>

namespace engine {

// Outcome of an operation that produces a value of type T.
template <class T>
struct [[nodiscard]] FileResult {
    std::optional<T> value;  // set on success
    std::string error;       // why it failed; empty on success

    static FileResult success(T v) { return {std::move(v), {}}; }
    static FileResult failure(std::string why) { return {std::nullopt, std::move(why)}; }
    bool ok() const { return value.has_value(); }
};

// Outcome of an operation that produces nothing but can fail.
struct [[nodiscard]] FileStatus {
    std::string error;  // why it failed; empty on success

    static FileStatus success() { return {}; }
    static FileStatus failure(std::string why) { return {std::move(why)}; }
    bool ok() const { return error.empty(); }
};

}  // namespace engine
