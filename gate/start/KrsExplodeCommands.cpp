// The explode commands' bodies (KrsExplodeCommands.h). They set the gate operation code to
// "converting" while they explode and put the previous value back.
#include "start/KrsExplodeCommands.h"

#include "geometry/KrsExplodeToNative.h"
#include "kernel/KrsGateCaptions.h"
#include "kernel/KrsGateOperation.h"
#include "kernel/KrsHostWrappers.h"
#include "kernel/KrsPlatformContext.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrsProgress.h"
#include "KrTypGlobals.h"
#include "host_api.h"

namespace {

// Turns platform objects into native host entities, for a selection, for the pseudo entities or
// for the whole working drawing. The two selection commands differ only in the deep argument they
// hand to explodeSelection, which passes the picked objects one by one to krsExplodeToNative; the
// pseudo command runs its own loop over ids collected beforehand. Both loops run inside a
// ConvertingScope, so the code they call sees the converting operation code. The commands that
// take no selection ask first and do nothing unless the user presses OK.
constexpr UINT kExplodedCount = 6;
constexpr UINT kExplodeLayoutQuestion = 14;
constexpr UINT kExplodeAllQuestion = 32871;
constexpr UINT kSpecifyObjects = 32872;
constexpr UINT kNoObject = 32873;
constexpr UINT kConversionText = 32874;
constexpr UINT kExplodePseudoQuestion = 32875;
constexpr uint32_t kLayoutOnlyFlag = 0x8000000;

// The question in a box on the host's main window, captioned with the product's display name.
bool confirmed(UINT question) {
    const KrsStringW text = krsGateCaption(question);
    const KrsStringW caption = krsContextProductString(KRS_PRODUCT_STRING_DISPLAY_NAME);
    return MessageBoxW(adsw_acadMainWnd(), text, caption, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

// Puts the gate operation code back when the scope ends.
class ConvertingScope {
public:
    // The old code is saved before the new one is set, so scopes may nest: an inner one puts back
    // "converting", the outer one the value from before.
    ConvertingScope() : m_previous(gGateOperation) { gGateOperation = KRS_GATE_OPERATION_CONVERTING; }
    ~ConvertingScope() { gGateOperation = m_previous; }
    ConvertingScope(const ConvertingScope&) = delete;
    ConvertingScope& operator=(const ConvertingScope&) = delete;

private:
    int32_t m_previous;
};

void explodeSelection(bool deep) {
    ads_name selection{};
    // Takes the objects selected before the command started; only without such a selection is the
    // user asked to pick some.
    if (krs_acedSSGet(L"_I", nullptr, nullptr, nullptr, selection) != RTNORM) {
        acutPrintf(L"%s", static_cast<const wchar_t*>(krsGateString(kSpecifyObjects)));
        if (krs_acedSSGet(nullptr, nullptr, nullptr, nullptr, selection) != RTNORM) {
            acutPrintf(L"%s", static_cast<const wchar_t*>(krsGateString(kNoObject)));
            return;
        }
    }
    int32_t length = 0;
    // The length stays 0 if this call fails, and the set is then freed and reported as empty. From
    // here on every way out must free the set.
    acedSSLength(selection, &length);
    if (length <= 0) {
        acedSSFree(selection);
        acutPrintf(L"%s", static_cast<const wchar_t*>(krsGateString(kNoObject)));
        return;
    }
    acedSSSetFirst(nullptr, nullptr);
    {
        ConvertingScope converting;
        for (int32_t i = 0; i < length; ++i) {
            ads_name name{};
            AcDbObjectId id;
            if (acedSSName(selection, i, name) == RTNORM && acdbGetObjectId(id, name) == Acad::eOk)
                krsExplodeToNative(id, deep, false);
        }
    }
    acedSSFree(selection);
}

} // namespace

void krsExplodeAllCommand(void*) {
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (!database)
        return;
    const bool layoutOnly = (krsContextFlags() & kLayoutOnlyFlag) != 0;
    if (confirmed(layoutOnly ? kExplodeLayoutQuestion : kExplodeAllQuestion))
        krsExplodeAll(database, false);
}

void krsExplodeSelectionCommand(void*) {
    explodeSelection(false);
}

void krsExplodeSelectionDeepCommand(void*) {
    explodeSelection(true);
}

// A pseudo entity whose explode failed stays and is not counted.
void krsExplodePseudoCommand(void*) {
    if (!confirmed(kExplodePseudoQuestion))
        return;
    int exploded = 0;
    {
        ConvertingScope converting;
        IKrContext* context = gpKrContext;
        IKrsProgress* progress = context ? context->CreateProgress(0, 0) : nullptr;
        if (progress)
            progress->setText(krsGateString(kConversionText));
        AcDbObjectIdArray ids;
        // The full id list is gathered before the first explode, so the loop does not walk a
        // drawing that it is changing.
        krsCollectPseudoEntities(ids, nullptr);
        const int count = ids.length();
        for (int i = 0; i < count; ++i) {
            krsReportExplodeProgress(progress, i, count);
            if (SUCCEEDED(krsExplodeToNative(ids[i], false, false)))
                ++exploded;
        }
        if (progress)
            progress->Release();
    }
    // The module's string is the format here and must take one integer: with 5 ids and 1 failed
    // explode it gets 4.
    acutPrintf(krsGateString(kExplodedCount), exploded);
}
