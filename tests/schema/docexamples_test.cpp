// The whole media that docs/script-reference.md gives as examples (a
// fenced block after a "<!-- medium: NAME; files: A B -->" line): each is
// built into a medium of its own, with the files the comment names, and
// the checker finds nothing in it. A doc example that leads to a
// wrong-looking panel (a disk-space text without %1, a button off the
// panel, an install order that stops before the end) fails here.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "samplemedium.h"

#include "schema/docmedia.h"
#include "schema/scriptcheck.h"

namespace {

TEST(DocExamples, EveryExampleMediumOfTheReferenceChecksClean)
{
    std::string doc;
    ASSERT_TRUE(testsupport::ReadFile(testsupport::DataPath("../docs/script-reference.md"), doc));
    std::vector<docmedia::DocMedium> media = docmedia::Parse(doc);
    ASSERT_GE(media.size(), 2u);
    for (const docmedia::DocMedium& medium : media) {
        SCOPED_TRACE(medium.name);
        testsupport::TempDir dir;
        ASSERT_TRUE(testsupport::WriteFile(dir.File("SETUP.OIF"), medium.script));
        ASSERT_TRUE(testsupport::WriteFile(dir.File("SETUPRES.OIF"), "[Strings]\nA=b\n"));
        std::vector<std::unique_ptr<scripttest::SubDir>> folders;
        for (const std::string& file : medium.files) {
            size_t slash = file.find('\\');
            ASSERT_NE(slash, std::string::npos) << file;
            folders.emplace_back(new scripttest::SubDir(dir.Path() + scripttest::SubDir::Sep() +
                                                        file.substr(0, slash)));
            folders.back()->Write(file.substr(slash + 1), "MZ");
        }
        CScriptChecker checker(dir.Path());
        ASSERT_TRUE(checker.Check());
        for (const CCheckFinding& finding : checker.Findings())
            ADD_FAILURE() << CScriptChecker::Format(finding) << "\n" << medium.script;
    }
}

}  // namespace
