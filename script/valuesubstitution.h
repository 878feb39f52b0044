// A variable expansion: every %name% of a variable list replaced in a text.
// The controller's list is one; the script files reach it through their
// host (IScriptHost::SubstituteValues) after each has replaced its Strings
// references.
#pragma once

#include <string>

class IValueSubstitution {
public:
    virtual ~IValueSubstitution() {}
    virtual void SubstituteValues(std::string& text) = 0;
};
