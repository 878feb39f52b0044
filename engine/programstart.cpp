/*
 * Starts a program through CProcessUtil::Execute without waiting for its end; when that fails, the
 * result variable supplies the error number for the trace.
 */
#include "engine/programstart.h"

#include "system/processlauncher_win32.h"
#include "system/tracelog.h"

bool StartWithoutWaiting(const char* caller, const std::string& program,
                         const std::string& arguments)
{
    DWORD result = 0;
    if (CProcessUtil::Execute(program.c_str(), arguments.c_str(), FALSE, &result))
        return true;
    TraceLV1("%s %s could not be started (error %lu)", caller, program.c_str(),
             static_cast<unsigned long>(result));
    return false;
}
