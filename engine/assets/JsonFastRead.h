#pragma once
// Shared between the content loader's own files; not for game code.
#include <string>

#include <nlohmann/json.hpp>

namespace engine::assets_internal {

/// Reads well-formed content quickly: true with `out` set to exactly the document the JSON
/// library's own reader gives (the same value kinds: signed, unsigned and floating numbers).
/// False, with `out` unspecified, for anything it does not take on: malformed text, a key given
/// twice, integers of 19 digits or more, nesting of `maxDepth` or deeper. The caller
/// then reads the text with the library, which names the fault and its place.
bool FastReadJson(const std::string& text, nlohmann::json& out, size_t maxDepth);

} // namespace engine::assets_internal
