/*
 * Passes texts to the one registered expander; until one is set, they stay unchanged.
 */
#include "script/valuesubstitution.h"

static IValueSubstitution* g_substitution = nullptr;

void SetValueSubstitution(IValueSubstitution* substitution) { g_substitution = substitution; }

void SubstituteValues(std::string& text)
{
    if (g_substitution != nullptr)
        g_substitution->SubstituteValues(text);
}
