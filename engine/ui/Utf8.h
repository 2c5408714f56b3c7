// UTF-8 for text fields and typewriters: reading one character, writing one, and stepping
// between character boundaries, so editing never cuts a character in half.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

// The character at byte `i`, moving `i` past it. A malformed or overlong sequence, a
// surrogate or a value past U+10FFFF reads as U+FFFD with `valid` false and moves one byte.
[[nodiscard]] char32_t Decode(std::string_view s, std::size_t& i, bool* valid = nullptr);
void Append(std::string& out, char32_t codePoint);
// The start of the character before byte `i` (0 stays 0), and of the one after it.
[[nodiscard]] std::size_t Previous(std::string_view s, std::size_t i);
[[nodiscard]] std::size_t Next(std::string_view s, std::size_t i);
[[nodiscard]] std::size_t CountCharacters(std::string_view s);

}  // namespace engine::utf8
