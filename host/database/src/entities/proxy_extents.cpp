// How far a proxy entity reaches (ZOOM E counts it): what its record holds of its geometry. The
// graphics it keeps for its object, else the points of its record (groups 10 to 18, the points of DXF
// entities: corners, ends, insertion and definition points). A proxy whose record holds neither (the
// DWG values of an application's class) has no extents.
#include "entities/proxies.h"

#include <cmath>

using namespace cadhost::db;

bool cadhost::db::proxyExtents(const AcDbProxyEntity& proxy, AcDbExtents& extents) {
    const AcDbProxyEntity::Kept& k = proxy.kept();
    if (!k.fromDxf)
        return false;
    std::string graphics;
    if (keptProxyGraphics(k, graphics) && !graphics.empty() &&
        cadhost::detail::proxyGraphicsExtents(graphics, extents))
        return true;
    AcDbExtents found;
    bool any = false;
    for (const AcDbDxfFiler::Item& group : k.dxfAll) {
        if (group.code < 10 || group.code > 18)
            continue;
        const AcGePoint3d point(group.reals[0], group.reals[1], group.reals[2]);
        if (std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z))
            found.addPoint(point), any = true;
    }
    if (any)
        extents = found;
    return any;
}
