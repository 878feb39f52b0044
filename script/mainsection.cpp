/*
 * Reads the [Main] lines of a script into a CMain. ReadMainSection walks the section line by line
 * and ApplyValue stores the keys it knows, with names expanded and paths completed by the walker
 * where the key calls for it. An action reference becomes an identifier on the spot, registered
 * with the same walker.
 */
#include "script/mainsection.h"

#include "script/infwalkinfo.h"
#include "system/platform.h"

namespace {

bool KeyIs(const std::string& key, const char* name) { return sys::CompareNoCase(key.c_str(), name) == 0; }

// "Section" or "Section,Script": the script part is substituted, the pair
// registered as a file action of the walker.
ActionID RegisterReference(CInfWalkInfo& walker, const std::string& field)
{
    // For example, "Next,OTHER.OIF,1" gives section Next and script OTHER.OIF: a second comma ends
    // the script name.
    size_t comma = field.find(',');
    std::string section = field.substr(0, comma);
    std::string script;
    if (comma != std::string::npos) {
        size_t end = field.find(',', comma + 1);
        script = field.substr(comma + 1, end == std::string::npos ? std::string::npos : end - comma - 1);
    }
    walker.SubstituteStrings(script);
    return walker.RegisterAction(section, std::string(), script);
}

void ApplyValue(CInfWalkInfo& walker, const std::string& key, std::string& value, CMain& main)
{
    if (KeyIs(key, "DirImage")) {
        // Names are expanded before the path is completed, as an expanded value may already be
        // absolute, which ResolvePath leaves alone.
        walker.SubstituteStrings(value);
        walker.ResolvePath(value, 0);
        main.DirImage = value;
    } else if (KeyIs(key, "CurrentDirImage")) {
        walker.SubstituteStrings(value);
        walker.ResolvePath(value, 1);
        main.CurrentDirImage = value;
    } else if (KeyIs(key, "InstallationFlag")) {
        walker.SubstituteStrings(value);
        main.InstallationFlag = value;
    } else if (KeyIs(key, "FirstEasyOnly")) {
        main.FirstEasyOnly = KeyIs(value, "Yes") ? TRUE : FALSE;
    } else if (KeyIs(key, "DefPanelSection")) {
        main.DefPanelSection = value;
    } else if (KeyIs(key, "WindowCaption")) {
        walker.SubstituteStrings(value);
        main.WindowCaption = value;
    } else if (KeyIs(key, "ExecuteFirst")) {
        main.ExecuteFirst = RegisterReference(walker, value);
    }
}

}  // namespace

// A later line wins over an earlier one with the same key. An empty ExecuteFirst is registered
// too, with an empty section, whereas other empty keys change nothing.
BOOL ReadMainSection(CInfWalkInfo& walker, CMain& main)
{
    walker.SavePosition(TRUE);
    BOOL found = walker.FindKey("Main", "");
    if (found) {
        do {
            std::string key;
            std::string value;
            walker.GetField(0, key);
            // An empty field is not given: the earlier value stays.
            if (walker.GetField(1, value))
                ApplyValue(walker, key, value, main);
            else if (KeyIs(key, "ExecuteFirst"))
                main.ExecuteFirst = RegisterReference(walker, value);
        } while (walker.NextLine());
    }
    walker.SavePosition(FALSE);
    return found;
}
