// Double-byte aware stepping over ANSI text: a lead byte and its trail byte
// always travel together, so a trail byte is never taken for a backslash,
// quote or percent sign.
#pragma once

#include <cstddef>
#include <string>

namespace mbcs {

// Length in bytes (1 or 2) of the character that starts at p. A lead byte
// followed by the terminating NUL counts as one byte.
inline size_t CharLen(const char* p);

// Index of the character after the one at i in s (never past s.size()).
size_t Next(const std::string& s, size_t i);

// Index of the last character of s that is one of chars, or npos.
size_t FindLastOf(const std::string& s, const char* chars);

// TRUE when the last character of s is the single-byte character c.
bool EndsWithChar(const std::string& s, char c);

// Drops a lead byte left dangling at the end of s after a cut.
void TrimPartialChar(std::string& s);

// Upper-cases the letters a to z of s in place, stepping over double-byte
// characters whole, so every byte keeps its position (the variable
// expansion relies on that). This is what the C runtime's multibyte
// upper-casing does in its default locale; CharUpperBuffA would round-trip
// through Unicode and can change the bytes of an invalid double-byte
// sequence.
void UpperCase(std::string& s);

}  // namespace mbcs

#include "system/platform.h"

inline size_t mbcs::CharLen(const char* p)
{
    return (sys::IsLeadByte(static_cast<unsigned char>(p[0])) && p[1] != '\0') ? 2 : 1;
}
