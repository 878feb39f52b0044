/*
 * Turns option text into CCommandOptionInfo records, and OptionSpec entries into program argument
 * strings. A command line loses its program name in CommandLineArguments; CCommandOptionParser
 * then upper-cases and splits the rest, ApplyPiece finds the word for each piece and ApplyOption
 * stores the value. Panel text takes the same path through BuildPanelOptions, on a copy of the
 * base record, so the order in which texts are applied decides which value stays.
 * COptionSpecParser stands apart: it looks up an entry and rewrites its text in fixed steps. The
 * last functions use a finished record to list the script files to try.
 */
#include "schema/commandoption.h"

#include <cstdio>

#include "schema/valueforms.h"
#include "script/infwalkinfo.h"
#include "system/mbcs.h"
#include "system/platform.h"
#include "system/textformat.h"
#include "system/tracelog.h"

namespace {

// These values only tie a row of kOptionWords to a case in ApplyOption, so their order is free. A
// new option needs all three: without a case, the matched word is silently dropped.
enum OptionWord {
    kImmediateReboot,
    kImmediateFinish,
    kPreventReboot,
    kNoRebootDeny,
    kNoAppsCheck,
    kOptSpecEx,
    kNoAdvance,
    kNoAppsDlg,
    kResource,
    kPlatform,
    kDefLaBtn,
    kBasePath,
    kShowInfo,
    kStandard,
    kNotAdmin,
    kMachine,
    kLaAlways,
    kNoLaDlg,
    kLaCont,
    kNoSw,
    kRes,
    kOS,
    kQuitProgram,
    kStartSection,
    kScriptFile,
    kNumberList,
    kLanguage,
    kQuitSend,
    kQuitPost,
    kCallerWindow,
    kSilent,
    kExclusive,
    kSummary,
};

// Searched in this order, first match wins: longer words that begin like
// shorter ones come first (RESOURCE: before RES:, S: before S).
const struct {
    // A closing ':' is what marks a word as taking a value; ApplyPiece reads it from the text, so
    // there is no separate flag to keep in step.
    const char* word;
    OptionWord option;
} kOptionWords[] = {
    {"IMMEDIATEREBOOT", kImmediateReboot},
    {"IMMEDIATEFINISH", kImmediateFinish},
    {"PREVENTREBOOT", kPreventReboot},
    {"NOREBOOTDENY", kNoRebootDeny},
    {"NOAPPSCHECK", kNoAppsCheck},
    {"OPTSPECEX:", kOptSpecEx},
    {"NOADVANCE", kNoAdvance},
    {"NOAPPSDLG", kNoAppsDlg},
    {"RESOURCE:", kResource},
    {"PLATFORM:", kPlatform},
    {"DEFLABTN:", kDefLaBtn},
    {"BASEPATH:", kBasePath},
    {"SHOWINFO", kShowInfo},
    {"STANDARD", kStandard},
    {"NOTADMIN", kNotAdmin},
    {"MACHINE:", kMachine},
    {"LAALWAYS", kLaAlways},
    {"NOLADLG", kNoLaDlg},
    {"LACONT", kLaCont},
    {"NOSW", kNoSw},
    {"RES:", kRes},
    {"OS:", kOS},
    {"E:", kQuitProgram},
    {"S:", kStartSection},
    {"F:", kScriptFile},
    {"M:", kNumberList},
    {"N:", kLanguage},
    {"Q:", kQuitSend},
    {"R:", kQuitPost},
    {"W:", kCallerWindow},
    {"S", kSilent},
    {"X", kExclusive},
    {"SUMMARY:", kSummary},
};

const char* const kFullPathLogName = "CProcessUtil::GetFullPathName()";

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Case-insensitive: does text begin with word (the whole of text when exact)?
bool MatchesWord(const std::string& text, const char* word, bool exact)
{
    // An empty word matches any text as a prefix, but only empty text when exact; MachineValue
    // relies on the second.
    size_t i = 0;
    for (; word[i] != '\0'; ++i)
        if (i >= text.size() || AsciiUpper(text[i]) != AsciiUpper(word[i]))
            return false;
    return !exact || i == text.size();
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string TrimBlanks(const std::string& s)
{
    // Blanks inside the text stay: " A B " gives begin 1 and end 4, hence "A B". Text of blanks
    // alone gives an empty string.
    size_t begin = 0;
    while (begin < s.size() && IsBlank(s[begin]))
        ++begin;
    // The end is found by stepping, so a trail byte is never taken for a blank.
    size_t end = begin;
    for (size_t i = begin; i < s.size(); i = mbcs::Next(s, i))
        if (!(IsBlank(s[i]) && mbcs::Next(s, i) == i + 1))
            end = mbcs::Next(s, i);
    return s.substr(begin, end - begin);
}

// E: names a program to start at QUIT: it is made a full path by the
// system's program search, and left as given when the search fails.
std::string ResolveProgramPath(const std::string& file)
{
    std::string fullPath;
    unsigned long error = 0;
    if (sys::SearchFile(file, fullPath, error)) {
        TraceLV3("%s SearchPath, FullPath=%s", kFullPathLogName, fullPath.c_str());
        return fullPath;
    }
    TraceLV1("%s SearchPath Error = %ld, File=%s", kFullPathLogName, static_cast<long>(error),
             file.c_str());
    return file;
}

// value is empty for words without ':'. Flags are only ever set to TRUE here, so a panel's text
// cannot switch off a flag copied from the command line; only X in that text gets rid of it. A
// repeated value option replaces the earlier value, except M:, which appends.
void ApplyOption(OptionWord option, const std::string& value, CCommandOptionInfo& info)
{
    switch (option) {
    case kImmediateReboot: info.ImmediateReboot = TRUE; break;
    case kImmediateFinish: info.ImmediateFinish = TRUE; break;
    case kPreventReboot: info.PreventReboot = TRUE; break;
    case kNoRebootDeny: info.NoRebootDeny = TRUE; break;
    case kNoAppsCheck: info.NoAppsCheck = TRUE; break;
    case kOptSpecEx: info.OptionSpecEx = value; break;
    case kNoAdvance: info.NoAdvance = TRUE; break;
    case kNoAppsDlg: info.NoAppsDialog = TRUE; break;
    // The cast keeps the low 16 bits, so a parsed 65546 is stored as 10.
    case kResource: info.ResourceThreshold = static_cast<unsigned short>(ParseNumber(value)); break;
    case kPlatform: info.Platform = ParseNumber(value); break;
    case kDefLaBtn: info.DefaultLicenceButton = ParseNumber(value); break;
    case kBasePath: info.BasePath = value; break;
    case kShowInfo: info.ShowInfo = TRUE; break;
    case kStandard: info.Standard = TRUE; break;
    case kNotAdmin: info.NotAdmin = TRUE; break;
    case kMachine: info.Machine = CCommandOptionParser::MachineValue(value); break;
    case kLaAlways: info.LicenceAlways = TRUE; break;
    case kNoLaDlg: info.NoLicenceDialog = TRUE; break;
    case kLaCont: info.LicenceContinue = TRUE; break;
    case kNoSw: info.NoShowWindow = TRUE; break;
    case kRes: info.ResourceScript = value; break;
    case kOS: {
        CStringTokenizer parts(value, ".");
        COSVersionOption version;
        // "5.1.2600" fills 5, 1 and 2600; with "5" the other two stay 0, and parts after the third
        // are ignored. The record is assigned whole, so nothing of an earlier OS: survives.
        unsigned long* fields[] = {&version.Major, &version.Minor, &version.Build};
        for (size_t i = 0; i < parts.Count() && i < 3; ++i)
            *fields[i] = ParseNumber(parts[i]);
        info.OSVersion = version;
        break;
    }
    case kQuitProgram: info.QuitProgram = ResolveProgramPath(value); break;
    case kStartSection: info.StartSection = value; break;
    case kScriptFile: info.ScriptFile = value; break;
    case kNumberList: {
        // The list is created once and then extended: "/M:1,2 /M:3" gives 1, 2, 3, and a panel's
        // M: adds to the numbers copied from its base record.
        if (!info.NumberList)
            info.NumberList.emplace();
        CStringTokenizer numbers(value, ",");
        for (const std::string& piece : numbers.Pieces())
            info.NumberList->push_back(ParseNumber(piece));
        break;
    }
    case kLanguage: info.LanguageId = ParseNumber(value); break;
    case kQuitSend: info.QuitSendMessage = ParseNumber(value); break;
    case kQuitPost: info.QuitPostMessage = ParseNumber(value); break;
    case kCallerWindow: info.CallerWindow = ParseNumber(value); break;
    case kSilent: info.Silent = TRUE; break;
    case kExclusive: info.ExclusiveOptions = TRUE; break;
    case kSummary: info.SummaryFile = value; break;
    }
}

// Applies at most one option per piece. A word with a value needs only to begin the piece, a plain
// word must equal it: "S:MAIN" sets StartSection to "MAIN", "S" sets Silent, and "SILENT" fits no
// row and is ignored.
void ApplyPiece(const std::string& rawPiece, CCommandOptionInfo& info)
{
    std::string piece = TrimBlanks(rawPiece);
    for (const auto& entry : kOptionWords) {
        size_t length = std::char_traits<char>::length(entry.word);
        bool takesValue = entry.word[length - 1] == ':';
        if (!MatchesWord(piece, entry.word, !takesValue))
            continue;
        std::string value;
        if (takesValue) {
            // The match guarantees at least length characters, so substr cannot throw. "F:" alone
            // yields an empty value, which still makes the field present.
            value = piece.substr(length);
            StripOptionQuotes(value);
        }
        ApplyOption(entry.option, value, info);
        return;
    }
}

}  // namespace

// A target passed in is not owned and must outlive the parser.
CCommandOptionParser::CCommandOptionParser(CCommandOptionInfo* target) : target_(target) {}

BOOL CCommandOptionParser::Parse(const std::string& text)
{
    if (target_ == nullptr) {
        created_.reset(new CCommandOptionInfo());
        target_ = created_.get();
    }
    // Upper-cased first, so every value arrives upper-cased too. The blank
    // in front lets a first option written "/S" split like the others.
    std::string upper = " " + text;
    mbcs::UpperCase(upper);
    // The separator is the blank and the slash together: "/S /F:a.oif" gives "S" and "F:A.OIF",
    // whereas "/S/X" stays one piece, "S/X", and matches nothing.
    CStringTokenizer pieces(upper, " /");
    for (const std::string& piece : pieces.Pieces())
        ApplyPiece(piece, *target_);
    return TRUE;
}

std::unique_ptr<CCommandOptionInfo> CCommandOptionParser::Take()
{
    // The caller now owns the created record, so the pointer to it is dropped and a later Parse
    // starts a new one. A target supplied by the caller is kept.
    if (created_)
        target_ = nullptr;
    return std::move(created_);
}

unsigned long CCommandOptionParser::MachineValue(const std::string& keyword)
{
    // The comparison must be exact, or the empty word would match each keyword. The words all
    // differ, so at most one row sets the value.
    static const struct {
        const char* word;
        unsigned long value;
    } kMachines[] = {{"", 1}, {"PCAT", 2}, {"PC98", 3}, {"PC68K", 4}, {"PCPPC", 5}};
    unsigned long value = 0;
    for (const auto& machine : kMachines)
        if (MatchesWord(keyword, machine.word, true))
            value = machine.value;
    return value;
}

std::unique_ptr<CCommandOptionInfo> BuildPanelOptions(const CCommandOptionInfo& commandLine,
                                                      const std::string& panelText)
{
    if (commandLine.ExclusiveOptions)
        return nullptr;
    std::unique_ptr<CCommandOptionInfo> record(new CCommandOptionInfo(commandLine));
    CCommandOptionParser(record.get()).Parse(panelText);
    // X is known only after parsing, and it can only come from the panel, since a command line
    // with X has returned above. The text is then parsed again into an empty record: "/S /N:5" on
    // the command line with "/X /N:7" on the panel leaves Silent FALSE and LanguageId 7. The new
    // record has X set as well, so as the base of another panel it yields none.
    if (record->ExclusiveOptions) {
        record.reset(new CCommandOptionInfo());
        CCommandOptionParser(record.get()).Parse(panelText);
    }
    return record;
}

std::string CommandLineArguments(const char* commandLine)
{
    if (commandLine == nullptr)
        return std::string();
    const char* p = commandLine;
    // The program name as the C runtime skips it for WinMain: up to the
    // closing quote when it starts with one (a lead byte takes the byte
    // after it along), else up to the first blank or control character,
    // byte by byte, even one right after a lead byte.
    if (*p == '"') {
        ++p;
        while (*p != '\0' && *p != '"')
            p += mbcs::CharLen(p);
        // With no closing quote p already stands at the end, and the arguments are empty.
        if (*p == '"')
            ++p;
    } else {
        // The cast matters where char is signed: bytes from 0x80 up would be negative and end the
        // name too early.
        while (static_cast<unsigned char>(*p) > ' ')
            ++p;
    }
    while (*p != '\0' && static_cast<unsigned char>(*p) <= ' ')
        ++p;
    return p;
}

std::unique_ptr<CCommandOptionInfo> ParseCommandLine(const char* commandLine)
{
    // Without a target Parse creates the record before it looks at the text, so the result is not
    // null even for a null command line.
    CCommandOptionParser parser;
    parser.Parse(CommandLineArguments(commandLine));
    return parser.Take();
}

BOOL COptionsParser::Parse(CInfWalkInfo* walker, const std::string& panelSection,
                           const CCommandOptionInfo* base)
{
    if (walker == nullptr)
        return HasTarget();
    std::string text;
    {
        // The braces end the life of saved as soon as the text is read, before the record is
        // built.
        CSavedPosition saved(walker);
        keyGiven_ = !panelSection.empty() && walker->FindKey(panelSection.c_str(), "options");
        std::string field;
        if (keyGiven_ && walker->GetField(1, field) && !walker->GetOptionSpec(field, text))
            text = field;
    }
    std::unique_ptr<CCommandOptionInfo> record =
        BuildPanelOptions(base != nullptr ? *base : CCommandOptionInfo(), text);
    if (!record)
        return HasTarget();
    // An existing target is overwritten as a whole, not merged: what it held before is lost unless
    // base carried it. It stays untouched when BuildPanelOptions gives no record.
    if (Target() != nullptr)
        *Target() = *record;
    else
        AdoptTarget(record.release());
    return TRUE;
}

std::string ExtendedOptionSpecSection(const std::string& extension)
{
    return CompanionSection("OptionSpec", extension);
}

void SingleQuotesToDouble(std::string& text)
{
    // Only one-byte characters are replaced, and the length does not change, so stepping on from i
    // stays valid.
    for (size_t i = 0; i < text.size(); i = mbcs::Next(text, i))
        if (text[i] == '\'' && mbcs::Next(text, i) == i + 1)
            text[i] = '"';
}

// Appends suffix after every occurrence of marker that starts on a
// character boundary.
static void AppendAfterEach(std::string& text, const std::string& marker, const std::string& suffix)
{
    // The scan goes on behind the marker in the source text, so an added suffix is never searched
    // itself. marker must not be empty, or i would not advance.
    std::string result;
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, marker.size(), marker) == 0) {
            result.append(marker).append(suffix);
            i += marker.size();
            continue;
        }
        size_t next = mbcs::Next(text, i);
        result.append(text, i, next - i);
        i = next;
    }
    text.swap(result);
}

void InsertWindowHandle(std::string& text, unsigned long handle)
{
    // Room for the colon, the ten digits of a 32-bit number and the closing zero, 12 bytes in all.
    char suffix[16];
    sys::FormatText(suffix, sizeof suffix, ":%lu", handle);
    for (const char* marker : {"/W32", "-W32", "/W16", "-W16"})
        AppendAfterEach(text, marker, suffix);
}

BOOL COptionSpecParser::Parse(CInfWalkInfo& walker, const std::string& name)
{
    std::string& value = MakeTarget();
    value.clear();
    CSavedPosition saved(&walker);
    BOOL found = FALSE;
    if (options_ != nullptr && options_->OptionSpecEx && !options_->OptionSpecEx->empty())
        found = walker.FindKey(ExtendedOptionSpecSection(*options_->OptionSpecEx).c_str(),
                               name.c_str());
    // An empty name is looked up only in the extended section; here it counts as not found.
    if (!found && !name.empty())
        found = walker.FindKey("OptionSpec", name.c_str());
    if (!found)
        return FALSE;
    // The order of these steps shapes the result. Quotes are converted after SubstituteStrings, so
    // single quotes in the text it brings in become double, while those that SubstituteValues
    // brings in stay single. The handle comes last, so markers from either substitution receive it
    // too; without a window "/W32" becomes "/W32:0".
    walker.GetField(1, value);
    walker.SubstituteStrings(value);
    SingleQuotesToDouble(value);
    walker.SubstituteValues(value);
    InsertWindowHandle(value, mainWindow_);
    return TRUE;
}

namespace {

const char* const kDefaultResource = "SETUPRES.OIF";
const char* const kDefaultScripts[] = {"SETUP.OIF", "_SETIMG\\SETUP.OIF", "OIF\\SETUP.OIF"};

CScriptCandidate Candidate(const std::string& file, const CCommandOptionInfo& options)
{
    CScriptCandidate candidate;
    candidate.File = file;
    // A name from RES: is taken as given for each candidate, not joined to the script's folder.
    candidate.Resource = options.ResourceScript ? *options.ResourceScript : ResourceBeside(file);
    return candidate;
}

}  // namespace

std::string ResourceBeside(const std::string& file)
{
    // "OIF\SETUP.OIF" gives "OIF\SETUPRES.OIF", and "C:SETUP.OIF" gives "C:SETUPRES.OIF": the
    // separator itself is kept.
    size_t separator = mbcs::FindLastOf(file, "\\/:");
    if (separator == std::string::npos)
        return kDefaultResource;
    return file.substr(0, separator + 1) + kDefaultResource;
}

std::vector<CScriptCandidate> FirstScriptCandidates(const CCommandOptionInfo& options)
{
    std::vector<CScriptCandidate> candidates;
    // F: replaces the default list altogether, so there is no fallback to SETUP.OIF if that file
    // cannot be used.
    if (options.ScriptFile) {
        candidates.push_back(Candidate(*options.ScriptFile, options));
        return candidates;
    }
    for (const char* file : kDefaultScripts)
        candidates.push_back(Candidate(file, options));
    return candidates;
}
