/*
 * Settles which machine the script's OS entries are compared with and whether one of them matches.
 * DetectedOSMachine gathers the facts of the running system, SelectOSMachine may lay the options
 * over them, and OSDefineMatches tests the outcome against a single entry. OSMaskAdmits works
 * later, on the number the table gave.
 */
#include "schema/osdefinition.h"

#include "system/systemsettings.h"

// The same keywords as the MACHINE: option.
int MachineFromKeyword(const std::string& keyword)
{
    return static_cast<int>(CCommandOptionParser::MachineValue(keyword));
}

bool IsPc98KeyboardSubtype(int subtype) { return ((subtype >> 8) & 0xFF) == 0x0D; }

COSMachine DetectedOSMachine()
{
    COSMachine machine;
    machine.Pc98 = IsPc98KeyboardSubtype(sys::KeyboardSubtype());
    sys::OSVersionInfo version;
    machine.VersionKnown = sys::GetOSVersionInfo(version);
    if (machine.VersionKnown) {
        machine.PlatformId = version.PlatformId;
        machine.Version.Major = version.Major;
        machine.Version.Minor = version.Minor;
        machine.Version.Build = version.Build;
    }
    machine.ArchitectureBit = sys::NativeArchitectureBit();
    return machine;
}

COSMachine SelectOSMachine(const COSMachine& detected, const CCommandOptionInfo& options)
{
    if (!options.Platform || !options.Machine || !options.OSVersion)
        return detected;
    COSMachine given = detected;
    given.Pc98 = *options.Machine == static_cast<unsigned long>(kMachinePc98);
    // Set so that entries can match by the given version even when detection got none.
    given.VersionKnown = true;
    given.PlatformId = *options.Platform;
    given.Version.Major = options.OSVersion->Major;
    given.Version.Minor = options.OSVersion->Minor;
    given.Version.Build = options.OSVersion->Build;
    return given;
}

// Compares instead of subtracting, as an unsigned difference would wrap around.
static int CompareParts(unsigned long a, unsigned long b) { return a < b ? -1 : (a > b ? 1 : 0); }

int CompareVersions(const CDottedVersion& a, const CDottedVersion& b)
{
    if (int major = CompareParts(a.Major, b.Major))
        return major;
    if (int minor = CompareParts(a.Minor, b.Minor))
        return minor;
    return CompareParts(a.Build, b.Build);
}

bool OSDefineMatches(const COSDefine& entry, const COSMachine& machine)
{
    // Off a PC-98 an entry with an unknown keyword (0) passes too; on a PC-98 it does not.
    bool machineMatches = machine.Pc98
                              ? entry.Machine == kMachineAny || entry.Machine == kMachinePc98
                              : entry.Machine != kMachinePc98;
    if (!machineMatches || !machine.VersionKnown || machine.PlatformId != entry.Platform)
        return false;
    // Both bounds are inclusive.
    if (CompareVersions(machine.Version, entry.MaxVersion) > 0 ||
        CompareVersions(machine.Version, entry.MinVersion) < 0)
        return false;
    return !entry.ArchMask || (*entry.ArchMask & machine.ArchitectureBit) != 0;
}

bool OSMaskAdmits(std::optional<unsigned long> mask, unsigned long osDefinition)
{
    if (!mask)
        return true;
    // With mask 6, definition 2 is admitted (2 & 6 is 2) and definition 3 is not (3 & 6 is 2).
    // Zero needs its own test, because 0 & mask equals 0 and would pass.
    return osDefinition != 0 && (osDefinition & *mask) == osDefinition;
}
