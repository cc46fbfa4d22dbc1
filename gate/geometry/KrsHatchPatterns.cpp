// The host's hatch patterns: the names in the standard pattern file, or the pattern files on the
// support path.
#include "geometry/KrsHatchPatterns.h"

#include "kernel/KrsGateProfile.h"
#include "kernel/KrsSystemVariableAccess.h"

#include "automation.h"
#include "host_api.h"
#include "oleauto_string.h"
#include "winfiles.h"

#include <string>
#include <vector>

namespace {

// One reference to an automation object, released at the end of its scope.
template <class T> struct PatternComRef {
    T* p = nullptr;
    PatternComRef() = default;
    PatternComRef(const PatternComRef&) = delete;
    PatternComRef& operator=(const PatternComRef&) = delete;
    ~PatternComRef() {
        if (p)
            p->Release();
    }
};

// A BSTR taken from an automation call, freed at the end of its scope.
struct PatternBstr {
    BSTR value = nullptr;
    PatternBstr() = default;
    PatternBstr(const PatternBstr&) = delete;
    PatternBstr& operator=(const PatternBstr&) = delete;
    // SysFreeString accepts null, so a value that was not filled needs no test.
    ~PatternBstr() { SysFreeString(value); }
};

// A file handle closed at the end of its scope.
struct PatternFile {
    HANDLE handle;
    explicit PatternFile(HANDLE h) : handle(h) {}
    PatternFile(const PatternFile&) = delete;
    PatternFile& operator=(const PatternFile&) = delete;
    ~PatternFile() {
        // CreateFileW reports failure with INVALID_HANDLE_VALUE, not null.
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
};

// Converts from the system's ANSI code page, first measuring, then filling. The length is passed
// because the name is not terminated within the text. Leading blanks and tabs are dropped; a zero
// length or a failed conversion adds an empty name.
void appendName(KrsArray<KrsStringW>* names, const char* begin, size_t length) {
    std::wstring wide;
    if (length > 0) {
        const int count = MultiByteToWideChar(CP_ACP, 0, begin, static_cast<int>(length), nullptr, 0);
        wide.resize(static_cast<size_t>(count > 0 ? count : 0));
        if (count > 0)
            MultiByteToWideChar(CP_ACP, 0, begin, static_cast<int>(length), wide.data(), count);
    }
    const size_t first = wide.find_first_not_of(L" \t");
    names->Add(KrsStringW(first == std::wstring::npos ? L"" : wide.c_str() + first));
}

bool readWhole(HANDLE hFile, std::string& text) {
    char buffer[4096];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(hFile, buffer, sizeof buffer, &read, nullptr))
            return false;
        // A successful read of 0 bytes marks the end of the file: 10000 bytes can come as 4096,
        // 4096, 1808 and then 0.
        if (read == 0)
            return true;
        text.append(buffer, read);
    }
}

HRESULT standardPatterns(AcDbDatabase* pDb, KrsArray<KrsStringW>* names) {
    const bool metric = krsReadSysVarInt(L"MEASUREMENT") == 1;
    const wchar_t* stPatName = krsIsZwcadBuild() ? (metric ? L"ZWCADiso.pat" : L"ZWCAD.pat")
                                                 : (metric ? L"acadiso.pat" : L"acad.pat");
    wchar_t stPatPath[MAX_PATH] = {};
    // An empty path counts as not found even when the search reports success.
    if (Acad::eOk != acdbHostApplicationServices()->findFile(stPatPath, MAX_PATH, stPatName, pDb,
                                                             AcDbHostApplicationServices::kPatternFile) ||
        !*stPatPath) {
        // The report quotes the search as written (the macro would spell MAX_PATH as its value).
        krsLogError(E_FAIL,
                    L"RETERRIF marco, expr: Acad::eOk != acdbHostApplicationServices()->findFile(stPatPath, "
                    L"MAX_PATH, stPatName, pDb, AcDbHostApplicationServices::kPatternFile) || !*stPatPath ",
                    __FILE__, __LINE__);
        return E_FAIL;
    }
    const PatternFile file(
        CreateFileW(stPatPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    const HANDLE hFile = file.handle;
    RETERRIF(hFile == INVALID_HANDLE_VALUE, E_FAIL);
    std::string text;
    // The names are scanned after the whole file has been read, so a read error adds none.
    if (!readWhole(hFile, text))
        return E_FAIL;
    krsScanPatternNames(text.data(), text.size(), names);
    return S_OK;
}

// Expects the name without its extension and ignores case, so ACAD matches acad.
bool isStandardPatternFile(const std::wstring& name) {
    if (krsIsZwcadBuild())
        return lstrcmpiW(name.c_str(), L"ZWCAD") == 0 || lstrcmpiW(name.c_str(), L"ZWCADiso") == 0;
    return lstrcmpiW(name.c_str(), L"acad") == 0 || lstrcmpiW(name.c_str(), L"acadiso") == 0;
}

void listPatternFiles(std::wstring folder, KrsArray<KrsStringW>* names) {
    if (folder.empty() || folder.back() != L'\\')
        folder += L'\\';
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder + L"*.pat").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    // FindFirstFileW has already delivered the first match, hence the test at the end of the loop.
    // The last dot ends the name: my.wood.pat becomes my.wood. A name found in two folders is
    // added twice.
    do {
        std::wstring name = found.cFileName;
        const size_t slash = name.rfind(L'\\');
        if (slash != std::wstring::npos)
            name.erase(0, slash + 1);
        const size_t dot = name.rfind(L'.');
        if (dot != std::wstring::npos)
            name.erase(dot);
        if (!name.empty() && !isStandardPatternFile(name))
            names->Add(KrsStringW(name.c_str()));
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

HRESULT supportPathPatterns(KrsArray<KrsStringW>* names) {
    PatternComRef<IAcadApplication> pAcad;
    // With false the application object comes without an added reference, so dispatch is not
    // released here; the reference taken by QueryInterface is released by pAcad.
    if (IDispatch* dispatch = AcadGetIDispatch(false))
        dispatch->QueryInterface(IID_IAcadApplication, reinterpret_cast<void**>(&pAcad.p));
    RETERRIF(!pAcad.p, E_FAIL);
    PatternComRef<IAcadPreferences> pPreferences;
    // An early return from here on releases what was obtained so far through the holders'
    // destructors.
    ERRRET2(pAcad.p->get_Preferences(&pPreferences.p));
    PatternComRef<IAcadPreferencesFiles> pFiles;
    ERRRET2(pPreferences.p->get_Files(&pFiles.p));
    PatternBstr name;
    BSTR& bstrName = name.value;
    ERRRET2(pFiles.p->get_SupportPath(&bstrName));
    const std::wstring path = bstrName ? bstrName : L"";
    size_t start = 0;
    // Walks the folders between semicolons: "A;;B" gives A, an empty part that is skipped, and B.
    // A null or empty path ends after one empty round with S_OK and no names.
    while (start <= path.size()) {
        const size_t end = path.find(L';', start);
        const std::wstring folder =
            path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (!folder.empty())
            listPatternFiles(folder, names);
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    return S_OK;
}

} // namespace

void krsScanPatternNames(const char* text, size_t length, KrsArray<KrsStringW>* names) {
    size_t i = 0;
    while (i < length) {
        // A '*' starts a header just at the beginning of the text or after a line break, so one
        // inside a description is passed over. The line "*BRICK, Wall" adds BRICK.
        if (text[i] != '*' || (i > 0 && text[i - 1] != '\n')) {
            ++i;
            continue;
        }
        const size_t begin = i + 1;
        size_t end = begin;
        while (end < length && text[end] != ',' && text[end] != '\n')
            ++end;
        if (end < length && text[end] == ',') {
            appendName(names, text + begin, end - begin);
            i = end + 1;
            continue;
        }
        // A header without a description: its name ends with its line.
        size_t nameEnd = end;
        // A trailing carriage return and blanks are cut here, and a name left empty is not added.
        while (nameEnd > begin &&
               (text[nameEnd - 1] == '\r' || text[nameEnd - 1] == ' ' || text[nameEnd - 1] == '\t'))
            --nameEnd;
        if (nameEnd > begin)
            appendName(names, text + begin, nameEnd - begin);
        // end is at the line break or at the end of the text, so the loop moves on and a header on
        // the following line is still found.
        i = end;
    }
}

HRESULT krsGetHatchPatterns(int32_t kind, KrsArray<KrsStringW>* names) {
    if (!names)
        return E_POINTER;
    AcDbDatabase* pDb = acdbHostApplicationServices()->workingDatabase();
    RETERRIF(!pDb, E_FAIL);
    // Kind 1 reads the standard file; every other value lists the support path. Names are added to
    // what the array already holds, and it is not emptied on failure.
    return kind == 1 ? standardPatterns(pDb, names) : supportPathPatterns(names);
}
