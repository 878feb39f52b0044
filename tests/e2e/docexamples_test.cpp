// The script reference's example media as a person sees them: the running
// SETUP.EXE shows each, and screen pixels show its elements where the
// reference says they stand.
#include <windows.h>

#include <gtest/gtest.h>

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

}  // namespace
