// Linetypes and line weights between the platform's codes and the host's ids and weights.
//
// Linetype codes: -1 by layer, -2 by block, 0 not set, the drafting standard's codes (named by the
// style manager), and dynamic codes from 1001 upwards for every other linetype met while the module
// is loaded. A dynamic code is never reused or removed.
// Platform line weights: -1 by layer, -2 by block, -5 the host's default weight, -3 the weight the
// standard gives the linetype code, -4 not set, otherwise hundredths of a millimetre.
#pragma once

#include "host_api.h"

#include <cstdint>

constexpr int32_t KRS_LINETYPE_BYLAYER = -1;
constexpr int32_t KRS_LINETYPE_BYBLOCK = -2;
constexpr int32_t KRS_LINETYPE_NOT_SET = 0;
constexpr int32_t KRS_FIRST_DYNAMIC_LINETYPE = 1001;

constexpr int32_t KRS_LINEWEIGHT_BYLAYER = -1;
constexpr int32_t KRS_LINEWEIGHT_BYBLOCK = -2;
constexpr int32_t KRS_LINEWEIGHT_BY_STANDARD = -3;
constexpr int32_t KRS_LINEWEIGHT_NOT_SET = -4;
constexpr int32_t KRS_LINEWEIGHT_DEFAULT = -5;

// The code of a linetype record; 0 when it cannot be read or has no name. By layer and by block are
// recognised against the id's own database (the working database for an id without one).
int32_t krsGetLinetypeCode(AcDbObjectId linetypeId);
// The linetype record of a code in `database` (the working database when null); null when there is
// none. A standard code in an external reference's database is looked up as "<xref block>|<name>".
AcDbObjectId krsGetLinetypeId(AcDbObjectId& id, int code, AcDbDatabase* database = nullptr);
// The linetype record of that name in `database` (the working database when null); null when absent.
AcDbObjectId KrGetLinetypeId(AcDbObjectId& id, const wchar_t* name, AcDbDatabase* database = nullptr);

// Platform line weight to host line weight; -3 and -4 have none (thinnest, after an assertion report).
AcDb::LineWeight krsToAcDbLineWeight(int platformWeight);
// Host line weight to platform line weight.
int KrLineWeightFromAcad(AcDb::LineWeight weight);
