/*
 * Checks a script set without running it: the scripts are opened through the schema's own parsers,
 * a read observer notes which lines those parsers touch, and problems become findings with file,
 * line and severity. CScriptChecker::Check builds one CCheck, whose Run first loads the files into
 * Section and Entry records and then follows panels and actions from the first panel until nothing
 * new turns up. Only after that come the passes that report unread entries, malformed values,
 * undefined names and unreached panels, because they rely on the read marks and the reached sets
 * that the walk leaves behind.
 */
#include "schema/scriptcheck.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "schema/actiondialog.h"
#include "schema/actionparsers.h"
#include "schema/actions.h"
#include "schema/cdnames.h"
#include "schema/checkrules.h"
#include "schema/commandoption.h"
#include "schema/menulist.h"
#include "schema/panellayout.h"
#include "schema/panelparsers.h"
#include "schema/setupschema.h"
#include "schema/uiinfo.h"
#include "schema/valueforms.h"
#include "script/infwalkinfo.h"
#include "script/pathrules.h"
#include "script/scripthost.h"
#include "system/mbcs.h"
#include "system/platform.h"
#include "system/systemsettings.h"

namespace {

#ifdef _WIN32
// Used both to join file names to the medium folder and to write paths in findings. Names in
// scripts may use either slash, so Display maps both kinds to this one.
const char kSeparator = '\\';
#else
const char kSeparator = '/';
#endif

// The lines of one walker whose fields the parsers read (index 1 and up)
// and whose keys alone they read.
struct ReadLines {
    // Both sets hold line offsets in the walker's normalised text, the same number as
    // Entry::offset, so one set lookup tells whether an entry was read.
    std::set<size_t> values;
    std::set<size_t> keys;
};

// The observer is set on the class CInfWalk and not on one walker, so an attached tracker hears of
// reads by different walkers and has to file them by walker address. Only one tracker should be
// attached at a time, since a new one takes the slot over.
class CReadTracker : public IFieldReadObserver {
public:
    CReadTracker() { CInfWalk::SetFieldReadObserver(this); }
    ~CReadTracker() override { Detach(); }
    // The check is over: what is read later is not the check's.
    void Detach()
    {
        // Detach runs once from CCheck::Detach and again from the destructor. Without the flag the
        // second call would remove an observer that another tracker had installed in the meantime.
        if (attached_)
            CInfWalk::SetFieldReadObserver(nullptr);
        attached_ = false;
    }
    // Index 0 is the key, higher indexes are values. Reading field 3 of the line at offset 120
    // puts 120 into values; comparing only that line's key puts it into keys. The two are kept
    // apart because a key that was looked at is not yet an entry that was used.
    void FieldRead(const CInfWalk& walker, size_t line, int index) override
    {
        // Reads made while paused leave no trace at all; they are not caught up on when tracking
        // resumes.
        if (paused_)
            return;
        ReadLines& lines = read_[&walker];
        (index == 0 ? lines.keys : lines.values).insert(line);
    }
    // A walker that had no reads gets an empty record here, so the reference can be used without a
    // test. It stays valid when other walkers are added, as a std::map does not move its elements.
    const ReadLines& Of(const CInfWalk* walker) { return read_[walker]; }
    // The checker's own reading does not count.
    void Pause(bool paused) { paused_ = paused; }

private:
    std::map<const CInfWalk*, ReadLines> read_;
    // A plain flag and not a count, which is why pauses must not be nested.
    bool paused_ = false;
    bool attached_ = true;
};

// Pauses the tracker for the rest of a scope, on early returns too. Keep these scopes apart: the
// end of an inner one would resume tracking while the outer one still expects it to be off.
class CPausedTracking {
public:
    explicit CPausedTracking(CReadTracker& tracker) : tracker_(tracker) { tracker_.Pause(true); }
    ~CPausedTracking() { tracker_.Pause(false); }

private:
    CReadTracker& tracker_;
};

// The controller's part as far as reading scripts goes: the medium is the
// setup base, the first script's DirImage the root image folder, the
// built-in variables are defined, menu items yield actions as the action
// parsers build them.
class CCheckerHost : public IScriptHost {
public:
    CCheckerHost(const std::string& medium, IScriptSchema* schema)
        : medium_(medium), schema_(schema)
    {
    }
    // The same default options that OpenPanel passes to the panel parser through Options(), so
    // both ways of asking get one answer.
    const CCommandOptionInfo* EffectiveOptions() override { return &options_; }
    unsigned long LanguageOption() override { return 0; }
    BOOL GetBasePath(std::string& basePath) override
    {
        basePath = medium_;
        return TRUE;
    }
    BOOL GetRootDirImage(std::string& folder) override
    {
        // Run sets the root before it opens the script, so this can be asked while the root exists
        // but has no DirImage yet. An empty folder name is answered as no folder, and the caller's
        // string is left alone.
        if (root_ == nullptr || root_->Main().DirImage.empty())
            return FALSE;
        folder = root_->Main().DirImage;
        return TRUE;
    }
    // Both variables get the value "0" in whatever letter case they are written: "v%app_ver%"
    // becomes "v0". The loop ends because the replacement is shorter than the name, so each pass
    // shrinks the text.
    void SubstituteValues(std::string& text) override
    {
        for (const char* name : {"%APP_VER%", "%DIAG_RESULT%"}) {
            size_t at;
            while ((at = FindNoCase(text, name)) != std::string::npos)
                text.replace(at, std::string(name).size(), "0");
        }
    }
    BOOL MenuItemYieldsAction(CInfWalkInfo& walker, const std::string& panelSection,
                              const std::string& itemKey, int panelType) override
    {
        return MenuItemHasAction(walker, panelSection, itemKey, panelType);
    }
    IScriptSchema* Schema() override { return schema_; }
    void SetRoot(CInfWalkInfo* root) { root_ = root; }
    const CCommandOptionInfo& Options() const { return options_; }

private:
    // Folds only a to z, byte for byte, so a position found in the upper-cased copy is also the
    // position in the original text. The name must be passed in upper case, since it is not folded
    // itself.
    static size_t FindNoCase(const std::string& text, const char* name)
    {
        std::string upper = text;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
        return upper.find(name);
    }

    std::string medium_;
    IScriptSchema* schema_;
    // Not owned: the CCheck's main_ owns the script. Null until Run sets it.
    CInfWalkInfo* root_ = nullptr;
    CCommandOptionInfo options_;
};

struct Entry {
    // Start of the line in the walker's normalised text. It ties the entry to the read marks of
    // CReadTracker, which are filed under the same offset.
    size_t offset;
    // Line number in the file as the author wrote it, for findings; it differs from the position
    // in the normalised text.
    unsigned line;
    std::string key;                  // field 0; empty for a list entry
    std::vector<std::string> fields;  // fields 1 to the count ([0] is field 1)
    std::string text;                 // the normalised line
};

struct Section {
    std::string name;
    unsigned line;
    std::vector<Entry> entries;
    // Stays kCheckOther while the files are loaded. Run decides the kind once all files are in
    // memory and before it follows the first panel.
    CheckSectionKind kind = kCheckOther;
    bool duplicateName = false;  // a section of that name came before
};

// One loaded script. The walker is borrowed: it is main_ itself or a script that main_ hands out,
// so a ScriptFile must not be used after main_ is gone.
struct ScriptFile {
    CInfWalkInfo* walker;
    std::string display;
    std::vector<Section> sections;
};

// Makes the form under which the sets and maps of the check hold names, so that two spellings of
// one panel land on one element.
std::string Upper(const std::string& text)
{
    std::string upper = text;
    mbcs::UpperCase(upper);
    return upper;
}

bool SameName(const std::string& a, const std::string& b)
{
    return sys::CompareNoCase(a.c_str(), b.c_str()) == 0;
}

// The fields of one normalised line, read as the walker reads them.
void ReadFields(const std::string& line, Entry& entry)
{
    // A throwaway walker over a one-entry script does the splitting, so quotes and commas are
    // treated as in a real read. If the line cannot be found again, the entry keeps an empty key
    // and no fields. Callers must pause the tracker: these reads would otherwise be filed under
    // the address of a temporary object.
    CInfWalk scratch;
    if (!scratch.OpenFromMemory("[x]\n" + line + "\n", FALSE) || !scratch.FindKey("x", ""))
        return;
    scratch.GetField(0, entry.key);
    unsigned count = scratch.GetFieldCount();
    // Field numbers start at 1 and the vector at 0, so field n of the script is fields[n - 1] in
    // the rest of this code.
    for (unsigned i = 1; i <= count; ++i) {
        std::string field;
        scratch.GetField(static_cast<int>(i), field);
        entry.fields.push_back(field);
    }
}

// One check of one script set. The result vectors belong to the caller and are filled through
// references, so they must outlive the object. The working sets are not cleared anywhere, so an
// object serves for one Run.
class CCheck {
public:
    CCheck(const std::string& medium, const std::string& shownAs,
           std::vector<CCheckFinding>& findings, std::vector<CCheckedPanel>& panels,
           std::vector<CCheckedDialog>& dialogs,
           std::vector<std::shared_ptr<const CStatusWindowSoftware>>& status)
        : medium_(medium),
          shownAs_(shownAs),
          findings_(findings),
          panels_(panels),
          dialogs_(dialogs),
          status_(status),
          host_(medium, &schema_)
    {
    }
    // False only when no main script is found or when it has no readable [Main] entries. Any other
    // problem is a finding and the result is still true.
    bool Run(const std::string& script, const std::string& resource);
    // After Run: the check keeps the panels' specs but reads no more.
    void Detach() { tracker_.Detach(); }

private:
    void Add(const ScriptFile& file, unsigned line, CheckSeverity severity, const std::string& text)
    {
        std::string section;
        if (line != 0)
            for (const Section& s : file.sections)
                if (s.line <= line)
                    section = s.name;
        findings_.push_back(CCheckFinding{file.display, line, severity, text, section});
    }
    std::string Display(const std::string& name) const;
    void LoadFile(CInfWalkInfo* walker, const std::string& name);
    Section* FindSection(ScriptFile& file, const std::string& name);
    // Asks the main script only. A section with a header but no entries counts as absent here.
    bool HasEntries(const std::string& name) { return FindSection(files_[0], name) != nullptr; }
    const Entry* LastEntry(const Section& section, const char* key) const;
    unsigned LineOfKey(const std::string& section, const char* key);
    unsigned ReferenceLine(const std::string& text, std::string* written = nullptr);

    void OpenPanel(const std::string& name, bool reached);
    void CheckPanelFiles(const std::string& name, const CDialogInfo& info);
    void CheckMenuItems(const std::string& panel, int panelType);
    void CheckSoftwareFields(const Entry& entry, int panelType);
    void CheckInstallRun(const std::string& panel, int panelType, const Section& items);
    void CheckLayout(const std::string& name, const CDialogInfo& info);
    void CheckDiskSpace(const std::string& name, const CDialogInfo& info);
    void CheckMenuLineValues(const std::string& panel, int panelType, const Entry& item);
    void CheckForm(const Entry& entry, size_t index, CheckFieldForm form, const std::string& text);
    void CheckPrograms(const Entry& entry, int mode);
    void FollowActions();
    void CheckAction(unsigned long number, bool reached);
    void CheckFile(unsigned line, const std::string& path, const std::string& written,
                   const char* what);
    void Queue(ActionID action, bool reached);

    void CheckEntriesRead();
    void CheckDuplicates(ScriptFile& file, Section& section, std::set<size_t>& covered);
    void CheckValues();
    void CheckStyle(const ScriptFile& file, const Entry& entry, const char* styles,
                    const std::string& name);
    void CheckReferences();
    void CheckFonts();
    void CheckPanelsReached();

    std::string medium_;
    std::string shownAs_;
    std::vector<CCheckFinding>& findings_;
    std::vector<CCheckedPanel>& panels_;
    std::vector<CCheckedDialog>& dialogs_;
    std::vector<std::shared_ptr<const CStatusWindowSoftware>>& status_;
    bool statusTaken_ = false;  // the status entries are the first install panel's
    // Declared before main_, as are schema_ and host_, so that main_ is destroyed first and does
    // not outlive the objects it was opened with.
    CReadTracker tracker_;
    CSetupSchema schema_;
    CCheckerHost host_;
    std::unique_ptr<CInfWalkInfo> main_;
    // The main script is files_[0], because Run loads it first. Much of the code relies on that
    // index, and findings about panels and actions are reported against it.
    std::vector<ScriptFile> files_;
    std::set<std::string> panelsOpened_;   // upper-cased
    std::set<std::string> panelsReached_;  // upper-cased
    // Numbers FollowActions has already handed to CheckAction; this keeps an action that several
    // places lead to from being reported repeatedly.
    std::set<unsigned long> actionsDone_;
    // Numbers that a reached panel or action leads to. An action registered but absent here is
    // still checked, only without marking what it leads to as reached.
    std::set<unsigned long> actionsReached_;
    // Lines of the main script whose program names an environment variable
    // (reported there, not again as an undefined name).
    std::set<unsigned> environmentLines_;
    // Set when a reached action of an install kind is found, and not taken back. FollowActions
    // then also opens the panels that the runner shows by itself.
    bool installs_ = false;
    // Reached panels waiting to be opened, taken from the back. Panels found on an unreached way
    // do not go in here but are opened at once.
    std::vector<std::string> queue_;
};

// With shownAs "cd", the name "A\B.INF" is shown as "cd/A/B.INF" where the separator is a slash. A
// separator already at the end of shownAs is not doubled, and an empty shownAs leaves the name
// alone.
std::string CCheck::Display(const std::string& name) const
{
    std::string display = shownAs_;
    if (!display.empty() && display.back() != '/' && display.back() != '\\')
        display += kSeparator;
    for (char c : name)
        display += c == '\\' || c == '/' ? kSeparator : c;
    return display;
}

// Turns one script into sections and entries and appends it to files_. The walker supplies the
// normalised text; the file's own bytes are read as well because only they can tell the source
// line numbers.
void CCheck::LoadFile(CInfWalkInfo* walker, const std::string& name)
{
    CPausedTracking paused(tracker_);
    ScriptFile file{walker, Display(name), {}};
    std::string bytes;
    sys::ReadWholeFile(walker->ResolvedPath().c_str(), bytes);
    // Has to come before the loop below, which asks SourceLineOf for each header and entry.
    walker->MapSourceLines(bytes);
    const std::string text = walker->NormalisedText();
    std::set<std::string> seen;
    Section* current = nullptr;
    // Lines in the normalised text end with a zero byte, and the byte 0x1A at the start of a line
    // ends the text. A last piece without its zero byte is dropped.
    for (size_t at = 0; at < text.size() && text[at] != '\x1A';) {
        size_t end = text.find('\0', at);
        if (end == std::string::npos)
            break;
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line[0] == '[') {
            size_t close = line.find(']');
            Section section;
            // In "[Main]" the bracket closes at 5, so 4 characters from position 1 are taken.
            // Without a closing bracket the whole rest of the line is the name.
            section.name =
                line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            section.line = walker->SourceLineOf(at);
            // The insertion fails when the name was seen before in this file, in whatever letter
            // case, so only the first section of a name is unmarked.
            section.duplicateName = !seen.insert(Upper(section.name)).second;
            file.sections.push_back(section);
            // Points into the vector, which may move its elements at the next push_back. That is
            // harmless because the pointer is set again right after each one.
            current = &file.sections.back();
        } else if (line.empty()) {
            // An empty line closes the section: text after it belongs to no section, and is left
            // out, until the next header.
            current = nullptr;
        } else if (current != nullptr) {
            Entry entry{at, walker->SourceLineOf(at), std::string(), {}, line};
            ReadFields(line, entry);
            current->entries.push_back(entry);
        }
        at = end + 1;
    }
    files_.push_back(file);
}

Section* CCheck::FindSection(ScriptFile& file, const std::string& name)
{
    // The first section of that name decides. When it has no entries the answer is null, even if a
    // later section of the same name has some. The pointer leads into the file's own records, so
    // callers may keep it as long as those stay in place.
    for (Section& section : file.sections)
        if (!section.duplicateName && SameName(section.name, name))
            return section.entries.empty() ? nullptr : &section;
    return nullptr;
}

// Takes the last match because the panel parsers let a later entry replace an earlier one; the
// finding then names the line whose value is in effect. Null when the key is not there.
const Entry* CCheck::LastEntry(const Section& section, const char* key) const
{
    const Entry* found = nullptr;
    for (const Entry& entry : section.entries)
        if (IsKeyword(entry.key, key))
            found = &entry;
    return found;
}

// Falls back from the entry to the section header, and to 0 when the main script has no such
// section with entries, so callers can pass the result to Add without a test.
unsigned CCheck::LineOfKey(const std::string& sectionName, const char* key)
{
    Section* section = FindSection(files_[0], sectionName);
    if (section == nullptr)
        return 0;
    const Entry* entry = LastEntry(*section, key);
    return entry != nullptr ? entry->line : section->line;
}

// The first line of the main script that names text in one of its fields
// (an action's section, a file), for reporting what it refers to.
unsigned CCheck::ReferenceLine(const std::string& text, std::string* written)
{
    // Only the part of a field before its first comma is compared, so a field "Foo,1" refers to
    // "Foo". The comparison ignores letter case, and written receives the spelling of the script,
    // which is what CheckAction needs after the action map gave it an upper-cased name.
    for (const Section& section : files_[0].sections)
        for (const Entry& entry : section.entries)
            for (const std::string& field : entry.fields) {
                std::vector<std::string> parts = SplitCommaList(field);
                if (!parts.empty() && SameName(parts[0], text)) {
                    if (written != nullptr)
                        *written = parts[0];
                    return entry.line;
                }
            }
    if (written != nullptr)
        *written = text;
    return 0;
}

// A path from a drive letter or a server share: outside the medium.
bool IsSystemPath(const std::string& path)
{
    // Two equal slashes start a server path. A single leading slash, as in "\SETUP.EXE", does not,
    // and such a path still belongs to the medium.
    if (path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && path[1] == path[0])
        return true;
    // "C:\X.EXE" counts, and so does "c:X.EXE"; a digit before the colon does not.
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// The Windows environment variables a script may mean; the checker may run
// on another system, so its own environment is not asked.
const char* const kWindowsVariables[] = {"SystemRoot",
                                         "windir",
                                         "SystemDrive",
                                         "ProgramFiles",
                                         "CommonProgramFiles",
                                         "TEMP",
                                         "TMP",
                                         "USERPROFILE",
                                         "ALLUSERSPROFILE",
                                         "APPDATA",
                                         "HOMEDRIVE",
                                         "HOMEPATH",
                                         "ComSpec",
                                         "COMPUTERNAME",
                                         "USERNAME",
                                         "PATH",
                                         "windir",
                                         "ProgramData",
                                         "LOCALAPPDATA",
                                         "PUBLIC",
                                         "OS",
                                         "PROCESSOR_ARCHITECTURE",
                                         "winbootdir"};

bool IsWindowsVariable(const std::string& name)
{
    for (const char* known : kWindowsVariables)
        if (sys::CompareNoCase(known, name.c_str()) == 0)
            return true;
    return false;
}

// The first %name% of text that names a Windows environment variable, as
// "%name%"; empty when there is none.
std::string EnvironmentReference(const std::string& text)
{
    for (size_t open = text.find('%'); open != std::string::npos;) {
        size_t close = text.find('%', open + 1);
        if (close == std::string::npos)
            break;
        std::string name = text.substr(open + 1, close - open - 1);
        if (IsWindowsVariable(name))
            return "%" + name + "%";
        // The closing sign is tried as the opening one of the next pair. In "100% of %TEMP%" the
        // first pair encloses " of ", which is no variable; going on from its second sign finds
        // "%TEMP%".
        open = close;
    }
    return std::string();
}

// A path as this system writes it, relative to the medium when it lies on
// it (the medium's folder is the checking machine's, not the one the
// program will run from).
std::string Shown(const std::string& path, const std::string& medium)
{
    std::string shown = path;
    // The character after the medium must be a separator, or "/cd" would also be cut off "/cd2/X".
    // With medium "/cd", the path "/cd/PICS\A.BMP" is shown as "PICS/A.BMP" where the separator is
    // a slash.
    if (!medium.empty() && shown.size() > medium.size() + 1 &&
        sys::CompareNoCase(shown.substr(0, medium.size()).c_str(), medium.c_str()) == 0 &&
        (shown[medium.size()] == '\\' || shown[medium.size()] == '/'))
        shown.erase(0, medium.size() + 1);
    if (kSeparator == '/')
        std::replace(shown.begin(), shown.end(), '\\', '/');
    return shown;
}

// path is the completed name that is looked up; written is the field as it stands in the script
// and appears in the message. The finding goes to the main script, so line must be a line of that
// file.
void CCheck::CheckFile(unsigned line, const std::string& path, const std::string& written,
                       const char* what)
{
    // Nothing was written in the script, so there is no name to report. Callers count on this and
    // pass an empty string for a field that is not there.
    if (written.empty())
        return;
    // A name was written but its completed path is empty or over the limit. It is reported here
    // and not looked up, so one file does not give two findings.
    if (path.empty() || path.size() > kMaxPathLength) {
        Add(files_[0], line, kCheckError,
            std::string(what) + " '" + written + "': the path is longer than " +
                std::to_string(kMaxPathLength) + " characters");
        return;
    }
    if (!sys::PathExists(path.c_str()))
        Add(files_[0], line, kCheckError,
            std::string(what) + " '" + written + "' is not on the medium (" + Shown(path, medium_) +
                ")");
}

// Puts nothing into queue_: it marks an action number as reached, and FollowActions comes to it by
// walking the numbers. 1001 to 2000 is the same range that walk covers. For an unreached origin
// nothing needs to be noted, since the walk checks unmarked numbers as well.
void CCheck::Queue(ActionID action, bool reached)
{
    unsigned long number = ActionNumber(action);
    if (number > 1000 && number <= 2000 && reached)
        actionsReached_.insert(number);
}

// Reads one panel as the program would, checks its content and notes the actions it leads to.
// reached tells whether a path from the first panel led here.
void CCheck::OpenPanel(const std::string& name, bool reached)
{
    std::string upper = Upper(name);
    // Has to stand before the test below: a panel first opened from an unreached place must still
    // become reached when a real path to it turns up later.
    if (reached)
        panelsReached_.insert(upper);
    // Each panel is read once. This also ends the walk when panels jump to each other in a circle.
    if (!panelsOpened_.insert(upper).second)
        return;
    CInfWalkInfo& walker = *main_;
    // Without a target the parser makes the description itself and takes the panel type from the
    // section name. Parse fails for a section without entries, and then there is nothing to check.
    CDialogInfoSectionParser parser(nullptr, &host_.Options());
    if (!parser.Parse(&walker, name))
        return;
    std::unique_ptr<CDialogInfo> info(parser.Release());
    // The options themselves are not used. Parsing them leaves the read marks, without which the
    // panel's options entry, which the panel parser skips, would be reported as not read.
    COptionsParser options;
    options.Parse(&walker, name, nullptr);
    delete options.Release();

    for (const std::unique_ptr<CButtonInfo>& button : info->Buttons)
        if (button)
            Queue(button->Action, reached);
    // A menu line can lead on in several ways: by its own action, by checking or unchecking its
    // box, and by those of its cells that are clickable text or buttons.
    for (const std::unique_ptr<CMenuListLine>& line : info->MenuList.Lines) {
        Queue(line->LineAction, reached);
        if (line->CheckboxGroup) {
            Queue(line->CheckboxGroup->CheckAction, reached);
            Queue(line->CheckboxGroup->UncheckAction, reached);
        }
        for (const std::unique_ptr<CUIInfo>& cell : line->Cells) {
            if (auto* text = dynamic_cast<CClickableTextInfo*>(cell.get()))
                Queue(text->Action, reached);
            if (auto* button = dynamic_cast<CButtonInfo*>(cell.get()))
                Queue(button->Action, reached);
        }
    }
    CheckPanelFiles(name, *info);
    CheckMenuItems(name, info->PanelType);
    CheckLayout(name, *info);
    CheckDiskSpace(name, *info);
    // The description is given away only now, since the checks above still use it through info.
    panels_.push_back(CCheckedPanel{name, std::shared_ptr<const CDialogInfo>(info.release())});

    // A diagnostic panel's check items.
    std::string diagnosis = CompanionSection(name, "Diag");
    // The diagnostic section is opened as a panel of its own and then read again as a list of
    // check items, whose two actions count as reached if this panel is. The recursion ends at the
    // first name that has no such section.
    if (HasEntries(diagnosis)) {
        OpenPanel(diagnosis, reached);
        CCheckItemListParser items;
        if (items.Parse(walker, diagnosis))
            for (const CCheckItem& item : *items.Target()) {
                Queue(item.DiagAction, reached);
                Queue(item.FailAction, reached);
            }
    }
}

void CCheck::CheckPanelFiles(const std::string& name, const CDialogInfo& info)
{
    Section* section = FindSection(files_[0], name);
    if (section == nullptr)
        return;
    // The index is that of the vector: 0 for field 1. A missing key or field gives an empty
    // string, at which CheckFile says nothing.
    auto written = [&](const char* key, size_t index) {
        const Entry* entry = LastEntry(*section, key);
        return entry != nullptr && entry->fields.size() > index ? entry->fields[index]
                                                                : std::string();
    };
    if (info.ScreenImage)
        CheckFile(LineOfKey(name, "ScreenImage"), *info.ScreenImage, written("ScreenImage", 0),
                  "picture");
    // AddImage fields come in pairs of picture and position, so picture i stands at index 2 * i:
    // the second picture (i = 1) is fields[2], which is field 3 of the script.
    if (info.AddImages)
        for (size_t i = 0; i < info.AddImages->Images.size(); ++i)
            CheckFile(LineOfKey(name, "AddImage"), info.AddImages->Images[i].File,
                      written("AddImage", 2 * i), "picture");
    static const char* const kButtons[] = {"Button1", "Button2", "Button3", "Button4", "Button5"};
    // A button's picture is field 5 of its line, hence index 4; the menu list's background below
    // is field 2, hence index 1.
    for (size_t i = 0; i < info.Buttons.size(); ++i)
        if (info.Buttons[i] && info.Buttons[i]->ImageFile)
            CheckFile(LineOfKey(name, kButtons[i]), *info.Buttons[i]->ImageFile,
                      written(kButtons[i], 4), "picture");
    if (info.MenuList.BackgroundImage)
        CheckFile(LineOfKey(name, "MenuList"), *info.MenuList.BackgroundImage,
                  written("MenuList", 1), "picture");
    if (info.ProgressBar) {
        const std::string* images[] = {&info.ProgressBar->BackImage,
                                       &info.ProgressBar->SegmentImage,
                                       &info.ProgressBar->DoneImage};
        for (size_t i = 0; i < 3; ++i)
            if (!images[i]->empty())
                CheckFile(LineOfKey(name, "ProgressBar"), *images[i], written("ProgressBar", i),
                          "picture");
    }
    if (info.MovieArea && !info.MovieArea->File.empty())
        CheckFile(LineOfKey(name, "MovieArea"), info.MovieArea->File, written("MovieArea", 0),
                  "animation");
}

// Program fields of an entry as the program-list reader takes them.
void CCheck::CheckPrograms(const Entry& entry, int mode)
{
    // The position counts from 1 as in the script. On the three install panel types programs stand
    // in every third field (1, 4, 7), with two fields belonging to each; otherwise in every second
    // one (1, 3, 5), with their arguments between.
    for (size_t i = 0; i < entry.fields.size(); ++i) {
        unsigned position = static_cast<unsigned>(i + 1);
        bool program =
            mode == kPanelEasyInstall || mode == kPanelDriverInstall || mode == kPanelCustomInstall
                ? position % 3 == 1
                : position % 2 == 1;
        if (!program)
            continue;
        std::string field = entry.fields[i];
        StripQuotes(field);
        if (field.empty())
            continue;
        // Kept for the messages, since substitution and completion below change field in place.
        std::string written = field;
        bool system;
        {
            // What is looked up here serves the check alone. Outside this scope it could mark
            // lines as read that the program's parsers did not touch.
            CPausedTracking paused(tracker_);
            main_->SubstituteStrings(field);
            // A path from a drive or a server names the system's own
            // program (C:\WINDOWS\SYSTEM32\MSIEXEC.EXE), not the medium's.
            system = IsSystemPath(field);
            // Comes after the system test, because completing the path changes the form that test
            // looks at.
            main_->ResolvePath(field, 0);
        }
        // Looked for after substitution: a name that [Strings] defines has been replaced by then,
        // so what is still found is one that stays as written.
        std::string variable = EnvironmentReference(field);
        if (!variable.empty()) {
            Add(files_[0], entry.line, kCheckError,
                "program '" + written + "': program fields expand no environment variables (" +
                    variable + " stays as written), so the program looks for it on the medium " +
                    "and leaves the line out; write the path from its drive " +
                    "(C:\\WINDOWS\\SYSTEM32\\...) or define " + variable + " in [Strings]");
            // CheckReferences skips the variables of this line, which would otherwise be reported
            // a second time as undefined names.
            environmentLines_.insert(entry.line);
            continue;
        }
        if (system) {
#ifdef _WIN32
            // Only a warning, unlike a program missing from the medium: the machine that runs the
            // check need not be the one the script is meant for.
            if (!sys::PathExists(field.c_str()))
                Add(files_[0], entry.line, kCheckWarning,
                    "program '" + written + "' is not on this system; where it is missing the " +
                        "program leaves the line out");
#endif
            // Elsewhere the system's programs cannot be looked at.
            continue;
        }
        if (field.empty() || field.size() > kMaxPathLength)
            Add(files_[0], entry.line, kCheckError,
                "program '" + written + "': the path is longer than " +
                    std::to_string(kMaxPathLength) + " characters");
        else if (!sys::PathExists(field.c_str()))
            Add(files_[0], entry.line, kCheckError,
                "program '" + written + "' is not on the medium (" + Shown(field, medium_) + ")");
    }
}

// index is the field number from 1 and serves only the message. An empty answer from
// ValueFormProblem means the value has the wanted form.
void CCheck::CheckForm(const Entry& entry, size_t index, CheckFieldForm form,
                       const std::string& text)
{
    std::string value = text;
    StripQuotes(value);
    std::string problem = ValueFormProblem(form, value);
    if (!problem.empty())
        Add(files_[0], entry.line, kCheckWarning,
            "'" + entry.key + "' field " + std::to_string(index) + ": " + problem);
}

// The numbers of a menu line and of the cells its chain links, as the line
// reader takes them.
void CCheck::CheckMenuLineValues(const std::string& panel, int panelType, const Entry& item)
{
    // Takes field numbers from 1; index 0 must not be passed, as index - 1 would wrap around. A
    // field that is not there reads as empty.
    auto field = [&item](size_t index) {
        return item.fields.size() >= index ? item.fields[index - 1] : std::string();
    };
    // For fields that hold a list: quotes are taken off the whole first, so that the commas inside
    // become separators, and then off each piece.
    auto pieces = [&](size_t index) {
        std::string text = field(index);
        StripQuotes(text);
        for (std::string piece : SplitCommaList(text)) {
            StripQuotes(piece);
            CheckForm(item, index, kFormNumber, piece);
        }
    };
    pieces(1);
    // The three install types share one line layout, with numbers in fields 3 and 4 and a list in
    // field 5. An ordinary panel has a number only in the first part of field 3.
    bool install = panelType == kPanelEasyInstall || panelType == kPanelCustomInstall ||
                   panelType == kPanelDriverInstall;
    if (install) {
        CheckForm(item, 3, kFormNumber, field(3));
        CheckForm(item, 4, kFormNumber, field(4));
        pieces(5);
    } else if (panelType == kPanelOrdinary) {
        std::string numbered = field(3);
        StripQuotes(numbered);
        std::vector<std::string> parts = SplitCommaList(numbered);
        if (!parts.empty())
            CheckForm(item, 3, kFormNumber, parts[0]);
    } else {
        // For other panel types only field 1 is checked, and the cell chain below is not followed.
        return;
    }
    // Field 2 of the line names the first cell section, and field 6 of each cell names the next. A
    // chain that comes back to a section, or that grows to kMaxCellSections, is cut off, so the
    // loop ends for a circular script too.
    std::vector<std::string> visited;
    for (std::string link = field(2); !link.empty() && visited.size() < kMaxCellSections;) {
        std::string name = CompanionSection(panel, link);
        bool seen = false;
        for (const std::string& other : visited)
            seen = seen || SameName(other, name);
        if (seen)
            break;
        visited.push_back(name);
        Section* cells = FindSection(files_[0], name);
        const Entry* cell = nullptr;
        // Inside a cell section the cell of this line is the first entry with the same key as the
        // menu item; later ones are not looked at.
        if (cells != nullptr)
            for (const Entry& candidate : cells->entries)
                if (SameName(candidate.key, item.key)) {
                    cell = &candidate;
                    break;
                }
        // The chain ends where a section or the item's entry in it is missing.
        if (cell == nullptr)
            break;
        CheckForm(*cell, 1, kFormNumber,
                  cell->fields.size() >= 1 ? cell->fields[0] : std::string());
        CheckForm(*cell, 4, kFormNumber,
                  cell->fields.size() >= 4 ? cell->fields[3] : std::string());
        CheckForm(*cell, 8, kFormKeyCode,
                  cell->fields.size() >= 8 ? cell->fields[7] : std::string());
        // A button cell's picture, completed as the cell reader completes it.
        long kind = cell->fields.empty() ? -1 : ParseSignedNumber(cell->fields[0]);
        // Only the two button kinds, 2 and 3, have a picture, in field 7. An empty cell was given
        // the kind -1 above and is passed over.
        if ((kind == 2 || kind == 3) && cell->fields.size() >= 7 && !cell->fields[6].empty()) {
            // A copy, because ParseImageFile completes the name in place while the message needs
            // the one that was written.
            std::string image = cell->fields[6];
            {
                CPausedTracking paused(tracker_);
                ParseImageFile(*main_, image);
            }
            CheckFile(cell->line, image, cell->fields[6], "picture");
        }
        link = cell->fields.size() >= 6 ? cell->fields[5] : std::string();
    }
}

// Goes through the panel's menu items and runs, for each, the parsers that the program would run
// when the line is shown or chosen. Much of this is done for the read marks; the findings come
// from the checks in between.
void CCheck::CheckMenuItems(const std::string& panel, int panelType)
{
    Section* items = FindSection(files_[0], CompanionSection(panel, "MenuItem"));
    if (items == nullptr)
        return;
    // Decided by the panel's name and not by panelType, and it picks the section in which the
    // items' programs are looked up.
    bool software = IsKeyword(panel, "EasyInstall") || IsKeyword(panel, "CustomInstall") ||
                    IsKeyword(panel, "DriverInstall");
    const std::string category = software ? "InstallableSoftware" : "ClickableItem";
    for (const Entry& item : items->entries) {
        // An entry without a key cannot be matched to a program or a cell, so it is passed over.
        if (item.key.empty())
            continue;
        CheckMenuLineValues(panel, panelType, item);
        // The program entry, where the action parsers look for it.
        for (const std::string& name : {CompanionSection(panel, category), category}) {
            Section* section = FindSection(files_[0], name);
            const Entry* entry =
                section != nullptr ? LastEntry(*section, item.key.c_str()) : nullptr;
            // Of several entries with this key the first one counts, so this loop replaces the
            // last match found above. It is the opposite of the rule for panel keys.
            if (section != nullptr) {
                for (const Entry& candidate : section->entries)
                    if (IsKeyword(candidate.key, item.key.c_str())) {
                        entry = &candidate;
                        break;
                    }
            }
            // The panel's own section is asked first, the common one only when the first has no
            // entry for the item. The break below keeps the common entry from being checked when
            // the panel has its own.
            if (entry == nullptr)
                continue;
            CheckPrograms(*entry, panelType);
            if (software)
                CheckSoftwareFields(*entry, panelType);
            break;
        }
        if (software) {
            // The results of these two parsers are dropped. They run so that the item's status
            // entry and its place in the install order count as read.
            CStatusWindowSoftwareParser status;
            status.Parse(main_.get(), item.key);
            CInstallResult order;
            order.PanelSection = panel;
            order.ItemKey = item.key;
            CSoftwareOrderParser(&order).Parse(main_.get());
        }
        // The item's action and its events, as the runner would build them.
        CMenuItemActionSectionKeyParser parser(panelType);
        if (parser.Parse(*main_, panel, item.key)) {
            // Release hands over the action, which lives only to the end of this block. For a
            // software entry its five event actions are taken out of it before that.
            std::unique_ptr<CAction> action(parser.Release());
            if (auto* entry = dynamic_cast<CActionSoftware*>(action.get())) {
                bool reached = panelsReached_.count(Upper(panel)) != 0;
                for (ActionID event :
                     {entry->InstallBeforeAction, entry->DiskChange, entry->InstallingPanelAction,
                      entry->TimeoutAction, entry->ConnectedPanelAction})
                    Queue(event, reached);
            }
        }
        // Run only for its read marks, like the status and order parsers above.
        CFileCopyParser copies;
        copies.Parse(*main_, item.key);
        // The cells, also of a line left out (its program missing), as they
        // are read when the line is offered.
        if (item.fields.size() >= 2 && !item.fields[1].empty() &&
            (panelType == kPanelOrdinary || panelType == kPanelEasyInstall ||
             panelType == kPanelCustomInstall || panelType == kPanelDriverInstall)) {
            // A temporary line for the cell parser to fill; it goes away with its cells once their
            // actions are noted.
            CMenuListLine line(panelType);
            CMenuListCellListParser cells(&line);
            cells.Parse(main_.get(), panel, item.key, CompanionSection(panel, item.fields[1]));
            bool reached = panelsReached_.count(Upper(panel)) != 0;
            for (const std::unique_ptr<CUIInfo>& cell : line.Cells) {
                if (auto* text = dynamic_cast<CClickableTextInfo*>(cell.get()))
                    Queue(text->Action, reached);
                if (auto* button = dynamic_cast<CButtonInfo*>(cell.get()))
                    Queue(button->Action, reached);
            }
        }
    }
    if (software)
        CheckInstallRun(panel, panelType, *items);
}

// The word used in findings. Types other than the three install kinds are all called ordinary
// here.
const char* PanelKindName(int panelType)
{
    switch (panelType) {
    case kPanelEasyInstall: return "EasyInstall";
    case kPanelCustomInstall: return "CustomInstall";
    case kPanelDriverInstall: return "DriverInstall";
    default: return "ordinary";
    }
}

// The fields of a software entry that its panel's program-list reader
// skips: 3, 6, ... on EasyInstall and DriverInstall panels (program,
// arguments, unused), 2, 5, ... on CustomInstall panels (program, unused,
// arguments). Something there is an entry written in the other order: its
// programs then start without their arguments (their silent switches).
void CCheck::CheckSoftwareFields(const Entry& entry, int panelType)
{
    bool custom = panelType == kPanelCustomInstall;
    if (!custom && panelType != kPanelEasyInstall && panelType != kPanelDriverInstall)
        return;
    for (size_t i = 0; i < entry.fields.size(); ++i) {
        unsigned position = static_cast<unsigned>(i + 1);
        // On a CustomInstall panel the remainder is 2 for fields 2, 5, 8; on the other two it is 0
        // for fields 3, 6, 9.
        if (position % 3 != (custom ? 2u : 0u))
            continue;
        std::string ignored = entry.fields[i];
        StripQuotes(ignored);
        if (ignored.empty())
            continue;
        // On a CustomInstall panel the arguments follow the unused field, elsewhere they precede
        // it. There the first unused field is number 3, with i = 2, so i - 1 does not fall below
        // 0.
        size_t argument = custom ? i + 1 : i - 1;  // the field the reader takes instead
        // If the argument field is empty while the unused one is filled, the entry follows the
        // other panel's order. On an EasyInstall panel "SETUP.EXE,,/s" has "/s" in field 3 and
        // nothing in field 2, so the message adds that the program starts without arguments.
        std::string taken = argument < entry.fields.size() ? entry.fields[argument] : std::string();
        StripQuotes(taken);
        std::string other = custom ? "EasyInstall" : "CustomInstall";
        Add(files_[0], entry.line, kCheckWarning,
            "'" + entry.key + "' field " + std::to_string(position) + " ('" + ignored +
                "') is not read on a" + (custom ? " " : "n ") + PanelKindName(panelType) +
                " panel, whose entries are program, " +
                (custom ? "(unused), arguments" : "arguments, (unused)") +
                (taken.empty() ? "; the entry is written in " + other +
                                     " order and its program starts without arguments"
                               : std::string()));
    }
}

// The install order and groups of an install panel's entries, against the
// runner's stop rule: an entry with install flag 0x20 whose program
// returns 3010, or one with 0x200 whose program returns -1, stops the run
// once its install group is done; entries of other groups after it are
// then not installed, and after the restart the same stop comes again.
void CCheck::CheckInstallRun(const std::string& panel, int panelType, const Section& items)
{
    if (panelType != kPanelEasyInstall && panelType != kPanelCustomInstall &&
        panelType != kPanelDriverInstall)
        return;
    bool driver = panelType == kPanelDriverInstall;
    // The progress section depends on the kind of install panel, as does the finish section chosen
    // further down.
    std::string progress = driver ? "Install.DriverInstall" : "Install";
    if (!HasEntries(progress)) {
        Section* own = FindSection(files_[0], panel);
        Add(files_[0], own != nullptr ? own->line : 0, kCheckWarning,
            "install panel [" + panel + "] has no [" + progress +
                "] progress section: its install button installs nothing and opens the finish "
                "panel at once");
    }
    // The software order: the position in the first of the program sections.
    Section* order = FindSection(files_[0], CompanionSection(panel, "InstallableSoftware"));
    if (order == nullptr)
        order = FindSection(files_[0], "InstallableSoftware");
    // One menu item as the runner meets it. order is its position from 1 in the order section, or
    // 0 if it is not listed; flags and mask are the two parts of field 4.
    struct Line {
        const Entry* item;
        size_t order;
        unsigned long flags;
        unsigned long mask;
    };
    std::vector<Line> lines;
    for (const Entry& item : items.entries) {
        if (item.key.empty())
            continue;
        // Stops at the first entry with the item's key. An item that is not listed keeps 0 and is
        // therefore sorted before all listed ones.
        size_t position = 0;
        if (order != nullptr)
            for (size_t i = 0; i < order->entries.size() && position == 0; ++i) {
                std::string key = order->entries[i].key;
                StripQuotes(key);
                if (SameName(key, item.key))
                    position = i + 1;
            }
        std::string word = item.fields.size() >= 4 ? item.fields[3] : std::string();
        StripQuotes(word);
        // The low 28 bits are the install flags and the top 4 bits the group mask: 0x20000020
        // gives flag 0x20 and mask 2. A missing field is parsed as empty text.
        unsigned long n = ParseNumber(word);
        lines.push_back(Line{&item, position, n & 0x0FFFFFFFUL, (n >> 28) & 0xFUL});
    }
    // Stable, so items with the same position, such as several that are not listed, keep their
    // order in the menu.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return a.order < b.order; });
    // Done after the sort, so the status entries come out in install order. The flag is set even
    // if no item has a status entry, so a later install panel does not add its own.
    if (!statusTaken_) {
        statusTaken_ = true;
        CPausedTracking paused(tracker_);
        for (const Line& line : lines) {
            CStatusWindowSoftwareParser parser;
            if (parser.Parse(main_.get(), line.item->key) && parser.Target() != nullptr)
                status_.emplace_back(parser.Release());
        }
    }
    std::string finish = driver ? "Finish.DriverInstall" : "Finish";
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        // When an entry has both flags, the messages below speak of 0x20 and exit code 3010 only.
        bool msi = (line.flags & 0x20) != 0;
        bool easy = (line.flags & 0x200) != 0;
        if (!msi && !easy)
            continue;
        if (msi && !HasEntries(finish + ".Immediate.InstMsi"))
            Add(files_[0], line.item->line, kCheckWarning,
                "'" + line.item->key + "' has install flag 0x20, but there is no [" + finish +
                    ".Immediate.InstMsi] panel: after its exit code 3010 [" + finish +
                    "] opens and says nothing of the restart");
        // Finds the first later item that is not in the same group. Groups are bit masks: 2 and 6
        // share a bit and belong together, 2 and 4 do not. An item with mask 0 shares a bit with
        // none, so whatever comes next is already another group.
        std::string later;
        for (size_t j = i + 1; j < lines.size() && later.empty(); ++j)
            if (line.mask == 0 || (lines[j].mask & line.mask) == 0)
                later = lines[j].item->key;
        // Nothing of another group follows, so a stop after this entry leaves nothing uninstalled.
        if (later.empty())
            continue;
        Add(files_[0], line.item->line, kCheckWarning,
            "'" + line.item->key + "' has install flag " + (msi ? "0x20" : "0x200") +
                ": its exit code " + (msi ? "3010" : "-1") +
                " stops the run once its install group is done, before '" + later +
                "' of another group, which is then not installed (and after a restart the "
                "same stop comes again); install it last, or give the entries one install "
                "group (the top 4 bits of field 4)");
    }
}

namespace {

// An element with a place of its own in the script. A point is stored as a rectangle whose
// opposite edges are equal, so points and areas can share one list.
struct Placed {
    std::string what;
    unsigned line;
    CScriptRect rect;  // edges
    bool area;         // a rectangle the script gives; else a point
};

// The edges themselves do not count as inside, so a text that starts exactly on the border of a
// box is not reported.
bool Inside(const CScriptRect& r, int x, int y)
{
    return x > r.Left && x < r.Right && y > r.Top && y < r.Bottom;
}

// Rectangles that only touch do not overlap: one ending at x = 100 and one starting there give 100
// < 100, which is false.
bool Overlap(const CScriptRect& a, const CScriptRect& b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

}  // namespace

// Elements the script places: a point or a rectangle off the 640 x 480
// panel, and elements whose places overlap for certain (two rectangles,
// a text's or button's point inside a rectangle, two buttons on one point).
// A button's point is its left edge and its bottom; a text's its top-left
// corner; text sizes depend on the fonts and are not guessed.
void CCheck::CheckLayout(const std::string& name, const CDialogInfo& info)
{
    Section* section = FindSection(files_[0], name);
    if (section == nullptr)
        return;
    std::vector<Placed> placed;
    // Checks one placed point and records it for the overlap test. Elements without a position are
    // left out, since the layout then chooses their place.
    auto point = [&](const char* key, const std::optional<CScriptPoint>& p, bool button) {
        if (!p)
            return;
        const Entry* entry = LastEntry(*section, key);
        if (entry == nullptr)
            return;
        // x runs from 0 to 639 for both kinds. A text's y is its top, so 0 to 479; a button's y is
        // its bottom edge, so 1 to 480. At y = 480 a button fits and a text does not.
        bool outside =
            p->X < 0 || p->X >= kPanelWidth ||
            (button ? p->Y <= 0 || p->Y > kPanelHeight : p->Y < 0 || p->Y >= kPanelHeight);
        if (outside)
            Add(files_[0], entry->line, kCheckWarning,
                "'" + entry->key + "' at " + std::to_string(p->X) + "," + std::to_string(p->Y) +
                    " is outside the 640 x 480 panel" +
                    (button ? " (a button's point is its left edge and its bottom)" : ""));
        // Recorded even when it lies outside, so its overlaps are reported as well.
        placed.push_back(
            Placed{entry->key, entry->line, CScriptRect{p->X, p->Y, p->X, p->Y}, false});
    };
    auto rect = [&](const Entry* entry, const CScriptRect& r) {
        if (entry == nullptr)
            return;
        // Right and Bottom are edges and may equal 640 and 480; a rectangle from 0,0 to 640,480
        // fills the panel and is accepted.
        if (r.Left < 0 || r.Top < 0 || r.Right > kPanelWidth || r.Bottom > kPanelHeight)
            Add(files_[0], entry->line, kCheckWarning,
                "'" + entry->key + "' reaches outside the 640 x 480 panel (" +
                    std::to_string(r.Left) + "," + std::to_string(r.Top) + " to " +
                    std::to_string(r.Right) + "," + std::to_string(r.Bottom) + ")");
        placed.push_back(Placed{entry->key, entry->line, r, true});
    };
    if (info.Title)
        point("TitleString", info.Title->Position, false);
    if (info.Message)
        point("Message", info.Message->Position, false);
    if (info.DiskSpace)
        point("DiskSpace", info.DiskSpace->Position, false);
    static const char* const kButtons[] = {"Button1", "Button2", "Button3", "Button4", "Button5"};
    for (size_t i = 0; i < info.Buttons.size(); ++i)
        if (info.Buttons[i])
            point(kButtons[i], info.Buttons[i]->Position, true);
    if (info.MenuList.Frame)
        rect(LastEntry(*section, "MenuList"), *info.MenuList.Frame);
    if (info.ProgressBar)
        rect(LastEntry(*section, "ProgressBar"), info.ProgressBar->Rect);
    if (info.ScrollBoxArea)
        rect(LastEntry(*section, "ScrollBoxArea"), info.ScrollBoxArea->Rect);
    // The parser appends one text area per TEXTAREA key, so the n-th such entry of the section
    // belongs to the n-th parsed area. The size test leaves out a key that is just "TEXTAREA", and
    // the bound guards against fewer areas than keys.
    size_t area = 0;
    for (const Entry& entry : section->entries)
        if (entry.key.size() > 8 && IsKeyword(entry.key.substr(0, 8), "TEXTAREA") &&
            area < info.TextAreas.size())
            rect(&entry, info.TextAreas[area++]->Rect);
    // placed is in the order in which the elements were collected above, not in line order. The
    // loops therefore visit both orders of a pair, and the test inside lets through the one in
    // which a stands later.
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = 0; j < placed.size(); ++j) {
            const Placed& a = placed[i];
            const Placed& b = placed[j];
            if (i == j || a.line < b.line || (a.line == b.line && i < j))
                continue;  // reported once, at the later line
            bool overlaps = false;
            // Two areas are compared as rectangles, and a point with an area by whether it lies
            // inside. Two points count only if they are equal and both keys begin with "Button",
            // because a text's extent is not known here.
            if (a.area && b.area)
                overlaps = Overlap(a.rect, b.rect);
            else if (a.area != b.area) {
                const Placed& r = a.area ? a : b;
                const Placed& p = a.area ? b : a;
                overlaps = Inside(r.rect, p.rect.Left, p.rect.Top);
            } else
                overlaps = a.rect.Left == b.rect.Left && a.rect.Top == b.rect.Top &&
                           IsKeyword(a.what.substr(0, 6), "Button") &&
                           IsKeyword(b.what.substr(0, 6), "Button");
            if (overlaps)
                Add(files_[0], a.line, kCheckWarning,
                    "'" + a.what + "' overlaps '" + b.what + "' of line " + std::to_string(b.line));
        }
}

// A disk-space text shows the figure where it has %1; without one the
// figure is not shown.
void CCheck::CheckDiskSpace(const std::string& name, const CDialogInfo& info)
{
    if (!info.DiskSpace || info.DiskSpace->Text.empty())
        return;
    // A text that names an undefined %name% is reported as such.
    if (info.DiskSpace->Text.find('%') != std::string::npos)
        return;
    Add(files_[0], LineOfKey(name, "DiskSpace"), kCheckWarning,
        "the DiskSpace text '" + info.DiskSpace->Text +
            "' has no %1, where the program puts the figure: no figure is shown");
}

// Builds the action with this number as the program would and checks what came out. reached is
// passed on to whatever the action leads to in turn.
void CCheck::CheckAction(unsigned long number, bool reached)
{
    std::string upperSection, itemKey, script;
    // Without an entry in the action map there is nothing to name, so nothing is reported.
    if (!main_->ActionMap().GetKey(number, upperSection, itemKey, script))
        return;
    // The map holds names upper-cased; findings name them as written.
    std::string section;
    unsigned line = ReferenceLine(upperSection, &section);
    // The spelling of the section header is preferred to that of the reference when the section
    // exists.
    if (Section* own = FindSection(files_[0], section))
        section = own->name;
    if (!script.empty()) {
        std::string path = script;
        CPausedTracking paused(tracker_);
        // The path is a copy and is not used afterwards; only whether it can be resolved matters
        // here.
        if (!main_->ResolvePath(path, 0))
            Add(files_[0], line, kCheckError,
                "script '" + script + "' of action '" + section + "' is not on the medium");
    }
    // The full identifier has the script's file ID in the bits from 16 up and the action number
    // below: file ID 1 and number 1001 (0x3E9) give 0x103E9. The object returned belongs to this
    // function.
    std::unique_ptr<CActionObject> object(
        main_->FindAction((static_cast<ActionID>(main_->FileID()) << 16) | number));
    // No object could be built. The branches sort out why: only a dialog section exists, neither
    // section exists, or the action section has a missing or unknown ActionMode. The finding moves
    // to the Type or ActionMode line where there is one.
    if (!object) {
        std::string text;
        Section* own = FindSection(files_[0], section);
        Section* dialog = FindSection(files_[0], CompanionSection(section, "Dialog"));
        if (own == nullptr && dialog != nullptr) {
            text = "the dialog section [" + dialog->name + "] has no Type ASK, INFO, LA or ABOUT";
            const Entry* type = LastEntry(*dialog, "Type");
            line = type != nullptr ? type->line : dialog->line;
        } else if (own == nullptr) {
            std::vector<std::string> names;
            for (const Section& s : files_[0].sections)
                names.push_back(s.name);
            // The nearest existing section name becomes the suggestion; when none is near enough
            // the hint is empty and left off.
            std::string hint = NearestName(section, names);
            text = "action '" + section + "': no section [" + section + "] or [" + section +
                   ".Dialog]" + (hint.empty() ? std::string() : "; did you mean " + hint + "?");
        } else {
            const Entry* mode = LastEntry(*own, "ActionMode");
            if (mode == nullptr)
                text = "action section [" + section + "] has no ActionMode";
            else
                text = "ActionMode '" + (mode->fields.empty() ? std::string() : mode->fields[0]) +
                       "' of [" + section + "] is no action kind";
            if (mode != nullptr)
                line = mode->line;
        }
        Add(files_[0], line, kCheckError, text);
        return;
    }
    if (auto* dialog = dynamic_cast<CActionDialog*>(object.get())) {
        // Ownership moves into dialogs_, which keeps the object alive. The raw pointer dialog
        // therefore stays good for the checks below, while object is empty from here on.
        dialogs_.push_back(CCheckedDialog{
            section,
            std::shared_ptr<const CActionDialog>(static_cast<CActionDialog*>(object.release()))});
        std::string name = CompanionSection(section, "Dialog");
        Section* own = FindSection(files_[0], name);
        const std::pair<const char*, const CButtonInfo*> buttons[] = {
            {"ButtonOK", dialog->ButtonOK.get()}, {"ButtonCancel", dialog->ButtonCancel.get()}};
        for (const auto& button : buttons) {
            if (button.second == nullptr)
                continue;
            Queue(button.second->Action, reached);
            const Entry* entry = own != nullptr ? LastEntry(*own, button.first) : nullptr;
            // The button's picture is field 5 of its line. A name the entry does not give cannot
            // be quoted, so it is not checked.
            if (button.second->ImageFile && entry != nullptr && entry->fields.size() >= 5)
                CheckFile(entry->line, *button.second->ImageFile, entry->fields[4], "picture");
        }
        const Entry* laSpec = own != nullptr ? LastEntry(*own, "LASpec") : nullptr;
        if (dialog->LASpec && laSpec != nullptr && !laSpec->fields.empty())
            CheckFile(laSpec->line, dialog->LASpec->File, laSpec->fields[0], "licence text");
        const Entry* icon = own != nullptr ? LastEntry(*own, "IconType") : nullptr;
        if (!dialog->IconType.IconFile.empty() && icon != nullptr && icon->fields.size() > 1)
            CheckFile(icon->line, dialog->IconType.IconFile, icon->fields[1], "picture");
        return;
    }
    auto* action = dynamic_cast<CAction*>(object.get());
    if (action == nullptr)
        return;
    Section* own = FindSection(files_[0], section);
    // Following actions inherit reached from this one, so an unreached chain stays unreached
    // unless something else leads into it.
    Queue(action->NextAction, reached);
    Queue(action->FileCopyAction.First, reached);
    Queue(action->FileCopyAction.Second, reached);
    // Mode 0 is none of the install panel types, so CheckPrograms expects the programs of an Exec
    // entry in fields 1, 3, 5.
    if (own != nullptr)
        for (const Entry& entry : own->entries)
            if (IsKeyword(entry.key, "Exec"))
                CheckPrograms(entry, 0);
    // When the entry cannot be found, the message names the library as the action holds it and the
    // line that refers to the action.
    if (action->DiagLibrary && !action->DiagLibrary->Library.empty()) {
        const Entry* entry = own != nullptr ? LastEntry(*own, "DiagLibrary") : nullptr;
        CheckFile(entry != nullptr ? entry->line : line, action->DiagLibrary->Library,
                  entry != nullptr && !entry->fields.empty() ? entry->fields[0]
                                                             : action->DiagLibrary->Library,
                  "library");
    }
    // Once true it stays true; an install action that nothing reaches does not set it.
    if (action->Kind == kActionAllInstall || action->Kind == kActionInstall)
        installs_ = installs_ || reached;
    if (action->Kind == kActionJump) {
        unsigned jumpLine = own != nullptr && LastEntry(*own, "InfSection") != nullptr
                                ? LastEntry(*own, "InfSection")->line
                                : line;
        const std::string& target = action->InfSection.Section;
        // A jump into another script is checked only as far as the script and the panel in it:
        // that script is opened for a look, and its panels are not followed.
        if (!action->InfSection.File.empty()) {
            std::string path = action->InfSection.File;
            bool exists;
            {
                CPausedTracking paused(tracker_);
                exists = main_->ResolvePath(path, 0) != FALSE;
            }
            if (!exists) {
                Add(files_[0], jumpLine, kCheckError,
                    "script '" + action->InfSection.File + "' of the jump is not on the medium");
            } else if (!target.empty()) {
                CInfWalk other;
                // An empty key finds whatever entry comes first, so this asks whether the section
                // has entries. A script that is there but cannot be opened gives no finding here.
                if (other.Open(path.c_str(), FALSE) && !other.FindKey(target.c_str(), ""))
                    Add(files_[0], jumpLine, kCheckError,
                        "the jump goes to panel [" + target + "], which " +
                            action->InfSection.File + " does not have");
            }
        } else if (target.empty()) {
            Add(files_[0], jumpLine, kCheckError, "the jump of [" + section + "] names no panel");
        } else if (!HasEntries(target)) {
            // Suggestions are limited to sections that could be panels; actions, dialogs and
            // styles would mislead.
            std::vector<std::string> names;
            for (const Section& s : files_[0].sections)
                if (s.kind == kCheckPanel || s.kind == kCheckOther)
                    names.push_back(s.name);
            std::string hint = NearestName(target, names);
            Add(files_[0], jumpLine, kCheckError,
                "the jump goes to panel [" + target + "], which does not exist" +
                    (hint.empty() ? std::string() : "; did you mean " + hint + "?"));
        } else if (reached) {
            // A reached panel is left to FollowActions, which opens it as reached. One that only
            // an unreached action leads to is opened here and stays marked as unreached.
            queue_.push_back(target);
        } else {
            OpenPanel(target, false);
        }
    }
}

void CCheck::FollowActions()
{
    // Building an action may register more (NextAction, dialog buttons):
    // go on until no number is left.
    for (bool more = true; more;) {
        more = false;
        // Waiting panels go first, because opening them marks actions as reached before the
        // numbers below are looked at.
        while (!queue_.empty()) {
            std::string panel = queue_.back();
            queue_.pop_back();
            OpenPanel(panel, true);
            more = true;
        }
        // Numbers are given out in sequence from 1001, so the first one missing from the map ends
        // the sweep. The map may grow during the sweep, and new numbers are then met in the same
        // pass.
        for (unsigned long number = 1001; number <= 2000; ++number) {
            std::string s, i, t;
            if (!main_->ActionMap().GetKey(number, s, i, t))
                break;
            bool reached = actionsReached_.count(number) != 0;
            if (actionsDone_.count(number) != 0)
                continue;
            // Unreached ones wait until the reached ones are all known.
            if (!reached && !queue_.empty())
                continue;
            // An unreached action that was put off above is not lost: the queue can only have
            // filled through a check in this same sweep, which has set more, so another round
            // follows.
            actionsDone_.insert(number);
            CheckAction(number, reached);
            more = true;
        }
        // Only when nothing else is left. Opening a panel from the queue enters it in
        // panelsReached_, so each is added here once and the outer loop comes to an end.
        if (!more && installs_) {
            // The runner opens the progress and finish panels itself.
            for (const std::string& panel : RunPanelNames())
                if (HasEntries(panel) && panelsReached_.count(Upper(panel)) == 0) {
                    queue_.push_back(panel);
                    more = true;
                }
        }
    }
}

// Reports keys given more than once in a section. Offsets go into covered for the entries already
// reported as unread repeats, so that CheckEntriesRead does not list them again.
void CCheck::CheckDuplicates(ScriptFile& file, Section& section, std::set<size_t>& covered)
{
    const ReadLines& read = tracker_.Of(file.walker);
    std::map<std::string, std::vector<const Entry*>> byKey;
    for (const Entry& entry : section.entries)
        if (!entry.key.empty())
            byKey[Upper(entry.key)].push_back(&entry);
    for (auto& pair : byKey) {
        std::vector<const Entry*>& same = pair.second;
        if (same.size() < 2)
            continue;
        // Keys that append are meant to be repeated.
        const CCheckKey* known = FindKnownKey(section.kind, same[0]->key);
        if (known != nullptr && known->Appends)
            continue;
        // The read marks show which rule the reader followed. If each of the entries was read, it
        // went through them in order and the last one counts; if some were not, it looked the key
        // up and stopped at the first.
        bool allRead = true;
        for (const Entry* entry : same)
            allRead = allRead && read.values.count(entry->offset) != 0;
        // [Main]'s reader reads the value of every entry, but the file set
        // looks Include up by key: the first one counts.
        if (section.kind == kCheckMain && IsKeyword(same[0]->key, "Include"))
            allRead = false;
        if (allRead) {
            // Read in turn: the last one wins.
            for (size_t i = 0; i + 1 < same.size(); ++i)
                Add(file, same[i]->line, kCheckWarning,
                    "'" + same[i]->key + "' is given again in line " +
                        std::to_string(same.back()->line) + ", which replaces this one");
        } else {
            for (size_t i = 1; i < same.size(); ++i) {
                Add(file, same[i]->line, kCheckWarning,
                    "'" + same[i]->key + "' is given twice; only line " +
                        std::to_string(same[0]->line) + " is read");
                covered.insert(same[i]->offset);
            }
        }
    }
}

// Compares the loaded entries with the read marks, so it must run after the last panel and action
// has been read; whatever was still to be read would be reported as unused.
void CCheck::CheckEntriesRead()
{
    for (ScriptFile& file : files_) {
        const ReadLines& read = tracker_.Of(file.walker);
        for (Section& section : file.sections) {
            if (section.entries.empty())
                continue;
            std::set<size_t> covered;
            // Comes before the sections below are skipped, so repeated keys in [Strings] and the
            // like are still reported, and it fills covered for the entry loop at the end.
            CheckDuplicates(file, section, covered);
            // Styles, arguments and texts are looked up by name (a name that
            // is not defined is reported where it is used), and the
            // first-match tables stop at the entry that matches this system.
            if (IsDictionarySection(section.name) || SameName(section.name, "os.definition") ||
                SameName(section.name, "LanguagesMapping"))
                continue;
            // In the sections read entry by entry a key read alone is a key
            // compared with the known ones and not taken; elsewhere (install
            // order lists) the key is all that is read.
            bool keysCount = section.kind == kCheckOther;
            // Whether an entry counts as read, with the special cases of this kind of section
            // applied.
            auto isRead = [&](const Entry& entry) {
                // [Main]'s reader reads the value of every entry before it
                // looks at the key: there only the keys it knows count.
                if (section.kind == kCheckMain && FindKnownKey(kCheckMain, entry.key) == nullptr)
                    return false;
                return read.values.count(entry.offset) != 0 ||
                       (keysCount && read.keys.count(entry.offset) != 0);
            };
            bool any = false;
            for (const Entry& entry : section.entries)
                any = any || isRead(entry);
            // Reported once for the whole section; listing its entries one by one would say the
            // same again.
            if (section.duplicateName) {
                Add(file, section.line, kCheckWarning,
                    "section [" + section.name +
                        "] is given again; panels and actions read only the first");
                continue;
            }
            if (!any) {
                // A section nothing read may have a mistyped name, so the suggestion is drawn from
                // the names the program looks for, the other sections of the file and the panels
                // that were opened.
                std::vector<std::string> names = FixedSectionNames();
                names.insert(names.end(), RunPanelNames().begin(), RunPanelNames().end());
                for (const Section& other : file.sections)
                    if (&other != &section)
                        names.push_back(other.name);
                for (const std::string& panel : panelsOpened_)
                    names.push_back(panel);
                std::string hint = NearestName(section.name, names);
                Add(file, section.line, kCheckWarning,
                    "section [" + section.name + "] is not read by anything" +
                        (hint.empty() ? std::string() : "; did you mean " + hint + "?"));
                continue;
            }
            // For an entry the suggestion comes from the keys known for this kind of section and
            // from the keys that were read in this one.
            std::vector<std::string> candidates;
            for (const CCheckKey& key : KnownKeys(section.kind))
                candidates.push_back(key.Name);
            for (const Entry& entry : section.entries)
                if (isRead(entry))
                    candidates.push_back(entry.key);
            for (const Entry& entry : section.entries) {
                if (isRead(entry) || covered.count(entry.offset) != 0)
                    continue;
                std::string hint = NearestName(entry.key, candidates);
                std::string what = section.kind >= kCheckFontSpec
                                       ? "'" + entry.key + "' is used by nothing"
                                       : "'" + entry.key + "' is not read by anything";
                Add(file, entry.line, kCheckWarning,
                    what + " in [" + section.name + "]" +
                        (hint.empty() ? std::string() : "; did you mean " + hint + "?"));
            }
        }
    }
}

void CCheck::CheckValues()
{
    for (ScriptFile& file : files_)
        for (Section& section : file.sections)
            for (const Entry& entry : section.entries) {
                const CCheckKey* key = FindKnownKey(section.kind, entry.key);
                // The comparison relies on the order of the enumeration: the style kinds must
                // stand at kCheckFontSpec or after it, and other kinds before. In style sections
                // the keys are free names, so an unknown key does not end the check.
                bool spec = section.kind >= kCheckFontSpec;
                if (key == nullptr && !spec)
                    continue;
                for (size_t i = 0; i < entry.fields.size(); ++i) {
                    // In a style section the form follows from the field's position alone,
                    // elsewhere from the known key's table. Fields beyond that table may hold
                    // anything.
                    CheckFieldForm form =
                        spec ? SpecFieldForm(section.kind, static_cast<unsigned>(i + 1))
                        : i < key->Fields.size() ? key->Fields[i]
                                                 : kFormAny;
                    std::string value = entry.fields[i];
                    StripQuotes(value);
                    // A form that stands for a style name has no syntax to check; what matters is
                    // whether the style is defined.
                    if (const char* styles = StyleSectionOf(form)) {
                        CheckStyle(file, entry, styles, value);
                        continue;
                    }
                    std::string problem = ValueFormProblem(form, value);
                    if (!problem.empty())
                        Add(file, entry.line, kCheckWarning,
                            "'" + entry.key + "' field " + std::to_string(i + 1) + ": " + problem);
                }
            }
}

// styles is the section that should define the name. An empty name is no reference and is passed
// over.
void CCheck::CheckStyle(const ScriptFile& file, const Entry& entry, const char* styles,
                        const std::string& name)
{
    if (name.empty())
        return;
    std::vector<std::string> defined;
    // A style may be defined in the main, the resource or the included script, so all loaded files
    // are searched; the first match ends the check. The names met on the way serve as candidates
    // for the suggestion.
    for (ScriptFile& other : files_)
        for (Section& section : other.sections)
            if (SameName(section.name, styles))
                for (const Entry& style : section.entries) {
                    if (SameName(style.key, name))
                        return;
                    defined.push_back(style.key);
                }
    std::string hint = NearestName(name, defined);
    bool fallsBack = std::string(styles) != "DialogSpec";
    Add(file, entry.line, kCheckWarning,
        std::string(styles) + " '" + name + "' is defined by no [" + styles + "] entry" +
            (fallsBack ? "; the system's default style is used"
                       : "; the dialog keeps its plain colours") +
            (hint.empty() ? std::string() : "; did you mean " + hint + "?"));
}

void CCheck::CheckReferences()
{
    // Collected only for suggestions. Whether a name is defined is decided below by the
    // substitution itself.
    std::vector<std::string> defined;
    for (ScriptFile& file : files_)
        for (Section& section : file.sections)
            if (SameName(section.name, "Strings"))
                for (const Entry& entry : section.entries)
                    defined.push_back(entry.key);
    CPausedTracking paused(tracker_);
    for (ScriptFile& file : files_)
        for (Section& section : file.sections) {
            // The Strings sections themselves are not searched for references.
            if (SameName(section.name, "Strings"))
                continue;
            for (const Entry& entry : section.entries) {
                const std::string& text = entry.text;
                for (size_t i = 0; i < text.size();) {
                    // Moves by whole characters, so that only a '%' standing as a single-byte
                    // character can begin a reference. The search for the closing one follows the
                    // same rule.
                    size_t next = mbcs::Next(text, i);
                    if (next - i != 1 || text[i] != '%') {
                        i = next;
                        continue;
                    }
                    // A doubled sign is stepped over as a pair, so its second half does not open a
                    // name.
                    if (i + 1 < text.size() && text[i + 1] == '%') {
                        i += 2;
                        continue;
                    }
                    size_t j = i + 1;
                    while (j < text.size() && !(text[j] == '%' && mbcs::Next(text, j) == j + 1))
                        j = mbcs::Next(text, j);
                    // No closing sign is left, so the rest of the line holds no complete
                    // reference.
                    if (j >= text.size())
                        break;
                    std::string name = text.substr(i + 1, j - i - 1);
                    // Goes on behind the closing sign: each sign belongs to one reference only,
                    // unlike in EnvironmentReference.
                    i = j + 1;
                    // Names that are empty or consist of digits are not looked up.
                    if (name.empty() || name.find_first_not_of("0123456789") == std::string::npos)
                        continue;
                    // The walker is asked to replace the bare reference, and a text that comes
                    // back unchanged means the name is unknown. Names that the substitution
                    // supplies from elsewhere than a Strings section therefore count as defined
                    // too.
                    std::string probe = "%" + name + "%";
                    std::string substituted = probe;
                    file.walker->SubstituteStrings(substituted);
                    if (substituted != probe)
                        continue;
                    // FileCopy paths have the system's environment
                    // variables expanded after the script's own names.
                    bool environment = IsWindowsVariable(name);
                    // environmentLines_ holds line numbers of the main script only, so the file
                    // has to be compared as well; the same number in another script is a different
                    // line.
                    if (environment &&
                        (SameName(section.name, "FileCopy") ||
                         (&file == &files_[0] && environmentLines_.count(entry.line) != 0)))
                        continue;
                    std::string hint = NearestName(name, defined);
                    Add(file, entry.line, kCheckWarning,
                        "%" + name +
                            "% is defined by no Strings section and is no built-in variable" +
                            (environment ? "; environment variables are expanded in FileCopy "
                                           "entries only"
                                         : std::string()) +
                            (hint.empty() ? std::string() : "; did you mean %" + hint + "%?"));
                }
            }
        }
}

void CCheck::CheckFonts()
{
    // The fonts of the machine that runs the check, which is why a missing one is only a note and
    // not a warning.
    const std::vector<std::string>& installed = sys::InstalledFontFamilies();
    CPausedTracking paused(tracker_);
    for (ScriptFile& file : files_)
        for (Section& section : file.sections) {
            if (section.kind != kCheckFontSpec)
                continue;
            for (const Entry& entry : section.entries) {
                if (entry.fields.empty() || entry.fields[0].empty())
                    continue;
                // Field 1 may list several faces, and one that is installed is enough. Each is
                // looked at nonetheless, because the blanks are reported face by face.
                bool found = false;
                for (std::string face : SplitCommaList(entry.fields[0])) {
                    file.walker->SubstituteStrings(face);
                    // The name is looked up as written, blanks included.
                    if (!face.empty() && (face.front() == ' ' || face.back() == ' '))
                        Add(file, entry.line, kCheckWarning,
                            "FontSpec '" + entry.key + "': the font name '" + face +
                                "' has a blank next to its comma, and no font is named so; "
                                "write the list without blanks after the commas");
                    for (const std::string& family : installed)
                        found = found || SameName(face, family);
                }
                if (!found)
                    Add(file, entry.line, kCheckNote,
                        "FontSpec '" + entry.key + "': this system has none of the fonts '" +
                            entry.fields[0] + "'; the default font is used here");
            }
        }
}

// Needs both rounds of FollowActions to be over, since a panel can be opened first and reached
// later. The sets hold upper-cased names, so the section is looked up again to report its line and
// spelling.
void CCheck::CheckPanelsReached()
{
    for (const std::string& panel : panelsOpened_)
        if (panelsReached_.count(panel) == 0) {
            for (const Section& section : files_[0].sections)
                if (!section.duplicateName && Upper(section.name) == panel)
                    Add(files_[0], section.line, kCheckWarning,
                        "panel [" + section.name + "] is reached by no path from the first panel");
        }
}

// Opens the script set, loads its files, sorts their sections into kinds, follows what the first
// panel leads to, then reads the remaining panels and runs the closing passes. Errors up to the
// opening end the run; later ones are collected.
bool CCheck::Run(const std::string& script, const std::string& resource)
{
    // The program's own list: F: and RES: stand for the arguments.
    CCommandOptionInfo options;
    // An argument that is empty leaves the option at its default, and the candidate list is built
    // from the result.
    if (!script.empty())
        options.ScriptFile = script;
    if (!resource.empty())
        options.ResourceScript = resource;
    std::vector<CScriptCandidate> candidates = FirstScriptCandidates(options);
    std::string name, resourceName;
    // The order of the list is the order of preference: the first candidate that exists on the
    // medium is taken, together with its resource script.
    for (const CScriptCandidate& candidate : candidates) {
        std::string path = medium_ + kSeparator + candidate.File;
        if (sys::PathExists(path.c_str())) {
            name = candidate.File;
            resourceName = candidate.Resource;
            break;
        }
    }
    // Prepared for both ways the opening can fail. It names the first candidate, so the list must
    // not be empty.
    CCheckFinding none{Display(candidates[0].File), 0, kCheckError, std::string(), std::string()};
    if (name.empty()) {
        none.Text = "no main script on the medium";
        findings_.push_back(none);
        return false;
    }
    main_.reset(new CInfWalkInfo());
    // Must be set before the script is opened: the host is passed to OpenInfFile and may be asked
    // for the image folder during it.
    host_.SetRoot(main_.get());
    // A script whose first panel cannot be opened is still read: the
    // checks below say why its panel cannot open.
    bool opened = main_->OpenInfFile(name, resourceName, std::string(), &host_) != FALSE;
    // The script counts as opened if it is loaded and [Main] has at least one entry.
    if (!opened && main_->IsOpen()) {
        CPausedTracking paused(tracker_);
        opened = main_->FindKey("Main", "") != FALSE;
    }
    if (!opened) {
        none.File = Display(name);
        none.Text = "the script cannot be read or has no [Main] entries";
        findings_.push_back(none);
        return false;
    }
    // Must be the first file loaded, as files_[0] stands for the main script everywhere else.
    LoadFile(main_.get(), name);
    if (main_->ResourceScript() != nullptr) {
        LoadFile(main_->ResourceScript(), resourceName);
    } else {
        // The program goes on without it: texts and styles then come from
        // the main script alone.
        std::string path = medium_ + kSeparator + resourceName;
        // The resource name may have been written with the other slash, which would make an
        // existing file look missing on this system.
        std::replace(path.begin(), path.end(), kSeparator == '/' ? '\\' : '/', kSeparator);
        Add(files_[0], 0, kCheckNote,
            sys::PathExists(path.c_str())
                ? "the resource script " + resourceName +
                      " is empty or cannot be read; the program runs without it"
                : "there is no resource script " + resourceName + "; the program runs without it");
    }
    // This pointer is used again after LoadFile may have enlarged files_. Growing moves each
    // ScriptFile, and a moved vector keeps its buffer, so the Section stays where it is. A member
    // that made ScriptFile copied and not moved would break that.
    Section* mainSection = FindSection(files_[0], "Main");
    const Entry* include = mainSection != nullptr ? LastEntry(*mainSection, "Include") : nullptr;
    if (main_->IncludedScript() != nullptr)
        LoadFile(main_->IncludedScript(), main_->IncludedScript()->FileName());
    else if (include != nullptr && !include->fields.empty())
        Add(files_[0], include->line, kCheckError,
            "the included script '" + include->fields[0] + "' is not on the medium");

    // What each section is to the program.
    for (ScriptFile& file : files_)
        for (Section& section : file.sections) {
            static const std::pair<const char*, CheckSectionKind> kFixed[] = {
                {"Main", kCheckMain},
                {"FontSpec", kCheckFontSpec},
                {"ButtonSpec", kCheckButtonSpec},
                {"ScrollBoxAreaSpec", kCheckScrollBoxAreaSpec},
                {"DialogSpec", kCheckDialogSpec}};
            for (const auto& fixed : kFixed)
                if (SameName(section.name, fixed.first))
                    section.kind = fixed.second;
            if (section.kind != kCheckOther)
                continue;
            std::string upper = Upper(section.name);
            // The tests go from the strongest sign to the weakest: a name ending in ".Dialog",
            // with something before it, wins over an ActionMode entry, and that wins over panel
            // keys. One known panel key is enough to make a panel, but Message alone is not.
            if (upper.size() > 7 && upper.compare(upper.size() - 7, 7, ".DIALOG") == 0)
                section.kind = kCheckDialog;
            else if (LastEntry(section, "ActionMode") != nullptr)
                section.kind = kCheckAction;
            else
                for (const Entry& entry : section.entries)
                    if (FindKnownKey(kCheckPanel, entry.key) != nullptr &&
                        !IsKeyword(entry.key, "Message"))
                        section.kind = kCheckPanel;
        }

    // Each of the three cases lets the run go on. Without a first panel nothing is queued, and the
    // panels found further down are then read as unreached.
    const std::string& first = main_->Main().DefPanelSection;
    if (first.empty())
        Add(files_[0], mainSection != nullptr ? mainSection->line : 0, kCheckError,
            "[Main] names no DefPanelSection");
    else if (!HasEntries(first))
        Add(files_[0], LineOfKey("Main", "DefPanelSection"), kCheckError,
            "the first panel [" + first + "] does not exist");
    else
        queue_.push_back(first);
    // Number 0 means that no such action is given. This action and that of the menu bar do not
    // hang on a panel, so they are marked as reached here.
    if (ActionNumber(main_->Main().ExecuteFirst) != 0)
        Queue(main_->Main().ExecuteFirst, true);
    if (main_->Main().Menubar)
        Queue(main_->Main().Menubar->Action, true);
    FollowActions();
    // Panels nothing leads to are read all the same, so their own content
    // is checked too.
    for (Section& section : files_[0].sections)
        if (section.kind == kCheckPanel && !section.duplicateName &&
            panelsOpened_.count(Upper(section.name)) == 0)
            OpenPanel(section.name, false);
    // The panels just opened may have registered actions that have not been checked yet.
    FollowActions();

    // From here on the walk is over: these passes only compare what was loaded with the marks and
    // sets it left.
    CheckEntriesRead();
    CheckValues();
    CheckReferences();
    CheckFonts();
    CheckPanelsReached();
    return true;
}

}  // namespace

CScriptChecker::CScriptChecker(const std::string& medium, const std::string& shownAs)
    : medium_(medium), shownAs_(shownAs)
{
}

// Starts afresh each time: results of an earlier check, CheckCdNames findings included, are
// dropped. The result is that of Run, so true does not mean there are no findings.
bool CScriptChecker::Check(const std::string& script, const std::string& resource)
{
    findings_.clear();
    panels_.clear();
    dialogs_.clear();
    status_.clear();
    // Dropped after the panels are cleared, because their descriptions point into it, and before
    // the new check is made, so the old one is gone when the new tracker attaches.
    state_.reset();
    // The panels' descriptions point into the specs of the check's script
    // set: it is kept while they are.
    std::shared_ptr<CCheck> check =
        std::make_shared<CCheck>(medium_, shownAs_, findings_, panels_, dialogs_, status_);
    bool opened = check->Run(script, resource);
    // The check object stays alive in state_ along with its tracker. Detached, it no longer
    // receives what other code reads from scripts afterwards.
    check->Detach();
    state_ = check;
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const CCheckFinding& a, const CCheckFinding& b) {
                         return a.File != b.File ? a.File < b.File : a.Line < b.Line;
                     });
    return opened;
}

// Adds to the findings of the last Check instead of replacing them, so it has to be called after
// it. The bool of a path is true for a folder, and a folder must come before its contents in the
// list for them to be passed over.
void CScriptChecker::CheckCdNames(const std::vector<std::pair<std::string, bool>>& paths)
{
    // A folder the image changes is reported, not every file below it.
    std::vector<std::string> reported;
    for (const auto& path : paths) {
        bool below = false;
        // The separator is compared too: once the folder "A" is reported, "A\B.TXT" is passed
        // over, but "AB.TXT" is not.
        for (const std::string& folder : reported)
            below = below || (path.first.size() > folder.size() &&
                              path.first.compare(0, folder.size(), folder) == 0 &&
                              path.first[folder.size()] == '\\');
        if (below)
            continue;
        std::string problem = CdNameProblem(path.first, path.second);
        if (problem.empty())
            continue;
        findings_.push_back(CCheckFinding{path.first, 0, kCheckWarning, problem, std::string()});
        if (path.second)
            reported.push_back(path.first);
    }
    // The new findings were appended at the end, so the whole list is put in order again.
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const CCheckFinding& a, const CCheckFinding& b) {
                         return a.File != b.File ? a.File < b.File : a.Line < b.Line;
                     });
}

size_t CScriptChecker::Count(CheckSeverity severity) const
{
    return static_cast<size_t>(
        std::count_if(findings_.begin(), findings_.end(),
                      [severity](const CCheckFinding& f) { return f.Severity == severity; }));
}

std::string CScriptChecker::Format(const CCheckFinding& finding)
{
    // Indexed by the severity, so the words must stand in the order of CheckSeverity: error,
    // warning, note.
    static const char* const kWords[] = {"error", "warning", "note"};
    std::string text = finding.File;
    if (finding.Line != 0)
        text += "(" + std::to_string(finding.Line) + ")";
    return text + ": " + kWords[finding.Severity] + ": " + finding.Text;
}
