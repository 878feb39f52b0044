#include "schema/installstate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(InstallStateText, NamesThatLookAlikeGetTheirOwnKeys)
{
    // Each pair was one stored key before: marking one marked the other.
    const struct {
        const char* name;
        const char* looksLike;
    } pairs[] = {
        {"A=B", "A%3DB"},       {"=", "%3D"},   {" Lead", "%20Lead"},
        {"Pct%=", "Pct%25%3D"}, {"[x", "%5Bx"},
    };
    for (const auto& pair : pairs) {
        std::string key = installstate::MarkKey(pair.name);
        std::string other = installstate::MarkKey(pair.looksLike);
        EXPECT_NE(key, other) << pair.name << " / " << pair.looksLike;
        installstate::MarkList marks{{key, "1"}};
        EXPECT_EQ(installstate::FindMark(marks, pair.name), 1) << pair.name;
        EXPECT_EQ(installstate::FindMark(marks, pair.looksLike), 0) << pair.looksLike;
    }
}

// The section as the system hands it over, in a buffer of exactly its size
// (the sanitizers see a read past it).
CPanelHistory Read(const std::string& section, bool cut, bool* whole = nullptr)
{
    std::unique_ptr<char[]> buffer(new char[section.size()]);
    section.copy(buffer.get(), section.size());
    CPanelHistory history;
    bool all = installstate::ReadHistory(buffer.get(), section.size(), cut, history);
    if (whole != nullptr)
        *whole = all;
    return history;
}

TEST(InstallStateText, HistoryReadStaysInItsBufferAndStopsAtTheCap)
{
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string section;
        bool cut;
        const char* panels;
    } cases[] = {
        {"two panels", "0=\"S.OIF\",\"R.OIF\",A\0001=\"S.OIF\",\"R.OIF\",B\0\0"s, false, "A;B;"},
        {"a string without its zero", "0=\"S\",\"R\",A\0001=\"S\",\"R\",B"s, false, "A;"},
        {"the last string of a full buffer", "0=\"S\",\"R\",A\0001=\"S\",\"R\",B\0\0"s, true, "A;"},
        {"no '=': skipped", "junk\0000=\"S\",\"R\",A\0\0"s, false, "A;"},
        {"missing pieces", "0=\"S\"\0\0"s, false, ";"},
    };
    for (const auto& c : cases) {
        std::string panels;
        for (const CPanelHistoryEntry& entry : Read(c.section, c.cut))
            panels += entry.Panel + ";";
        EXPECT_EQ(panels, c.panels) << c.name;
    }

    std::string section;
    for (size_t i = 0; i <= installstate::kMaxPanelHistory; ++i)
        section += std::to_string(i) + "=\"S\",\"R\",P" + std::to_string(i) + '\0';
    section += '\0';
    bool whole = true;
    CPanelHistory history = Read(section, false, &whole);
    EXPECT_FALSE(whole);
    ASSERT_EQ(history.size(), installstate::kMaxPanelHistory);
    EXPECT_EQ(history.back().Panel, "P" + std::to_string(installstate::kMaxPanelHistory - 1));
}

}  // namespace
