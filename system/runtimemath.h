// Powers from the C runtime's own pow: on Windows the one CRTDLL and msvcrt
// export (the program imports its runtime anyway), natively std::pow. The
// C++ library's std::pow brings a pow of its own, with its logarithm and
// power-of-two helpers, into the program.
#pragma once

#ifdef _WIN32
// The runtime's import entry for pow, which the import library names.
extern "C" double(__cdecl* _imp__pow)(double, double);
#else
#include <cmath>
#endif

namespace sys {

inline double RuntimePower(double base, double exponent)
{
#ifdef _WIN32
    return _imp__pow(base, exponent);
#else
    return std::pow(base, exponent);
#endif
}

}  // namespace sys
