// Resources of the built vidiv.dll as a Windows program sees them: the message table that the
// event-log sink names, and the version resource. Windows only. The module is mapped as a data
// file, as an event viewer reads it, so none of its code runs.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Maps the module once per suite and compares what its resources hold with texts and numbers
// written out here. The message texts are read in two ways: through FormatMessageW, the call a
// reader makes, and by walking the raw table, which shows what that call hides. The version tests
// build on the same fixture, but fetch the version data by file path into a buffer of their own
// and look values up there. The mapped handle is static and shared by the tests of a suite, so
// SetUp stops a test when the mapping failed.
const WORD ENGLISH_US = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
const wchar_t* const MODULE_PATH = VIDIV_TEST_BIN_DIR L"\\vidiv.dll";

struct MessageCase {
    DWORD id;
    const char* text;
};

// The ids rise from 1 to 7 without a gap, and the raw walk depends on that: it steps through the
// stored entries in this order. A new message needs its row here and a higher HighId there.
const MessageCase MESSAGES[] = {
    {1, "Emergency: %1\r\n"},       {2, "Fatal error: %1\r\n"}, {3, "Error: %1\r\n"},
    {4, "Warning: %1\r\n"},         {5, "Information: %1\r\n"}, {6, "Debug: %1\r\n"},
    {7, "Low-level debug: %1\r\n"},
};

// The static pair below runs once for this suite and once more for VersionResource, which inherits
// it. Setting the handle back to null keeps a stale one from passing SetUp in the second suite.
class ModuleResources : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        module = LoadLibraryExW(MODULE_PATH, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    static void TearDownTestSuite() {
        if (module != nullptr) {
            FreeLibrary(module);
            module = nullptr;
        }
    }
    void SetUp() override { ASSERT_NE(module, nullptr) << "LoadLibraryEx: " << GetLastError(); }

    static HMODULE module;
};

HMODULE ModuleResources::module = nullptr;

// Converts char by char without a code page, which is exact only for ASCII texts such as those
// above.
std::wstring widen(const char* text) {
    return std::wstring(text, text + std::strlen(text));
}

TEST_F(ModuleResources, FormatMessageGivesEachTextWithItsInsertKept) {
    for (const MessageCase& message : MESSAGES) {
        wchar_t buffer[256] = {};
        // IGNORE_INSERTS leaves %1 in the output, so no argument list is needed. A failed call
        // returns 0, and the comparison then fails on an empty string.
        DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      module, message.id, ENGLISH_US, buffer, 256, nullptr);
        EXPECT_EQ(std::wstring(buffer, length), widen(message.text)) << "message " << message.id;
    }
}

TEST_F(ModuleResources, FormatMessageInsertsTheLine) {
    const wchar_t* line = L"disk full";
    // With ARGUMENT_ARRAY the last parameter is an array of DWORD_PTR instead of a va_list, hence
    // the cast. %1 takes inserts[0] as a wide string, so message 3 turns "Error: %1" into "Error:
    // disk full".
    DWORD_PTR inserts[] = {reinterpret_cast<DWORD_PTR>(line)};
    wchar_t buffer[256] = {};
    DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY, module, 3,
                       ENGLISH_US, buffer, 256, reinterpret_cast<va_list*>(inserts));
    EXPECT_EQ(std::wstring(buffer, length), L"Error: disk full\r\n");
}

// FormatMessage turns a bare LF into CR LF by itself; only the stored bytes show a missing CR.
TEST_F(ModuleResources, MessageTableIsOneBlockOfEightBitTextsEndingInCrLf) {
    HRSRC found = FindResourceExW(module, RT_MESSAGETABLE, MAKEINTRESOURCEW(1), ENGLISH_US);
    ASSERT_NE(found, nullptr);
    const auto* base = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    ASSERT_NE(base, nullptr);
    const DWORD size = SizeofResource(module, found);

    const auto* table = reinterpret_cast<const MESSAGE_RESOURCE_DATA*>(base);
    ASSERT_EQ(table->NumberOfBlocks, 1u);
    const MESSAGE_RESOURCE_BLOCK& block = table->Blocks[0];
    EXPECT_EQ(block.LowId, 1u);
    EXPECT_EQ(block.HighId, 7u);

    // The offset counts from the start of the resource, not from the block. Entries differ in
    // length, so each one's Length leads to the next.
    DWORD offset = block.OffsetToEntries;
    for (const MessageCase& message : MESSAGES) {
        // The entry header must lie inside the resource before its Length may be read; the next
        // check then bounds the whole entry.
        ASSERT_LT(offset + sizeof(MESSAGE_RESOURCE_ENTRY), size);
        const auto* entry = reinterpret_cast<const MESSAGE_RESOURCE_ENTRY*>(base + offset);
        ASSERT_LE(offset + entry->Length, size);
        EXPECT_EQ(entry->Flags, 0) << "message " << message.id << " is not stored 8-bit";
        const char* text = reinterpret_cast<const char*>(entry->Text);
        // Length includes the 4 bytes of header and any padding after the text. An entry of 16
        // bytes leaves room for 12, and strnlen stops at the terminator or at that limit.
        const std::size_t room = entry->Length - offsetof(MESSAGE_RESOURCE_ENTRY, Text);
        EXPECT_EQ(std::string(text, strnlen(text, room)), message.text) << "message " << message.id;
        offset += entry->Length;
    }
}

BOOL CALLBACK collectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR languages) {
    reinterpret_cast<std::vector<WORD>*>(languages)->push_back(language);
    // FALSE would end the enumeration at the first language and hide a second one.
    return TRUE;
}

TEST_F(ModuleResources, MessageTableHasLanguage1033Only) {
    std::vector<WORD> languages;
    EnumResourceLanguagesW(module, RT_MESSAGETABLE, MAKEINTRESOURCEW(1), collectLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    // 1033 is 0x0409, the value of ENGLISH_US: sublanguage 1 shifted left by 10 bits, plus
    // language 9.
    EXPECT_EQ(languages, std::vector<WORD>{1033});
}

class VersionResource : public ModuleResources {
protected:
    void SetUp() override {
        ModuleResources::SetUp();
        DWORD handle = 0;
        DWORD size = GetFileVersionInfoSizeW(MODULE_PATH, &handle);
        ASSERT_NE(size, 0u) << "GetFileVersionInfoSize: " << GetLastError();
        data.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(MODULE_PATH, 0, size, data.data()));
    }

    // Looks the name up under the first translation only. A failed lookup returns a marker text,
    // so the comparison in the test shows which step failed.
    std::wstring stringValue(const wchar_t* name) {
        struct Translation {
            WORD language;
            WORD codePage;
        }* translations = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                            reinterpret_cast<void**>(&translations), &length) ||
            length < sizeof(Translation)) {
            return L"<no translation>";
        }
        wchar_t key[128];
        swprintf(key, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translations[0].language,
                 translations[0].codePage, name);
        wchar_t* value = nullptr;
        if (!VerQueryValueW(data.data(), key, reinterpret_cast<void**>(&value), &length)) {
            return L"<missing>";
        }
        // The length counts the terminator.
        return std::wstring(value, length > 0 ? length - 1 : 0);
    }

    // VerQueryValueW returns pointers into this buffer, so it must not be resized while a result
    // is in use.
    std::vector<BYTE> data;
};

TEST_F(VersionResource, FixedVersionsAreFile7_2_10_0AndProduct7_2) {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Each double word packs two version parts, the higher in the upper 16 bits: 0x00070002 is
    // 7.2, and 0x000A0000 below is 10.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00070002u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x000A0000u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00070002u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
}

TEST_F(VersionResource, StringsNameTheLibraryAndItsVersions) {
    EXPECT_EQ(stringValue(L"FileDescription"), L"VQ LOG Library");
    EXPECT_EQ(stringValue(L"FileVersion"), L"7.2.10.0");
    EXPECT_EQ(stringValue(L"ProductVersion"), L"7.2");
}

} // namespace
