// The panel previews of the script checker: every panel the check opened
// is drawn by the program's own panel dialog (the same window, layout and
// painting SETUP.EXE uses), copied from the window and written as a 24-bit
// BMP named after its section, with an index page that shows them all
// with their section names and the check's findings.
#pragma once

#include <string>

class CScriptChecker;

// Writes OUTDIR\<Section>.bmp for each panel of a finished check and
// OUTDIR\index.html; creates outDir when missing. The number of pictures
// written, -1 when the window could not be made or outDir not written.
// Error texts go to stderr.
int WritePanelPreviews(const CScriptChecker& checker, const std::string& outDir);
