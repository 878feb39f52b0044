/*
 * Keeps one process-wide schema pointer, null until set and never deleted here.
 */
#include "script/scriptschema.h"

static IScriptSchema* g_schema = nullptr;

void SetScriptSchema(IScriptSchema* schema) { g_schema = schema; }

IScriptSchema* GetScriptSchema() { return g_schema; }
