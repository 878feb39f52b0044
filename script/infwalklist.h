// CInfWalkList: the stack of open main scripts, bottom first, each with
// its stack of open panels. The first script opened (SETUP.OIF) is the
// bottom one; scripts that actions open sit above it. The top panel of the
// top script is the one on screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "script/infwalkinfo.h"
#include "script/panelhistory.h"

class IPanelHost;
class IScriptHost;

class CInfWalkList {
public:
    // scriptHost: the host the scripts are opened with; panelHost: the
    // controller told of every panel change (may be null).
    explicit CInfWalkList(IScriptHost* scriptHost, IPanelHost* panelHost = nullptr)
        : scriptHost_(scriptHost), host_(panelHost)
    {
    }
    ~CInfWalkList();
    CInfWalkList(const CInfWalkList&) = delete;
    CInfWalkList& operator=(const CInfWalkList&) = delete;

    // Opens a panel: returns to it when it is open in the script named (or
    // the top script without a file), else opens it there, else opens the
    // script. The top panel's preselected action goes to preselected when a
    // script was opened. FALSE leaves the stacks as they were.
    BOOL OpenInfFile(const std::string& file, const std::string& resource,
                     const std::string& section, ActionID* preselected = nullptr);
    // One panel back; an installation-progress panel below it is skipped
    // too, and a script left without panels is closed. FALSE with fewer
    // than two open panels.
    BOOL BackDialog();
    BOOL CloseAllFiles();
    // Back to an open panel, closing the scripts above the one that holds
    // it; FALSE when no script holds it.
    BOOL ReturnToDialog(const CDialogEntry* entry);
    // Back past the topmost return point, closing the scripts above its
    // script; FALSE when no panel is one.
    BOOL BackToReturnPoint();
    // Destroys the closed panels of every script and the closed scripts.
    void DeleteTrashDialog();
    void CloseTmpInfWalkInfo();

    // The lowest panel named section in the lowest script whose path is
    // file (completed from the setup base), or in the top script
    // without a file; none when there is no such panel.
    CDialogEntry* FindDialog(const std::string& file, const std::string& section) const;
    // Counted over all scripts from the bottom panel of the bottom script;
    // -1 when not open.
    int GetDialogIndex(const CDialogEntry* entry) const;
    // 0 when either is missing; with one or both closed, 1 or -1 as the
    // order rules say; else the index of b minus the index of a.
    int CompareDialogOrder(const CDialogEntry* a, const CDialogEntry* b) const;
    int GetDialogCount() const;
    // The open panels that are not diagnostic, bottom first, with section of
    // the top script added (or what followed it removed).
    void CollectPanelHistory(CPanelHistory& history, const std::string& section) const;

    // A new action object for an ActionID (FileID in the upper 16 bits),
    // or none; system actions (1000 and below) are not built here.
    CActionObject* FindAction(ActionID action) const;
    // The same through the top script only; a panel action only while
    // panel is its top panel (none: the top panel).
    CActionObject* FindActionInTop(ActionID action, CDialogEntry* panel = nullptr) const;

    size_t Count() const { return scripts_.size(); }
    CInfWalkInfo* Bottom() const { return scripts_.empty() ? nullptr : scripts_.front().get(); }
    CInfWalkInfo* Top() const { return scripts_.empty() ? nullptr : scripts_.back().get(); }
    CInfWalkInfo* At(size_t index) const { return scripts_[index].get(); }
    // The top panel of the top script; none when no panel is open.
    CDialogEntry* TopPanel() const;
    // The topmost panel of all scripts.
    CDialogEntry* TopmostPanel() const;

    // The bottom script's [Main] values; empty without scripts.
    std::string RootDirImage() const;
    std::string InstallationFlag() const;
    BOOL FirstEasyOnly() const;
    ActionID ExecuteFirst() const;
    // The caption of the topmost script that has one.
    std::string WindowCaption() const;
    // The Menubar of the topmost script that has one; none without.
    const CMenubar* Menubar() const;
    unsigned long GetLanguageCode() const;

private:
    BOOL OpenNewScript(const std::string& file, const std::string& resource,
                       const std::string& section, ActionID* preselected);
    std::string ScriptPath(const std::string& file) const;
    // Closes the scripts above index, top first.
    void CloseAbove(size_t index);
    void CloseTop();
    // Off the stack, kept with its panels until DeleteTrashDialog: the
    // window may still be drawing one of them.
    void Retire();

    IScriptHost* scriptHost_;
    IPanelHost* host_;
    std::vector<std::unique_ptr<CInfWalkInfo>> scripts_;
    std::vector<std::unique_ptr<CInfWalkInfo>> closed_;
};
