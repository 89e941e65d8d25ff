#include "engine/json/json_value.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace engine {

struct JsonDocument {
    nlohmann::json root;
};

namespace {

const nlohmann::json* nodeOf(const void* node) {
    return static_cast<const nlohmann::json*>(node);
}

// Deeper nesting than this is refused: nlohmann's parser and destructor recurse, and a feed of a million
// '[' must not overflow the stack.
constexpr int kMaxDepth = 256;

// The deepest nesting of arrays and objects in text, brackets inside strings not counted. A scan of its
// own rather than a parser callback: nlohmann's callback parser takes time quadratic in an array's length.
int nestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;  // the escaped character cannot end the string
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

Result<JsonValue> JsonValue::parse(std::string_view text) {
    // A raw NUL is never valid JSON (strings must escape it), and the parser would stop reading there.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        return Status::failure("a NUL byte at offset " + std::to_string(nul));
    }
    if (nestingDepth(text) > kMaxDepth) {
        return Status::failure("nested deeper than " + std::to_string(kMaxDepth) + " levels");
    }
    auto document = std::make_shared<JsonDocument>();
    try {
        document->root = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        return Status::failure(e.what());
    }
    const void* root = &document->root;
    return Result<JsonValue>::success(JsonValue(std::move(document), root));
}

bool JsonValue::isObject() const {
    return node_ && nodeOf(node_)->is_object();
}
bool JsonValue::isArray() const {
    return node_ && nodeOf(node_)->is_array();
}
bool JsonValue::isString() const {
    return node_ && nodeOf(node_)->is_string();
}
bool JsonValue::isNull() const {
    return node_ && nodeOf(node_)->is_null();
}

JsonValue JsonValue::operator[](std::string_view key) const {
    if (!isObject()) return {};
    const auto& object = *nodeOf(node_);
    auto it = object.find(key);
    if (it == object.end()) return {};
    return JsonValue(document_, &*it);
}

JsonValue JsonValue::at(std::size_t index) const {
    if (!isArray() || index >= nodeOf(node_)->size()) return {};
    return JsonValue(document_, &(*nodeOf(node_))[index]);
}

std::vector<JsonValue> JsonValue::items() const {
    std::vector<JsonValue> values;
    if (!isArray() && !isObject()) return values;
    values.reserve(nodeOf(node_)->size());
    for (const auto& item : *nodeOf(node_)) values.push_back(JsonValue(document_, &item));
    return values;
}

std::size_t JsonValue::size() const {
    return isArray() || isObject() ? nodeOf(node_)->size() : 0;
}

std::optional<std::string> JsonValue::text() const {
    if (!node_) return std::nullopt;
    const auto& node = *nodeOf(node_);
    if (node.is_string()) return node.get<std::string>();
    if (node.is_number() || node.is_boolean()) return node.dump();
    return std::nullopt;
}

std::string JsonValue::dump() const {
    if (!node_) return {};
    // Replace, not throw, on invalid UTF-8 inside strings: the text came from outside.
    return nodeOf(node_)->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
