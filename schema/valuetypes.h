// Small value types of script fields shared by the schema records.
#pragma once

// Red, green and blue, each held in 16 bits (scripts use 0 to 255).
struct CScriptColor {
    unsigned short Red = 0;
    unsigned short Green = 0;
    unsigned short Blue = 0;
};

inline bool operator==(const CScriptColor& a, const CScriptColor& b)
{
    return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue;
}
inline bool operator!=(const CScriptColor& a, const CScriptColor& b) { return !(a == b); }

// major.minor.build.
struct CDottedVersion {
    unsigned long Major = 0;
    unsigned long Minor = 0;
    unsigned long Build = 0;
};
