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

#include "schema/scriptcheck.h"

namespace {

struct DocMedium {
    std::string name;
    std::vector<std::string> files;
    std::string script;
};

std::vector<DocMedium> DocMedia(const std::string& doc)
{
    std::vector<DocMedium> media;
    const std::string mark = "<!-- medium: ";
    for (size_t at = doc.find(mark); at != std::string::npos; at = doc.find(mark, at + 1)) {
        size_t end = doc.find("-->", at);
        std::string head = doc.substr(at + mark.size(), end - at - mark.size());
        DocMedium medium;
        size_t semicolon = head.find(';');
        medium.name = head.substr(0, semicolon);
        while (!medium.name.empty() && medium.name.back() == ' ')
            medium.name.pop_back();
        if (semicolon != std::string::npos) {
            std::string list = head.substr(semicolon + 1);
            size_t files = list.find("files:");
            std::istringstream names(files == std::string::npos ? "" : list.substr(files + 6));
            std::string name;
            while (names >> name)
                medium.files.push_back(name);
        }
        size_t open = doc.find("```", end);
        size_t body = doc.find('\n', open) + 1;
        size_t close = doc.find("\n```", body);
        medium.script = doc.substr(body, close - body + 1);
        media.push_back(medium);
    }
    return media;
}

TEST(DocExamples, EveryExampleMediumOfTheReferenceChecksClean)
{
    std::string doc;
    ASSERT_TRUE(testsupport::ReadFile(testsupport::DataPath("../docs/script-reference.md"), doc));
    std::vector<DocMedium> media = DocMedia(doc);
    ASSERT_GE(media.size(), 2u);
    for (const DocMedium& medium : media) {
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
