// Resources as data: the text file "<module base name>.resources" beside a module holds its string
// tables, bitmaps (BMP files beside it) and dialog templates in English and Russian. A file is read
// on first use and again when it changed; sets once read stay in memory, so pointers handed out by
// LoadStringW stay valid.
#include "resource_file.h"

#include "krs_win.h"
#include "krs_win_ui.h"
#include "windows.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>

namespace krswin {

namespace {

// Each thread starts in English and keeps its own choice. uiLanguageIndex reads this on every
// lookup, so a change takes effect at once without rereading a file.
thread_local LANGID tUiLanguage = LANG_ENGLISH_US;

// The stamp of a resource file at the time it was read. The set is borrowed from Cache::sets; null
// means nothing has been read, so the next call for an existing file parses it.
struct CachedFile {
    int64_t modified = -1;
    int64_t size = -1;
    const ResourceSet* set = nullptr;
};

// The lock covers both members. An entry in files may be replaced when its file changes, while the
// older set stays in sets for callers that still hold pointers into it.
struct Cache {
    std::mutex lock;
    std::map<std::string, CachedFile> files;
    std::vector<std::unique_ptr<ResourceSet>> sets; // never freed: handed-out pointers stay valid
};

// Allocated once and never destroyed, so strings handed out earlier remain readable even while
// static objects are being torn down at exit.
Cache& cache() {
    static auto* c = new Cache;
    return *c;
}

// "<folder>/<base>.resources" of a module file "<folder>/<base>.<extension>".
std::string resourcePathBeside(std::string posix) {
    const auto slash = posix.rfind('/');
    const auto dot = posix.rfind('.');
    // Only a dot after the last slash starts an extension: "/opt/app/tool.exe" becomes
    // "/opt/app/tool.resources", while "/opt/app.d/tool" keeps its dot and becomes
    // "/opt/app.d/tool.resources".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        posix.resize(dot);
    return posix + ".resources";
}

std::string resourcePathOf(HMODULE module) {
    wchar_t path[4096] = {};
    // An empty result means the module has no known path; resourcesAt turns it into null and
    // KrsWinResourceFile into an empty name.
    if (GetModuleFileNameW(module, path, 4096) == 0)
        return {};
    return resourcePathBeside(KrsWinToPosixPath(path));
}

// ---- parsing -----------------------------------------------------------------------------------------

struct Parser {
    Parser(std::string fileName, ResourceSet& into) : file(std::move(fileName)), set(into) {}
    std::string file;
    // Filled in place while the lines are read, so the set must outlive the parser.
    ResourceSet& set;
    int lineNumber = 0;
    // Empty before the first header and after a rejected one; entry then reports the lines that
    // follow instead of adding them to the previous section.
    std::wstring section; // "strings", "bitmaps", "dialog"
    std::wstring dialogName;
    int language = 0;

    // Reports to stderr and returns, so callers write "return problem(...)" to drop one line while
    // parse goes on with the next.
    void problem(const std::string& what) {
        std::fprintf(stderr, "KrsWin: %s:%d: %s; the line is skipped\n", file.c_str(), lineNumber,
                     what.c_str());
    }

    static std::wstring trim(const std::wstring& s) {
        const auto first = s.find_first_not_of(L" \t\r");
        if (first == std::wstring::npos)
            return {};
        return s.substr(first, s.find_last_not_of(L" \t\r") - first + 1);
    }

    // Splits `a, "b, c", 3` at the commas outside quotes.
    static std::vector<std::wstring> fields(const std::wstring& s) {
        std::vector<std::wstring> out;
        std::wstring current;
        bool quoted = false;
        for (size_t i = 0; i < s.size(); ++i) {
            const wchar_t c = s[i];
            // Keeps an escape pair together and undecoded, so \" does not end the quoted part and
            // a comma after it does not split the field. quotedText decodes the pair later.
            if (quoted && c == L'\\' && i + 1 < s.size()) {
                current += c;
                current += s[++i];
                continue;
            }
            if (c == L'"')
                quoted = !quoted;
            if (c == L',' && !quoted) {
                out.push_back(trim(current));
                current.clear();
            } else {
                current += c;
            }
        }
        // The last field has no comma after it. An empty input therefore gives one empty field,
        // not an empty list.
        out.push_back(trim(current));
        return out;
    }

    static bool quotedText(const std::wstring& s, std::wstring& text) {
        // The size test rejects a lone quote, which would otherwise count as both the opening and
        // the closing one.
        if (s.size() < 2 || s.front() != L'"' || s.back() != L'"')
            return false;
        text.clear();
        for (size_t i = 1; i + 1 < s.size(); ++i) {
            wchar_t c = s[i];
            if (c == L'"')
                return false; // an unescaped quote inside
            if (c != L'\\') {
                text += c;
                continue;
            }
            // s.size() - 2 is the index of the last character inside the quotes. A backslash
            // directly before the closing quote has nothing to escape, so the text is rejected.
            if (++i > s.size() - 2)
                return false;
            switch (s[i]) {
            case L'n':
                text += L'\n';
                break;
            case L't':
                text += L'\t';
                break;
            case L'r':
                text += L'\r';
                break;
            case L'"':
                text += L'"';
                break;
            case L'\\':
                text += L'\\';
                break;
            case L'x': {
                // All four digits must lie before the closing quote. In "a\x0041" with its quotes
                // the size is 9 and x is at 3, so the last digit at 7 just fits and the result is
                // "aA".
                if (i + 4 > s.size() - 2)
                    return false;
                unsigned value = 0;
                for (int k = 1; k <= 4; ++k) {
                    const wchar_t h = s[i + k];
                    value <<= 4;
                    if (h >= L'0' && h <= L'9')
                        value |= h - L'0';
                    else if (h >= L'a' && h <= L'f')
                        value |= h - L'a' + 10;
                    else if (h >= L'A' && h <= L'F')
                        value |= h - L'A' + 10;
                    else
                        return false;
                }
                text += static_cast<wchar_t>(value);
                // Steps over the four digits; the loop's own increment then moves to the character
                // after them.
                i += 4;
                break;
            }
            default:
                return false;
            }
        }
        return true;
    }

    // Reads a decimal number with an optional minus and no plus sign or inner blanks. The value is
    // meaningful only when the result is true.
    static bool number(const std::wstring& s, LONG& value) {
        // At most nine characters, sign included, keeps the value within 999999999, so the
        // multiplication below cannot overflow a 32-bit LONG.
        if (s.empty() || s.size() > 9)
            return false;
        value = 0;
        size_t i = 0;
        const bool negative = s[0] == L'-';
        if (negative)
            ++i;
        // A minus sign alone is not a number.
        if (i == s.size())
            return false;
        for (; i < s.size(); ++i) {
            if (s[i] < L'0' || s[i] > L'9')
                return false;
            value = value * 10 + (s[i] - L'0');
        }
        if (negative)
            value = -value;
        return true;
    }

    // Selects the section and language for the lines that follow, from the text between the
    // brackets. Words are split at white space, so a dialog name cannot contain blanks.
    void header(const std::wstring& text) {
        std::vector<std::wstring> words;
        std::wistringstream in(text);
        for (std::wstring w; in >> w;)
            words.push_back(w);
        // Reset before anything is checked, so every early return leaves no section open.
        section.clear();
        language = 0;
        if (words.empty())
            return problem("an empty section name");
        // The language is an optional last word, and a dialog has its name before it. "[strings
        // russian]" has two words, more than one, and selects Russian; "[dialog about]" has two,
        // not more than two, and stays English.
        std::wstring lang = words.size() > (words[0] == L"dialog" ? 2u : 1u) ? words.back() : L"english";
        if (lang == L"russian")
            language = 1;
        else if (lang != L"english")
            return problem("an unknown language (english or russian)");
        if ((words[0] == L"strings" || words[0] == L"bitmaps") && words.size() <= 2) {
            section = words[0];
        } else if (words[0] == L"version" && words.size() == 1) {
            section = L"version";
            set.version.present = true;
        } else if (words[0] == L"dialog" && (words.size() == 2 || words.size() == 3)) {
            section = L"dialog";
            dialogName = resourceKey(words[1].c_str());
            // Indexing creates the template if it is absent. A second header with the same name
            // and language continues the existing template instead of clearing it.
            set.dialogs[language][dialogName]; // a template without lines still exists
        } else {
            problem("an unknown section (strings, bitmaps, dialog NAME or version)");
        }
    }

    void entry(const std::wstring& line) {
        const auto equals = line.find(L'=');
        if (equals == std::wstring::npos)
            return problem("a line without '='");
        // The split is at the first '=', so a quoted text may itself contain that sign.
        const std::wstring name = trim(line.substr(0, equals));
        const std::wstring value = trim(line.substr(equals + 1));
        if (section == L"strings") {
            LONG id = 0;
            std::wstring text;
            if (!number(name, id) || id <= 0 || id > 65535)
                return problem("a string id must be a number from 1 to 65535");
            if (!quotedText(value, text))
                return problem("a text must stand in double quotes");
            // A repeated id in the same language replaces the earlier text.
            set.strings[language][static_cast<UINT>(id)] = text;
        } else if (section == L"bitmaps") {
            std::wstring path;
            if (name.empty() || !quotedText(value, path))
                return problem("a bitmap needs a name and a file in double quotes");
            // Stored under the same normalised key that FindResourceW looks up, so the spelling in
            // the file and in the call may differ in case.
            set.bitmaps[language][resourceKey(name.c_str())] = path;
        } else if (section == L"dialog") {
            dialogLine(name, value);
        } else if (section == L"version") {
            versionLine(name, value);
        } else {
            problem("a line outside a section");
        }
    }

    void dialogLine(const std::wstring& name, const std::wstring& value) {
        // The header has already created this entry; the reference lets each line add to the same
        // template. Sizes and positions stay in dialog units here and become pixels in
        // KrsWinLoadDialogTemplate.
        KrsWinDialogTemplate& t = set.dialogs[language][dialogName];
        const auto parts = fields(value);
        LONG numbers[6] = {};
        if (name == L"size") {
            if (parts.size() != 2 || !number(parts[0], numbers[0]) || !number(parts[1], numbers[1]))
                return problem("size needs a width and a height");
            t.size = SIZE{numbers[0], numbers[1]};
        } else if (name == L"style") {
            if (value != L"child" && value != L"popup")
                return problem("style is child or popup");
            t.child = value == L"child";
        } else if (name == L"caption") {
            if (!quotedText(value, t.caption))
                return problem("a caption must stand in double quotes");
        } else if (name == L"control") {
            KrsWinDialogControl c;
            // The count is tested first because the later tests index parts up to 6. The control
            // is built in a local and appended only once every field is good, so a rejected line
            // adds nothing.
            if (parts.size() != 7 || !number(parts[0], numbers[0]) || !quotedText(parts[1], c.className) ||
                !quotedText(parts[2], c.text) || !number(parts[3], numbers[1]) ||
                !number(parts[4], numbers[2]) || !number(parts[5], numbers[3]) ||
                !number(parts[6], numbers[4]))
                return problem("control needs: id, \"class\", \"text\", x, y, width, height");
            c.id = static_cast<int>(numbers[0]);
            // The line gives a width and height but RECT holds edges: 7, 20, 50, 14 becomes left
            // 7, top 20, right 57, bottom 34.
            c.rect = RECT{numbers[1], numbers[2], numbers[1] + numbers[3], numbers[2] + numbers[4]};
            t.controls.push_back(c);
        } else {
            problem("an unknown dialog line (size, style, caption or control)");
        }
    }

    // Numbers separated by commas, each from 0 to `highest`; false when the line has another form.
    static bool numbers(const std::wstring& value, size_t minimum, size_t maximum, LONG highest,
                        std::vector<LONG>& out) {
        out.clear();
        for (const std::wstring& part : fields(value)) {
            LONG n = 0;
            if (!number(part, n) || n < 0 || n > highest)
                return false;
            out.push_back(n);
        }
        return out.size() >= minimum && out.size() <= maximum;
    }

    // Version lines have no language; both languages share the one VersionResource.
    void versionLine(const std::wstring& name, const std::wstring& value) {
        std::vector<LONG> n;
        if (name == L"FileVersion" || name == L"ProductVersion") {
            if (!numbers(value, 4, 4, 65535, n))
                return problem("a version is four numbers from 0 to 65535");
            DWORD* words = name == L"FileVersion" ? set.version.file : set.version.product;
            // Two 16-bit parts go into each DWORD, which the limit of 65535 makes possible without
            // overlap: 1, 2, 3, 4 gives 0x00010002 and 0x00030004.
            words[0] = static_cast<DWORD>(n[0]) << 16 | static_cast<DWORD>(n[1]);
            words[1] = static_cast<DWORD>(n[2]) << 16 | static_cast<DWORD>(n[3]);
        } else if (name == L"FileDate") {
            if (!numbers(value, 3, 6, 9999, n))
                return problem("a file date is year, month, day (hour, minute, second may follow)");
            // Omitted time parts become zero, so a plain year, month and day means midnight.
            n.resize(6, 0);
            SYSTEMTIME time{};
            time.wYear = static_cast<WORD>(n[0]);
            time.wMonth = static_cast<WORD>(n[1]);
            time.wDay = static_cast<WORD>(n[2]);
            time.wHour = static_cast<WORD>(n[3]);
            time.wMinute = static_cast<WORD>(n[4]);
            time.wSecond = static_cast<WORD>(n[5]);
            // The range check above only bounds the numbers; whether they form a real date, for
            // instance no month 13, is decided by this conversion.
            if (!SystemTimeToFileTime(&time, &set.version.date))
                return problem("the file date is no date");
        } else {
            problem("an unknown version line (FileVersion, ProductVersion or FileDate)");
        }
    }

    void parse(const std::string& bytes) {
        // A UTF-8 byte order mark is dropped before decoding, so it cannot become part of the
        // first line.
        std::wstring text = KrsWinFromUtf8(bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? bytes.substr(3) : bytes);
        size_t start = 0;
        // With no newline left, end is the text size and start moves one past it, which ends the
        // loop. A final newline only yields one more empty line, which is skipped.
        while (start <= text.size()) {
            size_t end = text.find(L'\n', start);
            if (end == std::wstring::npos)
                end = text.size();
            const std::wstring line = trim(text.substr(start, end - start));
            start = end + 1;
            ++lineNumber;
            if (line.empty() || line[0] == L'#' || line[0] == L';')
                continue;
            if (line.front() == L'[') {
                // A lone "[" fails this test too, so the substr below has at least two characters
                // to remove.
                if (line.back() != L']')
                    problem("a section header without ']'");
                else
                    header(line.substr(1, line.size() - 2));
                continue;
            }
            entry(line);
        }
    }
};

} // namespace

// Makes the different ways of naming a resource compare equal: the integer 101 and the text "101"
// both give "#101", and "007" gives "#7". A null name gives an empty key.
std::wstring resourceKey(LPCWSTR name) {
    if (!name)
        return {};
    // Must come before name is read as text, since an integer name is a small number carried in
    // the pointer and not an address.
    if (IS_INTRESOURCE(name))
        return L"#" + std::to_wstring(reinterpret_cast<uintptr_t>(name));
    std::wstring key = name;
    if (!key.empty() && std::all_of(key.begin(), key.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        key = L"#" + std::to_wstring(std::stoul(key.substr(0, 9)));
    for (auto& c : key)
        c = KrsWinFoldCase(c);
    return key;
}

const ResourceSet* resourcesOf(HMODULE module) {
    return resourcesAt(resourcePathOf(module));
}

const ResourceSet* resourcesOfFile(const std::string& modulePath) {
    // Without the test an empty path would turn into ".resources", a file in the current
    // directory.
    return modulePath.empty() ? nullptr : resourcesAt(resourcePathBeside(modulePath));
}

// Returns the cached set while the file's time and size are unchanged, and otherwise parses the
// file into a new set. Existing sets are not modified, so pointers into them keep their contents.
const ResourceSet* resourcesAt(const std::string& path) {
    if (path.empty())
        return nullptr;
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    Cache& c = cache();
    // Held through the parsing as well, so two threads asking for the same file do not both read
    // it.
    std::lock_guard guard(c.lock);
    CachedFile& cached = c.files[path];
    if (!exists) {
        // Forgets the set but does not free it; if the file comes back, it is parsed again.
        cached = CachedFile{};
        return nullptr;
    }
    // Whole seconds and nanoseconds are joined into one number, so two writes within the same
    // second can still be told apart where the file system records it.
    const int64_t modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    if (cached.set && cached.modified == modified && cached.size == static_cast<int64_t>(info.st_size))
        return cached.set;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    auto set = std::make_unique<ResourceSet>();
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the folder is empty and names
    // stay relative.
    set->folder = path.substr(0, path.rfind('/') + 1);
    Parser(path, *set).parse(bytes.str());
    // The stamp was taken before reading. If the file is rewritten in between, the stamp is the
    // older one and the next call reads again. set.get() must also come before the move below,
    // which empties set.
    cached = CachedFile{modified, static_cast<int64_t>(info.st_size), set.get()};
    c.sets.push_back(std::move(set));
    return cached.set;
}

int uiLanguageIndex() {
    return PRIMARYLANGID(tUiLanguage) == LANG_RUSSIAN ? 1 : 0;
}

} // namespace krswin

using namespace krswin;

// Returns the language now in force, which is US English when neither Russian nor English was
// asked for. A sublanguage of those two is kept as given.
LANGID SetThreadUILanguage(LANGID language) {
    if (PRIMARYLANGID(language) != LANG_RUSSIAN && PRIMARYLANGID(language) != LANG_ENGLISH)
        language = LANG_ENGLISH_US; // the stand-in has resources in these two only
    tUiLanguage = language;
    return language;
}

LANGID GetThreadUILanguage() {
    return tUiLanguage;
}

// Names the place where the resource file would be; it does not check that the file exists.
std::wstring KrsWinResourceFile(HMODULE module) {
    const std::string path = resourcePathOf(module);
    return path.empty() ? std::wstring() : KrsWinToWindowsPath(path);
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int maxCount) {
    if (!buffer)
        return 0;
    const std::wstring* text = nullptr;
    if (const ResourceSet* set = resourcesOf(instance))
        text = lookUp(set->strings, id);
    // With a count of 0, buffer is the address of a pointer, not of characters. It receives a
    // pointer into the cached set, which the caller must not free or change.
    if (maxCount == 0) {
        *reinterpret_cast<const wchar_t**>(buffer) = text ? text->c_str() : nullptr;
        return text ? static_cast<int>(text->size()) : 0;
    }
    if (maxCount < 0)
        return 0;
    // maxCount includes the terminator: a text of 10 characters with maxCount 5 copies 4 and then
    // the zero. A missing text gives n = 0 and so an empty string.
    const int n = text ? std::min(static_cast<int>(text->size()), maxCount - 1) : 0;
    if (n > 0)
        std::copy_n(text->begin(), n, buffer);
    buffer[n] = 0;
    if (!text)
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return n;
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    static char found; // a handle that says "there is one"; nothing is loaded through it
    const ResourceSet* set = resourcesOf(module);
    // Type names given as text are not supported, only integer types. Rejecting a null name also
    // means a string block number is at least 1, so the subtraction below cannot wrap.
    if (!set || !name || !type || !IS_INTRESOURCE(type)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const std::wstring key = resourceKey(name);
    bool exists = false;
    if (type == RT_DIALOG)
        exists = lookUp(set->dialogs, key) != nullptr;
    else if (type == RT_BITMAP)
        exists = lookUp(set->bitmaps, key) != nullptr;
    else if (type == RT_STRING && IS_INTRESOURCE(name)) {
        // A block of 16 strings: block n holds the ids (n - 1) * 16 ... n * 16 - 1.
        const UINT first = (static_cast<UINT>(reinterpret_cast<uintptr_t>(name)) - 1) * 16;
        // Block 7 starts at 96 and covers ids 96 to 111; one string in either the thread's
        // language or English is enough.
        for (UINT id = first; id < first + 16 && !exists; ++id)
            exists = lookUp(set->strings, id) != nullptr;
    }
    if (!exists)
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    // Every resource found shares this one address, so the handle can be tested against null but
    // does not tell which resource it stands for.
    return exists ? reinterpret_cast<HRSRC>(&found) : nullptr;
}

bool KrsWinLoadDialogTemplate(HINSTANCE instance, LPCWSTR name, KrsWinDialogTemplate& dialogTemplate) {
    const ResourceSet* set = resourcesOf(instance);
    const KrsWinDialogTemplate* t = set ? lookUp(set->dialogs, resourceKey(name)) : nullptr;
    if (!t)
        return false;
    // Dialog units to pixels with the base units of the system font (6 by 13 pixels).
    auto x = [](LONG v) { return static_cast<LONG>((v * 6 + 2) / 4); };
    // Adding half the divisor rounds positive values to the nearest pixel: 7 units give (42 + 2) /
    // 4 = 11 across and (91 + 4) / 8 = 11 down.
    auto y = [](LONG v) { return static_cast<LONG>((v * 13 + 4) / 8); };
    // The caller gets a copy, so the conversion leaves the cached template in dialog units for the
    // next call.
    dialogTemplate = *t;
    dialogTemplate.size = SIZE{x(t->size.cx), y(t->size.cy)};
    // Edges are converted rather than widths, so controls that share an edge in dialog units still
    // share it in pixels.
    for (auto& c : dialogTemplate.controls)
        c.rect = RECT{x(c.rect.left), y(c.rect.top), x(c.rect.right), y(c.rect.bottom)};
    return true;
}
