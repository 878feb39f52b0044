// libstdc++'s error helpers and its terminate handler, replaced by smaller
// ones for SETUP.EXE, which is read from the medium each time it starts.
//
// The containers and strings report a misuse through std::__throw_*; the
// library's own versions throw std::logic_error and its kin, whose
// reference-counted message strings bring a second std::string and its
// unwind tables into the program (about 40 KB). Here every error with a
// message throws one small std::exception whose what() is that message:
// our code catches only std::exception and std::bad_alloc, and the trace
// line of a caught exception shows the same text as before. The helpers
// without a message throw what the library's do (std::bad_alloc stays
// std::bad_alloc: the script loader catches it).
//
// The default terminate handler writes the exception's demangled type to
// stderr, which a GUI program does not have, and brings the demangler
// (about 45 KB). This one writes a trace line and aborts.
//
// Every helper of the library's file is defined here: a program that used
// one of them from the library would link that file too, and its
// definitions would clash with these.
#include <cxxabi.h>

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <typeinfo>

#include "system/tracelog.h"

namespace {

class CRuntimeError : public std::exception {
public:
    explicit CRuntimeError(const char* message) { Append(message, std::strlen(message)); }

    // The library's formats know %s, %zu and %% only.
    CRuntimeError(const char* format, va_list args)
    {
        for (const char* p = format; *p != '\0'; ++p) {
            if (p[0] == '%' && p[1] == 's') {
                const char* s = va_arg(args, const char*);
                Append(s, std::strlen(s));
                ++p;
            } else if (p[0] == '%' && p[1] == 'z' && p[2] == 'u') {
                AppendNumber(va_arg(args, size_t));
                p += 2;
            } else if (p[0] == '%' && p[1] == '%') {
                Append(p, 1);
                ++p;
            } else {
                Append(p, 1);
            }
        }
    }

    const char* what() const noexcept override { return text_; }

private:
    void Append(const char* s, size_t n)
    {
        for (size_t i = 0; i < n && length_ + 1 < sizeof text_; ++i)
            text_[length_++] = s[i];
        text_[length_] = '\0';
    }

    void AppendNumber(size_t value)
    {
        char digits[24];
        size_t n = 0;
        do {
            digits[sizeof digits - 1 - n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        Append(digits + sizeof digits - n, n);
    }

    char text_[192] = {};
    size_t length_ = 0;
};

[[noreturn]] void Throw(const char* message) { throw CRuntimeError(message); }

}  // namespace

namespace std {

void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }
void __throw_bad_exception() { throw bad_exception(); }

void __throw_logic_error(const char* message) { Throw(message); }
void __throw_domain_error(const char* message) { Throw(message); }
void __throw_invalid_argument(const char* message) { Throw(message); }
void __throw_length_error(const char* message) { Throw(message); }
void __throw_out_of_range(const char* message) { Throw(message); }
void __throw_runtime_error(const char* message) { Throw(message); }
void __throw_range_error(const char* message) { Throw(message); }
void __throw_overflow_error(const char* message) { Throw(message); }
void __throw_underflow_error(const char* message) { Throw(message); }

void __throw_out_of_range_fmt(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    CRuntimeError error(format, args);
    va_end(args);
    throw error;
}

}  // namespace std

namespace __gnu_cxx {

// Reached by an exception nothing catches or a noexcept function that
// throws; std::terminate aborts if this handler itself throws.
void __verbose_terminate_handler()
{
    static bool terminating = false;
    if (!terminating) {
        terminating = true;
        if (abi::__cxa_current_exception_type() == nullptr) {
            TraceLV1("std::terminate() called without an exception; the program ends");
        } else {
            try {
                throw;
            } catch (const std::exception& e) {
                TraceLV1(
                    "std::terminate() called after an uncaught exception. type=[%s]; "
                    "the program ends",
                    e.what());
            } catch (...) {
                TraceLV1(
                    "std::terminate() called after an uncaught exception. type=[unknown]; "
                    "the program ends");
            }
        }
    }
    std::abort();
}

}  // namespace __gnu_cxx
