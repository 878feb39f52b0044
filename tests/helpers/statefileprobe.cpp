// A second process on the install-state file, for the tests of
// engine/installstatefile:
//
//   statefileprobe dump FILE OUT     opens FILE (a full path) and writes
//                                    what it read to OUT, one item a line
//   statefileprobe churn FILE READY  rewrites FILE again and again until it
//                                    is killed; READY (an event) is set once
//                                    the first generation is in place
//
// churn writes generation g = 1, 2, ... (continuing after the generation
// it finds): first the panel history of g (1 + g % 7 entries, file
// "GEN<g>.OIF", resource "RES<g>.OIF", panels "Panel0", "Panel1", ...),
// then the once-only mark "Mark<g>". Whatever is left after a kill must be
// one whole generation's history with the marks 1 to g - 1 or 1 to g.
// Exit codes: 0 done, 10 bad arguments, 11 OUT not written, 12 a write
// failed.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/installstatefile.h"

static int Dump(const char* file, const char* out)
{
    CInstallStateFile state;
    state.Open(file, FALSE);
    std::string text = "installed=" + std::to_string(state.IsInstalled()) + "\n";
    text += "undone=" + std::to_string(state.UndidUnfinishedChange()) + "\n";
    for (const CPanelHistoryEntry& entry : state.GetPanelHistory())
        text += "panel=" + entry.File + "|" + entry.Resource + "|" + entry.Panel + "\n";
    for (const auto& mark : state.SelectedMarks())
        text += "selected=" + mark.first + "=" + mark.second + "\n";
    for (const auto& mark : state.ExecutedMarks())
        text += "executed=" + mark.first + "=" + mark.second + "\n";
    FILE* f = std::fopen(out, "wb");
    if (f == nullptr)
        return 11;
    bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && written ? 0 : 11;
}

static CPanelHistory Generation(long g)
{
    CPanelHistory history;
    for (long i = 0; i < 1 + g % 7; ++i)
        history.push_back(CPanelHistoryEntry{"GEN" + std::to_string(g) + ".OIF",
                                             "RES" + std::to_string(g) + ".OIF",
                                             "Panel" + std::to_string(i)});
    return history;
}

static int Churn(const char* file, const char* ready)
{
    HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, ready);
    if (event == nullptr)
        return 10;
    CInstallStateFile state;
    state.Open(file, FALSE);
    long g = 0;
    if (!state.GetPanelHistory().empty())
        g = std::atol(state.GetPanelHistory()[0].File.c_str() + 3);
    // A kill between the history and the mark of a generation.
    if (g > 0 && !state.IsExecuted("Mark" + std::to_string(g)) &&
        !state.SetExecuted("Mark" + std::to_string(g)))
        return 12;
    for (long stop = g + 2000; g < stop;) {
        ++g;
        if (!state.SavePanelHistory(Generation(g), FALSE))
            return 12;
        SetEvent(event);
        if (!state.SetExecuted("Mark" + std::to_string(g)))
            return 12;
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "dump") == 0)
        return Dump(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "churn") == 0)
        return Churn(argv[2], argv[3]);
    return 10;
}
