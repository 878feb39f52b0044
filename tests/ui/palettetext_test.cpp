// One-line texts show their last letter on the screen: the panel's own
// texts, menu-list lines and one-line text controls, on a true-colour
// display and on one of 256 colours, where the glyphs are drawn further
// apart than they are measured.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "controlscreen.h"
#include "dialogthread.h"
#include "schema/actiondialog.h"
#include "schema/specs.h"
#include "schema/uiinfo.h"
#include "system/handles_win32.h"
#include "ui/menulist.h"
#include "ui/messagedialog.h"
#include "ui/paneltext.h"
#include "ui/textcontrols.h"

namespace {

using ctltest::ColorText;

const COLORREF kBackground = RGB(255, 255, 255);
const COLORREF kInk = RGB(0, 0, 0);

// The columns of the band (screen coordinates) that show the ink: first and
// one past the last, {0, 0} for none.
std::pair<int, int> InkColumns(const screen::CShot& shot, const RECT& band)
{
    int first = 0;
    int end = 0;
    for (int x = band.left; x < band.right; ++x)
        for (int y = band.top; y < band.bottom; ++y)
            if (shot.At(x, y) == kInk) {
                if (end == 0)
                    first = x;
                end = x + 1;
                break;
            }
    return {first, end};
}

// What a person sees of one text, next to the same text drawn by the test
// without any clipping in the same font in a window below: both show the
// same columns of ink when nothing was cut.
struct CTextShown {
    std::pair<int, int> shown;
    std::pair<int, int> whole;
};

class CPaletteTextScreen {
public:
    CPaletteTextScreen()
        : host_(20, 20, 600, 300, kBackground), referenceHost_(20, 340, 600, 80, kBackground)
    {
        font_.Face = "DejaVu Sans";
        font_.Size = 9;
        font_.TextColor = {0, 0, 0};
        font_.HoverColor = {0, 0, 0};
        font_.DisabledColor = {0, 0, 0};
        host_.paint = [this](HWND, HDC dc) {
            if (panelText_)
                panelText_->Draw(dc);
        };
        referenceHost_.paint = [this](HWND, HDC dc) {
            if (!reference_.empty()) {
                sys::GdiObject made(CreateFontIndirectA(&referenceFont_));
                sys::SelectedObject selected(dc, made.Get());
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, kInk);
                TextOutA(dc, kReferenceX, kReferenceY, reference_.c_str(),
                         static_cast<int>(reference_.size()));
            }
        };
    }

    // The text as the panel draws it itself: single-line (the disk-space
    // text, the installing title) or wrapped (the title, the message).
    CTextShown PanelText(const std::string& text, bool singleLine, const std::string& shot)
    {
        CTextInfo info;
        info.Text = text;
        info.Font = &font_;
        panelText_.reset(new CPanelText);
        {
            sys::WindowDC dc(host_.Get());
            panelText_->Fill(dc.Get(), &info, 560, 60, nullptr, singleLine);
        }
        panelText_->MoveTo(kTextX, kTextY);
        RECT place = panelText_->Rect();
        MapWindowPoints(host_.Get(), nullptr, reinterpret_cast<POINT*>(&place), 2);
        CTextShown seen = Look(text, panelText_->Font(), place, HostRight(), shot);
        panelText_.reset();
        return seen;
    }

    // A line of the menu list.
    CTextShown MenuLine(const std::string& text, const std::string& shot)
    {
        CMenuList list;
        list.Lines.emplace_back(new CMenuListLine(kPanelCustomInstall));
        list.Lines.back()->CheckBoxVisible = 0;
        CTextInfo* cell = new CTextInfo();
        cell->Text = text;
        cell->Font = &font_;
        list.Lines.back()->Cells.emplace_back(cell);
        CMenuListCtl control;
        EXPECT_TRUE(control.Create("STATIC", "", WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, kTextX,
                                   kTextY, 560, 60, host_.Get(), 1000));
        control.SetHost(&recorder_);
        control.Fill(&list, 1);
        if (control.Lines().empty() || control.Lines()[0]->Cells().empty())
            return CTextShown();
        CMenuListCellCtl& line = static_cast<CMenuListCellCtl&>(*control.Lines()[0]->Cells()[0]);
        RECT place;
        GetWindowRect(line.GetSafeHwnd(), &place);
        return Look(text, line.Font(), place, HostRight(), shot);
    }

    // A one-line text control.
    CTextShown TextControl(const std::string& text, const std::string& shot)
    {
        CTextInfo info;
        info.Text = text;
        info.Font = &font_;
        CTextCtl control;
        EXPECT_TRUE(control.Create("STATIC", "", WS_CHILD | WS_VISIBLE, kTextX, kTextY, 10, 10,
                                   host_.Get(), 1500));
        control.SetDrawFormat(DT_SINGLELINE);
        control.CreateCtlByTextInfo(&info, 560, 60, nullptr, TRUE);
        RECT place;
        GetWindowRect(control.GetSafeHwnd(), &place);
        return Look(text, control.Font(), place, HostRight(), shot);
    }

    // The message of a message dialog.
    CTextShown DialogMessage(const std::string& text, const std::string& shot)
    {
        CActionDialog dialog;
        dialog.DialogType = kDialogTypeInfo;
        dialog.Message.Text = text;
        dialog.Message.Font = &font_;
        dialog.ButtonOK.reset(new CButtonInfo());
        dialog.ButtonOK->Caption = "OK";
        // Beside the windows, not over them: a depth-8 screen is read by
        // xwd, which shows black where a window lies over another one of
        // the same program.
        ctltest::CDialogThread thread(dialog, nullptr);
        HWND window = thread.WaitShown();
        if (window != nullptr) {
            SetWindowPos(window, nullptr, 640, 20, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            RedrawWindow(window, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        }
        HWND message = window != nullptr ? GetDlgItem(window, kMessageTextId) : nullptr;
        EXPECT_NE(nullptr, message) << "the dialog and its message";
        if (message == nullptr)
            return CTextShown();
        RECT place;
        GetWindowRect(message, &place);
        // Up to the dialog's border.
        RECT frame;
        GetWindowRect(window, &frame);
        return Look(text, MessageLogFont(MessageFontFrom(&font_)), place, frame.right - 2, shot);
    }

private:
    static const int kTextX = 20;
    static const int kTextY = 20;
    static const int kReferenceX = 20;
    static const int kReferenceY = 10;

    int HostRight() const { return ctltest::ScreenRect(host_.Get()).right - 10; }

    // Draws the reference, then reads both on the screen. The band of the
    // text (place, on the screen) reaches on to right, so that whatever is
    // drawn counts.
    CTextShown Look(const std::string& text, const LOGFONTA& font, const RECT& place, int right,
                    const std::string& shot)
    {
        reference_ = text;
        referenceFont_ = font;
        RedrawWindow(referenceHost_.Get(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        RedrawWindow(host_.Get(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ctltest::PumpFor(200);
        POINT origin = {0, 0};
        ClientToScreen(referenceHost_.Get(), &origin);
        screen::CShot screenShot;
        CTextShown seen;
        if (!screenShot.Take(shot))
            return seen;
        seen.shown = InkColumns(screenShot, RECT{place.left, place.top, right, place.bottom});
        RECT whole = {origin.x + 2, origin.y + kReferenceY, origin.x + 590,
                      origin.y + kReferenceY + (place.bottom - place.top)};
        seen.whole = InkColumns(screenShot, whole);
        // Both measured from where their text starts.
        seen.shown.first -= place.left;
        seen.shown.second -= place.left;
        seen.whole.first -= origin.x + kReferenceX;
        seen.whole.second -= origin.x + kReferenceX;
        reference_.clear();
        return seen;
    }

    screen::CHostWindow host_;
    screen::CHostWindow referenceHost_;
    CFontSpec font_;
    ctltest::CRecordingHost recorder_;
    std::unique_ptr<CPanelText> panelText_;
    std::string reference_;
    LOGFONTA referenceFont_ = {};
};

// Each kind of one-line text shows the same columns of ink as the text
// drawn whole: its last letter is not cut.
void EveryTextShowsItsLastLetter(const std::string& display)
{
    struct Row {
        const char* name;
        const char* text;
        std::function<CTextShown(CPaletteTextScreen&, const std::string&, const std::string&)> show;
    };
    const Row rows[] = {
        {"disk-space text", "Disk space needed: 2MB",
         [](CPaletteTextScreen& s, const std::string& t, const std::string& n) {
             return s.PanelText(t, true, n);
         }},
        {"message on one line", "The recommended software will be installed.",
         [](CPaletteTextScreen& s, const std::string& t, const std::string& n) {
             return s.PanelText(t, false, n);
         }},
        {"menu-list line", "User's manual",
         [](CPaletteTextScreen& s, const std::string& t, const std::string& n) {
             return s.MenuLine(t, n);
         }},
        {"one-line text control", "Device driver installed",
         [](CPaletteTextScreen& s, const std::string& t, const std::string& n) {
             return s.TextControl(t, n);
         }},
        {"message of a dialog", "Do you agree?",
         [](CPaletteTextScreen& s, const std::string& t, const std::string& n) {
             return s.DialogMessage(t, n);
         }},
    };
    CPaletteTextScreen screen;
    for (const Row& row : rows) {
        std::string shot = "palettetext-" + display + "-" + std::to_string(&row - rows);
        CTextShown seen = row.show(screen, row.text, shot);
        EXPECT_GT(seen.whole.second, 20) << display << ", " << row.name << ": the text drawn whole";
        EXPECT_EQ(seen.whole.first, seen.shown.first) << display << ", " << row.name;
        EXPECT_EQ(seen.whole.second, seen.shown.second)
            << display << ", " << row.name << ": the last letter shown (shot " << shot << ")";
    }
}

TEST(PaletteText, LastLetterShownOnATrueColourDisplay) { EveryTextShowsItsLastLetter("true"); }

// The test program runs itself again on the test run's X server of depth 8
// (scripts/test.sh names it and its Wine prefix); skipped without one.
TEST(PaletteText, LastLetterShownOnAPaletteDisplay)
{
    if (!screen::HasDepth8Display())
        GTEST_SKIP() << "no depth-8 X server (SETUP_XVFB_DEPTH8, SETUP_WINE_PREFIX_DEPTH8)";
    std::string output;
    int code =
        screen::RunOnDepth8Display("PaletteTextDepth8Child.*", "palettetext-depth8", 90000, output);
    EXPECT_EQ(0, code) << output;
    EXPECT_NE(std::string::npos, output.find("[  PASSED  ] 1 test")) << output;
}

TEST(PaletteTextDepth8Child, OnTheDepth8Display)
{
    if (!screen::IsDepth8Child())
        GTEST_SKIP() << "run by PaletteText on the depth-8 display";
    HDC screenDc = GetDC(nullptr);
    ASSERT_TRUE(GetDeviceCaps(screenDc, RASTERCAPS) & RC_PALETTE) << "not a palette display";
    ReleaseDC(nullptr, screenDc);
    EveryTextShowsItsLastLetter("palette");
}

}  // namespace
