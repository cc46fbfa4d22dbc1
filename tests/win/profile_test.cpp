/*
 * Checks reading and writing of INI files through the Windows profile functions. The fixture makes
 * a temporary folder per test; a test writes raw bytes there, hands the Windows form of the path
 * to the functions, and compares the answers or the bytes left in the file. The rules held here
 * are that names compare without regard to case, in Cyrillic too, that a write keeps the encoding,
 * comments and line ends it finds, and that a copy kept in memory does not hide a change of the
 * file.
 */
#include "krs_win.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class Profiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "krs_profile_XXXXXX";
        // mkdtemp replaces the X characters inside `pattern` itself, so `folder` can be set only
        // after it.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // The overload with an error code reports a failed removal there instead of throwing out
        // of TearDown.
        std::filesystem::remove_all(folder, ignored);
    }

    // The Windows form of a file in the test folder, after writing `bytes` to it.
    std::wstring file(const std::string& name, const std::string& bytes) {
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before its path is given out. Binary mode keeps the line ends as
        // written.
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
        return path(name);
    }
    std::wstring path(const std::string& name) { return KrsWinToWindowsPath(folder + "/" + name); }
    std::string contents(const std::string& name) {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string folder;
};

// Holds the reader's edge cases: a UTF-8 mark, blanks around a name and a value, quotes that
// protect blanks, an empty value and a commented key. WriteKeepsCommentsEncodingAndLineEnds also
// searches for the blank line before the second section.
const char kSample[] = "\xEF\xBB\xBF; settings of the gate\r\n"
                       "[Gate]\r\n"
                       "  Name = Значение с пробелами  \r\n"
                       "Quoted=\"  padded  \"\r\n"
                       "Empty=\r\n"
                       ";Commented=1\r\n"
                       "\r\n"
                       "[Раздел]\r\n"
                       "Ключ=да\r\n";

TEST_F(Profiles, ReadStrings) {
    const std::wstring ini = file("sample.ini", kSample);
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* defaultValue;
        DWORD size;
        const wchar_t* expected;
        std::wstring fileName;
    };
    // An empty value is an answer and does not bring in the default, while a commented key counts
    // as missing. A default loses its trailing blanks, and a null one reads as empty. The bare
    // name in the last row gets the default although sample.ini exists in the test's folder.
    const Case cases[] = {
        {L"Gate", L"Name", L"-", 64, L"Значение с пробелами", ini},
        {L"gATE", L"NAME", L"-", 64, L"Значение с пробелами", ini},
        {L"РАЗДЕЛ", L"ключ", L"-", 64, L"да", ini},
        {L"Gate", L"Quoted", L"-", 64, L"  padded  ", ini},
        {L"Gate", L"Empty", L"-", 64, L"", ini},
        {L"Gate", L"Commented", L"-", 64, L"-", ini},
        {L"Gate", L"Missing", L"default  ", 64, L"default", ini},
        {L"Missing", L"Name", nullptr, 64, L"", ini},
        {L"Gate", L"Name", L"none", 64, L"none", path("no_such.ini")},
        {L"Gate", L"Name", L"-", 4, L"Зна", ini}, // truncated: size - 1 characters
        {L"Gate", L"Name", L"relative", 64, L"relative", L"sample.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.section) + L"/" + c.key + L" in " + c.fileName);
        wchar_t buffer[64];
        DWORD n =
            GetPrivateProfileStringW(c.section, c.key, c.defaultValue, buffer, c.size, c.fileName.c_str());
        EXPECT_STREQ(buffer, c.expected);
        // The count leaves out the terminator: 3 for the row cut to a buffer of 4.
        EXPECT_EQ(n, wcslen(c.expected));
    }
}

TEST_F(Profiles, ReadIntegers) {
    const std::wstring ini =
        file("numbers.ini", "[N]\nplain=42\nblank=  -7\nplus=+15\nhex=0x1F\nupper= 0X10\n"
                            "trailing=12abc\nword=abc\nempty=\nbare=0x\n");
    struct Case {
        const wchar_t* key;
        UINT expected;
    };
    // Reading stops at the first character that is no digit, so "12abc" gives 12, and 0x1F gives 1
    // * 16 + 15 = 31. Text without digits gives 0, but an empty or missing value gives the default
    // 99. The -7 comes back unsigned, as 4294967289.
    const Case cases[] = {
        {L"plain", 42}, {L"blank", static_cast<UINT>(-7)},
        {L"plus", 15},  {L"hex", 31},
        {L"upper", 16}, {L"trailing", 12},
        {L"word", 0},   {L"empty", 99},
        {L"bare", 0},   {L"missing", 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetPrivateProfileIntW(L"n", c.key, 99, ini.c_str()), c.expected);
    }
    EXPECT_EQ(GetPrivateProfileIntW(L"N", L"plain", 99, path("missing.ini").c_str()), 99u);
}

// A file read once and unchanged is read from memory; every change is still seen at the next read: an
// edit by another writer (a new modification time, also of the same size), a file put in its place, a
// write through the profile functions, the file removed.
TEST_F(Profiles, ChangesSeenAfterAnUnchangedFileWasKept) {
    const std::string name = "kept.ini";
    const std::string posix = folder + "/" + name;
    const std::wstring ini = file(name, "[S]\nk=1\n");
    // Stamped a minute ago, as a settings file is when a session reads it: kept after the first read.
    const timespec past[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
    // The default -1 differs from the stored values 1 to 4, so a lost file cannot pass for a read
    // one.
    auto read = [&ini] { return GetPrivateProfileIntW(L"S", L"k", -1, ini.c_str()); };
    ASSERT_EQ(utimensat(AT_FDCWD, posix.c_str(), past, 0), 0);
    EXPECT_EQ(read(), 1u);
    EXPECT_EQ(read(), 1u);
    file(name, "[S]\nk=2\n"); // the same size, written in place
    EXPECT_EQ(read(), 2u);
    // Puts the old stamp back on the new text. Size and time now equal those of the first read,
    // yet the answer must not fall back to 1.
    ASSERT_EQ(utimensat(AT_FDCWD, posix.c_str(), past, 0), 0);
    EXPECT_EQ(read(), 2u);
    std::ofstream(posix + ".new", std::ios::binary) << "[S]\nk=3\n";
    ASSERT_EQ(utimensat(AT_FDCWD, (posix + ".new").c_str(), past, 0), 0); // even with the same stamp
    // The renamed file has the same 8 bytes of size and the same stamp as the one it replaces, so
    // size and modification time alone cannot reveal the change.
    ASSERT_EQ(std::rename((posix + ".new").c_str(), posix.c_str()), 0);
    EXPECT_EQ(read(), 3u);
    ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"k", L"4", ini.c_str()));
    EXPECT_EQ(read(), 4u);
    ASSERT_EQ(std::remove(posix.c_str()), 0);
    EXPECT_EQ(read(), static_cast<UINT>(-1));
}

TEST_F(Profiles, ListSectionsAndKeys) {
    const std::wstring ini = file("sample.ini", kSample);
    wchar_t buffer[64];
    // A null key asks for the key names, each ended by a null, with one more null after the list.
    // The count omits that last one: 5 + 7 + 6 = 18, hence n + 1 = 19 characters compared.
    DWORD n = GetPrivateProfileStringW(L"Gate", nullptr, L"", buffer, 64, ini.c_str());
    EXPECT_EQ(std::wstring(buffer, n + 1), std::wstring(L"Name\0Quoted\0Empty\0\0", 19));
    // With the section null as well, the section names are listed in the same form: 5 + 7 = 12,
    // and one more null.
    n = GetPrivateProfileStringW(nullptr, nullptr, L"", buffer, 64, ini.c_str());
    EXPECT_EQ(std::wstring(buffer, n + 1), std::wstring(L"Gate\0Раздел\0\0", 13));
    n = GetPrivateProfileStringW(L"Gate", nullptr, L"", buffer, 8, ini.c_str()); // too small: size - 2
    EXPECT_EQ(n, 6u);
    // The cut list still ends in two nulls, so a caller walking it finds the end: 4 + 1 + 1 + 2 =
    // 8 characters.
    EXPECT_EQ(std::wstring(buffer, 8), std::wstring(L"Name\0Q\0\0", 8));
}

TEST_F(Profiles, WriteCreatesUpdatesAndDeletes) {
    const std::wstring ini = path("written.ini");
    ASSERT_TRUE(WritePrivateProfileStringW(L"Раздел", L"Ключ", L"один", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"Gate", L"Mode", L"1", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"РАЗДЕЛ", L"КЛЮЧ", L"два", ini.c_str())); // keeps the spelling
    // The key joins its own section, ahead of [Gate], although [Gate] is the last section in the
    // file.
    ASSERT_TRUE(WritePrivateProfileStringW(L"раздел", L"Второй", L"3", ini.c_str()));
    EXPECT_EQ(contents("written.ini"), "[Раздел]\r\nКлюч=два\r\nВторой=3\r\n[Gate]\r\nMode=1\r\n");

    // A null value deletes the key, and a null key the whole section. Deleting a section that does
    // not exist succeeds and changes nothing.
    ASSERT_TRUE(WritePrivateProfileStringW(L"Раздел", L"ключ", nullptr, ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"Gate", nullptr, nullptr, ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"Absent", nullptr, nullptr, ini.c_str()));
    EXPECT_EQ(contents("written.ini"), "[Раздел]\r\nВторой=3\r\n");
}

TEST_F(Profiles, WriteKeepsCommentsEncodingAndLineEnds) {
    const std::wstring ini = file("sample.ini", kSample);
    ASSERT_TRUE(WritePrivateProfileStringW(L"gate", L"Added", L"x", ini.c_str()));
    // New keys go after the section's last non-blank line.
    std::string want = std::string(kSample);
    // The match begins at the line end of ";Commented=1"; adding 2 steps over it, so the new line
    // lands before the blank one.
    want.insert(want.find("\r\n\r\n[Раздел]") + 2, "Added=x\r\n");
    EXPECT_EQ(contents("sample.ini"), want);

    const std::wstring unix = file("unix.ini", "[A]\nk=1\n");
    ASSERT_TRUE(WritePrivateProfileStringW(L"A", L"k", L"2", unix.c_str()));
    EXPECT_EQ(contents("unix.ini"), "[A]\nk=2\n");
}

TEST_F(Profiles, Utf16File) {
    // "[Секция]\r\nk=ж\r\n" in UTF-16LE with its mark
    std::string bytes = "\xFF\xFE";
    // Each character here fits one 16-bit unit, written low byte first.
    for (wchar_t c : std::wstring(L"[Секция]\r\nk=ж\r\n")) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    const std::wstring ini = file("wide.ini", bytes);
    wchar_t buffer[16];
    EXPECT_EQ(GetPrivateProfileStringW(L"СЕКЦИЯ", L"K", L"", buffer, 16, ini.c_str()), 1u);
    EXPECT_STREQ(buffer, L"ж");
    ASSERT_TRUE(WritePrivateProfileStringW(L"Секция", L"n", L"5", ini.c_str()));
    EXPECT_EQ(GetPrivateProfileIntW(L"Секция", L"n", 0, ini.c_str()), 5u);
    // The length 4 is given because the literal contains a null, the high byte of "[". The match
    // shows that the write kept both the mark and the encoding.
    EXPECT_EQ(contents("wide.ini").substr(0, 4), std::string("\xFF\xFE[\0", 4));
}

TEST_F(Profiles, RefusedNamesAndValues) {
    const std::wstring ini = path("refused.ini");
    // Refuses whatever would change the file's structure when read back: "]" in a section, "=" or
    // an opening "[" in a key, and line breaks, which could add a section [B] through a value.
    // File names without a full path and a null section are refused too.
    const struct {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;
        std::wstring fileName;
    } cases[] = {
        {L"A", L"k", L"v", L"relative.ini"},
        {L"A", L"k", L"v", L"sub\\relative.ini"},
        {nullptr, L"k", L"v", ini},
        {L"A]", L"k", L"v", ini},
        {L"A", L"k=1", L"v", ini},
        {L"A", L"[B]", L"v", ini},
        {L"A", L"k", L"v\r\n[B]\r\nx=1", ini},
        {L"A", L"k\nx", L"v", ini},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_FALSE(WritePrivateProfileStringW(c.section, c.key, c.value, c.fileName.c_str()));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    // Refusal has to come before the file is opened for writing, so no empty file may be left
    // behind.
    EXPECT_EQ(access((folder + "/refused.ini").c_str(), F_OK), -1);
    EXPECT_EQ(access("relative.ini", F_OK), -1);
}

} // namespace
