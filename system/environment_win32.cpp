#include "system/environment.h"

#include <windows.h>

#include <vector>

namespace sys {

bool ExpandEnvironment(std::string& text)
{
    // The size the system asks for may grow between two calls when another
    // thread changes a variable, so ask again until the result fits.
    std::vector<char> buffer(text.size() + 256);
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD needed = ExpandEnvironmentStringsA(text.c_str(), buffer.data(),
                                                 static_cast<DWORD>(buffer.size()));
        if (needed == 0)
            return false;
        if (needed <= buffer.size()) {
            text.assign(buffer.data());
            return true;
        }
        buffer.resize(needed + 64);
    }
    return false;
}

}  // namespace sys
