#include "ui/progressbar.h"

#include "schema/uiinfo.h"
#include "system/tracelog.h"
#include "ui/bitmap.h"
#include "ui/transparency.h"

namespace {

SIZE PictureSize(HBITMAP picture)
{
    BITMAP info = {};
    SIZE size = {0, 0};
    if (picture != nullptr && GetObjectA(picture, sizeof info, &info) == sizeof info) {
        size.cx = info.bmWidth;
        size.cy = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    }
    return size;
}

HBITMAP LoadIfNamed(const std::string& path)
{
    return path.empty() ? nullptr : LoadBmpFile(path.c_str());
}

}  // namespace

// Counts the shown entries ahead of the first one installing. With four shown, the third
// installing and width 200, before is 2, so Done is 100 and SegmentEnd 150.
CProgressSpan ProgressSpanFor(const CStatusEntries& entries, int width)
{
    CProgressSpan span;
    int shown = 0;
    int before = 0;
    bool found = false;
    for (const CStatusWindowSoftware* entry : entries) {
        if (!entry->Visible)
            continue;
        if (entry->State == kSoftwareInstalling && !found)
            found = true;
        if (!found)
            ++before;
        ++shown;
    }
    // Without an installing entry the count would equal shown and put the segment past the bar's
    // end; zero puts it on the first entry.
    if (!found)
        before = 0;
    if (shown > 0) {
        // Multiplying before dividing makes the last segment end exactly at width: 100 over three
        // entries ends at 33, 66 and 100.
        span.Done = width * before / shown;
        span.SegmentEnd = width * (before + 1) / shown;
    }
    return span;
}

void CProgressBarCtl::SetUp(const CProgressBarInfo& info, const CStatusEntries& entries)
{
    HWND hwnd = GetSafeHwnd();
    // The old bitmap goes back in first, since GDI cannot delete a bitmap still selected into a
    // DC.
    if (buffer_ && previousBitmap_ != nullptr)
        SelectObject(buffer_.Get(), previousBitmap_);
    previousBitmap_ = nullptr;
    buffer_.Reset();
    bufferBitmap_.Reset();
    offset_ = 0;
    // The segment of an earlier panel's bar is not this one's: the timer
    // moves nothing until a shown entry gives a segment.
    segment_ = RECT{0, 0, 0, 0};
    // A zero period would make a timer that fires as fast as the system
    // lets it: the default period stands in.
    period_ = info.Period > 0 ? static_cast<UINT>(info.Period) : kDefaultProgressPeriod;
    back_.Reset(LoadIfNamed(info.BackImage));
    segmentPicture_.Reset(LoadIfNamed(info.SegmentImage));
    done_.Reset(LoadIfNamed(info.DoneImage));
    RECT client;
    GetClientRect(hwnd, &client);
    width_ = client.right;
    height_ = client.bottom;
    sys::WindowDC dc(hwnd);
    buffer_.Reset(CreateCompatibleDC(dc.Get()));
    if (buffer_ && width_ > 0 && height_ > 0) {
        bufferBitmap_.Reset(CreateDib(dc.Get(), width_, height_, 24));
        if (bufferBitmap_)
            previousBitmap_ = SelectObject(buffer_.Get(), bufferBitmap_.Get());
    }
    Redraw(entries, true);
}

void CProgressBarCtl::Tile(HBITMAP picture, int left, int right, int sourceX)
{
    // A picture that did not load, or one without width, leaves the back
    // buffer as it was.
    SIZE size = PictureSize(picture);
    if (!bufferBitmap_ || size.cx <= 0 || size.cy <= 0 || right <= left)
        return;
    sys::MemoryDC source(CreateCompatibleDC(buffer_.Get()));
    if (!source)
        return;
    sys::SelectedObject selected(source.Get(), picture);
    TileBlt(buffer_.Get(), left, 0, right - left, height_, source.Get(), sourceX, 0, SRCCOPY);
}

void CProgressBarCtl::Redraw(const CStatusEntries& entries, bool withBackground)
{
    if (withBackground)
        Tile(static_cast<HBITMAP>(back_.Get()), 0, width_, 0);
    CProgressSpan span = ProgressSpanFor(entries, width_);
    bool any = false;
    for (const CStatusWindowSoftware* entry : entries)
        any = any || entry->Visible;
    if (any) {
        Tile(static_cast<HBITMAP>(done_.Get()), 0, span.Done, 0);
        Tile(static_cast<HBITMAP>(segmentPicture_.Get()), span.Done, span.SegmentEnd, 0);
        segment_ = RECT{span.Done, 0, span.SegmentEnd, height_};
    } else {
        segment_ = RECT{0, 0, 0, 0};
    }
    InvalidateRect(GetSafeHwnd(), nullptr, FALSE);
}

void CProgressBarCtl::OnTimer()
{
    if (!Seen()) {
        SetTicking(false);
        return;
    }
    HBITMAP picture = static_cast<HBITMAP>(segmentPicture_.Get());
    SIZE size = PictureSize(picture);
    if (size.cx <= 0)
        return;
    Tile(picture, segment_.left, segment_.right, -offset_);
    InvalidateRect(GetSafeHwnd(), &segment_, FALSE);
    if (++offset_ >= size.cx)
        offset_ = 0;
}

bool CProgressBarCtl::Seen() const
{
    HWND hwnd = GetSafeHwnd();
    if (hwnd == nullptr || !IsWindowVisible(hwnd))
        return false;
    for (HWND w = hwnd; w != nullptr; w = GetParent(w))
        if (IsIconic(w))
            return false;
    return true;
}

void CProgressBarCtl::SetTicking(bool on)
{
    HWND hwnd = GetSafeHwnd();
    if (on && !ticking_ && hwnd != nullptr)
        ticking_ = SetTimer(hwnd, kProgressTimer, period_, nullptr) != 0;
    else if (!on && ticking_) {
        KillTimer(hwnd, kProgressTimer);
        ticking_ = false;
    }
}

void CProgressBarCtl::StartTimer()
{
    // Made again: the period may have changed with the panel.
    wanted_ = true;
    SetTicking(false);
    Wake();
}

void CProgressBarCtl::StopTimer()
{
    wanted_ = false;
    SetTicking(false);
}

void CProgressBarCtl::Wake()
{
    if (wanted_ && Seen())
        SetTicking(true);
}

LRESULT CProgressBarCtl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT painted = 0;
    if (PaintControlMessage(
            GetSafeHwnd(), message, ControlBackground::Own,
            [this](HDC dc) {
                if (buffer_)
                    BitBlt(dc, 0, 0, width_, height_, buffer_.Get(), 0, 0, SRCCOPY);
            },
            painted))
        return painted;
    switch (message) {
    case WM_TIMER:
        if (wParam == kProgressTimer) {
            OnTimer();
            return 0;
        }
        break;
    case WM_SETTEXT: return TRUE;
    case WM_DESTROY: StopTimer(); break;
    }
    return CSubclassedWindow::WindowProc(message, wParam, lParam);
}
