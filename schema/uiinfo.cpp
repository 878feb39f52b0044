#include "schema/uiinfo.h"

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
