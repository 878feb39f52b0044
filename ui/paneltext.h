// Texts the panel draws straight onto its picture: the title, the message,
// the disk-space text and the installing title, each fitted into the room
// the layout gives it, and the script's TEXTAREA entries.
#pragma once

#include <windows.h>

#include <string>

class CFontSpec;
class CTextAreaInfo;
class CTextInfo;

// The colour of a FontSpec's normal text; black without a spec.
COLORREF FontSpecColor(const CFontSpec* spec);

class CPanelText {
public:
    // Takes the text (or replacement) of the description, shrinks its font
    // until it fits maxWidth x maxHeight and measures it; the text is then
    // placed with MoveTo. Without a description it is hidden.
    void Fill(HDC dc, const CTextInfo* info, int maxWidth, int maxHeight,
              const std::string* replacement, bool singleLine);
    void MoveTo(int x, int y);
    void Hide() { shown_ = false; }
    void Clear();
    void Draw(HDC dc) const;

    bool IsShown() const { return shown_; }
    const RECT& Rect() const { return rect_; }
    int Width() const { return rect_.right - rect_.left; }
    int Height() const { return rect_.bottom - rect_.top; }
    const std::string& Text() const { return text_; }
    const LOGFONTA& Font() const { return font_; }
    // The height of the text's font, 20 without a FontSpec.
    static int FontHeight(HDC dc, const CTextInfo* info);

private:
    bool shown_ = false;
    bool singleLine_ = false;
    std::string text_;
    LOGFONTA font_ = {};
    COLORREF color_ = RGB(0, 0, 0);
    // Where the text is drawn, with what its glyphs reach past the
    // measured width; the text wraps at wrapWidth_.
    RECT rect_ = {0, 0, 0, 0};
    int wrapWidth_ = 0;
};

// Draws a TEXTAREA entry word-wrapped in its rectangle, its font shrunk
// to fit unless the entry forbids it.
void DrawTextArea(HDC dc, const CTextAreaInfo& area);
