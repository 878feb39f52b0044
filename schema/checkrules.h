// The rules the script checker applies to what it reads, as pure functions
// of text: the keys each kind of section knows with the value form of
// each field, whether a field reads as written, and the nearest known name
// to a mistyped one. Which entries the program actually reads the checker
// learns from the parsers themselves (see scriptcheck.h); these tables only
// say what a field should look like and offer names for a hint.
#pragma once

#include <string>
#include <vector>

// What a section is to the program.
enum CheckSectionKind {
    kCheckOther,
    kCheckPanel,
    kCheckAction,
    kCheckDialog,
    kCheckMain,
    kCheckFontSpec,
    kCheckButtonSpec,
    kCheckScrollBoxAreaSpec,
    kCheckDialogSpec,
};

// The value form a field is read by.
enum CheckFieldForm {
    kFormAny,  // text, names, files: anything reads as written
    kFormNumber,
    kFormColor,
    kFormPoint,
    kFormRect,
    kFormYesNo,
    kFormKeyCode,
    // A style's name: the entry of that name in the style section.
    kFormFontSpec,
    kFormButtonSpec,
    kFormScrollBoxAreaSpec,
    kFormDialogSpec,
};

// The style section a style field names an entry of; none for other forms.
const char* StyleSectionOf(CheckFieldForm form);

struct CCheckKey {
    const char* Name;
    std::vector<CheckFieldForm> Fields;  // fields 1, 2, ... (further ones: kFormAny)
    bool Appends;  // given twice, both count (the later does not replace the earlier)
};

// The keys of a kind of section; a panel's "TEXTAREA<anything>" keys are
// one entry named "TEXTAREA". Empty for kCheckOther.
const std::vector<CCheckKey>& KnownKeys(CheckSectionKind kind);
// The key entry that name (any case) is, or none.
const CCheckKey* FindKnownKey(CheckSectionKind kind, const std::string& name);
// The form of field index (from 1) of an entry of a spec section, whose
// keys are the authors' own names.
CheckFieldForm SpecFieldForm(CheckSectionKind kind, unsigned index);

// The sections whose entries are looked up by name (styles, program
// arguments, texts): an entry nothing names is no mistake.
bool IsDictionarySection(const std::string& name);

// The section names the program reads by their fixed names.
const std::vector<std::string>& FixedSectionNames();

// The panels an installation opens by itself: the progress panels and the
// finish panel of every run status ("Finish", "Finish.Reboot", ...,
// "Finish.Failed" and their DriverInstall forms).
const std::vector<std::string>& RunPanelNames();

// Why text does not read as written in that form, with what it reads as;
// empty when it does. An empty text is never wrong (it is not given).
std::string ValueFormProblem(CheckFieldForm form, const std::string& text);

// The candidate nearest to name without regard to case, when it is near
// enough to be a likely typing slip; empty otherwise.
std::string NearestName(const std::string& name, const std::vector<std::string>& candidates);
