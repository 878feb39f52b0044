// The script checker's entry point: a console program that checks the
// script set of a medium and prints its findings in the form compilers
// use, so that editors can jump to them. Exit status 0: no errors
// (warnings and notes may have been printed); 1: errors found; 2: the
// medium has no script that can be read, or the command line is wrong.
// With --previews OUTDIR first, the Windows build also draws every panel
// the check opened into OUTDIR (app/panelpreviews.h); 3: the previews
// could not be made (or, natively, cannot be: they need Windows).
#include <cstdio>
#include <cstring>
#include <string>

#include "schema/scriptcheck.h"

#ifdef _WIN32
#include <windows.h>

#include "app/panelpreviews.h"
#else
#include <climits>
#include <cstdlib>
#endif

namespace {

// Script paths are completed from the medium, so it must be a full path;
// findings name the medium's files relative to it, as the program does.
std::string FullPath(const char* path)
{
#ifdef _WIN32
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? std::string(full) : std::string(path);
#else
    char full[PATH_MAX];
    return realpath(path, full) != nullptr ? std::string(full) : std::string(path);
#endif
}

int Usage()
{
    std::fprintf(
        stderr,
        "usage: setupcheck [--previews OUTDIR] MEDIUM [SCRIPT [RESOURCE]]\n"
        "  OUTDIR    where a picture of every panel (SECTION.bmp) and index.html go\n"
        "  MEDIUM    the folder SETUP.EXE starts from\n"
        "  SCRIPT    the main script (default: SETUP.OIF, _SETIMG\\SETUP.OIF, OIF\\SETUP.OIF)\n"
        "  RESOURCE  its resource script (default: SETUPRES.OIF beside it)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* previews = nullptr;
    if (argc > 1 && std::strcmp(argv[1], "--previews") == 0) {
        if (argc < 3)
            return Usage();
        previews = argv[2];
        argc -= 2;
        argv += 2;
    }
    if (argc < 2 || argc > 4 || std::strcmp(argv[1], "--help") == 0 ||
        std::strcmp(argv[1], "/?") == 0)
        return Usage();
#ifndef _WIN32
    if (previews != nullptr) {
        std::fprintf(
            stderr,
            "setupcheck: previews need Windows (or Wine): they are drawn by the panel window "
            "of SETUP.EXE; run setupcheck.exe --previews\n");
        return 3;
    }
#endif
    CScriptChecker checker(FullPath(argv[1]));
    bool opened = checker.Check(argc > 2 ? argv[2] : "", argc > 3 ? argv[3] : "");
    for (const CCheckFinding& finding : checker.Findings())
        std::printf("%s\n", CScriptChecker::Format(finding).c_str());
    std::printf("%lu error(s), %lu warning(s), %lu note(s)\n",
                static_cast<unsigned long>(checker.Count(kCheckError)),
                static_cast<unsigned long>(checker.Count(kCheckWarning)),
                static_cast<unsigned long>(checker.Count(kCheckNote)));
    if (!opened)
        return 2;
#ifdef _WIN32
    if (previews != nullptr) {
        int written = WritePanelPreviews(checker, FullPath(previews));
        if (written < 0)
            return 3;
        std::printf("%d preview(s) and index.html written to %s\n", written, previews);
    }
#endif
    return checker.Count(kCheckError) != 0 ? 1 : 0;
}
