#pragma once
// A read-only view of a parsed JSON document: parse, index by key, enumerate, read as text. Values share
// the document, so a value stays valid after the one it came from is gone. A missing key or index reads
// as an absent value rather than failing, so callers test what they need in one place.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

namespace engine {

struct JsonDocument;  // json_value.cpp

class JsonValue {
  public:
    // Strict JSON (RFC 8259), UTF-8. A failure's detail names the byte where parsing stopped.
    static Result<JsonValue> parse(std::string_view text);

    JsonValue() = default;  // absent

    bool exists() const { return node_ != nullptr; }  // false for a missing key or index
    bool isObject() const;
    bool isArray() const;
    bool isString() const;
    bool isNull() const;

    // The member of an object; absent for anything else or a missing key.
    JsonValue operator[](std::string_view key) const;
    // The element of an array; absent out of range or for anything else.
    JsonValue at(std::size_t index) const;
    // Elements of an array or member values of an object in document order; empty otherwise.
    std::vector<JsonValue> items() const;
    std::size_t size() const;  // elements or members; 0 for anything else

    // A string as it is, a number or boolean as its JSON text; nothing for null, objects, arrays and
    // absent values.
    std::optional<std::string> text() const;
    // The value as compact JSON text; "" when absent.
    std::string dump() const;

  private:
    JsonValue(std::shared_ptr<const JsonDocument> document, const void* node)
        : document_(std::move(document)), node_(node) {}

    std::shared_ptr<const JsonDocument> document_;
    const void* node_ = nullptr;  // a node inside document_
};

}  // namespace engine
