/*
 * Loads a whole file into a string in one buffer sized beforehand, then trims its end. The text is
 * emptied first, so the early failures leave it empty.
 */
#include "ui/licencetext.h"

#include "system/handles_win32.h"
#include "system/tracelog.h"

void DropTrailingMark(std::string& text)
{
    if (text.empty())
        return;
    unsigned char last = static_cast<unsigned char>(text.back());
    // Takes off at most one byte: "end" followed by 0x1A becomes "end", while a text ending in CR
    // LF stays as it is.
    if ((last < 0x20 || last >= 0x80) && last != '\n')
        text.pop_back();
}

BOOL ReadLicenceText(const std::string& path, std::string& text)
{
    text.clear();
    sys::FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return FALSE;
    DWORD high = 0;
    DWORD low = GetFileSize(file.Get(), &high);
    // INVALID_FILE_SIZE is also a possible low half of a real size; the last error tells the two
    // apart.
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        return FALSE;
    // Sized from the file in full width, so a huge file is refused instead
    // of wrapping the buffer size round to something small.
    unsigned long long size = (static_cast<unsigned long long>(high) << 32) | low;
    if (size > kMaxLicenceBytes) {
        TraceLV1("%s %s is larger than %lu bytes: not shown", "CLAEdit::OnCreate()", path.c_str(),
                 static_cast<unsigned long>(kMaxLicenceBytes));
        return FALSE;
    }
    text.resize(static_cast<size_t>(size));
    size_t got = 0;
    while (got < text.size()) {
        DWORD read = 0;
        // A read of 0 bytes is the end of the file, which may have become shorter since it was
        // measured.
        if (!ReadFile(file.Get(), &text[got], static_cast<DWORD>(text.size() - got), &read, nullptr) ||
            read == 0)
            break;
        got += read;
    }
    text.resize(got);
    DropTrailingMark(text);
    return TRUE;
}
