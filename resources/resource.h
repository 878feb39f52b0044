// Resource identifiers shared by the .rc file and the code.
#pragma once

#define IDR_MAINFRAME 128
#define IDR_ACCELERATOR 129
#define IDD_SETUP_DIALOG 102
#define IDD_MESSAGE_DIALOG 130

// Pictures: the check-box strip and the message-dialog icons.
#define IDB_CHECKBOX 133
#define IDB_ICON_INFORMATION 137
#define IDB_ICON_ERROR 138
#define IDB_ICON_WARNING 139

// String table.
#define IDS_ERR_NO_PROGRAM 1
#define IDS_OK 2
#define IDS_CANCEL 3
#define IDS_ERR_CONFIGURATION 4
#define IDS_SHOWINFO 5
#define IDS_UNIT_KB 6
#define IDS_UNIT_MB 7
#define IDS_UNIT_GB 8
#define IDS_UNIT_TB 9
#define IDS_ERR_NOT_SILENT_PANEL 10
#define IDS_ERR_FILE_COPY 11
#define IDS_ERR_UNSUPPORTED_OS 12

// Controls of the panel dialog.
#define IDC_BUTTON_1 200
#define IDC_BUTTON_2 201
#define IDC_BUTTON_3 202
#define IDC_BUTTON_4 203
#define IDC_BUTTON_5 204
#define IDC_MENULIST 1000
#define IDC_SCROLLBOXAREA 1100
#define IDC_MOVIEAREA 1200
#define IDC_PROGRESSBAR 1300
#define IDC_INSTALLSTATUS 1504

// Accelerator commands.
#define ID_SHOW_ABOUT 32771
#define ID_ENABLE_TRACE 32772
