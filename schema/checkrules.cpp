#include "schema/checkrules.h"

#include <algorithm>
#include <cctype>

#include "schema/valueforms.h"

namespace {

const CheckFieldForm A = kFormAny;
const CheckFieldForm N = kFormNumber;
const CheckFieldForm C = kFormColor;
const CheckFieldForm P = kFormPoint;
const CheckFieldForm R = kFormRect;
const CheckFieldForm Y = kFormYesNo;
const CheckFieldForm K = kFormKeyCode;
const CheckFieldForm F = kFormFontSpec;
const CheckFieldForm B = kFormButtonSpec;
const CheckFieldForm S = kFormScrollBoxAreaSpec;
const CheckFieldForm D = kFormDialogSpec;

// Position counts: the first form is for field 1. The order must follow the fields
// CButtonInfoParser reads, so the style is field 2, the position field 4, the type field 6 and the
// key field 7.
const std::vector<CheckFieldForm> kButtonFields = {A, B, A, P, A, N, K};
const std::vector<CheckFieldForm> kTextFields = {A, F, P};

// AddImage lists eight pairs of a free text and a position; a field past the end of a list is
// treated as kFormAny. TEXTAREA is the one panel key marked as appending, and its name here is a
// prefix that FindKnownKey handles apart from the others.
const std::vector<CCheckKey> kPanelKeys = {
    {"TitleString", kTextFields, false},
    {"Message", kTextFields, false},
    {"DiskSpace", kTextFields, false},
    {"ScreenImage", {A}, false},
    {"AddImage", {A, P, A, P, A, P, A, P, A, P, A, P, A, P, A, P}, false},
    {"ScreenColor", {C}, false},
    {"Button1", kButtonFields, false},
    {"Button2", kButtonFields, false},
    {"Button3", kButtonFields, false},
    {"Button4", kButtonFields, false},
    {"Button5", kButtonFields, false},
    {"MenuList", {R, A, N, N, N}, false},
    {"StatusPosition", {P, A}, false},
    {"InstallingTitlePosition", {P}, false},
    {"SavePoint", {A}, false},
    {"ScrollBoxArea", {A, S, R}, false},
    {"MovieArea", {A, P}, false},
    {"ProgressBar", {A, A, A, R, N}, false},
    {"TEXTAREA", {A, F, R, A, A}, true},
    {"options", {A}, false},
};

// Exec has no forms listed, so its fields are accepted as any text. It and the three Monitor keys
// may be repeated, each line adding to the earlier ones.
const std::vector<CCheckKey> kActionKeys = {
    {"ActionMode", {A}, false},
    {"InfSection", {A, A}, false},
    {"ResInf", {A}, false},
    {"CloseMessage", {A}, false},
    {"Exec", {}, true},
    {"MonitorClass", {N}, true},
    {"MonitorWindow", {N}, true},
    {"MonitorModule", {N}, true},
    {"ExecMenuItem", {A, A}, false},
    {"FileCopyAction", {A, A}, false},
    {"NextAction", {A}, false},
    {"Async", {Y}, false},
    {"Executed", {A}, false},
    {"MessageValue", {N}, false},
    {"Skip", {Y}, false},
    {"ControlFlag", {N}, false},
    {"RequiredSpace", {N}, false},
    {"OSFlag", {N}, false},
    {"DiagLibrary", {A, A, A}, false},
    {"SuccessValue", {A}, false},
};

const std::vector<CCheckKey> kDialogKeys = {
    {"Type", {A}, false},
    {"Message", kTextFields, false},
    {"ButtonOK", kButtonFields, false},
    {"ButtonCancel", kButtonFields, false},
    {"LASpec", {A, F}, false},
    {"AboutString", {A, A, F}, false},
    {"IconType", {N, A}, false},
    {"DialogSelected", {A}, false},
    {"Style", {D}, false},
};

const std::vector<CCheckKey> kMainKeys = {
    {"DirImage", {A}, false},         {"CurrentDirImage", {A}, false},
    {"InstallationFlag", {A}, false}, {"FirstEasyOnly", {Y}, false},
    {"DefPanelSection", {A}, false},  {"WindowCaption", {A}, false},
    {"Menubar", {A, A}, false},       {"ExecuteFirst", {A}, false},
    {"Include", {A}, false},
};

// KnownKeys returns a reference, so even the empty answer needs an object that lives as long as
// the program.
const std::vector<CCheckKey> kNoKeys;

bool IsDigitOf(char c, int base)
{
    if (c >= '0' && c <= '9')
        return true;
    // The cast matters: isxdigit is undefined for a negative char, which a byte above 127 can be.
    return base == 16 && std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Whether the number grammar reads all of text.
bool IsWholeNumber(const std::string& text)
{
    // The prefix is looked for at the very start only. "0x1F" is read in base 16 from index 2, but
    // " 0x1F" stays in base 10, stops at the x and is refused.
    int base = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? 16 : 10;
    size_t i = base == 16 ? 2 : 0;
    // Blanks and one sign are allowed here, after any 0x prefix, so "0x -1F" passes as a whole
    // number.
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digits = i;
    while (i < text.size() && IsDigitOf(text[i], base))
        ++i;
    // At least one digit is needed and nothing may follow the digits: "-" has none, and "12a"
    // stops at index 2 of 3, so both fail. A trailing blank fails too.
    return i > digits && i == text.size();
}

std::string Folded(const std::string& text)
{
    std::string folded = text;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    return folded;
}

// Edits between two names, a swap of two neighbours counting as one.
size_t EditDistance(const std::string& a, const std::string& b)
{
    // d[i][j] is the cost of turning the first i characters of a into the first j of b. Row 0 and
    // column 0 are pure insertions and deletions, and the answer ends up in the last cell.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // A swap is charged from the cell two steps back on the diagonal. For "mian" and
            // "main", at i = 3 and j = 3 this gives d[1][1] + 1 = 1, where two replacements would
            // have cost 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// A list of numbers of the given length, as colours, points and
// rectangles are written.
std::string PartsProblem(const std::string& text, size_t parts, const char* what, const char* zero)
{
    // The count is tested before the pieces. "1,2" given as a colour has two pieces where three
    // are needed, and the message says that the whole value then reads as zero.
    std::vector<std::string> pieces = SplitCommaList(text);
    if (pieces.size() != parts)
        return std::string("a ") + what + " needs " + std::to_string(parts) + " numbers, not " +
               std::to_string(pieces.size()) + "; it reads as " + zero;
    // The first bad piece ends the test, so one value yields at most one message.
    for (const std::string& piece : pieces)
        if (!IsWholeNumber(piece))
            return "'" + piece + "' in this " + what + " reads as the number " +
                   std::to_string(ParseSignedNumber(piece));
    return std::string();
}

}  // namespace

// The style section kinds share the empty table with kCheckOther, so FindKnownKey finds nothing
// for them; SpecFieldForm covers their fields.
const std::vector<CCheckKey>& KnownKeys(CheckSectionKind kind)
{
    switch (kind) {
    case kCheckPanel: return kPanelKeys;
    case kCheckAction: return kActionKeys;
    case kCheckDialog: return kDialogKeys;
    case kCheckMain: return kMainKeys;
    default: return kNoKeys;
    }
}

// The pointer leads into the constant tables: it stays valid and must not be freed.
const CCheckKey* FindKnownKey(CheckSectionKind kind, const std::string& name)
{
    for (const CCheckKey& key : KnownKeys(kind)) {
        // Any key that starts with TEXTAREA and goes on is one more text
        // area; TEXTAREA alone is none.
        if (kind == kCheckPanel && std::string(key.Name) == "TEXTAREA") {
            // The name must be longer than the eight letters of the prefix: "TEXTAREA1" matches
            // with nine.
            if (name.size() > 8 && IsKeyword(name.substr(0, 8), "TEXTAREA"))
                return &key;
            // Skipping the rest keeps a bare "TEXTAREA" from matching the plain comparison below.
            continue;
        }
        if (IsKeyword(name, key.Name))
            return &key;
    }
    return nullptr;
}

// Fields count from 1, and index 0 has no meaning here: the button and dialog cases would take it
// for a colour.
CheckFieldForm SpecFieldForm(CheckSectionKind kind, unsigned index)
{
    switch (kind) {
    // Read the chain from the left: fields 2 and 3 are numbers, 4 to 6 colours, and field 1 and
    // those from 7 on are free.
    case kCheckFontSpec: return index == 2 || index == 3 ? N : index >= 4 && index <= 6 ? C : A;
    // Field 1 names a font style, so only 2 to 4 are left as colours.
    case kCheckButtonSpec: return index == 1 ? F : index <= 4 ? C : A;
    case kCheckScrollBoxAreaSpec: return index == 1 ? F : index == 2 ? C : A;
    case kCheckDialogSpec: return index <= 2 ? C : A;
    default: return A;
    }
}

// A null result tells the caller that the form does not name a style, so it must be tested before
// use as a string.
const char* StyleSectionOf(CheckFieldForm form)
{
    switch (form) {
    case kFormFontSpec: return "FontSpec";
    case kFormButtonSpec: return "ButtonSpec";
    case kFormScrollBoxAreaSpec: return "ScrollBoxAreaSpec";
    case kFormDialogSpec: return "DialogSpec";
    default: return nullptr;
    }
}

bool IsDictionarySection(const std::string& name)
{
    for (const char* dictionary :
         {"FontSpec", "ButtonSpec", "ScrollBoxAreaSpec", "DialogSpec", "OptionSpec", "Strings"})
        if (IsKeyword(name, dictionary))
            return true;
    return false;
}

const std::vector<std::string>& FixedSectionNames()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<std::string> kNames = {"Main",
                                                    "Strings",
                                                    "FontSpec",
                                                    "ButtonSpec",
                                                    "ScrollBoxAreaSpec",
                                                    "DialogSpec",
                                                    "OptionSpec",
                                                    "os.definition",
                                                    "LanguagesMapping",
                                                    "ClickableItem",
                                                    "InstallableSoftware",
                                                    "ExistDir",
                                                    "MonitorClass",
                                                    "MonitorWindow",
                                                    "MonitorModule",
                                                    "FileCopy",
                                                    "StatusWindowSoftware",
                                                    "InstallBeforeAction",
                                                    "BeforeInstallAction",
                                                    "DiskChange",
                                                    "InstallingPanelAction",
                                                    "TimeoutAction",
                                                    "ConnectedPanelAction",
                                                    "EasyInstall",
                                                    "CustomInstall",
                                                    "DriverInstall",
                                                    "Install",
                                                    "Finish",
                                                    "Finish.Reboot",
                                                    "Finish.Immediate",
                                                    "Install.DriverInstall",
                                                    "Finish.DriverInstall"};
    return kNames;
}

const std::vector<std::string>& RunPanelNames()
{
    static const std::vector<std::string> kNames = [] {
        std::vector<std::string> names = {"Install", "Install.DriverInstall"};
        for (const char* base : {"Finish", "Finish.DriverInstall"})
            for (const char* suffix : {"", ".Reboot", ".Immediate", ".Immediate.InstMsi",
                                       ".Break.EasyInstall", ".Failed"})
                names.push_back(std::string(base) + suffix);
        return names;
    }();
    return kNames;
}

std::string ValueFormProblem(CheckFieldForm form, const std::string& text)
{
    if (text.empty())
        return std::string();
    switch (form) {
    case kFormNumber:
        if (IsWholeNumber(text))
            return std::string();
        // The message quotes what ParseSignedNumber makes of the text, so the author sees the
        // value that results and not just a complaint.
        return "'" + text + "' reads as the number " + std::to_string(ParseSignedNumber(text));
    case kFormColor: return PartsProblem(text, 3, "colour", "0,0,0 (black)");
    case kFormPoint: return PartsProblem(text, 2, "position", "0,0");
    case kFormRect: return PartsProblem(text, 4, "rectangle", "0,0,0,0");
    case kFormYesNo:
        if (IsKeyword(text, "Yes") || IsKeyword(text, "No"))
            return std::string();
        return "'" + text + "' is neither Yes nor No; it reads as No";
    case kFormKeyCode:
        if (IsKeyword(text, "RETURN") || IsKeyword(text, "ESC"))
            return std::string();
        return "'" + text + "' is neither RETURN nor ESC; the element answers no key";
    // Free text and style names pass here. Whether a named style exists is not tested;
    // StyleSectionOf gives the section to look in.
    default: return std::string();
    }
}

std::string NearestName(const std::string& name, const std::vector<std::string>& candidates)
{
    std::string folded = Folded(name);
    // This pass must cover all candidates before any distance is measured; otherwise a correct
    // name could be answered with a close neighbour.
    for (const std::string& candidate : candidates)
        if (Folded(candidate) == folded)
            return std::string();  // the name is known: nothing to hint at
    std::string best;
    size_t bestDistance = 0;
    for (const std::string& candidate : candidates) {
        std::string other = Folded(candidate);
        size_t distance = EditDistance(folded, other);
        // A slip of one character in short names, about a third of longer ones.
        size_t limit = std::max<size_t>(1, std::min(folded.size(), other.size()) / 3);
        // An empty best means that none was found yet, since bestDistance starts at 0 and could
        // not be beaten. The strict comparison keeps the earlier candidate on a tie.
        if (distance <= limit && (best.empty() || distance < bestDistance)) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}
