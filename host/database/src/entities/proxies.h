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

} // namespace cadhost::db
