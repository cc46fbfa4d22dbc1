// What the drawing files know of proxies: the data they keep, and in which form.
#pragma once

#include "db_internal.h"

namespace cadhost::db {

// The kept data of a proxy (null for any other object).
AcDbProxyEntity::Kept* keptOf(const AcDbObject* object);
// The value of a hexadecimal digit (binary chunks are hexadecimal text in DXF), or -1.
int hexDigit(wchar_t c);
// True when an object's DXF groups carry the DWG values of a proxy.
bool carriesDwgFields(const std::vector<AcDbDxfFiler::Item>& groups);
// The graphics a DXF proxy keeps for its object (the binary chunks, 310, of its AcDbEntity part; empty
// when there are none); false when a chunk is damaged.
bool keptProxyGraphics(const AcDbProxyEntity::Kept& kept, std::string& bytes);

// How far a proxy entity reaches, by what its record holds (ZOOM E counts it); false when it holds
// nothing that tells.
bool proxyExtents(const AcDbProxyEntity& proxy, AcDbExtents& extents);

} // namespace cadhost::db

namespace cadhost::detail {
// How far a record of proxy graphics reaches (the host's record: its primitives' points, circles and
// arcs by their centre and radius; another program's: its extents entry, else its circles, polylines
// and polygons); false for one that tells nothing.
bool proxyGraphicsExtents(const std::string& bytes, AcDbExtents& extents);
} // namespace cadhost::detail
