// Critical sections over a recursive mutex, made at Initialize and freed at Delete.
#include "windows.h"

#include <mutex>

namespace {

// Null for a null section or one already deleted; Enter and Leave then do nothing.
std::recursive_mutex* lockOf(LPCRITICAL_SECTION section) {
    return section ? static_cast<std::recursive_mutex*>(section->lock) : nullptr;
}

} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    if (section)
        section->lock = new std::recursive_mutex;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    if (!section)
        return;
    delete lockOf(section);
    // Cleared so that a second Delete frees nothing and lockOf answers null afterwards. Deleting a
    // null lock above has no effect.
    section->lock = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
    if (std::recursive_mutex* lock = lockOf(section))
        lock->lock();
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    if (std::recursive_mutex* lock = lockOf(section))
        lock->unlock();
}
