// The script reference's example media as a person sees them: the running
// SETUP.EXE shows each, and screen pixels show its elements where the
// reference says they stand.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "schema/docmedia.h"
#include "setuprun.h"
#include "support/testsupport.h"
#include "ui/screen.h"

namespace {

using setuprun::Medium;
using setuprun::SetupRun;
using setuprun::WaitForWindow;

std::vector<docmedia::DocMedium> ReferenceMedia()
{
    std::string doc;
    EXPECT_TRUE(testsupport::ReadFile(testsupport::DataPath("../docs/script-reference.md"), doc));
    return docmedia::Parse(doc);
}

// "Where a button stands": Button1 placed by the panel ends at x = 610
// with its bottom at 460, Button2 stands left of it; Button3 at "40,460"
// has its lower-left corner there. Each pixel is taken just inside and
// just outside those edges, against the panel's colour 0,48,96.
TEST(DocExamples, ButtonsStandWhereTheReferenceSays)
{
    std::vector<docmedia::DocMedium> media = ReferenceMedia();
    const docmedia::DocMedium* example = docmedia::Find(media, "buttons");
    ASSERT_NE(example, nullptr);
    screen::MouseMove(0, 0);
    Medium medium;
    ASSERT_TRUE(medium.Write("SETUP.OIF", example->script));
    SetupRun run(medium, "");
    ASSERT_TRUE(run.Started());
    HWND window = WaitForWindow(run.Pid(), true);
    ASSERT_NE(window, nullptr);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    const COLORREF panel = RGB(0, 48, 96);
    struct Probe {
        const char* what;
        int x, y;
        bool onButton;
    } probes[] = {
        {"Button1 inside its right edge", 607, 450, true}, {"right of Button1", 613, 450, false},
        {"Button1 inside its bottom", 600, 457, true},     {"below Button1", 600, 463, false},
        {"Button3 inside its left edge", 43, 450, true},   {"left of Button3", 37, 450, false},
        {"Button3 inside its bottom", 50, 457, true},      {"below Button3", 50, 463, false},
    };
    screen::CShot shot;
    std::string wrong;
    // The panel may still be painting when first shot.
    screen::PumpUntil(
        [&] {
            if (!shot.Take("doc-buttons"))
                return false;
            wrong.clear();
            for (const Probe& p : probes) {
                COLORREF c = shot.At(origin.x + p.x, origin.y + p.y);
                if ((c != panel) != p.onButton)
                    wrong += std::string(p.what) + " ";
            }
            return wrong.empty();
        },
        5000);
    EXPECT_EQ(wrong, "") << "pixels not where the reference puts the buttons";
    // Button2 stands left of Button1, 10 pixels apart: panel colour in the
    // gap somewhere between x = 400 and 600 on the buttons' middle line.
    int changes = 0;
    bool last = shot.At(origin.x + 400, origin.y + 450) != panel;
    for (int x = 401; x <= 612; ++x) {
        bool now = shot.At(origin.x + x, origin.y + 450) != panel;
        changes += now != last;
        last = now;
    }
    EXPECT_GE(changes, 3) << "no two buttons side by side left of x = 610";
    EXPECT_EQ(0u, setuprun::ClosePanel(run, window));
}

// The rightmost x of the disk-space text of the reference's restart-once
// example on the screen (its text at 40,320), with the text as given or
// replaced; -1 when the panel did not show.
int DiskSpaceTextEnd(const docmedia::DocMedium& example, const std::string& text,
                     const char* shotName)
{
    std::string script = example.script;
    const std::string given = "\"Space needed: %1\"";
    size_t at = script.find(given);
    if (at == std::string::npos)
        return -1;
    script.replace(at, given.size(), text);
    Medium medium;
    if (!medium.Write("SETUP.OIF", script))
        return -1;
    for (const std::string& file : example.files)
        if (!medium.Write(file, "MZ"))
            return -1;
    SetupRun run(medium, "");
    if (!run.Started())
        return -1;
    HWND window = WaitForWindow(run.Pid(), true);
    if (window == nullptr)
        return -1;
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    screen::CShot shot;
    int end = -1;
    // Shots until the text is drawn and two shots agree.
    int previous = -2;
    screen::PumpUntil(
        [&] {
            if (!shot.Take(shotName))
                return false;
            COLORREF back = shot.At(origin.x + 30, origin.y + 325);
            int right = -1;
            for (int y = 318; y < 340; ++y)
                for (int x = 40; x < 620; ++x)
                    if (shot.At(origin.x + x, origin.y + y) != back && x > right)
                        right = x;
            bool settled = right > 40 && right == previous;
            previous = right;
            end = right;
            return settled;
        },
        5000);
    setuprun::ClosePanel(run, window);
    return end;
}

// "A DiskSpace text needs %1": the example's text shows the figure after
// "Space needed:", so it reaches further right than the same text
// without %1.
TEST(DocExamples, DiskSpaceTextShowsItsFigure)
{
    std::vector<docmedia::DocMedium> media = ReferenceMedia();
    const docmedia::DocMedium* example = docmedia::Find(media, "restart-once");
    ASSERT_NE(example, nullptr);
    screen::MouseMove(0, 0);
    int withFigure = DiskSpaceTextEnd(*example, "\"Space needed: %1\"", "doc-diskspace-figure");
    int without = DiskSpaceTextEnd(*example, "\"Space needed:\"", "doc-diskspace-plain");
    std::printf("disk-space text ends at x = %d with %%1, %d without\n", withFigure, without);
    ASSERT_GT(without, 40);
    EXPECT_GT(withFigure, without + 15) << "no figure after the text";
}

}  // namespace
