// Windows-1252 to and from Unicode, for comparing texts and for texts that a
// system locale gives in another character set.  File content is never
// converted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mirelund {

// The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the C1 control characters of the same value.
char16_t Cp1252NachUnicode(unsigned char c) noexcept;

// UTF-8 to Windows-1252; characters that it lacks become '?'.
std::string Utf8NachCp1252(std::string_view utf8);

// Whether the text holds a UTF-8 sequence of two to four bytes.
bool HatUtf8(std::string_view text) noexcept;

// Whether the text is UTF-8 throughout.
bool IstUtf8(std::string_view text) noexcept;

// UTF-8 to Windows-1252 where every character has its byte; false (and aus
// unchanged) for a text that is no UTF-8 or has a character Windows-1252
// lacks, whose place (from 0) then is in stelle.
bool Utf8NachCp1252Genau(std::string_view utf8, std::string& aus, std::size_t& stelle);

// Windows-1252 to UTF-8.
std::string Cp1252NachUtf8(std::string_view text);

// Windows-1252 to UTF-16: one unit for each byte.
std::u16string Cp1252NachUtf16(std::string_view text);

// UTF-16 to UTF-8; a surrogate that is not one of a pair becomes U+FFFD.
std::string Utf16NachUtf8(std::u16string_view text);

} // namespace mirelund
