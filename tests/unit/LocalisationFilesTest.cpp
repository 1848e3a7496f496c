#include "LocalisationFileChecks.h"

// The shipped files, read from the source folder, which only the native
// build knows. The Wine suite runs the same checks on the copies embedded in
// the program.
#ifdef VERBALYNX_SOURCE_DIR
using namespace verbalynx::testing;

class LocalisationFilesInSourceFolder : public ::testing::TestWithParam<int>
{
};

TEST_P (LocalisationFilesInSourceFolder, IsCompleteAndWellFormed)
{
    const int number = GetParam();
    const auto matches = juce::File (VERBALYNX_SOURCE_DIR)
                             .getChildFile ("resources/localisation")
                             .findChildFiles (juce::File::findFiles, false, juce::String (number) + "-*.txt");
    ASSERT_EQ (matches.size(), 1) << "file " << number;

    juce::MemoryBlock bytes;
    ASSERT_TRUE (matches[0].loadFileAsData (bytes));
    checkLocalisationFile (number, bytes);
}

INSTANTIATE_TEST_SUITE_P (All, LocalisationFilesInSourceFolder,
                          ::testing::Range (firstLocalisationFile, lastLocalisationFile + 1));
#endif
