#include "schema/uiinfo.h"

// The descriptions are built and freed in many places: their constructors
// and destructors are compiled here once.
CUIInfo::~CUIInfo() = default;

CTextInfo::CTextInfo() : CUIInfo(kUIText) {}
CTextInfo::CTextInfo(int type) : CUIInfo(type) {}
CTextInfo::~CTextInfo() = default;

CClickableTextInfo::CClickableTextInfo() : CTextInfo(kUIClickableText) {}
CClickableTextInfo::~CClickableTextInfo() = default;

CButtonInfo::CButtonInfo() : CUIInfo(kUIButton) {}
CButtonInfo::~CButtonInfo() = default;

CMenuListLine::CMenuListLine(int panelType) : CUIInfo(kUIMenuListLine), ListLineType(panelType) {}
CMenuListLine::~CMenuListLine() = default;

CMenuList::CMenuList() : CUIInfo(kUIMenuList) {}
CMenuList::~CMenuList() = default;

CTextAreaInfo::CTextAreaInfo() : CUIInfo(kUITextArea) {}
CTextAreaInfo::~CTextAreaInfo() = default;

CScrollBoxAreaInfo::CScrollBoxAreaInfo() : CUIInfo(kUIScrollBoxArea) {}
CScrollBoxAreaInfo::~CScrollBoxAreaInfo() = default;

CMovieAreaInfo::CMovieAreaInfo() : CUIInfo(kUIScrollBoxArea) {}
CMovieAreaInfo::~CMovieAreaInfo() = default;

CProgressBarInfo::CProgressBarInfo() : CUIInfo(kUIProgressBar) {}
CProgressBarInfo::~CProgressBarInfo() = default;

CDialogInfo::CDialogInfo(int panelType) : CUIInfo(kUIDialog), PanelType(panelType) {}
CDialogInfo::~CDialogInfo() = default;

int PanelTypeFromSectionName(const std::string& section)
{
    static const struct {
        const char* name;
        int type;
    } kPanels[] = {
        {"EasyInstall", kPanelEasyInstall},
        {"EasyInstall.NoItem", kPanelEasyInstall},
        {"CustomInstall", kPanelCustomInstall},
        {"CustomInstall.NoItem", kPanelCustomInstall},
        {"Install", kPanelInstall},
        {"Finish", kPanelFinish},
        {"Finish.Reboot", kPanelFinish},
        {"Finish.Immediate", kPanelFinish},
        {"Finish.Immediate.InstMsi", kPanelFinish},
        {"Finish.Failed", kPanelFinish},
        {"DriverInstall", kPanelDriverInstall},
        {"DriverInstall.NoItem", kPanelDriverInstall},
        {"Install.DriverInstall", kPanelInstallDriverInstall},
        {"Finish.DriverInstall", kPanelFinishDriverInstall},
        {"Finish.DriverInstall.Reboot", kPanelFinishDriverInstall},
        {"Finish.DriverInstall.Immediate", kPanelFinishDriverInstall},
        {"Finish.DriverInstall.Immediate.InstMsi", kPanelFinishDriverInstall},
        {"Finish.DriverInstall.Failed", kPanelFinishDriverInstall},
    };
    for (const auto& panel : kPanels)
        if (IsKeyword(section, panel.name))
            return panel.type;
    return kPanelOrdinary;
}
