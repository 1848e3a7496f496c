// The transport with the libcurl.dll that the program embeds, extracted to
// the data folder and loaded by LibcurlModule, against loopback servers.

#include <winsock2.h>
#include <windows.h>

#include <cstdlib>
#include <initializer_list>

#include "app/ResourceImage.h"
#include "engine/LibcurlModule.h"
#include "update/EmbeddedModules.h"

namespace verbalynx::test
{
// Extracted and loaded once for the whole test program.
LibcurlModule& embeddedLibcurl()
{
    static LibcurlModule module ([]
    {
        ensureDataFolder();
        const auto file = LibcurlModule::defaultLibraryFile();
        writeResourceToFile (resourceType::dll, 192, file);
        return file;
    }(), false);

    return module;
}

CurlEntryPoints loopbackCurlEntryPoints()
{
    return embeddedLibcurl().entryPoints();
}

// libcurl also takes a proxy from the environment; the tests decide alone.
void clearProxyEnvironment()
{
    for (auto* name : { "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY" })
    {
        SetEnvironmentVariableA (name, nullptr);
        _putenv_s (name, "");
    }
}
} // namespace verbalynx::test

#include "tests/unit/HttpTransportLoopbackCases.h"

TEST (LibcurlModule, EmbeddedLibraryGivesAWorkingTransport)
{
    verbalynx::test::clearProxyEnvironment();
    auto& module = verbalynx::test::embeddedLibcurl();
    ASSERT_FALSE (module.initFailed());

    LoopbackHttpServer server (verbalynx::test::httpResponse ("200 OK", "{\"version\":\"1.74\"}"));
    ASSERT_TRUE (server.isListening());

    int code = -1;
    EXPECT_EQ (module.transport().get (server.url ("/update/checkVersion.php"), "http://home.test/index.htm", code),
               "{\"version\":\"1.74\"}");
    EXPECT_EQ (code, verbalynx::transportOk);
}

TEST (LibcurlModule, MissingLibraryLeavesATransportThatAnswersCode2)
{
    const auto missing = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-such-libcurl.dll");
    missing.deleteFile();

    verbalynx::LibcurlModule module (missing, false);
    EXPECT_TRUE (module.initFailed());
    EXPECT_FALSE (module.entryPoints().isComplete());

    int code = -1;
    EXPECT_EQ (module.transport().get ("http://127.0.0.1:1/", "", code), "");
    EXPECT_EQ (code, verbalynx::transportNoLibrary);
}
