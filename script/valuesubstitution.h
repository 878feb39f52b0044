// The controller's variable expansion, as the script reader sees it: after
// each script file has replaced its Strings references, every %name% of the
// controller's variable list is replaced too. The controller installs its
// list here; with none installed, texts are left as they are.
#pragma once

#include <string>

class IValueSubstitution {
public:
    virtual ~IValueSubstitution() {}
    virtual void SubstituteValues(std::string& text) = 0;
};

// Installs (or, with NULL, removes) the process-wide expansion.
void SetValueSubstitution(IValueSubstitution* substitution);
// Runs the installed expansion on text, if there is one.
void SubstituteValues(std::string& text);
