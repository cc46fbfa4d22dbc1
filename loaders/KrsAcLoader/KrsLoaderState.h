// The platform loader's process-wide state, its string table and the steps of its life: the deferred
// start the platform calls back, the module callback, the unload and the release of the module list.
#pragma once

#include "IKrApplicationManager.h"
#include "windows.h"

#include <string>

struct KrsLoaderState {
    bool noUnload = false;        // DisableUnload, or a process that is not AutoCAD's
    bool modulesLoaded = false;   // krcore loaded and the start registered; then the platform started
    bool released = false;        // the platform's module list is released
    bool startRegistered = false; // the deferred start is registered with krcore
    int32_t loadStatus = 0;       // -1 after a gate module failed to load in the callback
    IKrApplicationManager* manager = nullptr;
    intptr_t listId = 0;
    const void* applicationInformation = nullptr; // kept only while the platform loads the list
    HMODULE rotnCtl = nullptr;                    // RotnCtl as the start loaded it
};
extern KrsLoaderState gKrsLoader;

// The product whose loader this is: the message boxes' caption and the load error's first argument.
inline constexpr const wchar_t* kKrsLoaderProduct = L"Rotana";
// The loader's own name in its messages.
inline constexpr const wchar_t* kKrsLoaderName = L"krsacLoader.arx";

// The loader's string `id` (its resources), or empty.
std::wstring krsLoaderString(UINT id);

// The deferred start for the loader module at `modulePath`: picks the gate build for the host
// release, loads the host modules it needs and has the platform load the module table. 0 success,
// 3 failure (also for a module path without a folder).
int32_t krsLoaderStart(const std::wstring& modulePath, const void* applicationInformation);
// The routine registered with krcore: the start for this module's own path.
int32_t krsDeferredStart(void* reserved, const void* applicationInformation);
// The platform's module callback (events 2, 3 and 12).
void krsLoaderModuleCallback(int32_t event, const void* argument, HMODULE module, const wchar_t* name);
// The unload message: the platform stops the list and the host modules of the release go.
void krsLoaderUnload();
// Releases the platform's module list once (at unload, else at process detach).
void krsLoaderRelease();
