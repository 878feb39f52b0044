// What the panel's controls need of the window that shows them: the
// application's two locks and the two ways a click reaches the controller.
// A check-box click names its line by the panel serial and the line's
// index, never by a pointer, so a click that arrives after its panel
// closed touches nothing.
#pragma once

#include <windows.h>

#include <cstddef>

#include "ui/skinbutton.h"

class IControlHost : public IButtonHost {
public:
    // A check-box click is still being applied: further clicks only beep.
    virtual BOOL IsCheckLocked() const = 0;
    // Posts the click under the check lock; beeps and answers FALSE while
    // the lock is held.
    virtual BOOL PostCheckItem(unsigned long panelSerial, size_t line) = 0;
};
