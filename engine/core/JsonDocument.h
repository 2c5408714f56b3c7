// The one way a JSON document from outside the program (a scenario, a catalogue, a language
// table, remote settings, a backup, a server's reply) becomes a value: checked as it is parsed.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"

namespace engine {

// No document of the game nests deeper than a handful of levels. The bound keeps every later
// walk of the value (a copy, a dump, a comparison, all recursive) far inside the stack.
inline constexpr int MaxJsonDepth = 64;

// Parses `text` as one JSON document. Fails, naming `source`, when the text is not JSON
// ("<source>: is not valid JSON (...)"), nests deeper than `maxDepth` levels, or gives an object
// member twice, which a reader would silently take as its last value: every such member is named
// ("<source>: given twice: "coins", "bikes[2].name""). An empty `source` leaves the name to the
// caller's message.
Result<nlohmann::json> ParseJson(std::string_view text, std::string_view source,
                                 int maxDepth = MaxJsonDepth);

}  // namespace engine
