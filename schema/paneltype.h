// The panel type of a panel, decided by its section name alone.
#pragma once

#include <string>

const int kPanelOrdinary = 1;
const int kPanelEasyInstall = 2;
const int kPanelCustomInstall = 3;
const int kPanelInstall = 4;
const int kPanelFinish = 5;
const int kPanelDriverInstall = 6;
const int kPanelInstallDriverInstall = 7;
const int kPanelFinishDriverInstall = 8;

// Exact names, compared without regard to case: "EasyInstall" and
// "EasyInstall.NoItem" 2, "Finish.Reboot" 5, ...; any other name 1.
int PanelTypeFromSectionName(const std::string& section);
