/*
 * Edits argument strings in place, stepping by whole multibyte characters so that a trail byte is
 * not taken for a quote or the start of a marker.
 */
#include "schema/optionspecrules.h"

#include <cstdio>

#include "system/mbcs.h"

std::string ExtendedOptionSpecSection(const std::string& extension)
{
    return "OptionSpec." + extension;
}

void SingleQuotesToDouble(std::string& text)
{
    for (size_t i = 0; i < text.size(); i = mbcs::Next(text, i))
        if (text[i] == '\'' && mbcs::Next(text, i) == i + 1)
            text[i] = '"';
}

// Appends suffix after every occurrence of marker that starts on a
// character boundary.
static void AppendAfterEach(std::string& text, const std::string& marker, const std::string& suffix)
{
    std::string result;
    size_t i = 0;
    while (i < text.size()) {
        // With handle 1234, "/W32 x" becomes "/W32:1234 x". The scan goes on behind the marker in
        // the old text, so the suffix is not looked at again.
        if (text.compare(i, marker.size(), marker) == 0) {
            result.append(marker).append(suffix);
            i += marker.size();
            continue;
        }
        size_t next = mbcs::Next(text, i);
        result.append(text, i, next - i);
        i = next;
    }
    text.swap(result);
}

void InsertWindowHandle(std::string& text, unsigned long handle)
{
    // The colon, up to ten digits of a 32-bit number and the terminator take 12 bytes.
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ":%lu", handle);
    for (const char* marker : {"/W32", "-W32", "/W16", "-W16"})
        AppendAfterEach(text, marker, suffix);
}
