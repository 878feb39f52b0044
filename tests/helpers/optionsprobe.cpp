// Reports the command-line options the controller parses from this
// process's real command line (GetCommandLine), one field per line, into
// the file that OPTIONSPROBE_OUT names.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/setupdoc.h"
#include "script/infwalkinfo.h"

int main()
{
    const char* outFile = std::getenv("OPTIONSPROBE_OUT");
    if (outFile == nullptr)
        return 10;
    std::unique_ptr<CSetupDoc> doc(new CSetupDoc());
    // No script is beside the probe: only the options are of interest.
    doc->Initialize();
    const CCommandOptionInfo& o = doc->GetCommandOptions();
    FILE* file = std::fopen(outFile, "wb");
    if (file == nullptr)
        return 11;
    if (o.ScriptFile)
        std::fprintf(file, "ScriptFile=%s\n", o.ScriptFile->c_str());
    if (o.StartSection)
        std::fprintf(file, "StartSection=%s\n", o.StartSection->c_str());
    if (o.QuitProgram)
        std::fprintf(file, "QuitProgram=%s\n", o.QuitProgram->c_str());
    if (o.NumberList)
        for (unsigned long n : *o.NumberList)
            std::fprintf(file, "Number=%lu\n", n);
    if (o.CallerWindow)
        std::fprintf(file, "CallerWindow=%lu\n", *o.CallerWindow);
    if (o.Silent)
        std::fprintf(file, "Silent\n");
    if (o.ExclusiveOptions)
        std::fprintf(file, "ExclusiveOptions\n");
    std::fprintf(file, "SilentMode=%d\n", doc->IsSilentMode());
    // Where a script path relative to the setup base goes: BASEPATH: or the
    // program's own folder, as a script with the controller as its host
    // resolves it.
    CInfWalkInfo script;
    script.OpenFromMemory("[Main]\n", FALSE, doc.get());
    std::string path = "X.OIF";
    script.ResolvePath(path, 0);
    std::fprintf(file, "Base0=%s\n", path.c_str());
    std::fclose(file);
    doc.reset();
    return 0;
}
