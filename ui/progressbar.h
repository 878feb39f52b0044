// The install progress bar: a background picture, the part done and a
// moving current segment, each tiled from its picture into a back buffer.
// The current segment's pattern moves one pixel per timer tick.
#pragma once

#include <windows.h>

#include "system/handles_win32.h"
#include "ui/textcontrols.h"
#include "ui/window.h"

class CProgressBarInfo;

const UINT_PTR kProgressTimer = 1;

// The done part is [0, Done) and the current segment [Done, SegmentEnd)
// of a bar width pixels wide; both empty without shown entries.
struct CProgressSpan {
    int Done = 0;
    int SegmentEnd = 0;
};
CProgressSpan ProgressSpanFor(const CStatusEntries& entries, int width);

class CProgressBarCtl : public CSubclassedWindow {
public:
    // Loads the pictures, makes the back buffer for the window's size and
    // draws the bar with its background.
    void SetUp(const CProgressBarInfo& info, const CStatusEntries& entries);
    void Redraw(const CStatusEntries& entries, bool withBackground = false);
    // The segment moves while the timer is wanted and someone can see the
    // bar: a bar in a hidden window (silent mode) or a minimised one uses
    // no time. Wake starts it again once its window shows.
    void StartTimer();
    void StopTimer();
    void Wake();
    bool IsAnimating() const { return ticking_; }

    UINT Period() const { return period_; }
    int Offset() const { return offset_; }
    RECT Segment() const { return segment_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Tile(HBITMAP picture, int left, int right, int sourceX);
    void OnTimer();
    bool Seen() const;
    void SetTicking(bool on);

    sys::GdiObject back_;
    sys::GdiObject segmentPicture_;
    sys::GdiObject done_;
    sys::MemoryDC buffer_;
    sys::GdiObject bufferBitmap_;
    HGDIOBJ previousBitmap_ = nullptr;
    UINT period_ = 20;
    int offset_ = 0;
    int width_ = 0;
    int height_ = 0;
    RECT segment_ = {0, 0, 0, 0};
    bool wanted_ = false;
    bool ticking_ = false;
};
