// The panel history: which panels were open, bottom first, as the script
// file stack collects it and the install-state file stores it. Each entry
// names the script file and the resource script as they were passed when
// the script was opened, and the panel section.
#pragma once

#include <string>
#include <vector>

struct CPanelHistoryEntry {
    std::string File;
    std::string Resource;
    std::string Panel;

    bool operator==(const CPanelHistoryEntry& other) const
    {
        return File == other.File && Resource == other.Resource && Panel == other.Panel;
    }
};

typedef std::vector<CPanelHistoryEntry> CPanelHistory;
