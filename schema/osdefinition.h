// The rules of the os.definition table: what one entry asks of the
// system, what the running system (or the PLATFORM:, MACHINE: and OS:
// options) answers, and whether they match; and the OS-mask filter of menu
// lines and check items that the table's result feeds.
#pragma once

#include <optional>
#include <string>

#include "schema/commandoption.h"
#include "schema/valueforms.h"

// Machine numbers of os.definition entries and of the MACHINE: option.
const int kMachineUnknown = 0;  // a keyword not in the list
const int kMachineAny = 1;      // no keyword
const int kMachinePcAt = 2;
const int kMachinePc98 = 3;
const int kMachinePc68k = 4;
const int kMachinePcPpc = 5;

// "" 1, "PCAT" 2, "PC98" 3, "PC68K" 4, "PCPPC" 5 (any case); else 0.
int MachineFromKeyword(const std::string& keyword);

// One entry, Number=machine,platform,min,max,archmask. The defaults are
// those of empty fields.
class COSDefine {
public:
    int Machine = kMachineAny;
    unsigned long Platform = 0;  // 1 Windows 95 family, 2 NT family
    CDottedVersion MinVersion;   // empty: 0.0.0
    CDottedVersion MaxVersion = {0xFFFFFFFFul, 0xFFFFFFFFul, 0xFFFFFFFFul};
    std::optional<unsigned long> ArchMask;
};

// What an entry is compared with.
struct COSMachine {
    bool Pc98 = false;
    bool VersionKnown = false;  // GetVersionEx succeeded
    unsigned long PlatformId = 0;
    // dwBuildNumber as reported: on the 9x kernel its high word holds major
    // and minor (Windows 98 reports 0x040A08AE), so a maximum such as
    // 4.10.2222 never admits it. Scripts may rely on that; it is kept.
    CDottedVersion Version;
    unsigned long ArchitectureBit = 1;
};

// A NEC PC-98 reports keyboard subtype 0x0D in bits 8 to 15.
bool IsPc98KeyboardSubtype(int subtype);

// The running system: keyboard subtype, GetVersionEx, architecture bit.
COSMachine DetectedOSMachine();

// When PLATFORM:, MACHINE: and OS: are all given in options they replace
// the detected machine kind (a PC-98 exactly when MACHINE: is PC98),
// platform and version; the architecture bit stays the detected one.
// Otherwise the detected system.
COSMachine SelectOSMachine(const COSMachine& detected, const CCommandOptionInfo& options);

// Negative, 0 or positive as a is below, equal to or above b, comparing
// major, then minor, then build as unsigned numbers.
int CompareVersions(const CDottedVersion& a, const CDottedVersion& b);

// On a PC-98 only entries for any machine or for PC98 match, elsewhere
// every entry except PC98; then the platform must equal the entry's, the
// version lie within MinVersion and MaxVersion, and a given ArchMask share
// a bit with the architecture bit.
bool OSDefineMatches(const COSDefine& entry, const COSMachine& machine);

// The OS-mask filter of menu lines and check items: no mask admits; with a
// mask the OS definition number must be non-zero and all its bits set in
// the mask.
bool OSMaskAdmits(std::optional<unsigned long> mask, unsigned long osDefinition);
