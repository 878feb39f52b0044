// CInstallResult: what the installation runner keeps about one software to
// install. Only the part the panel schema fills is here so far: the panel
// and item the software comes from and its place in the install order.
#pragma once

#include <string>

struct CInstallResult {
    std::string PanelSection;
    std::string ItemKey;
    int Order = 0;  // 1-based position in the panel's InstallableSoftware
};
