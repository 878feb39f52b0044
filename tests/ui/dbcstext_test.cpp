// Double-byte texts in menu lines and message dialogs. Runs under code
// page 932 (the Japanese prefix); elsewhere every test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "controlscreen.h"
#include "e2e/windowshot.h"
#include "dialogthread.h"
#include "schema/actiondialog.h"
#include "schema/specs.h"
#include "schema/uiinfo.h"
#include "ui/fonts.h"
#include "ui/menulist.h"
#include "ui/messagedialog.h"

namespace {

using ctltest::ColorText;

// "ソフトウェアのインストール": the first character's trail byte is 0x5C,
// a backslash when read byte by byte.
const char kSoftware[] =
    "\x83\x5c\x83\x74\x83\x67\x83\x45\x83\x46\x83\x41\x82\xcc\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x8b";
// "プリンタードライバーをインストールしますか？この操作には数分かかることがあります。"
const char kQuestion[] =
    "\x83v\x83\x8a\x83\x93\x83^\x81[\x83h\x83\x89\x83"
    "C\x83o\x81[\x82\xf0\x83"
    "C\x83\x93\x83X\x83g\x81[\x83\x8b"
    "\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81H\x82\xb1\x82\xcc\x91\x80\x8d\xec\x82\xc9\x82\xcd\x90\x94\x95\xaa"
    "\x82\xa9\x82\xa9\x82\xe9\x82\xb1\x82\xc6\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81"
    "B";

// fonts-ipafont-gothic: the face as Wine lists it under a Japanese locale,
// or by its English name.
std::string JapaneseFace()
{
    // The literals are split after \x83 because the next letter, b, is a hex digit and would
    // otherwise be read as part of the escape.
    const char* faces[] = {
        "IPA\x83S\x83V\x83"
        "b\x83N",
        "IPAGothic"};
    for (const char* face : faces)
        if (IsFontInstalled(face))
            return face;
    // An empty name means neither face is installed; SetUp turns that into a failure.
    return std::string();
}

class DoubleByteText : public ::testing::Test {
protected:
    // One window for the whole program: after a program's last window
    // closes, Wine's next window is slow to come.
    static void SetUpTestSuite()
    {
        owner_ = new screen::CHostWindow(100, 100, 400, 300, RGB(60, 60, 60));
    }
    static void TearDownTestSuite()
    {
        delete owner_;
        owner_ = nullptr;
    }
    static screen::CHostWindow* owner_;
    void SetUp() override
    {
        // This comes before the font lookup because the first face name is spelled in code page
        // 932 bytes. A skip here, like a failed assertion below, keeps the test's body from
        // running.
        if (GetACP() != 932)
            GTEST_SKIP() << "needs code page 932";
        font_.Face = JapaneseFace();
        ASSERT_FALSE(font_.Face.empty()) << "fonts-ipafont-gothic";
        font_.Size = 14;
        font_.TextColor = {255, 255, 255};
        font_.HoverColor = {255, 255, 255};
    }
    // GoogleTest builds a new fixture object for each test, so a colour changed in one test does
    // not reach the next. Menu cells and dialogs hold only its address.
    CFontSpec font_;
};

screen::CHostWindow* DoubleByteText::owner_ = nullptr;

// Every character of the text has a glyph in the font the DC holds.
int MissingGlyphs(HDC dc, const std::string& text)
{
    // The text must fit in 256 characters; the longer one here has 41. Its size is passed without
    // the terminator, so n counts characters only.
    wchar_t wide[256];
    int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), wide, 256);
    WORD glyphs[256];
    // A GDI failure gives -1, which callers expecting 0 also report as a failure.
    if (GetGlyphIndicesW(dc, wide, n, glyphs, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
        return -1;
    int missing = 0;
    // The flag above makes GDI put 0xFFFF where the font has no glyph.
    for (int i = 0; i < n; ++i)
        if (glyphs[i] == 0xFFFF)
            ++missing;
    return missing;
}

TEST_F(DoubleByteText, MenuLineShowsJapanese)
{
    // A length of -1 makes the call count the terminator too: 26 bytes and the null give 14, less
    // 1 is 13.
    EXPECT_EQ(13, MultiByteToWideChar(CP_ACP, 0, kSoftware, -1, nullptr, 0) - 1)
        << "thirteen characters of two bytes each";
    screen::CHostWindow host(0, 0, 640, 200, RGB(20, 40, 80));
    ctltest::CRecordingHost recorder;
    CMenuList list;
    list.Lines.emplace_back(new CMenuListLine(kPanelCustomInstall));
    CTextInfo* cell = new CTextInfo();
    cell->Text = kSoftware;
    cell->Font = &font_;
    list.Lines.back()->Cells.emplace_back(cell);
    CMenuListCtl control(&recorder);
    ASSERT_TRUE(control.Create("STATIC", "", WS_CHILD | WS_CLIPCHILDREN, 20, 20, 600, 60,
                               host.Get(), 1000));
    control.Fill(&list, 1);
    // The control was filled after its creation, so everything is repainted and the messages
    // pumped before the screenshot is taken.
    RedrawWindow(host.Get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    ctltest::PumpFor(200);
    ASSERT_EQ(1u, control.Lines().size());
    CMenuListCellCtl* text = static_cast<CMenuListCellCtl*>(control.Lines()[0]->Cells()[0].get());
    // Compared byte for byte, so a 0x5C trail byte taken for a backslash and dropped or changed
    // would show here.
    EXPECT_EQ(std::string(kSoftware), text->Text());
    HWND hwnd = text->GetSafeHwnd();
    RECT r = ctltest::ScreenRect(hwnd);
    // Measured with the font the cell reports, not with font_, so the extent belongs to what the
    // control uses.
    const LOGFONTA& font = text->Font();
    EXPECT_EQ(font_.Face, std::string(font.lfFaceName));
    HDC dc = GetDC(hwnd);
    HFONT created = CreateFontIndirectA(&font);
    HGDIOBJ previous = SelectObject(dc, created);
    EXPECT_EQ(0, MissingGlyphs(dc, kSoftware)) << "the font has every character";
    SIZE extent;
    // The length is in bytes, 26, not in characters. For a height of 20 the width must exceed 13 *
    // 20 * 3 / 4 = 195.
    GetTextExtentPoint32A(dc, kSoftware, static_cast<int>(sizeof kSoftware - 1), &extent);
    // The font is taken out of the DC first, since GDI does not delete a selected object properly.
    SelectObject(dc, previous);
    DeleteObject(created);
    ReleaseDC(hwnd, dc);
    // Full-width characters are about as wide as high: 13 of them.
    EXPECT_GT(extent.cx, 13 * extent.cy * 3 / 4);
    EXPECT_GE(r.right - r.left, extent.cx) << "the cell holds the whole text";
    screen::CShot shot;
    ASSERT_TRUE(shot.Take("dbcs-menuline"));
    // Only pure white counts; the host's background is dark blue, and smoothed edges of the
    // strokes are left out.
    EXPECT_GT(ctltest::Count(shot, r, RGB(255, 255, 255)), 60) << "the text is drawn";
}

TEST_F(DoubleByteText, MessageDialogWrapsJapanese)
{
    CActionDialog dialog;
    dialog.DialogType = kDialogTypeAsk;
    // Black, so that the text's pixels can be counted exactly at the end.
    font_.TextColor = {0, 0, 0};
    dialog.Message.Text = kQuestion;
    dialog.Message.Font = &font_;
    dialog.IconType.Icon = 2;
    dialog.ButtonOK.reset(new CButtonInfo());
    dialog.ButtonOK->Caption = "\x82\xcd\x82\xa2";  // "はい"
    dialog.ButtonOK->Action = 0x00010021;
    dialog.ButtonOK->DefaultKey = kDefaultKeyReturn;
    dialog.ButtonCancel.reset(new CButtonInfo());
    dialog.ButtonCancel->Caption = "\x82\xa2\x82\xa2\x82\xa6";  // "いいえ"
    dialog.ButtonCancel->Action = 0x00010022;
    // The thread object keeps a reference to the dialog's description, so the description must be
    // declared first and outlive it.
    ctltest::CDialogThread thread(dialog, owner_->Get());
    HWND window = thread.WaitShown();
    ASSERT_NE(nullptr, window);
    // This refers into an object on the dialog's thread: it exists only while the dialog runs, so
    // read it before the answer below.
    const CMessageLayout& layout = thread.Dialog()->Layout();
    HDC dc = CreateCompatibleDC(nullptr);
    // A single character in a width of 1000 cannot wrap, so this is the height of one line.
    const int oneLine = CMessageOut::WrappedHeight(dc, MessageFontFrom(&font_), "\x82\xa0", 1000);
    DeleteDC(dc);
    EXPECT_GT(layout.TextHeight, oneLine) << "the question wraps onto several lines";
    HWND text = GetDlgItem(window, kMessageTextId);
    ASSERT_NE(nullptr, text);
    {
        HDC textDc = GetDC(text);
        LOGFONTA log = MessageLogFont(MessageFontFrom(&font_));
        HFONT created = CreateFontIndirectA(&log);
        HGDIOBJ previous = SelectObject(textDc, created);
        EXPECT_EQ(0, MissingGlyphs(textDc, kQuestion)) << "the font has every character";
        SelectObject(textDc, previous);
        DeleteObject(created);
        ReleaseDC(text, textDc);
    }
    // Read on the screen, where the dialog lies wholly inside its owner.
    RECT client;
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    screen::CWindowShot shot;
    // Retakes the shot for up to 8 seconds until the top stripe has its colour. The last shot
    // stays in use for all the checks below.
    EXPECT_TRUE(ctltest::PumpUntil(
        [&] {
            return shot.Take("dbcs-message-screen", window) && shot.Drawn() &&
                   shot.At(origin.x + 3, origin.y + 3) == kDefaultStripeColor;
        },
        8000));
    // Probes three pixels from the left edge: 3 down, 20 down and 3 above the bottom, one for each
    // band of the background.
    EXPECT_EQ(ColorText(kDefaultStripeColor), ColorText(shot.At(origin.x + 3, origin.y + 3)));
    EXPECT_EQ(ColorText(kMiddleColor), ColorText(shot.At(origin.x + 3, origin.y + 20)));
    EXPECT_EQ(ColorText(kDefaultBottomColor),
              ColorText(shot.At(origin.x + 3, origin.y + client.bottom - 3)));
    HWND icon = GetDlgItem(window, kMessageIconId);
    ASSERT_NE(nullptr, icon);
    RECT corner = ctltest::ScreenRect(icon);
    // One pixel inside the icon, allowed to differ by 8 per channel: red from 247, green 192 to
    // 208, blue up to 8.
    COLORREF warning = shot.At(corner.left + 12, corner.top + 24);
    EXPECT_TRUE(std::abs(GetRValue(warning) - 255) <= 8 &&
                std::abs(GetGValue(warning) - 200) <= 8 && GetBValue(warning) <= 8)
        << "the warning picture: " << ColorText(warning);
    RECT textRect = ctltest::ScreenRect(text);
    int black = 0;
    for (int y = textRect.top; y < textRect.bottom; ++y)
        for (int x = textRect.left; x < textRect.right; ++x)
            if (shot.At(x, y) == RGB(0, 0, 0))
                ++black;
    EXPECT_GT(black, 200) << "the characters are drawn";
    INT_PTR code = 0;
    // Return is the OK button's default key, so the end code must be that button's action;
    // 0x00010022 would mean Cancel.
    ASSERT_TRUE(thread.AnswerByKey("Return", code));
    EXPECT_EQ(0x00010021, code);
}

}  // namespace
