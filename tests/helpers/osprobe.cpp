// Writes what the os.definition rule sees of the running system into the
// file named by its argument, one line:
//   pc98=0 known=1 platform=2 major=5 minor=1 build=2600 arch=1
// Started under per-program Windows versions by the system tests.
#include <cstdio>

#include "schema/systemsections.h"

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    COSMachine machine = DetectedOSMachine();
    FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr)
        return 3;
    std::fprintf(out, "pc98=%d known=%d platform=%lu major=%lu minor=%lu build=%lu arch=%lu\n",
                 machine.Pc98 ? 1 : 0, machine.VersionKnown ? 1 : 0, machine.PlatformId,
                 machine.Version.Major, machine.Version.Minor, machine.Version.Build,
                 machine.ArchitectureBit);
    return std::fclose(out) == 0 ? 0 : 4;
}
