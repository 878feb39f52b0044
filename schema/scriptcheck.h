// CScriptChecker: reads a medium's whole script set (SETUP.OIF, its
// resource and included scripts) through the program's own file set and
// parsers, opens every panel the first panel leads to and builds every
// action they name, and reports what the program would silently take
// otherwise: entries nothing reads, keys given twice, values that read
// other than written, files missing on the medium, paths too long,
// actions and jumps to sections that do not exist, panels no path
// reaches, %name% references nothing defines, fonts the system lacks.
//
// Which entries are read is learnt from the parsers while they run (every
// field they read is reported to the checker through the loader's one
// field-read observer, so one check runs at a time in a process), and the
// checker and the program cannot disagree about it. Findings carry the
// line of the file as written.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CActionDialog;
class CDialogInfo;
struct CStatusWindowSoftware;

enum CheckSeverity { kCheckError, kCheckWarning, kCheckNote };

struct CCheckFinding {
    std::string File;   // relative to the medium, as the program names it (SETUP.OIF)
    unsigned Line = 0;  // 1-based; 0 for the file as a whole
    CheckSeverity Severity = kCheckWarning;
    std::string Text;
    // The section the line lies in, as written; empty for a whole file.
    std::string Section;
};

// A panel the check opened: its section as the script names it and the
// description the program's panel parser reads from it.
struct CCheckedPanel {
    std::string Section;
    std::shared_ptr<const CDialogInfo> Info;
};

// A message or licence dialog the check built: its section (without
// ".Dialog") and the description the program's dialog parser reads.
struct CCheckedDialog {
    std::string Section;
    std::shared_ptr<const CActionDialog> Info;
};

class CScriptChecker {
public:
    // medium: the folder the program would start from, as a full path
    // (relative script paths are completed from it); shownAs: a folder
    // findings put before the medium's file names (empty: the names alone,
    // relative to the medium).
    explicit CScriptChecker(const std::string& medium, const std::string& shownAs = std::string());

    // Checks the script set; script empty: the program's own search list
    // (SETUP.OIF, _SETIMG\SETUP.OIF, OIF\SETUP.OIF, each with SETUPRES.OIF
    // beside it). FALSE when no main script could be opened (a finding
    // says why).
    bool Check(const std::string& script = std::string(),
               const std::string& resource = std::string());

    // Adds a finding for every file or folder of the medium (paths relative
    // to it, with whether each is a folder) whose name the CD image would
    // change; call after Check.
    void CheckCdNames(const std::vector<std::pair<std::string, bool>>& paths);

    // In file and line order.
    const std::vector<CCheckFinding>& Findings() const { return findings_; }
    size_t Count(CheckSeverity severity) const;
    // Every panel the check opened, in the order it opened them; valid
    // until the next Check.
    const std::vector<CCheckedPanel>& Panels() const { return panels_; }
    // Every dialog the check built, in the order it built them.
    const std::vector<CCheckedDialog>& Dialogs() const { return dialogs_; }
    // The install-status entries of the first install panel's lines, in
    // install order, as the install panel shows them (states all waiting).
    const std::vector<std::shared_ptr<const CStatusWindowSoftware>>& StatusEntries() const
    {
        return status_;
    }

    // "FILE(12): warning: text", the form compilers use.
    static std::string Format(const CCheckFinding& finding);

private:
    std::string medium_;
    std::string shownAs_;
    std::vector<CCheckFinding> findings_;
    std::vector<CCheckedPanel> panels_;
    std::vector<CCheckedDialog> dialogs_;
    std::vector<std::shared_ptr<const CStatusWindowSoftware>> status_;
    // What the panels' descriptions point into (the check's script set).
    std::shared_ptr<void> state_;
};
