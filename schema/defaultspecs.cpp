/*
 * Builds one font, one button and one scroll-box spec from the system's colours and default GUI
 * font, and hands out pointers into that single object. Whichever accessor is called first builds
 * all three, and a change made through a returned pointer is seen by later callers.
 */
#include "schema/defaultspecs.h"

#include "system/systemsettings.h"

CSpecSystemColors CurrentSpecSystemColors()
{
    return SpecSystemColorsFrom(sys::SystemColor(sys::kSysColorWindowText),
                                sys::SystemColor(sys::kSysColorBtnFace),
                                sys::SystemColor(sys::kSysColorWindow),
                                sys::SystemColor(sys::kSysColorGrayText));
}

namespace {

struct DefaultSpecs {
    CFontSpec font;
    CButtonSpec button;
    CScrollBoxAreaSpec scrollBoxArea;

    DefaultSpecs()
    {
        CSpecSystemColors colors = CurrentSpecSystemColors();
        font = MakeDefaultFontSpec(sys::DefaultGuiFont(), colors);
        // font must be complete before this, as both specs below are made with its address.
        button = MakeDefaultButtonSpec(&font, colors);
        scrollBoxArea = MakeDefaultScrollBoxAreaSpec(&font, colors);
    }
    // A copy's button and scroll-box specs would have been made with the address of the other
    // object's font.
    DefaultSpecs(const DefaultSpecs&) = delete;
    DefaultSpecs& operator=(const DefaultSpecs&) = delete;
};

DefaultSpecs& Defaults()
{
    static DefaultSpecs defaults;
    return defaults;
}

}  // namespace

CFontSpec* DefaultFontSpec() { return &Defaults().font; }
CButtonSpec* DefaultButtonSpec() { return &Defaults().button; }
CScrollBoxAreaSpec* DefaultScrollBoxAreaSpec() { return &Defaults().scrollBoxArea; }
