// Shared by the schema tests that read through the real file set: a
// temporary setup base holding the scripts, and a host with the real
// schema and the options in effect as the controller would hand them over.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "schema/commandoption.h"
#include "schema/setupschema.h"
#include "script/infwalkinfo.h"
#include "script/scriptschema.h"
#include "script/scripttest.h"
#include "script/testhost.h"

namespace schematest {

class SchemaFileSetTest : public ::testing::Test {
protected:
    SchemaFileSetTest() : schema([this] { return mainWindow; }), host(&schema)
    {
        host.options = &options;
        host.basePath = dir.Path();
    }

    void Write(const std::string& name, const std::string& text)
    {
        ASSERT_TRUE(testsupport::WriteFile(dir.File(name), text)) << name;
    }
    // SETUP.OIF with SETUPRES.OIF, opened at its default panel.
    std::unique_ptr<CInfWalkInfo> OpenMain(const std::string& main = "SETUP.OIF",
                                           const std::string& resource = "SETUPRES.OIF")
    {
        std::unique_ptr<CInfWalkInfo> script(new CInfWalkInfo());
        if (!script->OpenInfFile(main, resource, "", &host))
            script.reset();
        return script;
    }
    // Script paths as the file set makes them: the base, a backslash, the name.
    std::string InBase(const std::string& name) const { return dir.Path() + "\\" + name; }

    testsupport::TempDir dir;
    CCommandOptionInfo options;
    unsigned long mainWindow = 0;
    CSetupSchema schema;
    scripttest::TestHost host;
};

}  // namespace schematest
