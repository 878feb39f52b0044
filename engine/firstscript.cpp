/*
 * Builds the script and resource name pairs to try, without looking at the disk.
 * FirstScriptCandidates picks the file names and passes each through Candidate, which falls back
 * on ResourceBeside when the options give no resource name.
 */
#include "engine/firstscript.h"

#include "schema/commandoption.h"
#include "system/mbcs.h"

namespace {

const char* const kDefaultResource = "SETUPRES.OIF";
const char* const kDefaultScripts[] = {"SETUP.OIF", "_SETIMG\\SETUP.OIF", "OIF\\SETUP.OIF"};

CScriptCandidate Candidate(const std::string& file, const CCommandOptionInfo& options)
{
    CScriptCandidate candidate;
    candidate.File = file;
    candidate.Resource = options.ResourceScript ? *options.ResourceScript : ResourceBeside(file);
    return candidate;
}

}  // namespace

std::string ResourceBeside(const std::string& file)
{
    size_t separator = mbcs::FindLastOf(file, "\\/:");
    if (separator == std::string::npos)
        return kDefaultResource;
    // The separator itself is kept: in "C:SETUP.OIF" the colon is at 1, so 2 characters stay and
    // the result is "C:SETUPRES.OIF".
    return file.substr(0, separator + 1) + kDefaultResource;
}

std::vector<CScriptCandidate> FirstScriptCandidates(const CCommandOptionInfo& options)
{
    std::vector<CScriptCandidate> candidates;
    if (options.ScriptFile) {
        candidates.push_back(Candidate(*options.ScriptFile, options));
        return candidates;
    }
    for (const char* file : kDefaultScripts)
        candidates.push_back(Candidate(file, options));
    return candidates;
}
