// The checker's panel previews under Wine and Xvfb: setupcheck.exe
// --previews draws every panel of the sample medium with the program's own
// panel window; each picture is compared, pixel by pixel, with a
// screenshot of the running SETUP.EXE showing the same panel.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "samplemedium.h"
#include "setuprun.h"
#include "support/testsupport.h"
#include "ui/screen.h"

namespace {

using setuprun::Medium;
using setuprun::SetupRun;
using setuprun::WaitForWindow;

std::string SetupCheckExe() { return e2e::WindowsPath(SETUPCHECK_EXE_PATH); }

// A 24-bit bottom-up BMP file as the previews write it.
class CPicture {
public:
    bool Load(const std::string& path)
    {
        if (!testsupport::ReadFile(path, data_) || data_.size() < 54 ||
            data_.compare(0, 2, "BM") != 0)
            return false;
        offset_ = U32(10);
        width_ = static_cast<int>(U32(18));
        height_ = static_cast<int>(U32(22));
        int bits = static_cast<int>(U32(28) & 0xFFFF);
        row_ = ((static_cast<size_t>(width_) * 3 + 3) / 4) * 4;
        return bits == 24 && width_ > 0 && height_ > 0 && offset_ + row_ * height_ <= data_.size();
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    COLORREF At(int x, int y) const
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(data_.data()) + offset_ +
                                 row_ * (height_ - 1 - y) + x * 3;
        return RGB(p[2], p[1], p[0]);
    }

private:
    unsigned long U32(size_t at) const
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(data_.data()) + at;
        return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned long>(p[3]) << 24);
    }
    std::string data_;
    size_t offset_ = 0;
    size_t row_ = 0;
    int width_ = 0;
    int height_ = 0;
};

std::string MediumFolder(const Medium& medium)
{
    std::string program = medium.Program();
    return program.substr(0, program.rfind('\\'));
}

// Pixels of the picture that differ from the panel's client area on the
// screenshot.
long DifferingPixels(const CPicture& picture, const screen::CShot& shot, POINT origin)
{
    long differ = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (picture.At(x, y) != shot.At(origin.x + x, origin.y + y))
                ++differ;
    return differ;
}

// The sample's progress panel in the middle of its installation: the
// progress bar (40,380, 560 x 16) with its done, installing and waiting
// parts, one third of the three entries each; the status list (from 40,150)
// and the installing title above it with text on them.
void ExpectInstallingState(const CPicture& picture)
{
    COLORREF done = picture.At(40 + 560 / 6, 388);
    COLORREF installing = picture.At(40 + 560 / 2, 388);
    COLORREF waiting = picture.At(40 + 560 * 5 / 6, 388);
    EXPECT_NE(done, installing);
    EXPECT_NE(installing, waiting);
    EXPECT_NE(done, waiting);
    // Light text pixels on the dark body in the list's three lines and in
    // the title's line.
    auto lightIn = [&](int top, int bottom) {
        long light = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 40; x < 300; ++x) {
                COLORREF c = picture.At(x, y);
                light += GetRValue(c) + GetGValue(c) + GetBValue(c) > 450;
            }
        return light;
    };
    EXPECT_GT(lightIn(150, 200), 50) << "no status lines";
    EXPECT_GT(lightIn(105, 130), 20) << "no installing title";
}

// Every panel of the sample medium: its preview, named after its section,
// on the index page, equal to the running program's panel.
TEST(Previews, EveryPanelOfTheSampleMediumAsTheProgramShowsIt)
{
    const char* const panels[] = {"Welcome", "EasyInstall",   "CustomInstall",           "Install",
                                  "Finish",  "Finish.Reboot", "Finish.Immediate.InstMsi"};
    // A pointer left over a button's place by an earlier test would show
    // that button in its hover look, which a preview never has.
    screen::MouseMove(0, 0);
    Medium medium;
    ASSERT_TRUE(samplemedium::Write(medium));
    std::string out = testsupport::BinPath("panel-previews");
    for (const char* panel : panels)
        DeleteFileA((out + "\\" + panel + ".bmp").c_str());
    DeleteFileA((out + "\\index.html").c_str());
    std::string command =
        "\"" + SetupCheckExe() + "\" --previews \"" + out + "\" \"" + MediumFolder(medium) + "\"";
    DWORD start = GetTickCount();
    ASSERT_EQ(0u, testsupport::RunAndWait(command)) << command;
    std::printf("previews of %u panels written in %lu ms\n",
                static_cast<unsigned>(sizeof panels / sizeof *panels),
                static_cast<unsigned long>(GetTickCount() - start));
    std::string index;
    ASSERT_TRUE(testsupport::ReadFile(out + "\\index.html", index));

    CPicture previous;
    for (const char* panel : panels) {
        SCOPED_TRACE(panel);
        std::string file = std::string(panel) + ".bmp";
        EXPECT_NE(std::string::npos, index.find("<img src=\"" + file + "\""))
            << "index.html shows no " << file;
        EXPECT_NE(std::string::npos, index.find(std::string(">[") + panel + "]<"))
            << "index.html names no " << panel;
        CPicture picture;
        ASSERT_TRUE(picture.Load(out + "\\" + file)) << file;
        EXPECT_EQ(640, picture.Width());
        EXPECT_EQ(480, picture.Height());
        // Each panel has a picture of its own (texts, buttons), not a blank window.
        if (previous.Width() == picture.Width() && previous.Height() == picture.Height()) {
            long same = 0;
            for (int y = 0; y < picture.Height(); ++y)
                for (int x = 0; x < picture.Width(); ++x)
                    same += previous.At(x, y) == picture.At(x, y);
            EXPECT_LT(same, static_cast<long>(picture.Width()) * picture.Height())
                << "the same as the panel before";
        }
        previous = picture;

        SetupRun run(medium, std::string("/S:") + panel, false);
        ASSERT_TRUE(run.Started());
        HWND window = WaitForWindow(run.Pid(), true);
        ASSERT_NE(window, nullptr);
        POINT origin = {0, 0};
        ClientToScreen(window, &origin);
        screen::CShot shot;
        long differ = -1;
        // The panel may still be painting when first shot: shots are taken
        // until one equals the preview, or the time is up.
        screen::PumpUntil(
            [&] {
                if (!shot.Take(std::string("preview-") + panel))
                    return false;
                differ = DifferingPixels(picture, shot, origin);
                return differ == 0;
            },
            5000);
        if (std::string(panel) == "Install") {
            // The progress panel is previewed in the middle of an
            // installation, the program opened with S: shows it before
            // one: the same outside the installing title, the status list
            // and the progress bar (y 100 to 400).
            long outside = 0;
            for (int y = 0; y < picture.Height(); ++y)
                for (int x = 0; x < picture.Width(); ++x)
                    if ((y < 100 || y >= 400) &&
                        picture.At(x, y) != shot.At(origin.x + x, origin.y + y))
                        ++outside;
            EXPECT_EQ(0, outside) << "pixels outside the installing area differ";
            ExpectInstallingState(picture);
            EXPECT_EQ(0u, setuprun::ClosePanel(run, window));
            continue;
        }
        long all = static_cast<long>(picture.Width()) * picture.Height();
        std::printf("[%s] preview against screenshot: %ld of %ld pixels differ (%.4f%%)\n", panel,
                    differ, all, differ < 0 ? 100.0 : 100.0 * differ / all);
        // The preview is drawn by the same window class, layout and
        // painting as the program's panel, from the same script set, so
        // it must match pixel for pixel.
        EXPECT_EQ(0, differ);
        EXPECT_EQ(0u, setuprun::ClosePanel(run, window));
    }
}

// The sample's licence dialog, drawn by the program's message dialog over
// the first panel: its picture is on the index page, with the licence text
// and the two buttons in the medium's button colour (Std: 40,80,160).
TEST(Previews, DialogsOfTheSampleMedium)
{
    Medium medium;
    ASSERT_TRUE(samplemedium::Write(medium));
    std::string out = testsupport::BinPath("dialog-previews");
    DeleteFileA((out + "\\ShowLicence.Dialog.bmp").c_str());
    std::string command =
        "\"" + SetupCheckExe() + "\" --previews \"" + out + "\" \"" + MediumFolder(medium) + "\"";
    ASSERT_EQ(0u, testsupport::RunAndWait(command)) << command;
    std::string index;
    ASSERT_TRUE(testsupport::ReadFile(out + "\\index.html", index));
    EXPECT_NE(std::string::npos, index.find("<img src=\"ShowLicence.Dialog.bmp\""));
    EXPECT_NE(std::string::npos, index.find(">[ShowLicence.Dialog]<"));
    CPicture picture;
    ASSERT_TRUE(picture.Load(out + "\\ShowLicence.Dialog.bmp"));
    long buttonColour = 0, dark = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            COLORREF c = picture.At(x, y);
            buttonColour += c == RGB(40, 80, 160);
            dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 150;
        }
    EXPECT_GT(buttonColour, 2 * 500) << "no buttons of the Std colour";
    EXPECT_GT(dark, 500) << "no licence text";
}

// Findings under the panel they concern: a missing installer named in the
// InstallableSoftware section of each install panel is listed under that
// panel, and under no other.
TEST(Previews, FindingsAreListedUnderTheirPanel)
{
    Medium medium;
    ASSERT_TRUE(samplemedium::Write(medium));
    ASSERT_TRUE(DeleteFileA(medium.File("UTILITY\\SETUP.EXE").c_str()));
    std::string out = testsupport::BinPath("finding-previews");
    std::string command =
        "\"" + SetupCheckExe() + "\" --previews \"" + out + "\" \"" + MediumFolder(medium) + "\"";
    ASSERT_EQ(1u, testsupport::RunAndWait(command)) << command;
    std::string index;
    ASSERT_TRUE(testsupport::ReadFile(out + "\\index.html", index));
    auto part = [&index](const std::string& panel) {
        size_t at = index.find("<h2 id=\"" + panel + "\">");
        if (at == std::string::npos)
            return std::string();
        size_t end = index.find("<h2", at + 1);
        return index.substr(at, end == std::string::npos ? std::string::npos : end - at);
    };
    std::string easy = part("EasyInstall"), custom = part("CustomInstall");
    EXPECT_NE(std::string::npos, easy.find("SETUP.OIF(80): error: program 'UTILITY\\SETUP.EXE'"))
        << easy;
    EXPECT_EQ(std::string::npos, easy.find("SETUP.OIF(110)")) << easy;
    EXPECT_NE(std::string::npos, custom.find("SETUP.OIF(110): error: program 'UTILITY\\SETUP.EXE'"))
        << custom;
    EXPECT_NE(std::string::npos, part("Welcome").find("No findings concern this panel."));
    // Named relative to the medium, not by the folder Wine shows it in.
    EXPECT_EQ(std::string::npos, index.find(MediumFolder(medium))) << index;
}

}  // namespace
