/*
 * Checks the message dialog in two ways: by arithmetic and by what shows on the screen. The
 * layout, icon and licence-text tests call plain functions and need no window. The screen tests
 * describe a dialog with CDialogFixture, run it through CDialogThread over a shared owner window,
 * compare windows and screenshots with the expected layout, then answer by key or mouse. The
 * dialog's end code is the link between them: it must equal the action of the button that was
 * chosen, or 0 when there was no button to choose.
 */
#include "ui/messagedialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "controlscreen.h"
#include "dialogthread.h"
#include "schema/actiondialog.h"
#include "schema/specs.h"
#include "ui/licencetext.h"

namespace {

using ctltest::ColorText;

// The two actions differ from each other and from 0, so an end code tells OK, Cancel and no answer
// apart.
const ActionID kOkAction = 0x00010011;
const ActionID kCancelAction = 0x00010012;

TEST(MessageLayout, InfoWithOneButton)
{
    CMessageLayoutInput input;
    input.Buttons = 1;
    input.Button = SIZE{88, 21};
    input.HasMessage = true;
    // The callback stands in for measuring the message: it is given the width of the text column
    // and returns the height the text would take, so the expected numbers depend on no font.
    CMessageLayout layout = MessageLayoutFor(input, [](int width) {
        EXPECT_EQ(300, width);
        return 14;
    });
    // The text column has 15 on either side: 15 + 300 + 15 = 330.
    EXPECT_EQ(330, layout.Width);
    EXPECT_EQ(300, layout.TextWidth);
    EXPECT_EQ(31, layout.Bottom);
    EXPECT_EQ(70, layout.Middle) << "14 + 20 is below the least 70";
    // The middle and bottom bands plus the 8 above them: 8 + 70 + 31 = 109. The same 8 is added to
    // the button's and the text's vertical places below.
    EXPECT_EQ(109, layout.ClientHeight);
    ASSERT_EQ(1u, layout.ButtonLeft.size());
    // A single button is centred: 330 / 2 - 88 / 2 = 121.
    EXPECT_EQ(121, layout.ButtonLeft[0]);
    EXPECT_EQ(5 + 70 + 8, layout.ButtonTop);
    EXPECT_EQ(15, layout.TextAt.x);
    EXPECT_EQ((70 - 14) / 2 + 8, layout.TextAt.y);
}

TEST(MessageLayout, TwoButtonsIconAndLicence)
{
    CMessageLayoutInput ask;
    ask.HasIcon = true;
    ask.Buttons = 2;
    ask.Button = SIZE{100, 30};
    ask.HasMessage = true;
    CMessageLayout a = MessageLayoutFor(ask, [](int) { return 40; });
    // Three gaps of 15 surround the icon and the text: 15 + 32 + 15 + 300 + 15 = 377. The text
    // column therefore starts at 15 + 32 + 15 = 62.
    EXPECT_EQ(32 + 45 + 300, a.Width);
    EXPECT_EQ(300, a.TextWidth);
    ASSERT_EQ(2u, a.ButtonLeft.size());
    // Even rows: W / 2 - gap x (n / 2 - 1) - (n / 2) x bw - gap / 2.
    EXPECT_EQ(377 / 2 - 0 - 100 - 20, a.ButtonLeft[0]);
    // The gap is 40, so the step is 100 + 40. The buttons start at 68 and 208 and the second ends
    // at 308, which leaves 69 on the right against 68 on the left, the odd pixel of 377.
    EXPECT_EQ(a.ButtonLeft[0] + 140, a.ButtonLeft[1]);
    EXPECT_EQ(62, a.TextAt.x) << "text column after the icon";
    // The text needs 40 + 20 = 60 here, so the least height of 70 still decides.
    EXPECT_EQ(70, a.Middle);
    EXPECT_EQ(15, a.IconAt.x);
    // The icon sits a little above the centre, by 5 per cent of the middle's height in whole
    // numbers: 19 - 3 + 8 = 24.
    EXPECT_EQ((70 - 32) / 2 - 70 * 5 / 100 + 8, a.IconAt.y);

    CMessageLayoutInput la;
    la.Licence = true;
    la.Buttons = 2;
    la.Button = SIZE{88, 21};
    la.HasMessage = true;
    la.HasLicenceText = true;
    CMessageLayout l = MessageLayoutFor(la, [](int) { return 16; });
    EXPECT_EQ(638, l.Width);
    EXPECT_EQ(21 + 24, l.Bottom) << "margin 12";
    EXPECT_EQ(440 - 45 - 16, l.EditHeight);
    // The 30 is three gaps of 10, above the text, between text and edit, and below the edit. With
    // a text of 16 the edit is 379 high and runs from 44 to 423, and the middle ends at 8 + 425 =
    // 433.
    EXPECT_EQ(16 + l.EditHeight + 30, l.Middle);
    EXPECT_EQ(18, l.TextAt.y) << "with a licence the message sits at the top";
    EXPECT_EQ(18 + 16 + 10, l.EditAt.y) << "the edit below the text";

    CMessageLayoutInput none;
    CMessageLayout n = MessageLayoutFor(none, [](int) { return 0; });
    // With neither icon nor message only the two side margins of 15 remain.
    EXPECT_EQ(30, n.Width);
    EXPECT_TRUE(n.ButtonLeft.empty());
}

TEST(MessageLayout, IconTypesPickTheirPictures)
{
    EXPECT_EQ(kIconInformation, IconResourceFor(1));
    EXPECT_EQ(kIconWarning, IconResourceFor(2));
    EXPECT_EQ(kIconInformation, IconResourceFor(3));
    EXPECT_EQ(kIconError, IconResourceFor(4));
    // Types 5 and 6 are the program's icon and a picture file in the screen test below, so no
    // picture of this set belongs to them; 0 means no icon at all.
    EXPECT_EQ(0u, IconResourceFor(5));
    EXPECT_EQ(0u, IconResourceFor(0));
    EXPECT_EQ(0u, IconResourceFor(7));
}

TEST(LicenceText, TrailingByteAndLimits)
{
    struct Row {
        const char* name;
        std::string in, out;
    };
    const Row rows[] = {
        {"end-of-file mark dropped", "Terms\r\n\x1A", "Terms\r\n"},
        {"line feed kept", "Terms\r\n", "Terms\r\n"},
        {"a last CR dropped", "Terms\r", "Terms"},
        {"a last high byte dropped", "Terms\x81", "Terms"},
        {"a letter kept", "Terms", "Terms"},
        {"empty stays empty", "", ""},
    };
    for (const Row& row : rows) {
        // DropTrailingMark changes its argument in place, so each row works on a copy. At most one
        // byte goes, and the rows show a final line feed or letter staying.
        std::string text = row.in;
        DropTrailingMark(text);
        EXPECT_EQ(row.out, text) << row.name;
    }
    // The string starts filled so that the check for empty proves a failed read clears what the
    // caller held.
    std::string text = "left over";
    EXPECT_FALSE(ReadLicenceText(testsupport::BinPath("no-such-licence.txt"), text));
    EXPECT_TRUE(text.empty());

    // A file beyond the limit is refused without reading it.
    std::string huge = testsupport::BinPath("huge-licence.txt");
    HANDLE file = CreateFileA(huge.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    LONG high = 0;
    // Moving the pointer and setting the end there gives the file its size, one byte over the
    // limit, without writing any contents.
    SetFilePointer(file, static_cast<LONG>(kMaxLicenceBytes + 1), &high, FILE_BEGIN);
    SetEndOfFile(file);
    // The file was opened without sharing, so it must be closed before the read. Otherwise the
    // read would fail because the file is in use, and the limit would not be tested.
    CloseHandle(file);
    EXPECT_FALSE(ReadLicenceText(huge, text));
    EXPECT_TRUE(text.empty());
    DeleteFileA(huge.c_str());
}

// A message dialog description as the dialog section gives it.
struct CDialogFixture {
    // The dialog's message keeps a pointer to this member, so the fixture has to stay in place for
    // as long as a dialog uses it.
    CFontSpec font;
    CActionDialog dialog;

    explicit CDialogFixture(int type)
    {
        font.Face = "Liberation Sans";
        font.Size = 10;
        font.TextColor = {0, 0, 0};
        font.HoverColor = {0, 0, 0};
        dialog.DialogType = type;
        dialog.Message.Text = "Do you want to install the printer driver now?";
        dialog.Message.Font = &font;
    }
    // Replaces any OK button added before. Without a key the button can only be chosen with the
    // mouse; the returned reference is good until the button is replaced or the fixture goes.
    CButtonInfo& AddOk(int key = kDefaultKeyNone)
    {
        dialog.ButtonOK.reset(new CButtonInfo());
        dialog.ButtonOK->Caption = "OK";
        dialog.ButtonOK->Action = kOkAction;
        dialog.ButtonOK->DefaultKey = key;
        return *dialog.ButtonOK;
    }
    CButtonInfo& AddCancel(int key = kDefaultKeyNone)
    {
        dialog.ButtonCancel.reset(new CButtonInfo());
        dialog.ButtonCancel->Caption = "Cancel";
        dialog.ButtonCancel->Action = kCancelAction;
        dialog.ButtonCancel->DefaultKey = key;
        return *dialog.ButtonCancel;
    }
};

// One grey owner window serves all tests of this group: it is made before the first and deleted
// after the last, so no test may destroy it.
class MessageDialogScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        owner_ = new screen::CHostWindow(100, 100, 300, 200, RGB(90, 90, 90));
    }
    static void TearDownTestSuite()
    {
        delete owner_;
        owner_ = nullptr;
    }
    static screen::CHostWindow* owner_;
};

screen::CHostWindow* MessageDialogScreen::owner_ = nullptr;

// The icons go through a 16-bit image list: colours come back rounded.
bool Near(COLORREF a, COLORREF b)
{
    // Colour channels are bytes, but the subtraction is done in int, so a negative difference does
    // not wrap. A channel cut to five bits moves in steps of 8: 30 becomes 24, which is 6 away and
    // passes.
    return std::abs(GetRValue(a) - GetRValue(b)) <= 8 &&
           std::abs(GetGValue(a) - GetGValue(b)) <= 8 && std::abs(GetBValue(a) - GetBValue(b)) <= 8;
}

// The centre of the dialog's button i on the screen.
POINT ButtonCentre(ctltest::CDialogThread& thread, size_t i)
{
    // Button 0 is OK and button 1 is Cancel in the dialogs here. If the dialog or button is
    // missing the result is the screen's corner, so the caller goes on to its own checks instead
    // of following a null pointer.
    CMessageEx* dialog = thread.Dialog();
    if (dialog == nullptr || dialog->Button(i) == nullptr)
        return POINT{0, 0};
    return ctltest::Centre(dialog->Button(i)->GetSafeHwnd());
}

TEST_F(MessageDialogScreen, EachIconAndButtonSetAnsweredByKeyAndMouse)
{
    std::string picture = testsupport::BinPath("dialog-icon.bmp");
    // The file is written once and named in every row, but only the row of type 6 expects its
    // green.
    ASSERT_TRUE(testsupport::WriteFile(picture, ctltest::SolidBmp(32, 32, RGB(0, 200, 100))));
    struct Row {
        const char* name;
        int type;
        int icon;
        COLORREF iconColor;  // sampled inside the icon
        bool cancel;
        int okKey, cancelKey;
        const char* answer;  // "Return", "Escape", or "mouse:N"
        ActionID expected;
    };
    const Row rows[] = {
        {"information, OK by Return", kDialogTypeInfo, 1, RGB(30, 80, 200), false,
         kDefaultKeyReturn, kDefaultKeyNone, "Return", kOkAction},
        {"warning, Cancel by Escape", kDialogTypeAsk, 2, RGB(255, 200, 0), true, kDefaultKeyReturn,
         kDefaultKeyEscape, "Escape", kCancelAction},
        {"question picture, OK by mouse", kDialogTypeAsk, 3, RGB(30, 80, 200), true,
         kDefaultKeyNone, kDefaultKeyNone, "mouse:0", kOkAction},
        {"error, Cancel by mouse", kDialogTypeAsk, 4, RGB(200, 30, 30), true, kDefaultKeyNone,
         kDefaultKeyNone, "mouse:1", kCancelAction},
        {"program icon, OK by mouse", kDialogTypeInfo, 5, CLR_INVALID, false, kDefaultKeyNone,
         kDefaultKeyNone, "mouse:0", kOkAction},
        {"picture file, Cancel by Return", kDialogTypeAsk, 6, RGB(0, 200, 100), true,
         kDefaultKeyNone, kDefaultKeyReturn, "Return", kCancelAction},
        {"both bound to Return: OK wins", kDialogTypeAsk, 0, CLR_INVALID, true, kDefaultKeyReturn,
         kDefaultKeyReturn, "Return", kOkAction},
    };
    for (const Row& row : rows) {
        // Declared before the thread object, so it is destroyed after it and the description
        // outlives the dialog shown from it.
        CDialogFixture fixture(row.type);
        fixture.dialog.IconType.Icon = row.icon;
        fixture.dialog.IconType.IconFile = picture;
        fixture.AddOk(row.okKey);
        if (row.cancel)
            fixture.AddCancel(row.cancelKey);
        ctltest::CDialogThread thread(fixture.dialog, owner_->Get());
        HWND window = thread.WaitShown();
        ASSERT_NE(nullptr, window) << row.name;
        // The pointer is parked in the screen's corner and messages are pumped before the
        // screenshot, so that a button left under it by an earlier click does not change the
        // picture.
        ctltest::MoveTo(5, 5);
        ctltest::PumpFor(100);
        RECT client;
        GetClientRect(window, &client);
        POINT origin = {0, 0};
        ClientToScreen(window, &origin);
        const CMessageLayout& layout = thread.Dialog()->Layout();
        EXPECT_EQ(layout.Width, client.right) << row.name;
        EXPECT_EQ(layout.ClientHeight, client.bottom) << row.name;

        screen::CShot shot;
        std::string name = std::string("message-") + std::to_string(&row - rows);
        ASSERT_TRUE(shot.Take(name)) << row.name;
        // The three samples lie 3 pixels from the left edge, clear of the icon and text that start
        // at 15. Going down they hit the 8 pixels of stripe, the middle band and the bottom band.
        EXPECT_EQ(ColorText(kDefaultStripeColor), ColorText(shot.At(origin.x + 3, origin.y + 3)))
            << row.name;
        EXPECT_EQ(ColorText(kMiddleColor), ColorText(shot.At(origin.x + 3, origin.y + 20)))
            << row.name;
        EXPECT_EQ(ColorText(kDefaultBottomColor),
                  ColorText(shot.At(origin.x + 3, origin.y + client.bottom - 3)))
            << row.name;
        HWND icon = GetDlgItem(window, kMessageIconId);
        if (row.icon != 0) {
            ASSERT_NE(nullptr, icon) << row.name;
            RECT corner = ctltest::ScreenRect(icon);
            // A point off the pictures' white and black marks.
            COLORREF sampled = shot.At(corner.left + 12, corner.top + 24);
            // The program icon has no colour to expect, so it is enough that something covers the
            // background: a bare 32 x 32 area would count 1024 pixels of the middle's colour.
            if (row.iconColor != CLR_INVALID)
                EXPECT_TRUE(Near(row.iconColor, sampled))
                    << row.name << ": " << ColorText(row.iconColor) << " vs " << ColorText(sampled);
            else
                EXPECT_LT(ctltest::Count(shot, corner, kMiddleColor), 32 * 32)
                    << row.name << ": icon drawn";
            EXPECT_EQ(ColorText(kMiddleColor), ColorText(shot.At(corner.left, corner.top)))
                << row.name << ": the icon's clear corner";
        } else {
            EXPECT_EQ(nullptr, icon) << row.name;
        }
        HWND text = GetDlgItem(window, kMessageTextId);
        ASSERT_NE(nullptr, text) << row.name;
        RECT textRect = ctltest::ScreenRect(text);
        // The fixture's font is black, so black pixels inside the text control can be counted as
        // letters; the exact number depends on the font and is left open.
        EXPECT_GT(ctltest::Count(shot, textRect, RGB(0, 0, 0)), 20)
            << row.name << ": message drawn";

        std::string answer = row.answer;
        INT_PTR code = 0;
        if (answer.compare(0, 6, "mouse:") == 0) {
            // The single digit after the six characters of the prefix is the button's index:
            // "mouse:1" gives 1, the Cancel button.
            POINT c = ButtonCentre(thread, static_cast<size_t>(answer[6] - '0'));
            ASSERT_EQ(0, ctltest::Click(c.x, c.y)) << row.name;
            ASSERT_TRUE(thread.WaitEnded(code)) << row.name << ": the dialog ended";
        } else {
            ASSERT_TRUE(thread.AnswerByKey(answer, code)) << row.name << ": the dialog ended\n"
                                                          << thread.KeyboardSeen();
        }
        EXPECT_EQ(static_cast<INT_PTR>(row.expected), code) << row.name;
        ctltest::MoveTo(5, 5);
    }
    DeleteFileA(picture.c_str());
}

TEST_F(MessageDialogScreen, DialogWithoutButtonsEndsOnEscape)
{
    CDialogFixture fixture(kDialogTypeInfo);
    ctltest::CDialogThread thread(fixture.dialog, owner_->Get());
    HWND window = thread.WaitShown();
    ASSERT_NE(nullptr, window);
    // The click gives the dialog the keyboard for the Escape that follows, and shows on the way
    // that the surface is no answer.
    ASSERT_EQ(0, ctltest::ClickToFront(window));
    EXPECT_TRUE(thread.IsRunning()) << "a click on the surface does not end it";
    // Starts at -1 so that the 0 checked at the end must have come from the dialog.
    INT_PTR code = -1;
    ASSERT_TRUE(thread.AnswerByKey("Escape", code))
        << "a dialog nobody could end would hold the controller";
    EXPECT_EQ(0, code) << "no answer";
}

TEST_F(MessageDialogScreen, EscapeWithoutBindingLeavesTheDialogOpen)
{
    CDialogFixture fixture(kDialogTypeAsk);
    fixture.AddOk();
    fixture.AddCancel();
    ctltest::CDialogThread thread(fixture.dialog, owner_->Get());
    HWND window = thread.WaitShown();
    ASSERT_NE(nullptr, window);
    ASSERT_EQ(0, ctltest::ClickToFront(window));
    ASSERT_EQ(0, ctltest::Key("Escape"));
    ASSERT_EQ(0, ctltest::Key("Return"));
    // Gives a dialog that wrongly took one of the keys time to end before it is checked to be
    // still running.
    ctltest::PumpFor(300);
    EXPECT_TRUE(thread.IsRunning()) << "Escape and Return leave the choice to the buttons";
    POINT c = ButtonCentre(thread, 1);
    ASSERT_EQ(0, ctltest::Click(c.x, c.y));
    INT_PTR code = 0;
    ASSERT_TRUE(thread.WaitEnded(code));
    EXPECT_EQ(static_cast<INT_PTR>(kCancelAction), code);
    ctltest::MoveTo(5, 5);
}

TEST_F(MessageDialogScreen, AboutShowsBothTexts)
{
    CDialogFixture fixture(kDialogTypeAbout);
    // The fixture fills in a message; it is emptied so that the text found can only come from the
    // two about strings.
    fixture.dialog.Message.Text.clear();
    fixture.dialog.AboutString.Text1 = "Setup";
    fixture.dialog.AboutString.Text2 = "Version 1.0";
    fixture.dialog.IconType.Icon = 5;
    fixture.AddOk(kDefaultKeyReturn);
    ctltest::CDialogThread thread(fixture.dialog, owner_->Get());
    HWND window = thread.WaitShown();
    ASSERT_NE(nullptr, window);
    char text[64] = "";
    HWND message = GetDlgItem(window, kMessageTextId);
    ASSERT_NE(nullptr, message);
    GetWindowTextA(message, text, sizeof text);
    EXPECT_STREQ("Setup Version 1.0", text) << "the two texts with a blank between";
    screen::CShot shot;
    ASSERT_TRUE(shot.Take("message-about"));
    EXPECT_GT(ctltest::Count(shot, ctltest::ScreenRect(message), RGB(0, 0, 0)), 20);
    INT_PTR code = 0;
    ASSERT_TRUE(thread.AnswerByKey("Return", code));
    EXPECT_EQ(static_cast<INT_PTR>(kOkAction), code);
}

TEST_F(MessageDialogScreen, LongLicenceShownWholeAndAnswered)
{
    // Over 64 KB, ending in an end-of-file mark.
    std::string licence;
    // Runs until 102400 bytes, past the 65536 that a 16-bit length can count. At some 50 bytes a
    // clause this makes over 1900 lines, enough for the scroll check below.
    for (int i = 0; licence.size() < 100 * 1024; ++i)
        licence += "Clause " + std::to_string(i) + ": the licensee may install the software.\r\n";
    licence += "END OF LICENCE\r\n\x1A";
    std::string path = testsupport::BinPath("long-licence.txt");
    ASSERT_TRUE(testsupport::WriteFile(path, licence));
    struct Row {
        const char* name;
        bool accept;
    };
    for (const Row& row : {Row{"declined", false}, Row{"accepted", true}}) {
        CDialogFixture fixture(kDialogTypeLicence);
        fixture.dialog.Message.Text = "Please read the licence agreement.";
        fixture.dialog.LASpec.reset(new CLASpec());
        fixture.dialog.LASpec->File = path;
        fixture.dialog.LASpec->Font = &fixture.font;
        // Neither button has a key, so the keystrokes meant for the edit cannot answer the dialog.
        fixture.AddOk();
        fixture.AddCancel();
        ctltest::CDialogThread thread(fixture.dialog, owner_->Get());
        HWND window = thread.WaitShown();
        ASSERT_NE(nullptr, window) << row.name;
        HWND edit = GetDlgItem(window, kLicenceEditId);
        ASSERT_NE(nullptr, edit) << row.name;
        RECT client;
        GetClientRect(window, &client);
        EXPECT_EQ(638, client.right) << row.name;
        const size_t expected = licence.size() - 1;  // without the mark
        EXPECT_EQ(expected, thread.Dialog()->LicenceEdit()->TextLength()) << row.name;
        // Asks the window itself as well as the dialog's object, so a text cut short by the edit
        // control's own limit would be noticed.
        LRESULT held = SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0);
        EXPECT_EQ(static_cast<LRESULT>(expected), held) << row.name << ": the edit holds it whole";
        // WM_GETTEXT also writes a closing null and counts it in the size it is given, so the
        // buffer has one byte more than the text, cut off again afterwards.
        std::string shown(static_cast<size_t>(held) + 1, '\0');
        SendMessageA(edit, WM_GETTEXT, shown.size(), reinterpret_cast<LPARAM>(&shown[0]));
        shown.resize(static_cast<size_t>(held));
        EXPECT_EQ(licence.substr(0, expected), shown) << row.name;
        // Scrolled to the end by the keyboard, as a reader would.
        POINT e = ctltest::Centre(edit);
        for (int attempt = 0;
             attempt < 3 && SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0) <= 1000; ++attempt) {
            // The click puts the keyboard focus in the edit, without which ctrl+End would not
            // scroll it. The loop stops as soon as the first visible line is past 1000, and the
            // check after it fails if three tries were not enough.
            ASSERT_EQ(0, ctltest::Click(e.x, e.y)) << row.name;
            ASSERT_EQ(0, ctltest::Key("ctrl+End")) << row.name;
            ctltest::PumpFor(200);
        }
        EXPECT_GT(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 1000) << row.name;
        screen::CShot shot;
        EXPECT_TRUE(shot.Take(std::string("licence-") + row.name));
        EXPECT_TRUE(thread.IsRunning()) << row.name;
        POINT c = ButtonCentre(thread, row.accept ? 0 : 1);
        ASSERT_EQ(0, ctltest::Click(c.x, c.y)) << row.name;
        INT_PTR code = 0;
        ASSERT_TRUE(thread.WaitEnded(code)) << row.name;
        EXPECT_EQ(static_cast<INT_PTR>(row.accept ? kOkAction : kCancelAction), code) << row.name;
        ctltest::MoveTo(5, 5);
    }
    DeleteFileA(path.c_str());
}

TEST_F(MessageDialogScreen, UnreadableLicenceLeavesTheBoxEmpty)
{
    CDialogFixture fixture(kDialogTypeLicence);
    fixture.dialog.LASpec.reset(new CLASpec());
    // This file is not there: the dialog must still open with an empty edit box, and Return must
    // still choose OK.
    fixture.dialog.LASpec->File = testsupport::BinPath("missing-licence.txt");
    fixture.AddOk(kDefaultKeyReturn);
    ctltest::CDialogThread thread(fixture.dialog, owner_->Get());
    HWND window = thread.WaitShown();
    ASSERT_NE(nullptr, window);
    HWND edit = GetDlgItem(window, kLicenceEditId);
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(0, SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0));
    INT_PTR code = 0;
    ASSERT_TRUE(thread.AnswerByKey("Return", code));
    EXPECT_EQ(static_cast<INT_PTR>(kOkAction), code);
}

}  // namespace
