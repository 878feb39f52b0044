/*
 * Turns the state file setting, the resume request and the current panel's SavePoint, tested in
 * that order, into one recording action, and writes nothing itself.
 */
#include "engine/panelrecording.h"

#include "schema/uiinfo.h"

CPanelRecordingChoice ChoosePanelRecording(bool stateFileNamed, bool resume,
                                           const CDialogInfo* current)
{
    CPanelRecordingChoice choice;
    if (!stateFileNamed)
        return choice;
    if (resume) {
        choice.What = PanelRecording::kSaveWithResume;
        return choice;
    }
    if (current == nullptr)
        return choice;
    switch (current->SavePoint) {
    case kSavePointYes:
        choice.What = PanelRecording::kSave;
        break;
    case kSavePointClear:
        choice.What = PanelRecording::kClear;
        break;
    case kSavePointNamed:
        choice.What = PanelRecording::kSaveWithSection;
        choice.Section = current->SavePointName;
        break;
    // A SavePoint not listed above leaves What at kNothing, so the saved history stays.
    default:
        break;
    }
    return choice;
}
