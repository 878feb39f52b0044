// Reads every section of arbitrary bytes as a panel and lays it out by the
// panel dialog's rules, with button and text sizes taken from the input as
// the controls would report them (each within what it was offered). Every
// place must be inside the panel, or explicitly placed by the script and
// then reaching no further than the panel's edge; no size is negative and
// nothing wraps. Bytes 0 to 3 choose the code page and the sizes; the
// script follows.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzzsupport.h"
#include "schema/commandoption.h"
#include "schema/menulist.h"
#include "schema/panellayout.h"
#include "schema/panelparsers.h"
#include "schema/setupschema.h"
#include "schema/uiinfo.h"
#include "script/infwalkinfo.h"
#include "system/platform.h"
#include "tests/script/testhost.h"

namespace {

const int kFirstUnit = 6;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

int Smaller(int a, int b) { return a < b ? a : b; }

CLayoutSize Within(CLayoutSize want, CLayoutSize max)
{
    return {Smaller(want.Width, max.Width), Smaller(want.Height, max.Height)};
}

// Buttons of sizes the input gives; a text button fits what it is offered
// by shrinking its caption, as the skinned button does.
class InputButtons : public ILayoutButtons {
public:
    InputButtons(int width, int height) : width_(width), height_(height) {}
    CLayoutSize PreferredSize(int index) override
    {
        return {width_ + 17 * index, height_ + 3 * index};
    }
    CLayoutSize FitToSize(int index, CLayoutSize max) override
    {
        CLayoutSize size = Within(PreferredSize(index), max);
        Check(size.Width <= max.Width && size.Height <= max.Height);
        return size;
    }

private:
    int width_;
    int height_;
};

bool Inside(const CLayoutRect& r)
{
    return r.Width >= 0 && r.Height >= 0 && r.Left >= 0 && r.Top >= 0 && r.Right() <= kPanelWidth &&
           r.Bottom() <= kPanelHeight;
}

// A text control's largest size reaches the panel's edge and no further
// (toEdge; the disk-space text keeps its 600 x font height wherever the
// script puts it, and the panel clips it).
void CheckPlace(const CTextPlace& place, bool toEdge = true)
{
    if (!place.Shown)
        return;
    Check(place.Max.Width >= 0 && place.Max.Height >= 0);
    if (place.Explicit) {
        Check(place.X >= kLowestCoordinate && place.X <= kHighestCoordinate);
        Check(place.Y >= kLowestCoordinate && place.Y <= kHighestCoordinate);
        if (toEdge) {
            Check(place.X + place.Max.Width <= (place.X > kPanelWidth ? place.X : kPanelWidth));
            Check(place.Y + place.Max.Height <= (place.Y > kPanelHeight ? place.Y : kPanelHeight));
        }
    }
}

// The rectangle of a control that took want within its place.
CLayoutRect Took(const CTextPlace& place, CLayoutSize want)
{
    CLayoutSize size = Within(want, place.Max);
    CLayoutRect rect{place.X, place.Y, size.Width, size.Height};
    if (place.Shown && !place.Explicit)
        Check(Inside(rect));
    return place.Shown ? rect : CLayoutRect();
}

void LayOut(const CDialogInfo& panel, const uint8_t* sizes)
{
    InputButtons buttons(sizes[0] * 3, sizes[1] * 2);
    CButtonLayout layout = LayoutPanelButtons(panel, buttons);
    Check(layout.ButtonLine <= 460);
    Check(layout.MaxTextButton.Width >= 0 && layout.MaxTextButton.Height >= 0);
    int cursor = 610;
    for (int i = 0; i < kPanelButtonCount; ++i) {
        const CButtonInfo* button = panel.Buttons[i].get();
        Check(layout.Places[i].has_value() == (button != nullptr));
        if (button == nullptr)
            continue;
        const CLayoutRect& place = *layout.Places[i];
        Check(place.Width >= 0 && place.Height >= 0);
        if (button->Position) {
            Check(place.Left >= kLowestCoordinate && place.Left <= kHighestCoordinate);
        } else {
            // Right to left, bottoms on 460; a row wider than the panel
            // runs off its left edge, which clips it.
            Check(place.Right() == cursor && place.Bottom() == 460);
            cursor = place.Left - 10;
        }
    }

    const int line = layout.ButtonLine;
    const CLayoutSize text{sizes[2] * 3, sizes[3] * 2};
    CTextPlace title = TitlePlace(panel, line);
    CheckPlace(title);
    CLayoutRect titleRect = Took(title, text);
    CTextPlace message = MessagePlace(panel, line, title, titleRect.Height);
    CheckPlace(message);
    CLayoutRect messageRect = Took(message, {text.Height, text.Width});
    CTextPlace disk = DiskSpacePlace(panel, sizes[3] / 4);
    CheckPlace(disk, false);
    CLayoutRect diskRect;
    if (disk.Shown) {
        diskRect = DiskSpaceRect(disk, Within({sizes[2], sizes[3]}, disk.Max), line);
        // Its bottom is on the button line: inside unless the buttons
        // leave it no room.
        if (!disk.Explicit && line >= diskRect.Height)
            Check(Inside(diskRect));
    }
    CLayoutRect list =
        MenuListRect(panel, line, title, titleRect, message, messageRect, disk, diskRect);
    Check(list.Width >= 0 && list.Height >= 0);
    if (!panel.MenuList.Frame)
        Check(Inside(list) && list.Top >= 100);

    for (bool statusDefault : {false, true}) {
        CTextPlace installing =
            InstallingTitlePlace(panel, sizes[1] / 8, statusDefault, sizes[0] * 2, sizes[1] / 8);
        CheckPlace(installing);
        Took(installing, {text.Width, sizes[1] / 8});
    }

    double kilobytes = DiskSpaceKilobytes(panel.MenuList);
    CDiskSpaceText figure = FormatDiskSpace(kilobytes, kFirstUnit);
    Check(!figure.Number.empty() && figure.UnitId >= kFirstUnit && figure.UnitId <= kFirstUnit + 3);
    if (panel.DiskSpace)
        DiskSpaceText(panel.DiskSpace->Text, figure.Number);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    sys::SetNativeCodePage((data[0] & 1) ? 932 : 1252);
    static sys::MemoryMedium medium{"M:\\SETUP.EXE", {}};
    sys::UseMemoryMedium(&medium);
    static CSetupSchema schema([] { return 1234ul; });
    scripttest::TestHost host(&schema);
    CCommandOptionInfo options;
    host.options = &options;
    CInfWalkInfo script;
    if (!script.OpenFromMemory(std::string(reinterpret_cast<const char*>(data + 4), size - 4),
                               FALSE, &host))
        return 0;
    for (const std::string& section : fuzzsupport::SectionNames(script.NormalisedText(), 32)) {
        CDialogInfo panel(PanelTypeFromSectionName(section));
        CDialogInfoSectionParser(&panel, &options).Parse(&script, section);
        LayOut(panel, data);
    }
    return 0;
}
