#pragma once
// Small character-level helpers on text: cutting at blanks, escaping, walking UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

namespace harlowe::text {

// Replaces every occurrence of `from` (one character) by `to`.
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);

// Cuts the text before the first blank into `field` and leaves what follows that blank in
// `rest`; false (and nothing changed) when there is no blank.
bool cutAtBlank(std::string_view& rest, std::string_view& field);

// The positions of the first `wanted` blanks of a line; returns how many it found (at most
// wanted). Point lines are cut at single blanks, millions of them: this looks at many bytes at
// once.
int BlankPositions(std::string_view line, int wanted, std::size_t* at);

// Escapes a text for an AutoLISP string literal: "\" becomes "\\" and a double quote "\"".
// Works on characters (UTF-8), so it never touches a trail byte of a double-byte character.
std::string lispEscape(std::string_view s);

// The length of a UTF-8 text in UTF-16 code units, as Windows counts a path's length.
std::size_t utf16Length(std::string_view utf8);

// Walking UTF-8 by bytes: a byte 10xxxxxx continues a character, every other byte starts one.
inline bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
// The number of characters of a text.
std::size_t utf8Count(std::string_view s);
// The byte offset of the character with the 0-based index, or the text's size when the text has
// fewer characters.
std::size_t utf8Offset(std::string_view s, std::size_t index);
// The byte offset of the start of the last character; 0 for an empty text.
std::size_t utf8LastStart(std::string_view s);

// Decodes one UTF-8 character at s[i] into c; returns its length in bytes, or 0 for a malformed
// or cut-off sequence.
std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& c);

}  // namespace harlowe::text
