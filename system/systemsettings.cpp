#include "system/systemsettings.h"

namespace sys {

unsigned long ArchitectureBitFor(bool wow64, unsigned nativeArchitecture)
{
    // The low byte of the code, kept within the 32 bits of the mask.
    return wow64 ? 1ul << ((nativeArchitecture & 0xFF) % 32) : 1ul;
}

}  // namespace sys
