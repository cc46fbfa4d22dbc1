// The arrowhead chooser of the right-button edit (KrsArrowChooser.h).
#include "events/KrsArrowChooser.h"

#include "IKrObjects/IKrArrowHost.h"
#include "IKrObjects/IKrObjects.h"
#include "KRSTypes/MComQIPtr.h"
#include "SelectArrowDlg.h"
#include "events/KrsEditTargets.h"
#include "host_api.h"

namespace {

constexpr double kNoScale = 1e-4;

// The drawing's arrowhead size, the distance within which a click finds an arrowhead (0 when it
// cannot be read).
double arrowheadSize() {
    resbuf value{};
    if (acedGetVar(L"DIMASZ", &value) != RTNORM || value.restype != RTREAL)
        return 0;
    return value.resval.rreal;
}

// The entity's scale; 1 for an object without one or a scale below 1e-4.
double entityScale(IKrObject* object) {
    MComQIPtr<IKrDbEntity> entity(object);
    const double scale = entity ? entity->getScale() : 1;
    return scale < kNoScale ? 1 : scale;
}

} // namespace

bool krsChooseArrowhead(IKrObject* object, const KrsArrowClick& click) {
    MComQIPtr<IKrArrowHost> arrows(object);
    if (!arrows)
        return false;
    KRS_ARROW kind = KRS_ARROW_ANY;
    int32_t index = 0;
    if (arrows->findArrow(click.point, &kind, &index, arrowheadSize() * entityScale(object)) != S_OK)
        return false;
    const KRS_ARROW* allowed = nullptr;
    int32_t count = 0;
    const HRESULT listed = arrows->getAllowedArrows(&allowed, &count);
    if (listed != S_OK && listed != E_NOTIMPL)
        return true;
    KrsQuietBeep quiet;
    if (SelectArrowDlg(&kind, click.screenX, click.screenY, allowed, count, adsw_acadMainWnd()) == S_OK)
        arrows->setArrow(kind, index);
    return true;
}
