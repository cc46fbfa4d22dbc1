// Image lists and the icons taken out of them.
#include "commctrl.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace {

using Pixels = std::vector<uint8_t>;

// Cuts 32-bit bitmaps into images of one fixed size and copies single images out as icons. A
// handle is the object's own address, and each call checks it against a set of live objects before
// using it, so an address not in the set is refused. One mutex guards the sets and the objects
// behind them. An icon has its own copy of the pixels, so it outlives its list until DestroyIcon
// frees it.
struct ImageList {
    int cx = 0, cy = 0;
    std::vector<Pixels> images;
};

struct Icon {
    int cx = 0, cy = 0;
    Pixels pixels;
};

// Lists and icons are kept in separate sets, so a handle of one kind is not accepted as the other.
struct ImageLists {
    std::mutex lock;
    std::set<ImageList*> lists;
    std::set<Icon*> icons;
};

ImageLists& imageLists() {
    static auto* registry = new ImageLists;
    return *registry;
}

// The caller must hold the lock, and may use the returned pointer only while it does. The lookup
// compares addresses without reading through the handle.
ImageList* liveList(HIMAGELIST handle) {
    auto* list = reinterpret_cast<ImageList*>(handle);
    return imageLists().lists.count(list) ? list : nullptr;
}

} // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT, int, int) {
    if (cx <= 0 || cy <= 0)
        return nullptr;
    auto list = std::make_unique<ImageList>();
    list->cx = cx;
    list->cy = cy;
    std::lock_guard guard(imageLists().lock);
    // Registered while the unique_ptr still owns the list, so an insert that throws does not leak
    // it.
    imageLists().lists.insert(list.get());
    return reinterpret_cast<HIMAGELIST>(list.release());
}

BOOL ImageList_Destroy(HIMAGELIST handle) {
    std::lock_guard guard(imageLists().lock);
    // Lookup, erase and delete happen under one lock, so of two threads destroying the same list
    // only one succeeds.
    ImageList* list = liveList(handle);
    if (!list)
        return FALSE;
    imageLists().lists.erase(list);
    delete list;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST handle) {
    std::lock_guard guard(imageLists().lock);
    ImageList* list = liveList(handle);
    return list ? static_cast<int>(list->images.size()) : 0;
}

// Returns the index of the first image added, or -1. The mask bitmap is ignored.
int ImageList_Add(HIMAGELIST handle, HBITMAP image, HBITMAP) {
    BITMAP info{};
    // The copying below counts four bytes to a pixel, so other depths are refused.
    if (!GetObjectW(image, sizeof(info), &info) || info.bmBitsPixel != 32)
        return -1;
    Pixels bits(static_cast<size_t>(info.bmWidthBytes) * info.bmHeight);
    GetBitmapBits(image, static_cast<LONG>(bits.size()), bits.data());
    std::lock_guard guard(imageLists().lock);
    ImageList* list = liveList(handle);
    if (!list || info.bmWidth < list->cx)
        return -1;
    const int first = static_cast<int>(list->images.size());
    // A bitmap taller than the list's images is cut off; a shorter one leaves the remaining rows
    // zero.
    const int rows = std::min<int>(info.bmHeight, list->cy);
    // Only whole images are taken: a width of 70 with cx = 16 gives 4, and the last 6 columns are
    // dropped.
    for (int k = 0; k < info.bmWidth / list->cx; ++k) {
        Pixels pixels(static_cast<size_t>(list->cx) * list->cy * 4, 0);
        // Source rows are bmWidthBytes apart, destination rows cx * 4. With cx = 16, image 2
        // starts 128 bytes into each source row.
        for (int y = 0; y < rows; ++y)
            std::memcpy(
                &pixels[static_cast<size_t>(y) * list->cx * 4],
                &bits[static_cast<size_t>(y) * info.bmWidthBytes + static_cast<size_t>(k) * list->cx * 4],
                static_cast<size_t>(list->cx) * 4);
        list->images.push_back(std::move(pixels));
    }
    return first;
}

HICON ImageList_GetIcon(HIMAGELIST handle, int index, UINT) {
    std::lock_guard guard(imageLists().lock);
    ImageList* list = liveList(handle);
    if (!list || index < 0 || index >= static_cast<int>(list->images.size()))
        return nullptr;
    auto icon = std::make_unique<Icon>();
    icon->cx = list->cx;
    icon->cy = list->cy;
    icon->pixels = list->images[static_cast<size_t>(index)];
    imageLists().icons.insert(icon.get());
    return reinterpret_cast<HICON>(icon.release());
}

BOOL DestroyIcon(HICON handle) {
    std::lock_guard guard(imageLists().lock);
    auto* icon = reinterpret_cast<Icon*>(handle);
    // Checked before the delete, so destroying a handle that is no longer in the set returns
    // FALSE.
    if (!imageLists().icons.count(icon))
        return FALSE;
    imageLists().icons.erase(icon);
    delete icon;
    return TRUE;
}

BOOL GetIconInfo(HICON handle, ICONINFO* info) {
    // The icon is copied under the lock and the bitmaps are made from the copy, so another thread
    // may destroy the icon meanwhile.
    Icon copy;
    {
        std::lock_guard guard(imageLists().lock);
        auto* icon = reinterpret_cast<Icon*>(handle);
        if (!info || !imageLists().icons.count(icon))
            return FALSE;
        copy = *icon;
    }
    info->fIcon = TRUE;
    // The hotspot is not stored anywhere; it is taken as the centre, 16 for an icon 32 wide.
    info->xHotspot = static_cast<DWORD>(copy.cx / 2);
    info->yHotspot = static_cast<DWORD>(copy.cy / 2);
    // Both bitmaps are new on each call, and the caller has to delete them.
    info->hbmColor = CreateBitmap(copy.cx, copy.cy, 1, 32, copy.pixels.data());
    info->hbmMask = CreateBitmap(copy.cx, copy.cy, 1, 32, nullptr);
    return TRUE;
}
