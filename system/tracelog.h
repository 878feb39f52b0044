// The diagnostic trace log: one line per event in <Windows folder>\<program>.log.
// Off until EnableTrace; once on, every level is written. Writing never
// changes what the caller does and no failure is reported.
#pragma once

#if defined(__GNUC__)
#define TRACE_PRINTF_FORMAT __attribute__((format(printf, 1, 2)))
#else
#define TRACE_PRINTF_FORMAT
#endif

void TraceLV1(const char* format, ...) TRACE_PRINTF_FORMAT;  // errors
void TraceLV2(const char* format, ...) TRACE_PRINTF_FORMAT;  // entry lines and results
void TraceLV3(const char* format, ...) TRACE_PRINTF_FORMAT;  // controller state
void TraceLV4(const char* format, ...) TRACE_PRINTF_FORMAT;  // fine detail
void TraceApiError(unsigned long code);
void EnableTrace();
bool IsTraceEnabled();

// The line that separates script and panel operations in the log.
extern const char* const kTraceSeparator;

namespace trace_detail {
// Largest message text kept from one call; longer messages are cut.
const int kMessageMax = 1023;
}  // namespace trace_detail
