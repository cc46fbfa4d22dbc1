// Modules over the dynamic loader. An HMODULE is the base address of the loaded object, as on
// Windows, so the allocation base of an address names its module.
#include "krs_win.h"
#include "krs_win_decorated.h"
#include "windows.h"

#include <dirent.h>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Maps the Windows module calls onto dlopen, dlsym and the loader's list of objects, with an
// object's base address as its handle. LoadLibraryW turns a name into a path through resolve,
// opens it and records it by base in loadedModules(), where FreeLibrary counts it down again.
// Handle and path queries walk the loader's own list instead, so they also find objects that
// LoadLibraryW did not load. registryLock() guards the records, the added folders, the DLL
// directory and the image name; it is not recursive, so a holder must not call searchFolders or
// LoadLibraryW. The text of a failed load is kept per thread.
struct LoadedModule {
    void* handle = nullptr; // dlopen handle, one reference per successful LoadLibrary
    std::string path;
    // Loads not yet matched by FreeLibrary; the record is erased when this reaches 0.
    int loads = 0;
};

std::mutex& registryLock() {
    static std::mutex m;
    return m;
}
std::map<uintptr_t, LoadedModule>& loadedModules() {
    static std::map<uintptr_t, LoadedModule> r;
    return r;
}
std::vector<std::wstring>& addedFolders() {
    static std::vector<std::wstring> f;
    return f;
}
// SetDllDirectoryW's folder and the executable's other name (KrsWinSetProcessImageName).
std::wstring& dllDirectory() {
    static std::wstring folder;
    return folder;
}
std::wstring& imageName() {
    static std::wstring name;
    return name;
}

// The executable's path never changes while the process runs: read once.
const std::string& executablePath() {
    static const std::string path = [] {
        // readlink does not end the text with a NUL, so one byte of the buffer is held back for
        // it.
        char buf[4096];
        ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n <= 0)
            return std::string();
        buf[n] = 0;
        return std::string(buf);
    }();
    return path;
}

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// "krcore.dll", "C:\x\kradapi.arx" -> folder part (may be empty) and "krcore.so"
void splitModuleName(const std::wstring& name, std::string& folder, std::string& file) {
    std::string posix = KrsWinToPosixPath(name);
    auto slash = posix.rfind('/');
    // A file directly under the root keeps "/" as its folder; an empty folder would make it look
    // like a bare name and send it through the search path.
    folder = slash == std::string::npos ? std::string() : posix.substr(0, slash + (slash == 0 ? 1 : 0));
    std::string base = slash == std::string::npos ? posix : posix.substr(slash + 1);
    auto dot = base.rfind('.');
    // A dot in first place is part of the name, not the start of an extension: ".x" becomes
    // ".x.so", while "krcore.dll" and plain "krcore" both become "krcore.so".
    if (dot != std::string::npos && dot > 0)
        base.resize(dot);
    file = base + ".so";
}

bool sameNameNoCase(const std::string& a, const std::string& b) {
    return KrsWinCompareNoCase(KrsWinFromUtf8(a).c_str(), KrsWinFromUtf8(b).c_str()) == 0;
}

// Tries the exact spelling first, which costs one access call, and reads the directory only when
// that fails. If several entries differ only in case, the first one readdir gives wins. An empty
// folder finds nothing, so an unknown executable path does not lead to a search of the root.
std::string findInFolder(const std::string& folder, const std::string& file) {
    if (folder.empty())
        return {};
    std::string exact = folder + "/" + file;
    if (access(exact.c_str(), R_OK) == 0)
        return exact;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return {};
    std::string found;
    while (dirent* entry = readdir(dir)) {
        if (sameNameNoCase(entry->d_name, file)) {
            found = folder + "/" + entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

// The order is the precedence: KRS_MODULE_PATH, the executable's folder, the SetDllDirectoryW
// folder, then the added folders as they were added. The list is a copy, so the disk is searched
// after the lock is released.
std::vector<std::string> searchFolders() {
    std::vector<std::string> folders;
    if (const char* env = std::getenv("KRS_MODULE_PATH")) {
        std::string list = env;
        size_t start = 0;
        // "/a::/b" gives "/a" and "/b". The last entry sets start to size + 1, which ends the
        // loop.
        while (start <= list.size()) {
            size_t end = list.find(':', start);
            if (end == std::string::npos)
                end = list.size();
            // An empty entry would mean the current directory: never searched.
            if (end > start)
                folders.push_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    folders.push_back(folderOf(executablePath()));
    std::lock_guard lock(registryLock());
    if (!dllDirectory().empty())
        folders.push_back(KrsWinToPosixPath(dllDirectory()));
    for (const auto& f : addedFolders())
        folders.push_back(KrsWinToPosixPath(f));
    return folders;
}

// A bare name goes through the search folders; a name with a folder is looked up there alone, and
// only if that folder is absolute. "C:\x\a.dll" has the folder "C:/x", which does not start with
// '/', so it resolves to nothing.
std::string resolve(const std::wstring& name) {
    std::string folder, file;
    splitModuleName(name, folder, file);
    if (!folder.empty())
        return folder[0] == '/' ? findInFolder(folder, file) : std::string();
    for (const auto& f : searchFolders()) {
        std::string path = findInFolder(f, file);
        if (!path.empty())
            return path;
    }
    return {};
}

// Works for any address inside a loaded object, code or data, and gives 0 for null or for memory
// that belongs to no object.
uintptr_t baseOfAddress(const void* address) {
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0)
        return 0;
    return reinterpret_cast<uintptr_t>(info.dli_fbase);
}

// Input and output of one visitObject walk. A nonzero wantedBase selects by address and wantedFile
// is then ignored; base and path stay 0 and empty when nothing matches.
struct PhdrSearch {
    std::string wantedFile; // match by file name, case-insensitively
    uintptr_t wantedBase = 0;
    uintptr_t base = 0;
    std::string path;
};

// Returning 0 moves on to the next object, 1 ends the walk with the answer stored in the search.
int visitObject(dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<PhdrSearch*>(data);
    uintptr_t lowest = UINTPTR_MAX;
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_LOAD && info->dlpi_phdr[i].p_vaddr < lowest)
            lowest = info->dlpi_phdr[i].p_vaddr;
    if (lowest == UINTPTR_MAX)
        return 0;
    // dlpi_addr is only the offset added to the file's addresses. An executable linked at a fixed
    // 0x400000 has offset 0, so its base comes from the lowest PT_LOAD address; a shared object
    // whose lowest address is 0 has the offset itself as base.
    uintptr_t base = info->dlpi_addr + lowest;
    // The loader lists the main program with an empty name, so its path is filled in here.
    std::string path = info->dlpi_name && *info->dlpi_name ? info->dlpi_name : executablePath();
    if (search->wantedBase) {
        if (base != search->wantedBase)
            return 0;
    } else {
        auto slash = path.rfind('/');
        std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
        if (!sameNameNoCase(file, search->wantedFile))
            return 0;
    }
    search->base = base;
    search->path = path;
    return 1;
}

// Empty when no loaded object starts exactly at this base; an address in the middle of a module
// does not match.
std::string pathOfBase(uintptr_t base) {
    PhdrSearch search;
    search.wantedBase = base;
    dl_iterate_phdr(visitObject, &search);
    return search.path;
}

HMODULE asModule(uintptr_t base) {
    return reinterpret_cast<HMODULE>(base);
}

#if defined(__x86_64__)
constexpr uint16_t kMachine = EM_X86_64;
#elif defined(__i386__)
constexpr uint16_t kMachine = EM_386;
#elif defined(__aarch64__)
constexpr uint16_t kMachine = EM_AARCH64;
#else
// EM_NONE switches off the processor check in refuseLoad.
constexpr uint16_t kMachine = EM_NONE;
#endif

// Per thread, like the last-error value, so a load on another thread cannot replace the text
// before the caller reads it.
std::wstring& loadProblem() {
    thread_local std::wstring problem;
    return problem;
}

// Sets the text and the error code together and returns null, so a failing load can return this
// call directly.
HMODULE refuse(DWORD error, const std::string& why) {
    loadProblem() = KrsWinFromUtf8(why);
    SetLastError(error);
    return nullptr;
}

// Why the loader refused a file that is there: its form, its width, what it needs.
HMODULE refuseLoad(const std::string& path, const std::string& loaderText) {
    // Twenty bytes reach just past e_machine: 16 of identification, 2 of file type, 2 of machine.
    // These fields lie at the same offsets in 32-bit and 64-bit files, so the header can be read
    // before its width is known.
    unsigned char header[20] = {};
    // If the file cannot be opened, the loader's text alone decides the answer.
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        const size_t got = std::fread(header, 1, sizeof header, file);
        std::fclose(file);
        if (got < sizeof header || std::memcmp(header, ELFMAG, SELFMAG) != 0)
            return refuse(ERROR_BAD_EXE_FORMAT, "it is not a module");
        const int bits = header[EI_CLASS] == ELFCLASS32 ? 32 : header[EI_CLASS] == ELFCLASS64 ? 64 : 0;
        const int ours = static_cast<int>(sizeof(void*) * 8);
        if (bits != ours)
            return refuse(ERROR_BAD_EXE_FORMAT, "it is a " + std::to_string(bits) +
                                                    "-bit module; this is a " + std::to_string(ours) +
                                                    "-bit host");
        uint16_t machine = 0;
        std::memcpy(&machine, header + 18, sizeof machine);
        if (kMachine != EM_NONE && machine != kMachine)
            return refuse(ERROR_BAD_EXE_FORMAT, "it is a module for another processor");
    }
    // The loader's text names the library or the symbol: "<path>: libx.so: cannot open shared object
    // file: ..." or "<path>: undefined symbol: name".
    const std::string text =
        loaderText.rfind(path + ": ", 0) == 0 ? loaderText.substr(path.size() + 2) : loaderText;
    // "libx.so: cannot open shared object file: ..." is cut at the match, leaving "libx.so" for
    // the message.
    if (const size_t at = text.find(": cannot open shared object file"); at != std::string::npos)
        return refuse(ERROR_MOD_NOT_FOUND, "a library it needs is missing: " + text.substr(0, at));
    // The searched phrase is 18 characters long, so at + 18 is where the symbol's name starts.
    if (const size_t at = text.find("undefined symbol: "); at != std::string::npos)
        return refuse(ERROR_PROC_NOT_FOUND,
                      "it needs " + text.substr(at + 18) + ", which no library it uses offers");
    return refuse(ERROR_MOD_NOT_FOUND, "the loader refused it: " + text);
}

// Gives the first match in the loader's order, or 0 when no loaded object has this file name.
uintptr_t baseByFileName(const std::string& file) {
    PhdrSearch search;
    search.wantedFile = file;
    dl_iterate_phdr(visitObject, &search);
    return search.base;
}

// The loader counts every object it loads and unloads; while both counts stay, every module lies
// where it lay. Read from the first object alone (the executable), which ends the walk.
struct LoaderGeneration {
    unsigned long long adds = 0;
    unsigned long long subs = 0;
    bool operator==(const LoaderGeneration&) const = default;
};

int readGeneration(dl_phdr_info* info, size_t size, void* data) {
    auto* generation = static_cast<LoaderGeneration*>(data);
    // size tells how much of the structure this C library fills in; the counters are read only
    // when they lie within it.
    if (size >= offsetof(dl_phdr_info, dlpi_subs) + sizeof info->dlpi_subs) {
        generation->adds = info->dlpi_adds;
        generation->subs = info->dlpi_subs;
    }
    return 1;
}

LoaderGeneration loaderGeneration() {
    LoaderGeneration generation;
    dl_iterate_phdr(readGeneration, &generation);
    return generation;
}

// Module handles by file name, as found since the loader last loaded or unloaded anything (a name
// not found is kept too: it stays unloaded until the loader loads something).
class ModuleHandleCache {
public:
    uintptr_t find(const std::string& file) {
        // Read before the search: if a module is loaded in between, the entry is stored under the
        // old counts and the next call, seeing new ones, drops it.
        const LoaderGeneration now = loaderGeneration();
        std::lock_guard lock(lock_);
        if (!(now == generation_)) {
            bases_.clear();
            generation_ = now;
        }
        // Keys are compared exactly although the walk ignores case, so "A.so" and "a.so" get an
        // entry each with the same base.
        auto found = bases_.find(file);
        if (found != bases_.end())
            return found->second;
        const uintptr_t base = baseByFileName(file);
        bases_.emplace(file, base);
        return base;
    }

private:
    std::mutex lock_;
    // Counts the loader does not reach, so the first find sees a difference and takes over the
    // real ones.
    LoaderGeneration generation_{~0ull, ~0ull};
    std::unordered_map<std::string, uintptr_t> bases_;
};

ModuleHandleCache& moduleHandles() {
    static auto* cache = new ModuleHandleCache; // never destroyed: modules may ask while the process ends
    return *cache;
}

// The executable is never unloaded: its base is found once.
uintptr_t executableBase() {
    // Matches because visitObject gives the nameless main program this same path, and the loader
    // lists the main program first.
    static const uintptr_t base = baseByFileName(executablePath().substr(executablePath().rfind('/') + 1));
    return base;
}

} // namespace

// Speaks of the calling thread's own loads; a successful LoadLibraryW empties it.
std::wstring KrsWinModuleLoadProblem() {
    return loadProblem();
}

// GetModuleHandleW compares this name without folder and extension: after "C:\x\host.exe", both
// "host" and "HOST.dll" give the executable's handle.
void KrsWinSetProcessImageName(const std::wstring& name) {
    std::lock_guard lock(registryLock());
    imageName() = name;
}

std::wstring KrsWinDllDirectory() {
    std::lock_guard lock(registryLock());
    return dllDirectory();
}

// A null or empty folder takes the entry out of the search again.
BOOL SetDllDirectoryW(LPCWSTR folder) {
    std::lock_guard lock(registryLock());
    dllDirectory() = folder ? folder : L"";
    return TRUE;
}

void KrsWinAddModuleDirectory(const std::wstring& folder) {
    std::lock_guard lock(registryLock());
    addedFolders().push_back(folder);
}

// Runs the same search as LoadLibraryW without loading anything, so it tells which file a load
// would pick at this moment.
std::wstring KrsWinResolveModule(const std::wstring& name) {
    std::string path = resolve(name);
    return path.empty() ? std::wstring() : KrsWinToWindowsPath(path);
}

// Only the separators change and no drive letter is added: "/opt/a.so" becomes "\opt\a.so", which
// KrsWinToPosixPath turns back.
std::wstring KrsWinToWindowsPath(const std::string& posixPath) {
    std::wstring w = KrsWinFromUtf8(posixPath);
    for (auto& c : w)
        if (c == L'/')
            c = L'\\';
    return w;
}

// A drive letter stays in place, so "C:\x" becomes "C:/x", which resolve does not take as
// absolute. Replacing single bytes is sound in UTF-8, where the bytes of a multibyte character are
// all 0x80 or above.
std::string KrsWinToPosixPath(const std::wstring& windowsPath) {
    std::string p = KrsWinToUtf8(windowsPath);
    for (auto& c : p)
        if (c == '\\')
            c = '/';
    return p;
}

HMODULE LoadLibraryW(LPCWSTR name) {
    if (!name || !*name)
        return refuse(ERROR_INVALID_PARAMETER, "no module name was given");
    std::string path = resolve(name);
    if (path.empty())
        return refuse(ERROR_MOD_NOT_FOUND, "there is no such module on the module path");
    // RTLD_NOW makes an undefined function fail here, where refuseLoad can name it, rather than at
    // its first call. RTLD_LOCAL keeps the module's symbols from resolving those of modules loaded
    // later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror forgets its message once read, so it is called a single time.
        const char* text = dlerror();
        return refuseLoad(path, text ? text : "");
    }
    void* anySymbol = nullptr;
    link_map* map = nullptr;
    // The dynamic section lies inside the module's own mapping, so its address leads to the base
    // without the module having to export anything.
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map)
        anySymbol = reinterpret_cast<void*>(map->l_ld);
    uintptr_t base = baseOfAddress(anySymbol);
    if (!base) {
        dlclose(handle);
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Taken only now because resolve locks it too, and because dlopen runs the module's
    // initialisers, which may themselves load modules.
    std::lock_guard lock(registryLock());
    // The first load creates the record with loads at 0. After three loads of one file there is
    // one record with loads 3, and the third FreeLibrary closes it.
    LoadedModule& record = loadedModules()[base];
    if (record.loads > 0)
        dlclose(handle); // one dlopen reference per record is enough; count loads ourselves
    else
        record.handle = handle;
    record.path = path;
    ++record.loads;
    loadProblem().clear();
    SetLastError(ERROR_SUCCESS);
    return asModule(base);
}

// The name is taken as UTF-8; null is passed on so that LoadLibraryW reports it.
HMODULE LoadLibraryA(LPCSTR name) {
    return name ? LoadLibraryW(KrsWinFromUtf8(name).c_str()) : LoadLibraryW(nullptr);
}

// The handle and the flags have no effect: every call is a full load that needs its own
// FreeLibrary.
HMODULE LoadLibraryExW(LPCWSTR name, HANDLE, DWORD) {
    return LoadLibraryW(name);
}

// Counts no load, so the handle is not to be given to FreeLibrary on its account. A folder in the
// name only skips the two special names below; the lookup itself goes by file name, so "/a/x.dll"
// and "x.dll" find the same module.
HMODULE GetModuleHandleW(LPCWSTR name) {
    if (!name)
        return asModule(executableBase());
    std::string folder, file;
    splitModuleName(name, folder, file);
    if (folder.empty()) {
        // The kernel is this library; the executable may answer to its host's name too.
        if (sameNameNoCase(file, "kernel32.so"))
            return asModule(baseOfAddress(reinterpret_cast<const void*>(&GetModuleHandleW)));
        std::wstring image;
        {
            std::lock_guard lock(registryLock());
            image = imageName();
        }
        if (!image.empty()) {
            std::string imageFolder, imageFile;
            splitModuleName(image, imageFolder, imageFile);
            if (sameNameNoCase(file, imageFile))
                return GetModuleHandleW(nullptr);
        }
    }
    const uintptr_t base = moduleHandles().find(file);
    if (!base) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return asModule(base);
}

HMODULE GetModuleHandleA(LPCSTR name) {
    return name ? GetModuleHandleW(KrsWinFromUtf8(name).c_str()) : GetModuleHandleW(nullptr);
}

// With the FROM_ADDRESS flag the second argument is not text but an address inside the module,
// such as that of one of its functions. On failure *module is set to null.
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR nameOrAddress, HMODULE* module) {
    if (!module) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *module = (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)
                  ? asModule(baseOfAddress(reinterpret_cast<const void*>(nameOrAddress)))
                  : GetModuleHandleW(nameOrAddress);
    return *module ? TRUE : FALSE;
}

// Accepts only handles recorded by LoadLibraryW; the executable's handle, for example, gives
// ERROR_INVALID_HANDLE unless it was loaded that way.
BOOL FreeLibrary(HMODULE module) {
    std::lock_guard lock(registryLock());
    auto it = loadedModules().find(reinterpret_cast<uintptr_t>(module));
    if (it == loadedModules().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--it->second.loads == 0) {
        dlclose(it->second.handle);
        loadedModules().erase(it);
    }
    return TRUE;
}

// Finds the module's path from its base, reopens it for a dlsym handle, then looks by ordinal or
// by name, with the decorated table as second choice for names.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    uintptr_t base = reinterpret_cast<uintptr_t>(module);
    std::string path = base ? pathOfBase(base) : std::string();
    // A null name is also ordinal 0, which marks the end of the ordinal table and so can never be
    // an export.
    if (path.empty() || !procName) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Only this module's own exports count, not those of the objects it depends on.
    void* handle = dlopen(path == executablePath() ? nullptr : path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    // RTLD_NOLOAD opens only what is already in memory, so asking for an export never loads a
    // module.
    if (!handle) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const void* found = nullptr;
    // A pointer value that fits in 16 bits is an ordinal, not text: (LPCSTR)5 asks for the entry
    // with ordinal 5. It must not be read as a string.
    if (IS_INTRESOURCE(procName)) {
        uint32_t ordinal = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(procName));
        auto* table = static_cast<const KrsOrdinalExport*>(dlsym(handle, KRS_ORDINAL_TABLE_SYMBOL));
        // dlsym also searches the module's dependencies, so a table found there could belong to
        // another module and answer with that one's ordinals.
        if (table && baseOfAddress(table) == base)
            for (const KrsOrdinalExport* e = table; e->ordinal != 0; ++e)
                if (e->ordinal == ordinal) {
                    found = e->address;
                    break;
                }
    } else {
        void* symbol = dlsym(handle, procName);
        if (symbol && baseOfAddress(symbol) == base)
            found = symbol;
        // A decorated name: the module's table of decorated exports.
        auto* table = found
                          ? nullptr
                          : static_cast<const KrsDecoratedExport*>(dlsym(handle, KRS_DECORATED_TABLE_SYMBOL));
        if (table && baseOfAddress(table) == base)
            for (const KrsDecoratedExport* e = table; e->decoratedName; ++e)
                if (std::strcmp(e->decoratedName, procName) == 0) {
                    found = e->address;
                    break;
                }
    }
    // Gives back only the reference taken above; the address stays valid as long as the module
    // itself stays loaded.
    dlclose(handle);
    if (!found) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(const_cast<void*>(found));
}

namespace {
// A result equal to size means the path was cut. A path of 10 characters in a buffer of 10 gives 9
// and the NUL, returns 10 and sets ERROR_INSUFFICIENT_BUFFER; a buffer of 11 holds it all and
// returns 10 with ERROR_SUCCESS.
template <class Char> DWORD copyPath(const std::basic_string<Char>& path, Char* buffer, DWORD size) {
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.empty()) {
        buffer[0] = 0;
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (path.size() >= size) {
        std::copy(path.begin(), path.begin() + (size - 1), buffer);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::copy(path.begin(), path.end(), buffer);
    buffer[path.size()] = 0;
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

// Null stands for the executable; a handle that is no module's base gives an empty path, which
// copyPath reports as ERROR_MOD_NOT_FOUND.
std::string posixPathOfModule(HMODULE module) {
    return module ? pathOfBase(reinterpret_cast<uintptr_t>(module)) : executablePath();
}
} // namespace

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
    std::string path = posixPathOfModule(module);
    return copyPath(path.empty() ? std::wstring() : KrsWinToWindowsPath(path), fileName, size);
}

// Lengths count UTF-8 bytes here, so a path with accented letters can need a larger buffer than in
// GetModuleFileNameW.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    std::string path = posixPathOfModule(module);
    for (auto& c : path)
        if (c == '/')
            c = '\\';
    return copyPath(path, fileName, size);
}

// Answers only for addresses inside loaded objects; heap or stack memory gives 0. AllocationBase
// can be used as the HMODULE, BaseAddress is the address as given, not rounded to a page, and the
// other fields stay zero.
SIZE_T VirtualQuery(const void* address, MEMORY_BASIC_INFORMATION* info, SIZE_T length) {
    if (!info || length < sizeof(MEMORY_BASIC_INFORMATION))
        return 0;
    std::memset(info, 0, sizeof *info);
    info->BaseAddress = const_cast<void*>(address);
    info->AllocationBase = reinterpret_cast<void*>(baseOfAddress(address));
    return info->AllocationBase ? sizeof *info : 0;
}
