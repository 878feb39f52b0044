// Short texts formatted with the C runtime's own printf: on Windows its
// _vsnprintf (the formats of CRTDLL and msvcrt: %I64d rather than %lld, no
// %zu), natively vsnprintf. The program's trace formats and number texts
// use it instead of the C++ library's snprintf, which brings a printf of
// its own into the program.
#pragma once

#include <cstdarg>
#include <cstddef>

#if defined(_WIN32) && defined(__GNUC__)
#define SYS_FORMAT_ARGS(f, a) __attribute__((format(ms_printf, f, a)))
#elif defined(__GNUC__)
#define SYS_FORMAT_ARGS(f, a) __attribute__((format(printf, f, a)))
#else
#define SYS_FORMAT_ARGS(f, a)
#endif

namespace sys {

// Writes the text into out (size bytes, at least 1), always terminated.
// Returns its length, or -1 when it did not fit: out then holds as much of
// it as fits.
int FormatText(char* out, size_t size, const char* format, ...) SYS_FORMAT_ARGS(3, 4);
int FormatTextV(char* out, size_t size, const char* format, va_list args);

}  // namespace sys
