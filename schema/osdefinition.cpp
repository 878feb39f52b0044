#include "schema/osdefinition.h"

#include "schema/textcompare.h"
#include "system/systemsettings.h"

int MachineFromKeyword(const std::string& keyword)
{
    static const struct {
        const char* keyword;
        int machine;
    } kMachines[] = {{"", kMachineAny},
                     {"PCAT", kMachinePcAt},
                     {"PC98", kMachinePc98},
                     {"PC68K", kMachinePc68k},
                     {"PCPPC", kMachinePcPpc}};
    for (const auto& m : kMachines)
        if (EqualsNoCase(keyword, m.keyword))
            return m.machine;
    return kMachineUnknown;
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

COSMachine SelectOSMachine(const COSMachine& detected, std::optional<unsigned long> platform,
                           std::optional<int> machine, std::optional<CDottedVersion> osVersion)
{
    if (!platform || !machine || !osVersion)
        return detected;
    COSMachine given = detected;
    given.Pc98 = *machine == kMachinePc98;
    given.VersionKnown = true;
    given.PlatformId = *platform;
    given.Version = *osVersion;
    return given;
}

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
    bool machineMatches = machine.Pc98
                              ? entry.Machine == kMachineAny || entry.Machine == kMachinePc98
                              : entry.Machine != kMachinePc98;
    if (!machineMatches || !machine.VersionKnown || machine.PlatformId != entry.Platform)
        return false;
    if (CompareVersions(machine.Version, entry.MaxVersion) > 0 ||
        CompareVersions(machine.Version, entry.MinVersion) < 0)
        return false;
    return !entry.ArchMask || (*entry.ArchMask & machine.ArchitectureBit) != 0;
}

bool OSMaskAdmits(std::optional<unsigned long> mask, unsigned long osDefinition)
{
    if (!mask)
        return true;
    return osDefinition != 0 && (osDefinition & *mask) == osDefinition;
}
