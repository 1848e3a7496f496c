// Finding Firefox's profile in the text of a profiles.ini.

#include <gtest/gtest.h>

#include <string>

#include "CaseName.h"
#include "FirefoxFixtures.h"
#include "net/FirefoxProfile.h"

using namespace verbalynx;

namespace
{
// One profiles.ini text and the result expected from it. The relative flag is compared only when a
// profile is found, so its value has no effect in the rows whose path is null.
struct IniCase
{
    const char* name;
    std::string text;
    const char* path; // nullptr: no profile
    bool relative;
};

// Together the rows fix the rule of choice: a profile marked Default=1 wins, otherwise the last
// section with a non-empty path does. With Default=0 under Profiles/a and no Default= under
// Profiles/b the answer is Profiles/b, so the value 0 does not count as a mark. A path counts once
// its line has ended, which is why the cut-off Profiles/cut gives no profile. The zero-byte row
// passes the length 42 to std::string, because a plain literal would end at the zero byte and lose
// the rest of the text.
const IniCase iniCases[] = {
    { "the default profile", test::profilesIniClassic, "Profiles/k2j8x7qa.default", true },
    { "one relative profile without Default=",
      "[General]\nStartWithLastProfile=1\n\n[Profile0]\nName=default\nIsRelative=1\nPath=Profiles/one.default\n",
      "Profiles/one.default", true },
    { "one profile without Default= followed by other sections",
      "[Profile0]\nName=default\nIsRelative=1\nPath=Profiles/one.default\n\n[General]\nStartWithLastProfile=1\n"
      "\n[Install4F96D1932A9F858E]\nDefault=Profiles/one.default\nLocked=1\n",
      "Profiles/one.default", true },
    { "an empty Path= in a later section keeps the earlier profile",
      "[Profile0]\nIsRelative=1\nPath=Profiles/a\n[Profile1]\nIsRelative=1\nPath=\n[General]\nVersion=2\n",
      "Profiles/a", true },
    { "one profile without Default= and with a later line",
      "[Profile0]\nIsRelative=1\nPath=Profiles/one.default\nName=default\n", "Profiles/one.default", true },
    { "the second profile is the default",
      "[Profile0]\nName=a\nIsRelative=1\nPath=Profiles/a\n\n[Profile1]\nName=b\nIsRelative=1\nPath=Profiles/b\nDefault=1\n",
      "Profiles/b", true },
    { "the first profile is the default",
      "[Profile0]\nIsRelative=1\nPath=Profiles/a\nDefault=1\n\n[Profile1]\nIsRelative=1\nPath=Profiles/b\n",
      "Profiles/a", true },
    { "Default=0 does not choose",
      "[Profile0]\nIsRelative=1\nPath=Profiles/a\nDefault=0\n[Profile1]\nIsRelative=1\nPath=Profiles/b\n",
      "Profiles/b", true },
    { "the profile marked Default=1 among newer sections", test::profilesIniTwoProfiles, "Profiles/abcd1234.default", true },
    { "carriage returns and line feeds",
      "[General]\r\nStartWithLastProfile=1\r\n\r\n[Profile0]\r\nName=default\r\nIsRelative=1\r\nPath=Profiles\\crlf.default\r\nDefault=1\r\n",
      "Profiles\\crlf.default", true },
    { "an absolute profile path",
      "[Profile0]\nName=work\nIsRelative=0\nPath=D:\\Firefox\\work\nDefault=1\n", "D:\\Firefox\\work", false },
    { "a relative profile after an absolute one",
      "[Profile0]\nIsRelative=0\nPath=D:\\abs\n\n[Profile1]\nIsRelative=1\nPath=Profiles/rel\nDefault=1\n",
      "Profiles/rel", true },
    { "an empty IsRelative= keeps the earlier setting",
      "[Profile0]\nIsRelative=0\nPath=D:\\abs\nDefault=0\n[Profile1]\nIsRelative=\nPath=E:\\abs\nDefault=1\n",
      "E:\\abs", false },
    { "an empty Path= is no profile",
      "[Profile0]\nIsRelative=1\nPath=\nDefault=1\n", nullptr, false },
    { "no profile sections", "[General]\nStartWithLastProfile=1\n", nullptr, false },
    { "empty text", "", nullptr, false },
    { "a Path= with no line end after it", "[Profile0]\nIsRelative=1\nPath=Profiles/cut", nullptr, false },
    { "truncated before Path=", "[Profile0]\nIsRelative=1\nPa", nullptr, false },
    { "a zero byte in the path", std::string ("[Profile0]\nIsRelative=1\nPath=\0x\nDefault=1\n", 42), nullptr, false },
};

class ProfilesIniCases : public ::testing::TestWithParam<IniCase> {};

TEST_P (ProfilesIniCases, FindsTheProfile)
{
    const auto& c = GetParam();
    FirefoxProfileEntry profile;

    const bool found = findProfileInProfilesIni (c.text, profile);

    // Fatal on purpose: a profile found where none is expected must not go on to compare its path
    // with a null pointer.
    ASSERT_EQ (found, c.path != nullptr);
    if (found)
    {
        EXPECT_EQ (profile.path, c.path);
        EXPECT_EQ (profile.isRelative, c.relative);
    }
}

// Google Test accepts only letters, digits and underscores in the name of a parameterised case and
// needs the names to be unique, so the free-text names go through caseName first.
INSTANTIATE_TEST_SUITE_P (All, ProfilesIniCases, ::testing::ValuesIn (iniCases),
                          [] (const auto& info) { return test::caseName (info.param.name); });

TEST (FirefoxProfile, FolderOfARelativeAndAnAbsoluteProfile)
{
    const juce::String firefox ("C:\\users\\u\\AppData\\Roaming\\Mozilla\\Firefox");

    // The folder and the relative path are joined with a backslash, while the forward slash inside
    // the path stays as it was given.
    EXPECT_EQ (profileFolder (firefox, { "Profiles/x.default", true }),
               "C:\\users\\u\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles/x.default");
    // An absolute path stands alone; the Firefox folder is not put in front of it.
    EXPECT_EQ (profileFolder (firefox, { "D:\\Firefox\\work", false }), "D:\\Firefox\\work");
}

TEST (FirefoxProfile, TheLastOfManyProfilesWithoutDefault)
{
    // The sections run from Profile0 to Profile499 and none has a Default= line, so p499 has to
    // win over the 499 paths before it.
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "[Profile" + std::to_string (i) + "]\nIsRelative=1\nPath=Profiles/p" + std::to_string (i) + "\n";

    FirefoxProfileEntry profile;
    ASSERT_TRUE (findProfileInProfilesIni (text, profile));
    EXPECT_EQ (profile.path, "Profiles/p499");
}
} // namespace
