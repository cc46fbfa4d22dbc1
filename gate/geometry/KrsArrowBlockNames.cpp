/*
 * Translates between platform arrow indices and host arrowhead block names through one writable
 * table. The lookup by block reads the record's name and hands it to the lookup by name, which
 * scans the table in index order; the other direction reads the entry at the index. Respelling an
 * entry changes both directions from then on, and the pointers krsGetArrowName has given out show
 * the new spelling too.
 */
#include "geometry/KrsArrowBlockNames.h"

#include "KRSTypes/KrsFailure.h"

#include "windows.h"

#include <cstdlib>
#include <cwchar>

namespace {

constexpr int kArrowCount = 24;
// The platform's closed filled arrow: the host's default arrowhead.
constexpr int kDefaultArrow = 1;

// The table itself, one entry per platform arrow index. Kept as arrays of characters so the
// platform start can respell an entry in place.
constexpr int kNameLength = 16;
// The first empty entry has to stay at kDefaultArrow, because that is where the scan finds an
// empty name.
wchar_t gstrArrow[kArrowCount][kNameLength] = {
    L"_NONE",   L"",          L"_DOTSMALL",  L"_ARCHTICK", L"_DATUMFILLED", L"_OPEN30",
    L"",        L"",          L"_OPEN90",    L"",          L"_CLOSEDBLANK", L"_DATUMBLANK",
    L"_SMALL",  L"",          L"_DOT",       L"_ORIGIN",   L"_ORIGIN2",     L"_OPEN",
    L"_CLOSED", L"_DOTBLANK", L"_BOXFILLED", L"_BOXBLANK", L"_INTEGRAL",    L"_OBLIQUE",
};

} // namespace

int krsGetArrowIndexOfName(const wchar_t* name) {
    const wchar_t* shown = name ? name : L"";
    for (int index = 0; index < kArrowCount; ++index)
        if (lstrcmpiW(shown, gstrArrow[index]) == 0)
            return index;
    if (lstrcmpiW(shown, L"_KrsArrow") == 0 || lstrcmpiW(shown, L"_ClosedFilled") == 0)
        return kDefaultArrow;
    return -1;
}

int krsGetArrowIndexOfBlock(AcDbObjectId blockId) {
    AcDbBlockTableRecord* record = nullptr;
    if (blockId.isNull() || acdbOpenObject(record, blockId, AcDb::kForRead) != Acad::eOk || !record)
        return kDefaultArrow;
    ACHAR* name = nullptr;
    // getName hands over an allocated string, which is freed below once the lookup has read it.
    const int index =
        record->getName(name) == Acad::eOk && name ? krsGetArrowIndexOfName(name) : kDefaultArrow;
    free(name);
    record->close();
    return index;
}

const wchar_t* krsGetArrowName(int index) {
    // As unsigned, -1 becomes 4294967295, so one comparison rejects both ends of the range.
    const auto arrow = static_cast<unsigned>(index);
    if (arrow < sizeof(gstrArrow) / sizeof(*gstrArrow))
        return gstrArrow[arrow];
    KRS_ASSERT_AT(false, "(arrow < sizeof(gstrArrow)/sizeof(*gstrArrow))", __FILE__, __LINE__);
    return gstrArrow[kDefaultArrow];
}

void krsSetArrowBlockName(int index, const wchar_t* name) {
    if (index < 0 || index >= kArrowCount)
        return;
    // wcsncpy writes no terminator when the name fills the space, so the last cell is set by hand;
    // a name keeps at most 15 characters.
    std::wcsncpy(gstrArrow[index], name ? name : L"", kNameLength - 1);
    gstrArrow[index][kNameLength - 1] = L'\0';
}
