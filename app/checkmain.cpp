// The script checker's entry point: a console program that checks the
// script set of a medium and prints its findings in the form compilers
// use, so that editors can jump to them. Exit status 0: no errors
// (warnings and notes may have been printed); 1: errors found; 2: the
// medium has no script that can be read, or the command line is wrong.
// With --previews OUTDIR first, the Windows build also draws every panel
// the check opened into OUTDIR (app/panelpreviews.h); 3: the previews
// could not be made (or, natively, cannot be: they need Windows). With
// --cd first, the names of all the medium's files are checked against
// what its CD image (ISO 9660 with Joliet names) keeps.
#include <cstdio>
#include <cstring>
#include <string>

#include "schema/scriptcheck.h"

#ifdef _WIN32
#include <windows.h>

#include "app/panelpreviews.h"
#else
#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#endif
#include <utility>
#include <vector>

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

// Every file and folder below folder, as paths relative to the medium
// (prefix: the path of folder within it) with whether each is a folder.
void ListMedium(const std::string& folder, const std::string& prefix,
                std::vector<std::pair<std::string, bool>>& paths)
{
#ifdef _WIN32
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string name = data.cFileName;
        if (name == "." || name == "..")
            continue;
        bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        paths.emplace_back(prefix + name, isFolder);
        if (isFolder)
            ListMedium(folder + "\\" + name, prefix + name + "\\", paths);
    } while (FindNextFileA(find, &data));
    FindClose(find);
#else
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info;
        bool isFolder = stat((folder + "/" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        paths.emplace_back(prefix + name, isFolder);
        if (isFolder)
            ListMedium(folder + "/" + name, prefix + name + "\\", paths);
    }
    closedir(dir);
#endif
}

int Usage()
{
    std::fprintf(
        stderr,
        "usage: setupcheck [--cd] [--previews OUTDIR] MEDIUM [SCRIPT [RESOURCE]]\n"
        "  --cd      also report file names the medium's CD image would change\n"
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
    bool cdNames = false;
    if (argc > 1 && std::strcmp(argv[1], "--cd") == 0) {
        cdNames = true;
        --argc;
        ++argv;
    }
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
    if (cdNames) {
        std::vector<std::pair<std::string, bool>> paths;
        ListMedium(FullPath(argv[1]), std::string(), paths);
        checker.CheckCdNames(paths);
    }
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
