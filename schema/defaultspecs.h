// The process-wide system default specs, used wherever a script names no
// style (or one that no file defines). Built from the system's settings on
// first use and kept until the process ends; the default button and
// scroll-box specs use the default font spec.
#pragma once

#include "schema/specrules.h"

// The system colours as they are now.
CSpecSystemColors CurrentSpecSystemColors();

CFontSpec* DefaultFontSpec();
CButtonSpec* DefaultButtonSpec();
CScrollBoxAreaSpec* DefaultScrollBoxAreaSpec();
