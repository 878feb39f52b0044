// Opens arbitrary bytes as a main script and runs every spec and
// system-section parser on what it holds: [Main], LanguagesMapping and
// os.definition, the four spec kinds and OptionSpec for every key of every
// section, and the message dialogs and check lists of sections named so.
// The first byte chooses the code page and the options in effect.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "schema/actiondialog.h"
#include "schema/menulist.h"
#include "schema/commandoption.h"
#include "schema/systemsections.h"
#include "schema/setupschema.h"
#include "schema/specs.h"
#include "schema/valueforms.h"
#include "script/infwalkinfo.h"
#include "tests/script/testhost.h"
#include "system/platform.h"

namespace {

// The length test must come first: for a shorter text the unsigned subtraction would wrap and
// substr would throw. "A.Dialog" with ".Dialog" compares the text from position 1.
bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() &&
           IsKeyword(text.substr(text.size() - tail.size()), tail.c_str());
}

// A spec record must be complete wherever it came from: touching every
// field lets the sanitizers see a dangling font pointer.
unsigned Touch(const CFontSpec* font)
{
    return font == nullptr ? 0
                           : static_cast<unsigned>(font->Face.size() + font->Size + font->Style);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    sys::SetNativeCodePage((mode & 1) ? 932 : 1252);
    // Every path resolves on an empty medium in memory, never on the disk.
    static sys::MemoryMedium medium{"M:\\SETUP.EXE", {}};
    sys::UseMemoryMedium(&medium);
    static CSetupSchema schema([] { return 1234ul; });
    CCommandOptionInfo options;
    if (mode & 2)
        options.OptionSpecEx = "PnP";
    if (mode & 4) {
        options.Platform = 2;
        options.Machine = 2;
        options.OSVersion = COSVersionOption{5, 0, 2195};
        options.LanguageId = 1041;
    }
    if (mode & 8)
        options.DefaultLicenceButton = 2;
    scripttest::TestHost host(&schema);
    host.options = &options;

    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    {
        CInfWalkInfo script;
        if (script.OpenFromMemory(bytes, FALSE, &host)) {
            CMain main;
            CMainSectionParser(&main).Parse(script);
            script.SetLanguageCode(schema.ReadLanguageMapping(script));
            script.SetOSDefinition(schema.ReadOSDefinition(script));

            unsigned sink = 0;
            int budget = 400;
            std::string value;
            script.GetOptionSpec("", value);
            for (const std::string& section :
                 fuzzsupport::SectionNames(script.NormalisedText(), 32)) {
                std::vector<std::string> keys;
                script.SavePosition(TRUE);
                if (script.FindKey(section.c_str(), "")) {
                    do {
                        std::string key;
                        script.GetField(0, key);
                        keys.push_back(key);
                    } while (script.NextLine() && keys.size() < 32);
                }
                script.SavePosition(FALSE);
                for (const std::string& key : keys) {
                    if (--budget <= 0)
                        break;
                    sink += Touch(script.GetFontSpec(key));
                    if (CButtonSpec* button = script.GetButtonSpec(key))
                        sink += Touch(button->Font) + button->FaceColor.Red;
                    if (CScrollBoxAreaSpec* box = script.GetScrollBoxAreaSpec(key))
                        sink += Touch(box->Font) + box->BackColor.Blue;
                    if (CDialogSpec* dialog = script.GetDialogSpec(key))
                        sink += dialog->StripeColor ? dialog->StripeColor->Green : 0u;
                    script.GetOptionSpec(key, value);
                    sink += static_cast<unsigned>(value.size());
                }
                if (EndsWith(section, ".Dialog")) {
                    CActionDialogSectionParser parser(&options);
                    if (parser.Parse(script, section)) {
                        CActionDialog* dialog = parser.Target();
                        sink += Touch(dialog->AboutString.Font) + Touch(dialog->Message.Font) +
                                (dialog->LASpec ? Touch(dialog->LASpec->Font) : 0u);
                        for (const CButtonInfo* button :
                             {dialog->ButtonOK.get(), dialog->ButtonCancel.get()})
                            if (button != nullptr && button->ButtonSpec != nullptr)
                                sink += Touch(button->ButtonSpec->Font);
                    }
                }
                if (EndsWith(section, ".CheckItem")) {
                    CCheckItemList list;
                    CCheckItemListParser(&list).Parse(script,
                                                      section.substr(0, section.size() - 10));
                    sink += static_cast<unsigned>(list.size());
                }
            }
            if (main.Menubar)
                sink += static_cast<unsigned>(main.Menubar->Caption.size());
            // Keeps the reads above from being optimised away.
            if (sink == 0xFFFFFFFFu)
                __builtin_trap();
        }
    }
    return 0;
}
