// The format manager: the factor of the drawing units and the sheet format around a point (the live
// platform objects of the format kind, in the order they were added).
#include "platform_internal.h"

#include "IKrObjects/IKrObjects.h"

#include <algorithm>

namespace krplatform {

using detail::record;

double CKrFormatManager::GetUnitsFactor(double value, int32_t kind, double reference) {
    record("GetUnitsFactor(" + detail::numberText(value) + ", " + std::to_string(kind) + ", " +
           detail::numberText(reference) + ") = " + detail::numberText(unitsFactor));
    return unitsFactor;
}

namespace {

// The box's corners placed by the matrix: their lowest and highest x and y.
void placedExtents(const _krsBoundBlock& box, const KrGeMatrix3d& placement, KrGePoint3d& low,
                   KrGePoint3d& high) {
    for (int corner = 0; corner < 8; ++corner) {
        KrGePoint3d p = box.m_base;
        if (corner & 1)
            p = p + box.m_axisX;
        if (corner & 2)
            p = p + box.m_axisY;
        if (corner & 4)
            p = p + box.m_axisZ;
        p.transformBy(placement);
        if (corner == 0) {
            low = high = p;
            continue;
        }
        low.set(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high.set(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
}

} // namespace

HRESULT CKrFormatManager::GetFormatAt(const KrGePoint3d& point, IKrDbEntity** format) {
    if (!format)
        return E_POINTER;
    *format = nullptr;
    for (const CKrObjManager::LiveObject& live : theObjectManager().objects) {
        if (!live.object || !live.object->isKindOf(KRS_FORMAT_KIND))
            continue;
        MComQIPtr<IKrDbEntity> entity(live.object);
        _krsBoundBlock box;
        if (!entity || FAILED(entity->getBoundingBox(box)) || !box.m_bValid)
            continue;
        KrGeMatrix3d placement;
        if (entity->getBlockTransform(placement) != S_OK)
            placement.setToIdentity();
        KrGePoint3d low, high;
        placedExtents(box, placement, low, high);
        if (point.x < low.x || point.x > high.x || point.y < low.y || point.y > high.y)
            continue;
        record("GetFormatAt(" + detail::numberText(point.x) + ", " + detail::numberText(point.y) +
               ") = a format");
        *format = entity.Detach();
        return S_OK;
    }
    record("GetFormatAt(" + detail::numberText(point.x) + ", " + detail::numberText(point.y) + ") = none");
    return S_FALSE;
}

} // namespace krplatform
