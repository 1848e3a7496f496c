#include "LocalisationFileChecks.h"

using namespace verbalynx::testing;

// The shipped files, read from the source folder. The Wine suite runs the
// same checks on the copies embedded in the program.
class LocalisationFilesInSourceFolder : public ::testing::TestWithParam<int>
{
};

TEST_P (LocalisationFilesInSourceFolder, IsCompleteAndWellFormed)
{
#ifdef VERBALYNX_SOURCE_DIR
    const int number = GetParam();
    const auto matches = juce::File (VERBALYNX_SOURCE_DIR)
                             .getChildFile ("resources/localisation")
                             .findChildFiles (juce::File::findFiles, false, juce::String (number) + "-*.txt");
    ASSERT_EQ (matches.size(), 1) << "file " << number;

    juce::MemoryBlock bytes;
    ASSERT_TRUE (matches[0].loadFileAsData (bytes));
    checkLocalisationFile (number, bytes);
#else
    GTEST_SKIP() << "the source folder is only known to the native build";
#endif
}

INSTANTIATE_TEST_SUITE_P (All, LocalisationFilesInSourceFolder,
                          ::testing::Range (firstLocalisationFile, lastLocalisationFile + 1));
