/*
 * Checks the settings file from both sides: a test prepares or omits Settings.txt, opens a
 * SettingsStore on it, and compares the cached values, the store's state and the XML left on disk.
 * Many tests go through startOnce, which stands for one run of the program: open the store, load,
 * hand over to a callback, then let the store write its pending changes as it is destroyed. So
 * live state is checked inside the callback and the file's text after startOnce has returned.
 * readKeys and valuesFile read and write the XML without the store, so that a change of format is
 * noticed.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <wincrypt.h>

#include <cstring>
#include <functional>
#include <map>

#include "engine/HttpTransport.h"
#include "engine/LocalisationResources.h"
#include "settings/DpapiProtector.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"

using namespace verbalynx;

namespace
{
// The password as the transport reads it; an unreadable one fails the test.
juce::String readablePassword (const juce::PropertySet& settings)
{
    juce::String password;
    // The check is not fatal: after a failed read the caller still gets the string as the call
    // left it, and the test goes on.
    EXPECT_TRUE (readProtectedPassword (settings, password));
    return password;
}
// Each test gets a fresh data folder of its own in the prefix's temp folder,
// and a running message manager, which the delayed save needs.
class SettingsStoreTest : public ::testing::Test
{
protected:
    // The folder is named after the running test, which GoogleTest already knows here because it
    // builds a new fixture for each test.
    SettingsStoreTest()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile (juce::String ("verbalynx-settings-")
                                     + ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          settingsFile (folder.getChildFile ("Settings.txt"))
    {
        // A run that was aborted earlier can leave its folder behind, and an old Settings.txt
        // would turn a first start into a later one.
        folder.deleteRecursively();
        folder.createDirectory();
    }

    ~SettingsStoreTest() override
    {
        // The string mappings are global to the process, so a language loaded by one test would
        // otherwise translate the names in the next. The body runs before the members are
        // destroyed, so JUCE is still up here.
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        folder.deleteRecursively();
    }

    // The program's own sources, on an English system.
    static InterfaceLanguageSources englishSystem()
    {
        auto sources = systemInterfaceLanguageSources();
        // 0x0409 is the Windows language identifier of US English. With it fixed, the default
        // UILanguage is "English" on whatever system the tests run.
        sources.systemLanguageId = 0x0409;
        return sources;
    }

    // One start of the program: open, load, and write at the end.
    void startOnce (const std::function<void (SettingsStore&, CachedSettings&, TranslationState&)>& whileRunning = {})
    {
        // Declared first and so destroyed last: the callback has finished and the cache and
        // language state are gone when the store writes. Moving the store below them would reverse
        // that.
        SettingsStore store (settingsFile);
        TranslationState languages;
        CachedSettings cached;
        loadSettings (store.properties(), cached, languages, englishSystem());

        // An empty std::function tests as false, so startOnce() without an argument is a plain
        // load followed by the final write.
        if (whileRunning)
            whileRunning (store, cached, languages);
    }

    // The members are built in this order and destroyed in reverse, so JUCE is running before the
    // first file path is made and until the last one is gone.
    juce::ScopedJuceInitialiser_GUI juceRunning;
    // Has to stay above settingsFile, whose initialiser asks this folder for its child.
    juce::File folder;
    juce::File settingsFile;
};

// Handles the messages of this thread, as the message loop would.
void pumpMessagesFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
    {
        MSG message;

        // PeekMessageW returns at once when the queue is empty, so the outer loop can watch the
        // time; a blocking GetMessage could wait past the end. The inner loop empties the queue
        // before each sleep.
        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
        }

        Sleep (5);
    }
}

// The file as the XML it is, checked for the layout every reader relies
// on: a "PROPERTIES" root with one "VALUE" (name, val) per key.
std::map<juce::String, juce::String> readKeys (const juce::File& file, juce::StringArray* order = nullptr)
{
    // Names are compared with their letter case here, unlike in the store. Tests rely on that to
    // see which spelling of a key is really in the file.
    std::map<juce::String, juce::String> keys;
    const auto xml = juce::parseXML (file);

    if (xml == nullptr)
    {
        // Returns an empty map after recording the failure. A caller's at() then throws
        // std::out_of_range, which ends that test as well.
        ADD_FAILURE() << "not XML: " << file.getFullPathName();
        return keys;
    }

    EXPECT_EQ (xml->getTagName(), "PROPERTIES");

    for (auto* value : xml->getChildIterator())
    {
        EXPECT_EQ (value->getTagName(), "VALUE");
        EXPECT_EQ (value->getNumAttributes(), 2);
        EXPECT_EQ (value->getFirstChildElement(), nullptr);
        // A name that occurs twice keeps its last value in the map, while `order` receives both
        // entries.
        keys[value->getStringAttribute ("name")] = value->getStringAttribute ("val");

        if (order != nullptr)
            order->add (value->getStringAttribute ("name"));
    }

    return keys;
}

// Builds the text through XmlElement, so that special characters in a value are escaped. The
// entries come out sorted by name, not in the order the test lists them.
juce::String valuesFile (const std::map<juce::String, juce::String>& keys)
{
    juce::XmlElement root ("PROPERTIES");

    for (const auto& [name, value] : keys)
    {
        auto* element = root.createNewChildElement ("VALUE");
        element->setAttribute ("name", name);
        element->setAttribute ("val", value);
    }

    return root.toString();
}
} // namespace

TEST_F (SettingsStoreTest, FirstStartCreatesTheFileWithTheDefaults)
{
    // Whatever loading has set is only pending at this point; the file is looked at after
    // startOnce has returned and the store is gone.
    startOnce ([this] (SettingsStore&, CachedSettings& cached, TranslationState& languages) {
        // The write waits for the save delay or the end of the run.
        EXPECT_FALSE (settingsFile.exists());
        EXPECT_EQ (cached.translationLanguages->codeAt (languages.targetLanguageIndex), "en");
    });

    juce::StringArray order;
    const auto keys = readKeys (settingsFile, &order);

    const std::map<juce::String, juce::String> expected {
        { "SubstituteSelectedTextWithTranslation", "0" }, { "UILanguage", "English" }, { "ShowInfoAtStart", "1" },
        { "UseGoogleDictionary", "1" }, { "TimeoutDetection", "500" }, { "HotkeyIndex", "1" },
    };

    int fonts = 0;

    for (const auto& [name, value] : keys)
    {
        // The fonts are only counted and checked for being present; two of them are compared by
        // name further down.
        if (name.startsWith ("Font_"))
        {
            ++fonts;
            EXPECT_TRUE (value.isNotEmpty()) << name;
        }
        else if (name == "TranslationFontScaleFactor")
        {
            // Compared as a number, so the check does not depend on how many decimals the text
            // has.
            EXPECT_EQ (value.getDoubleValue(), 1.0);
        }
        else
        {
            // Fatal on purpose: for an unknown key the at() on the next line would throw instead
            // of naming the key.
            ASSERT_EQ (expected.count (name), 1u) << "unexpected key " << name;
            EXPECT_EQ (value, expected.at (name)) << name;
        }
    }

    // Six fixed keys, the scale factor and 53 fonts make 60. Since the loop lets no unknown name
    // through, this total also proves that no expected key is missing.
    EXPECT_EQ (keys.size(), expected.size() + 1 + 53);
    EXPECT_EQ (fonts, 53);
    EXPECT_EQ (keys.at ("Font_Greek"), "Times New Roman");
    EXPECT_EQ (keys.at ("Font_Simplified Chinese"), "SimHei");
    EXPECT_EQ (keys.count ("Font_NO_TARGET"), 0u);
    // The target is "en" in memory after a first start, yet neither language key is written.
    EXPECT_FALSE (order.contains ("Internal_SourceLanguageKey"));
    EXPECT_FALSE (order.contains ("Internal_TargetLanguageKey"));
}

TEST_F (SettingsStoreTest, TheSystemInterfaceLanguageIsTheDefault)
{
    {
        // The inner block ends the store's life, so that the file is on disk for the last check.
        // Loading gets no language sources here and uses the real system's.
        SettingsStore store (settingsFile);
        TranslationState languages;
        CachedSettings cached;
        loadSettings (store, cached, languages);

        // The list in the order the load step asked it in: by German names.
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        // A second list, built from an empty property set, gives the expected name independently
        // of the cache that was just loaded.
        juce::PropertySet none (true);
        juce::String unused;
        const CUILanguages fresh (none, unused);
        EXPECT_EQ (cached.interfaceLanguage, fresh.systemDefaultLanguage (systemInterfaceLanguageId()));
    }

    // The language depends on the machine, so only its presence can be checked.
    EXPECT_TRUE (readKeys (settingsFile).at ("UILanguage").isNotEmpty());
}

TEST_F (SettingsStoreTest, ChangesAreWrittenAfterTheSaveDelay)
{
    // Stays alive until the end of the test, so a file that appears before then comes from the
    // delayed save and not from the store's destruction.
    SettingsStore store (settingsFile);
    setSetting (store.properties(), settingKeys::hotkeyIndex.name, 3);
    EXPECT_FALSE (settingsFile.exists());

    // Waits in steps of 50 ms, at most 100 of them or five seconds, and stops as soon as the file
    // is there. Without the pumping no message would be handled.
    for (int waited = 0; waited < 5000 && ! settingsFile.exists(); waited += 50)
        pumpMessagesFor (50);

    ASSERT_TRUE (settingsFile.exists());
    EXPECT_EQ (readKeys (settingsFile).at ("HotkeyIndex"), "3");
}

TEST_F (SettingsStoreTest, KeysInAnyLetterCaseNameTheSameSetting)
{
    // Four keys in spellings that differ from the program's own, each with a value that is not the
    // default, so a missed lookup shows as a wrong value.
    settingsFile.replaceWithText (valuesFile ({ { "uilanguage", "French" }, { "hotkeyindex", "3" },
                                                { "SHOWINFOATSTART", "0" }, { "internal_targetlanguagekey", "ja" } }));

    startOnce ([] (SettingsStore& store, CachedSettings& cached, TranslationState& languages) {
        EXPECT_EQ (cached.interfaceLanguage, "French");
        EXPECT_EQ (cached.hotkeyIndex, 3);
        EXPECT_FALSE (cached.showInfoAtStart);
        EXPECT_EQ (cached.translationLanguages->codeAt (languages.targetLanguageIndex), "ja");
        EXPECT_EQ (store.properties().getValue ("UILANGUAGE"), "French");
    });

    juce::StringArray order;
    const auto keys = readKeys (settingsFile, &order);
    // The value is found under the spelling the file came with: loading and saving leave an
    // existing key's letter case alone.
    EXPECT_EQ (keys.at ("uilanguage"), "French");
    EXPECT_EQ (keys.count ("UILanguage"), 0u);  // no second key beside the lower-case one
    EXPECT_EQ (keys.at ("hotkeyindex"), "3");
}

TEST_F (SettingsStoreTest, LanguageCodesAreRepaired)
{
    // An empty code means automatic detection, which a source may have but a target may not. So
    // "de" to "" becomes "de" to "en", while the unknown source "qq" becomes automatic and leaves
    // the target "fr" alone.
    const struct { const char* source; const char* target; const char* expectedSource; const char* expectedTarget; } cases[] = {
        { "de", "",      "de", "en" },  // a target equal to the automatic code
        { "qq", "fr",    "",   "fr" },  // an unknown source
        { "",   "xx-YY", "",   "en" },
    };

    for (const auto& c : cases)
    {
        // Replaces what the previous case's run left behind, so each case starts from its own two
        // keys.
        settingsFile.replaceWithText (valuesFile ({ { "Internal_SourceLanguageKey", c.source },
                                                    { "Internal_TargetLanguageKey", c.target } }));

        startOnce ([&c] (SettingsStore&, CachedSettings& cached, TranslationState& languages) {
            EXPECT_EQ (cached.translationLanguages->codeAt (languages.sourceLanguageIndex), c.expectedSource) << c.source;
            EXPECT_EQ (cached.translationLanguages->codeAt (languages.targetLanguageIndex), c.expectedTarget) << c.target;
        });
    }
}

TEST_F (SettingsStoreTest, SettingTheCurrentValueDoesNotTouchTheFile)
{
    // The first run writes a complete file, including a protected password and a key that is not
    // among the defaults.
    startOnce ([] (SettingsStore& store, CachedSettings&, TranslationState&) {
        EXPECT_TRUE (storeProtectedPassword (store.properties(), "pr0xy"));
        store.properties().setValue ("Proxyserver", "proxy.local");
    });

    // Months count from 0, so this is 1 January 2001. Rewriting the same bytes would still move
    // the time stamp, which a comparison of the text alone would miss.
    const juce::Time old (2001, 0, 1, 12, 0);
    ASSERT_TRUE (settingsFile.setLastModificationTime (old));
    const juce::String before = settingsFile.loadFileAsString();

    // A second start, and every kind of key set to what it holds.
    startOnce ([] (SettingsStore& store, CachedSettings& cached, TranslationState&) {
        auto& settings = store.properties();
        // setSetting returns whether the stored value changed. The calls pass a bool, an integer,
        // a floating-point number and a text under another letter case, and each has to be
        // recognised as equal to the text in the file.
        EXPECT_FALSE (setSetting (settings, settingKeys::showInfoAtStart.name, cached.showInfoAtStart));
        EXPECT_FALSE (setSetting (settings, settingKeys::timeoutDetection.name, 500));
        EXPECT_FALSE (setSetting (settings, settingKeys::translationFontScaleFactor.name, 1.0));
        EXPECT_FALSE (setSetting (settings, "proxyserver", "proxy.local"));
        settings.setValue ("UILanguage", "English");
        // The result means success, not change. DPAPI gives different bytes each time it encrypts,
        // so storing without first comparing the clear text would alter the file here.
        EXPECT_TRUE (storeProtectedPassword (settings, "pr0xy"));
        EXPECT_FALSE (settings.needsToBeSaved());
        // Gives a save timer started by mistake a chance to fire before the store is destroyed.
        pumpMessagesFor (300);
    });

    EXPECT_EQ (settingsFile.getLastModificationTime(), old);
    EXPECT_EQ (settingsFile.loadFileAsString(), before);

    // A real change does reach the file.
    startOnce ([] (SettingsStore& store, CachedSettings&, TranslationState&) {
        setSetting (store.properties(), settingKeys::timeoutDetection.name, 700);
    });

    EXPECT_NE (settingsFile.getLastModificationTime(), old);
    EXPECT_EQ (readKeys (settingsFile).at ("TimeoutDetection"), "700");
}

TEST_F (SettingsStoreTest, AnUnparseableFileIsKeptBesideTheNewOne)
{
    // A broken attribute quote, plain text, and well-formed XML with a foreign root. Each holds
    // HotkeyIndex 3, so the default 1 shows that nothing was taken over from it.
    const char* const malformed[] = {
        "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"HotkeyIndex\" val=\"3\"/>\n  <VALUE name=\"Proxyserver val=\"x\"/>\n",
        "HotkeyIndex=3\nUILanguage=French\n",
        "<SETTINGS><VALUE name=\"HotkeyIndex\" val=\"3\"/></SETTINGS>",
    };

    for (const char* content : malformed)
    {
        // Emptied for each content, so that the count below is exactly the new settings file and
        // one copy.
        folder.deleteRecursively();
        folder.createDirectory();
        // Writes the bytes as they are, without the line-ending handling of a text write, so the
        // copy can be compared with the same content.
        settingsFile.replaceWithData (content, std::strlen (content));
        juce::File copy;

        startOnce ([&copy] (SettingsStore& store, CachedSettings& cached, TranslationState&) {
            EXPECT_EQ (cached.hotkeyIndex, 1);  // defaults
            EXPECT_EQ (cached.interfaceLanguage, "English");
            EXPECT_TRUE (store.canSave());
            copy = store.getUnreadableFileCopy();
        });

        ASSERT_TRUE (copy.existsAsFile()) << content;
        EXPECT_EQ (copy.getParentDirectory(), folder);
        EXPECT_TRUE (copy.getFileName().startsWith ("Settings.unreadable-")) << copy.getFileName();
        EXPECT_EQ (copy.getFileExtension(), ".txt");
        EXPECT_EQ (copy.loadFileAsString(), juce::String (content));

        // The format stays: the rewritten file is an ordinary settings file.
        EXPECT_EQ (readKeys (settingsFile).at ("HotkeyIndex"), "1");
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 2);
    }

    // A readable file is not copied.
    startOnce ([] (SettingsStore& store, CachedSettings&, TranslationState&) {
        // The last round's run ended by writing a proper file, so this start has nothing to set
        // aside and the folder still holds two files.
        EXPECT_EQ (store.getUnreadableFileCopy(), juce::File());
    });
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 2);
}

TEST_F (SettingsStoreTest, AFileThatStaysUnparseableIsCopiedOncePerContent)
{
    // A file the program cannot rewrite stays as it is from start to start.
    const char* const contents[] = { "<PROPERTIES><VALUE name=\"a\"", "HotkeyIndex=3\n" };
    juce::StringArray copies;

    for (const char* content : contents)
    {
        settingsFile.replaceWithData (content, std::strlen (content));

        for (int start = 0; start < 3; ++start)
        {
            // Nothing is loaded or changed, so the store has nothing to write when it goes and the
            // next start meets the same broken file.
            SettingsStore store (settingsFile);
            ASSERT_TRUE (store.getUnreadableFileCopy().existsAsFile()) << content;
            EXPECT_EQ (store.getUnreadableFileCopy().loadFileAsString(), juce::String (content));
            // Six starts may yield only two names: a repeated start has to find the copy already
            // made for the same content.
            copies.addIfNotAlreadyThere (store.getUnreadableFileCopy().getFileName());
        }
    }

    // One copy for each content, and nothing else beside the file.
    EXPECT_EQ (copies.size(), 2);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 3);
}

TEST_F (SettingsStoreTest, AFileTheXmlReaderWouldHangOnIsKeptAndReplaced)
{
    // A processing instruction before text inside an element: JUCE's reader
    // would loop for ever on it, at every start.
    const char* const content = "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"HotkeyIndex\" val=\"3\"/>\n"
                                "  <VALUE name=\"x\"><?pi?>text</VALUE>\n</PROPERTIES>\n";
    // Root and keys are as they should be, so a check of the layout alone would not catch this
    // file. If it reached the parser, the test would hang and not merely fail.
    settingsFile.replaceWithData (content, std::strlen (content));
    juce::File copy;

    startOnce ([&copy] (SettingsStore& store, CachedSettings& cached, TranslationState&) {
        EXPECT_TRUE (store.canSave());
        EXPECT_EQ (cached.hotkeyIndex, 1);
        copy = store.getUnreadableFileCopy();
    });

    ASSERT_TRUE (copy.existsAsFile());
    EXPECT_EQ (copy.loadFileAsString(), juce::String (content));
    EXPECT_EQ (readKeys (settingsFile).at ("HotkeyIndex"), "1");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 2);
}

TEST_F (SettingsStoreTest, AFileThatCannotBeReadIsNeverOverwritten)
{
    const juce::String content = valuesFile ({ { "HotkeyIndex", "3" } });
    settingsFile.replaceWithText (content);

    // Another program holds the file open without sharing it.
    HANDLE locked = CreateFileW (settingsFile.getFullPathName().toWideCharPointer(), GENERIC_READ, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Without the lock the file would simply be read and the test would check something else, so
    // it stops here.
    ASSERT_NE (locked, INVALID_HANDLE_VALUE);

    startOnce ([locked] (SettingsStore& store, CachedSettings& cached, TranslationState&) {
        // Unlike a file that is malformed, one that cannot be opened has unknown content: no copy
        // can be made, and saving stays off for the whole run.
        EXPECT_FALSE (store.canSave());
        EXPECT_EQ (store.getUnreadableFileCopy(), juce::File());
        EXPECT_EQ (cached.hotkeyIndex, 1);
        // Gives the store a change it would want to write, so the unchanged file below is not just
        // the result of having nothing to save.
        setSetting (store.properties(), settingKeys::timeoutDetection.name, 900);
        // Released while the program still runs: its defaults must not land
        // in the file at the end of the run.
        CloseHandle (locked);
    });

    EXPECT_EQ (settingsFile.loadFileAsString(), content);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (SettingsStoreTest, ThePasswordIsStoredWithDpapi)
{
    // The space and the non-ASCII letter show that the text goes through encryption as UTF-8 and
    // comes back whole.
    const juce::String password = juce::String::fromUTF8 ("pr0xy p\xc3\xa4ss");
    const juce::String base64 = juce::Base64::toBase64 (password.toRawUTF8(), password.getNumBytesAsUTF8());

    startOnce ([&] (SettingsStore& store, CachedSettings&, TranslationState&) {
        EXPECT_TRUE (storeProtectedPassword (store.properties(), password));
    });

    const juce::String fileText = settingsFile.loadFileAsString();
    const juce::String stored = readKeys (settingsFile).at ("Password");
    EXPECT_FALSE (fileText.contains (password));
    // Looks for the password in plain Base64 too, because stored text that is merely encoded would
    // pass the check before.
    EXPECT_FALSE (fileText.contains (base64));

    // The stored text is Base64 of data that the data protection API itself
    // gives the password back from.
    juce::MemoryOutputStream decoded;
    ASSERT_TRUE (juce::Base64::convertFromBase64 (decoded, stored));
    // The structure wants a writable pointer although the input is only read, hence the
    // const_cast. CRYPTPROTECT_UI_FORBIDDEN makes the call fail instead of opening a prompt.
    DATA_BLOB in { static_cast<DWORD> (decoded.getDataSize()), static_cast<BYTE*> (const_cast<void*> (decoded.getData())) };
    DATA_BLOB out {};
    ASSERT_TRUE (CryptUnprotectData (&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out));
    // The length is taken from cbData, since the decrypted bytes need not end in a null character.
    EXPECT_EQ (juce::String::fromUTF8 (reinterpret_cast<const char*> (out.pbData), (int) out.cbData), password);
    // CryptUnprotectData allocates the output, and the caller has to release it with LocalFree.
    LocalFree (out.pbData);

    SettingsStore reopened (settingsFile);
    EXPECT_EQ (readablePassword (reopened.properties()), password);
}

TEST_F (SettingsStoreTest, AClearLegacyPasswordIsReadAndProtectedOnChange)
{
    settingsFile.replaceWithText (valuesFile ({ { "Password", "legacy-clear" } }));

    startOnce ([] (SettingsStore& store, CachedSettings&, TranslationState&) {
        // Text that was never protected is accepted as the password. Storing the same password
        // again must still rewrite it, whereas one already protected is left alone.
        EXPECT_EQ (readablePassword (store.properties()), "legacy-clear");
        EXPECT_TRUE (storeProtectedPassword (store.properties(), "legacy-clear"));
    });

    EXPECT_FALSE (settingsFile.loadFileAsString().contains ("legacy-clear"));
    SettingsStore reopened (settingsFile);
    EXPECT_EQ (readablePassword (reopened.properties()), "legacy-clear");
}

TEST_F (SettingsStoreTest, CataloguesAndTransportTakeTheirValuesFromTheStore)
{
    {
        // This store is destroyed before the next one opens the file, so the password used below
        // has come from disk.
        SettingsStore store (settingsFile);
        ASSERT_TRUE (storeProtectedPassword (store.properties(), "s3cret"));
    }

    SettingsStore store (settingsFile);
    auto& settings = store.properties();
    settings.setValue ("UILanguage", "Japanese");
    settings.setValue ("Font_Japanese", "Meiryo");
    settings.setValue ("Font_Greek", "Century Gothic");
    settings.setValue ("Font_Thai", "Tahoma");
    settings.setValue ("UseProxyServer", "1");
    settings.setValue ("ProxyServerRequiresAuthentication", "1");
    settings.setValue ("Proxyserver", "proxy.example");
    settings.setValue ("Port", "3128");
    settings.setValue ("Username", "user");

    {
        TranslationState languages;
        CachedSettings cached;
        loadSettings (settings, cached, languages, englishSystem());

        EXPECT_EQ (cached.uiLanguages->interfaceFontName(), "Meiryo");
        const auto& list = *cached.translationLanguages;
        // The font set for Greek is replaced by Times New Roman, while the choices for Thai and
        // Japanese are kept. The replacement also goes back into the store, as the last check of
        // the test shows.
        EXPECT_EQ (list.entryAt (list.indexOfCode ("el"))->fontName, "Times New Roman");
        EXPECT_EQ (list.entryAt (list.indexOfCode ("th"))->fontName, "Tahoma");
        EXPECT_EQ (list.entryAt (list.indexOfCode ("ja"))->fontName, "Meiryo");
        // The embedded Japanese file names the languages in Japanese.
        EXPECT_NE (list.entryAt (list.indexOfCode ("de"))->displayName, juce::String ("Deutsch"));
        EXPECT_EQ (languages.alternativeLanguageCode, "ja");
    }

    // The entry points are empty because no request is made; only the proxy fields are examined.
    HttpTransport transport (CurlEntryPoints {});
    applyProxySettings (settings, transport.proxy, &readProtectedPassword);
    EXPECT_TRUE (transport.proxy.useProxy);
    EXPECT_TRUE (transport.proxy.requiresAuthentication);
    EXPECT_EQ (transport.proxy.host, "proxy.example");
    EXPECT_EQ (transport.proxy.port, "3128");
    EXPECT_EQ (transport.proxy.user, "user");
    EXPECT_EQ (transport.proxy.password, "s3cret");

    // The store lives until the end of the test, so the file has to be written explicitly before
    // it is read.
    ASSERT_TRUE (store.saveIfNeeded());
    EXPECT_EQ (readKeys (settingsFile).at ("Font_Greek"), "Times New Roman");
}
