// The standard sheet's limits and the dimension style after a change of the platform's settings.
#include "geometry/KrsStandardsUpdates.h"

#include "geometry/KrsDrawingStandards.h"
#include "geometry/KrsUndoRecordingGuard.h"
#include "kernel/KrsPlatformContext.h"
#include "kernel/KrsStyleServices.h"

#include "IKrObjects/IKrsXmlNode.h"
#include "host_api.h"

#include <cmath>
#include <cwchar>

namespace {

// A number that takes the whole attribute; 0 when it is missing or not a number.
double sheetSize(IKrsXmlNode* limits, const wchar_t* name) {
    KrsStringW text;
    if (!limits || limits->getAttribute(name, text) != S_OK || text.IsEmpty())
        return 0;
    wchar_t* end = nullptr;
    const double value = std::wcstod(text, &end);
    // The end pointer must reach the terminator, so "420" is accepted and "420mm" gives 0;
    // isfinite turns away "inf" and "nan", which wcstod parses.
    return end && *end == L'\0' && std::isfinite(value) ? value : 0;
}

} // namespace

void krsApplyDrawingLimits(AcDbDatabase* database) {
    KrsStyleServices* styles = krsStyleServices();
    IKrsXmlNode* settings = styles ? styles->xmlSettings() : nullptr;
    if (!database || !settings)
        return;
    IKrsXmlNode* limits = settings->selectSingleNode(L"view-limits");
    // A null limits node is allowed here: both sizes become 0 and the drawing is left unchanged.
    double w = sheetSize(limits, L"w"), h = sheetSize(limits, L"h");
    if (w <= 0 || h <= 0)
        return;
    const double s = styles->currentScale(true);
    database->setLimmin(AcGePoint2d(0, 0));
    // At scale 50 a sheet of 420 by 297 gives an upper limit of (21000, 14850).
    database->setLimmax(AcGePoint2d(s * w, s * h));
    // Only queued, so the zoom has not run yet when this function returns.
    ads_queueexpr(L"(command \"_zoom\" \"_e\")\n");
}

void krsUpdateDimensionStyleToSettings(AcDbDatabase* database, bool flag) {
    if (!database || (krsContextFlags() & KRS_CONTEXT_NO_HOST_FEATURES))
        return;
    KrsStyleServices* styles = krsStyleServices();
    const KrsStringW textStyleName = styles ? styles->currentTextStyle(true) : KrsStringW();
    // The lock is taken before the undo guard is made; the guard, declared later, is destroyed
    // first, while the document is still locked.
    AcAxDocLock lock(database, AcAp::kWrite);
    KrsUndoRecordingGuard undoOff(database);
    AcDbObjectId textStyleId;
    AcDbTextStyleTable* table = nullptr;
    // Without a style name or a readable table the id stays null and is passed on that way.
    if (!textStyleName.IsEmpty() && database->getSymbolTable(table, AcDb::kForRead) == Acad::eOk) {
        table->getAt(textStyleName, textStyleId);
        table->close();
    }
    krsSetupStandardDimStyle(database, true, textStyleId, flag);
}
