#include "app/panelpreviews.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "schema/scriptcheck.h"
#include "schema/uiinfo.h"
#include "system/handles_win32.h"
#include "system/tracelog.h"
#include "schema/actiondialog.h"
#include "ui/dialoghost.h"
#include "ui/messagedialog.h"
#include "ui/setupdlg.h"

namespace {

// The host of the preview window: the panel dialog asks it what the
// controller would answer for a panel that was just opened and nothing
// chosen yet; nothing it posts is run.
class CPreviewHost : public IDialogHost {
public:
    const CDialogInfo* Panel = nullptr;
    unsigned long Serial = 0;
    HWND Window = nullptr;

    BOOL PostAction(ActionID) override { return FALSE; }
    BOOL IsDlgLocked() const override { return FALSE; }
    BOOL IsCheckLocked() const override { return FALSE; }
    BOOL PostCheckItem(unsigned long, size_t) override { return FALSE; }
    BOOL PostToAppThread(UINT message, WPARAM, LPARAM) override
    {
        if (message == WM_QUIT)
            PostQuitMessage(0);
        return TRUE;
    }
    UINT GetActivateMessage() const override { return 0; }
    void SignalActivation() override {}
    void DialogWindowChanged(HWND hwnd) override;
    // The panel change being sent, as the controller's own.
    CPanelChange Change;
    BOOL IsControllerSend(LPARAM lParam) override
    {
        return lParam == reinterpret_cast<LPARAM>(&Change);
    }
    // A progress panel is shown as it is while an installation runs, with
    // the status list and the progress bar; the other panels as they are
    // when they are opened.
    int InstallMode() const
    {
        if (Panel == nullptr)
            return 0;
        return Panel->PanelType == kPanelInstall                ? 1
               : Panel->PanelType == kPanelInstallDriverInstall ? 2
                                                                : 0;
    }
    // Sends the panel change of Panel to the preview window.
    void SendPanelChange()
    {
        Change = CPanelChange();
        Change.Panel = Panel;
        Change.Serial = Serial;
        Change.Caption = "Preview";
        Change.State.InstallMode = InstallMode();
        SendMessageA(Window, WM_SETUP_DIALOGCHANGE, 0, reinterpret_cast<LPARAM>(&Change));
    }
    void StatusEntries(std::vector<const CStatusWindowSoftware*>& entries) override
    {
        entries.clear();
        for (const CStatusWindowSoftware& entry : Status)
            entries.push_back(&entry);
    }
    // The install-status entries of the medium, one done, one installing
    // and the rest waiting, as in the middle of an installation.
    std::vector<CStatusWindowSoftware> Status;
    BOOL QueryEndSession(BOOL, BOOL) override { return TRUE; }
    BOOL OnSetValue(WPARAM, LPARAM) override { return FALSE; }
    LRESULT OnDeviceopSkip(WPARAM, LPARAM) override { return 0; }
    LRESULT OnKickModule(WPARAM) override { return 0; }
};

struct CPreviewRun {
    const CScriptChecker* Checker = nullptr;
    std::string OutDir;
    CPreviewHost* Host = nullptr;
    int Written = 0;
    bool Failed = false;
    // The dialog being shown: where its picture goes, over which panel.
    std::string DialogPath;
    HWND DialogPanel = nullptr;
    bool DialogShot = false;
};

// One preview run at a time: the timer that starts it has no context.
CPreviewRun* g_run = nullptr;

// The file name of a section: characters a file name cannot have become _.
std::string FileNameOf(const std::string& section)
{
    std::string name;
    for (char c : section) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '.' || c == '-' || c == '_';
        name += plain ? c : '_';
    }
    return name + ".bmp";
}

std::string DialogFileNameOf(const std::string& section)
{
    std::string name = FileNameOf(section + ".Dialog");
    return name;
}

void Put16(std::vector<unsigned char>& out, unsigned value)
{
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void Put32(std::vector<unsigned char>& out, unsigned long value)
{
    Put16(out, static_cast<unsigned>(value & 0xFFFF));
    Put16(out, static_cast<unsigned>((value >> 16) & 0xFFFF));
}

bool WriteBytes(const std::string& path, const void* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

// The client area of the window as a 24-bit bottom-up BMP file, copied
// from the window's own DC after it has painted. PrintWindow (XP and later
// only) and WM_PRINT would ask the window to paint into another DC: the
// panel paints only in WM_PAINT and its buttons draw themselves, so those
// give an empty or partial picture; the copy takes the pixels the window
// shows. The window is in front (it is shown as SETUP.EXE shows its panel),
// so nothing else covers it.
bool CaptureWindow(HWND hwnd, const std::string& path)
{
    RECT client;
    GetClientRect(hwnd, &client);
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    if (width <= 0 || height <= 0)
        return false;
    sys::WindowDC windowDc(hwnd);
    sys::MemoryDC memory(CreateCompatibleDC(windowDc.Get()));
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    sys::GdiObject picture(
        CreateDIBSection(windowDc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!memory || !picture || bits == nullptr)
        return false;
    HGDIOBJ previous = SelectObject(memory.Get(), picture.Get());
    BOOL copied = BitBlt(memory.Get(), 0, 0, width, height, windowDc.Get(), 0, 0, SRCCOPY);
    GdiFlush();
    SelectObject(memory.Get(), previous);
    if (!copied)
        return false;
    unsigned long row = ((static_cast<unsigned long>(width) * 3 + 3) / 4) * 4;
    unsigned long size = row * static_cast<unsigned long>(height);
    std::vector<unsigned char> out;
    out.reserve(54 + size);
    out.push_back('B');
    out.push_back('M');
    Put32(out, 54 + size);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<unsigned long>(width));
    Put32(out, static_cast<unsigned long>(height));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, size);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    const unsigned char* data = static_cast<const unsigned char*>(bits);
    out.insert(out.end(), data, data + size);
    return WriteBytes(path, out.data(), out.size());
}

// What waits for the window is handled: late paints of the controls.
void Settle(DWORD ms)
{
    DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    } while (GetTickCount() - start < ms);
}

// The shown window of this thread other than the panel: the dialog.
BOOL CALLBACK FindDialog(HWND hwnd, LPARAM param)
{
    HWND* found = reinterpret_cast<HWND*>(param);
    if (hwnd != found[1] && IsWindowVisible(hwnd)) {
        found[0] = hwnd;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK CaptureDialog(HWND, UINT, UINT_PTR, DWORD)
{
    CPreviewRun& run = *g_run;
    HWND found[2] = {nullptr, run.DialogPanel};
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(found));
    if (found[0] == nullptr)
        return;  // not shown yet
    UpdateWindow(found[0]);
    Settle(100);
    if (!run.DialogShot)
        run.DialogShot = CaptureWindow(found[0], run.DialogPath);
    // Ended as a button ends it (with no button, as Escape ends it).
    PostMessageA(found[0], WM_COMMAND, MAKEWPARAM(IDOK, 0), 1);
    PostMessageA(found[0], WM_KEYDOWN, VK_ESCAPE, 0);
}

void CALLBACK RunPreviews(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    CPreviewRun& run = *g_run;
    HWND hwnd = run.Host->Window;
    SendMessageA(hwnd, WM_SETUP_DIALOGSHOW, SW_SHOW, 0);
    for (const CCheckedPanel& panel : run.Checker->Panels()) {
        run.Host->Panel = panel.Info.get();
        ++run.Host->Serial;
        run.Host->SendPanelChange();
        UpdateWindow(hwnd);
        Settle(100);
        std::string path = run.OutDir + "\\" + FileNameOf(panel.Section);
        if (CaptureWindow(hwnd, path)) {
            ++run.Written;
        } else {
            std::fprintf(stderr, "setupcheck: the preview of [%s] could not be written to %s\n",
                         panel.Section.c_str(), path.c_str());
            run.Failed = true;
        }
    }
    run.Host->Panel = nullptr;
    run.Host->SendPanelChange();
    // The dialogs over the first panel, as they open over a panel.
    if (!run.Checker->Panels().empty()) {
        run.Host->Panel = run.Checker->Panels().front().Info.get();
        ++run.Host->Serial;
        run.Host->SendPanelChange();
        UpdateWindow(hwnd);
    }
    std::vector<std::string> done;
    for (const CCheckedDialog& dialog : run.Checker->Dialogs()) {
        std::string file = DialogFileNameOf(dialog.Section);
        if (std::find(done.begin(), done.end(), file) != done.end())
            continue;
        done.push_back(file);
        run.DialogPath = run.OutDir + "\\" + file;
        run.DialogPanel = hwnd;
        run.DialogShot = false;
        // The dialog runs modally; the timer takes its picture and ends it.
        UINT_PTR timer = SetTimer(nullptr, 0, 200, CaptureDialog);
        RunMessageDialog(hwnd, *dialog.Info);
        KillTimer(nullptr, timer);
        if (run.DialogShot) {
            ++run.Written;
        } else {
            std::fprintf(stderr,
                         "setupcheck: the preview of [%s.Dialog] could not be written to %s\n",
                         dialog.Section.c_str(), run.DialogPath.c_str());
            run.Failed = true;
        }
    }
    run.Host->Panel = nullptr;
    PostQuitMessage(0);
}

void CPreviewHost::DialogWindowChanged(HWND hwnd)
{
    Window = hwnd;
    // The previews start once the dialog's own loop runs.
    if (hwnd != nullptr && SetTimer(nullptr, 0, 1, RunPreviews) == 0)
        PostQuitMessage(1);
}

std::string Html(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

const char* const kSeverityClass[] = {"error", "warning", "note"};

std::string FindingItem(const CCheckFinding& finding)
{
    return "<li class=\"" + std::string(kSeverityClass[finding.Severity]) + "\">" +
           Html(CScriptChecker::Format(finding)) + "</li>\n";
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Section names are matched as the program matches them, without case.
bool IContains(const std::string& text, const std::string& part)
{
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); }) != text.end();
}

bool SameSection(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && IContains(a, b);
}

// A finding concerns a panel when its line lies in the panel's section or
// in one of its companions (the panel's name, a dot and a suffix, that is
// no panel of its own), or when it names the panel.
bool Concerns(const CCheckFinding& finding, const std::string& panel, const CScriptChecker& checker)
{
    if (IContains(finding.Text, "[" + panel + "]"))
        return true;
    if (SameSection(finding.Section, panel))
        return true;
    if (finding.Section.size() <= panel.size() + 1 || finding.Section[panel.size()] != '.' ||
        !SameSection(finding.Section.substr(0, panel.size()), panel))
        return false;
    for (const CCheckedPanel& other : checker.Panels())
        if (SameSection(other.Section, finding.Section))
            return false;
    return true;
}

bool WriteIndex(const CScriptChecker& checker, const std::string& outDir)
{
    // The script texts are in the system's code page, as the program reads them.
    UINT codePage = GetACP();
    std::string charset = codePage == 932 ? "shift_jis" : "windows-" + std::to_string(codePage);
    std::string page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"" + charset +
        "\"><title>Panel previews</title>\n"
        "<style>body{font-family:sans-serif} .error{color:#b00} .warning{color:#a60} .note{color:#555}"
        " img{border:1px solid #888}</style></head><body>\n<h1>Panel previews</h1>\n";
    char counts[128];
    std::snprintf(counts, sizeof counts, "<p>%lu error(s), %lu warning(s), %lu note(s)</p>\n",
                  static_cast<unsigned long>(checker.Count(kCheckError)),
                  static_cast<unsigned long>(checker.Count(kCheckWarning)),
                  static_cast<unsigned long>(checker.Count(kCheckNote)));
    page += counts;
    if (!checker.Findings().empty()) {
        page += "<h2>All findings</h2>\n<ul>\n";
        for (const CCheckFinding& finding : checker.Findings())
            page += FindingItem(finding);
        page += "</ul>\n";
    }
    for (const CCheckedPanel& panel : checker.Panels()) {
        std::string file = FileNameOf(panel.Section);
        page += "<h2 id=\"" + Html(panel.Section) + "\">[" + Html(panel.Section) + "]</h2>\n";
        page += "<img src=\"" + Html(file) + "\" alt=\"" + Html(panel.Section) + "\" width=\"" +
                std::to_string(CSetupDlg::kWidth) + "\" height=\"" +
                std::to_string(CSetupDlg::kHeight) + "\">\n";
        std::string items;
        for (const CCheckFinding& finding : checker.Findings())
            if (Concerns(finding, panel.Section, checker))
                items += FindingItem(finding);
        page += items.empty() ? "<p>No findings concern this panel.</p>\n"
                              : "<ul>\n" + items + "</ul>\n";
    }
    std::vector<std::string> done;
    for (const CCheckedDialog& dialog : checker.Dialogs()) {
        std::string file = DialogFileNameOf(dialog.Section);
        if (std::find(done.begin(), done.end(), file) != done.end())
            continue;
        done.push_back(file);
        std::string section = dialog.Section + ".Dialog";
        page += "<h2 id=\"" + Html(section) + "\">[" + Html(section) + "]</h2>\n";
        page += "<img src=\"" + Html(file) + "\" alt=\"" + Html(section) + "\">\n";
        std::string items;
        for (const CCheckFinding& finding : checker.Findings())
            if (SameSection(finding.Section, section) ||
                IContains(finding.Text, "[" + section + "]"))
                items += FindingItem(finding);
        page += items.empty() ? "<p>No findings concern this dialog.</p>\n"
                              : "<ul>\n" + items + "</ul>\n";
    }
    page += "</body></html>\n";
    return WriteBytes(outDir + "\\index.html", page.data(), page.size());
}

}  // namespace

int WritePanelPreviews(const CScriptChecker& checker, const std::string& outDir)
{
    if (!CreateDirectoryA(outDir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        std::fprintf(stderr, "setupcheck: the folder %s could not be made\n", outDir.c_str());
        return -1;
    }
    // The panel's controls are common controls, as in SETUP.EXE.
    InitCommonControls();
    CPreviewHost host;
    const auto& status = checker.StatusEntries();
    for (size_t i = 0; i < status.size(); ++i) {
        host.Status.push_back(*status[i]);
        host.Status.back().State = i == 0   ? kSoftwareDone
                                   : i == 1 ? kSoftwareInstalling
                                            : kSoftwareWaiting;
    }
    if (host.Status.size() == 1)
        host.Status[0].State = kSoftwareInstalling;
    CPreviewRun run;
    run.Checker = &checker;
    run.OutDir = outDir;
    run.Host = &host;
    g_run = &run;
    int written = -1;
    {
        CSetupDlg dialog(host);
        INT_PTR result = dialog.DoModal();
        if (result == -1 && host.Window == nullptr && run.Written == 0) {
            std::fprintf(stderr, "setupcheck: the panel window could not be made\n");
        } else {
            written = run.Written;
        }
        dialog.DestroyWindow();
    }
    // The quit that ended the dialog's loop is posted again for an outer
    // loop: there is none.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    g_run = nullptr;
    if (written < 0)
        return -1;
    if (!WriteIndex(checker, outDir)) {
        std::fprintf(stderr, "setupcheck: %s\\index.html could not be written\n", outDir.c_str());
        return -1;
    }
    return run.Failed ? -1 : written;
}
