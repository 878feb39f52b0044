// The text of a licence file as the licence box shows it: the whole file,
// line ends as written, one trailing control or high byte (an end-of-file
// mark, a stray CR) dropped unless it is a line feed.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

// Files larger than this are not read at all: no edit control of the
// systems the program runs on shows that much.
const size_t kMaxLicenceBytes = 16 * 1024 * 1024;

// Reads the file (shared for reading). FALSE, with an empty text, when it
// cannot be opened or read, or is larger than kMaxLicenceBytes.
BOOL ReadLicenceText(const std::string& path, std::string& text);
// The trailing-byte rule on a text read from a file.
void DropTrailingMark(std::string& text);
