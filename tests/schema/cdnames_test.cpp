// The names a medium's CD image (ISO 9660 with Joliet names) keeps and
// those it changes: longer than 64 characters, characters Joliet cannot
// hold, folders deeper than eight levels (the root the first).
#include <gtest/gtest.h>

#include "schema/cdnames.h"

namespace {

TEST(CdNames, WhatTheImageChanges)
{
    const std::string name64(64, 'N'), name65(65, 'N');
    struct Case {
        const char* name;
        std::string path;
        bool folder;
        const char* problem;  // a part of the text; empty: kept
    } cases[] = {
        {"short names", "DRIVER\\SETUP.EXE", false, ""},
        {"mixed case and blanks", "Sample Manual\\Read Me.txt", false, ""},
        {"64 characters", "DOCS\\" + name64, false, ""},
        {"65 characters", "DOCS\\" + name65, false, "is longer than 64 characters"},
        {"a folder of 65", name65, true, "is longer than 64 characters"},
        {"a question mark", "DOCS\\WHAT?.TXT", false, "holds '?'"},
        {"a colon", "A:B.TXT", false, "holds ':'"},
        {"a semicolon", "DOCS\\A;1", false, "holds ';'"},
        {"an asterisk", "DOCS\\*.TXT", false, "holds '*'"},
        {"a control character", "DOCS\\A\tB", false, "a control character"},
        {"seven folders and a file: 8 levels", "1\\2\\3\\4\\5\\6\\7\\F.TXT", false, ""},
        {"eight folders and a file: 9 levels", "1\\2\\3\\4\\5\\6\\7\\8\\F.TXT", false,
         "9 folder levels deep"},
        {"the eighth folder itself", "1/2/3/4/5/6/7/8", true, "9 folder levels deep"},
        {"the seventh folder", "1/2/3/4/5/6/7", true, ""},
    };
    for (const Case& c : cases) {
        std::string problem = CdNameProblem(c.path, c.folder);
        if (*c.problem == '\0')
            EXPECT_EQ(problem, "") << c.name;
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    }
}

}  // namespace
