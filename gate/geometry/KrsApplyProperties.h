// A geometry's drawing attributes (colour, linetype, line weight, linetype scale, layer) applied to
// a host entity, and a database prepared with the text styles and linetypes a list of geometries uses.
#pragma once

#include "KRSGeometry/KrsEntityGeometry.h"
#include "KrGeomPartState.h"
#include "host_api.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsHashset.h"

#include "windows.h"

#include <cstdint>

// The text style names and linetype codes a list of geometries uses.
using KrsTextStyleNames = KrsHashset<KrsStringW>;
using KrsLinetypeCodes = KrsArray<int32_t, int32_t>;

// Platform colour words of the geometry code beside by layer and by block (KrsColors.h).
constexpr uint32_t KRS_COLOR_BY_STANDARD = 0xFF000000; // the standard's colour of the linetype code
constexpr uint32_t KRS_COLOR_NOT_SET = 0xFC000000;
constexpr uint32_t KRS_COLOR_NO_FILL = 0xFA000000; // hatch fill colour only

// Sets the entity's linetype, colour, line weight, linetype scale and layer from the geometry (the
// part state's colour and weight where its flag bits 1 and 2 say so); what the geometry leaves open
// is taken from `reference` when there is one, else the entity keeps its own.
void krsApplyGeometryProperties(AcDbEntity* entity, const KrsEntityGeometry& geometry, int standard,
                                AcDbEntity* reference, const KrGeomPartState* partState);
// The same from extended properties: linetype code 262, colour 260, weight 261, scale 514, layer 769.
void krsApplyExtendedProperties(AcDbEntity* entity, const KrGeomExtendedPropArray& properties, int standard,
                                AcDbEntity* reference);

// Makes sure `database` holds the text styles and standard linetypes the geometries use. The name
// set and the code list are given together (a nested call collects into its caller's) or not at
// all (the top-level call, which then creates what is missing).
HRESULT krsPrepareStylesForGeometry(AcDbDatabase* database, const krsGeomEntArray& geometries,
                                    const KrGeomExtendedPropArray* properties, KrsTextStyleNames* textStyles,
                                    KrsLinetypeCodes* linetypeCodes);
