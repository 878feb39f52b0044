// The value feed from cooperating installers: a program that wants to hand
// variables to the scripts writes them into a named file mapping and sends
// WM_SETUP_SETVALUE (WM_APP+16) to the main window; the window's handler
// calls ReadValueBlock (through CSetupDoc::OnSetValue) on the UI thread.
// The contract for installer authors is docs/installer-interface.md.
#pragma once

#include <windows.h>

class CKeyValueList;

// Name of the file mapping that holds the value block. Installers create a
// mapping of this name; the name never changes.
extern const char* const kValueBlockMappingName;  // "SetupLauncherValueBlock"

// Opens the mapping, reads its block into list and closes it again. The
// read is bounded by the mapped region (the mapping's size is not known
// from its handle). FALSE when the mapping does not exist or cannot be
// mapped (the list is then unchanged), and when the block has no end
// marker within the mapped pages (its complete strings are taken).
BOOL ReadValueBlock(CKeyValueList& list, unsigned long sender);
