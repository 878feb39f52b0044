#include "system/textformat.h"

#include <cstdio>

namespace sys {

int FormatTextV(char* out, size_t size, const char* format, va_list args)
{
    if (size == 0)
        return -1;
#ifdef _WIN32
    // The runtime's _vsnprintf returns -1 and leaves no terminator when
    // the text fills the buffer or more.
    int n = _vsnprintf(out, size - 1, format, args);
    out[size - 1] = '\0';
    if (n < 0)
        return -1;
    return n;
#else
    int n = std::vsnprintf(out, size, format, args);
    if (n < 0) {
        out[0] = '\0';
        return -1;
    }
    return static_cast<size_t>(n) < size ? n : -1;
#endif
}

int FormatText(char* out, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = FormatTextV(out, size, format, args);
    va_end(args);
    return n;
}

}  // namespace sys
