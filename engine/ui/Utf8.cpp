// UTF-8 decoding and encoding.
#include "engine/ui/Utf8.h"

#include <algorithm>

namespace engine::utf8 {
namespace {

// Converts between UTF-8 bytes and code points and finds character boundaries. Decode checks a
// sequence fully before accepting it, and Append writes the form that Decode reads. Previous and
// Next do not decode: they only step over continuation bytes, those whose top two bits are 10.
// CountCharacters repeats Decode to the end.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U;
}

}  // namespace

// Needs `i` below the size, since the lead byte is read at once.
char32_t Decode(std::string_view s, std::size_t& i, bool* valid) {
    const auto bad = [&] {
        // Moving a single byte lets reading resume at the next possible lead byte, and guarantees
        // that a loop over Decode ends.
        ++i;
        if (valid != nullptr) {
            *valid = false;
        }
        return U'\uFFFD';
    };
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    char32_t cp = 0;
    // The smallest value that needs this length. C0 AF would give 0x2F, below 0x80, and is refused
    // as overlong.
    char32_t lowest = 0;
    if (lead < 0x80U) {
        ++i;
        if (valid != nullptr) {
            *valid = true;
        }
        return lead;
    }
    if ((lead & 0xE0U) == 0xC0U) {
        extra = 1;
        cp = lead & 0x1FU;
        lowest = 0x80;
    } else if ((lead & 0xF0U) == 0xE0U) {
        extra = 2;
        cp = lead & 0x0FU;
        lowest = 0x800;
    } else if ((lead & 0xF8U) == 0xF0U) {
        extra = 3;
        cp = lead & 0x07U;
        lowest = 0x10000;
    } else {
        return bad();
    }
    // The sequence would run past the end: two extra bytes from 3 need a size of at least 6.
    if (i + extra >= s.size()) {
        return bad();
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        if (!IsContinuation(s[i + k])) {
            return bad();
        }
        // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6U) | (static_cast<unsigned char>(s[i + k]) & 0x3FU);
    }
    if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return bad();
    }
    i += extra + 1;
    if (valid != nullptr) {
        *valid = true;
    }
    return cp;
}

// Needs a valid code point, as the value is not checked: a surrogate would come out as three bytes
// that Decode refuses.
void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // 0xE9 becomes C3 A9: its top bits, 3, go in the lead byte and the low six, 0x29, in the
        // next.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6U)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3FU)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12U)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3FU)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18U)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3FU)));
    }
}

// From inside a character this gives that character's own start. An `i` past the end counts as the
// end.
std::size_t Previous(std::string_view s, std::size_t i) {
    i = std::min(i, s.size());
    while (i > 0) {
        --i;
        if (!IsContinuation(s[i])) {
            break;
        }
    }
    return i;
}

std::size_t Next(std::string_view s, std::size_t i) {
    if (i >= s.size()) {
        return s.size();
    }
    ++i;
    while (i < s.size() && IsContinuation(s[i])) {
        ++i;
    }
    return i;
}

// Each malformed byte counts as one: 80 80 counts two, though Next passes both in one step.
std::size_t CountCharacters(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size();) {
        (void)Decode(s, i);
        ++count;
    }
    return count;
}

}  // namespace engine::utf8
