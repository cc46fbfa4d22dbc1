// What the graphics services share: colours, the features a platform object publishes, distances and
// bounds of glyph geometry, and the seams to the input service's pick and the metafile export.
#pragma once

#include "KRSGeometry/KrsEntityGeometry.h"
#include "KrGeL.h"
#include "krsBoundBlock.h"
#include "krsWorkID.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include "windows.h"

class IEntityMonitor;
class IUniEntMonitorSink;

// A colour argument as RGB: KRS_GRAPHICS_DEFAULT_COLOR becomes the default highlight colour
// (platform parameter 5 of the current drafting standard).
int krsGraphicsColor(int color);
// Feature names compare without regard to case (a null name matches nothing).
bool krsSameFeatureName(const wchar_t* a, const wchar_t* b);

struct KrsFeature {
    KrGePoint3d point;
    KrGeVector3d direction;
    int32_t kind = 4; // 1 point, 2 direction, 4 point with direction
};

// The features of an object that a flags argument chooses (0x1 points, 0x2 directions, 0x4 points
// with a direction), and the object's size.
struct KrsObjectFeatures {
    KrsArray<KrsStringW> names; // from the property list's last entry to its first
    double size = 0.0;          // the larger of the X and Y extents of the object's bounding box
    // The last property of exactly that name.
    bool find(const wchar_t* name, KrsFeature& feature) const;

    KrsArray<KrsStringW> allNames;
    KrsArray<KrsFeature> allFeatures;
};
// Fills `features` from the object's standard-object interface (IKrStdObject) and its bounding box
// (IKrDbEntity). E_FAIL (reported) when the object has either not.
HRESULT krsGetObjectFeatures(const krsWorkID& object, int flags, KrsObjectFeatures& features);

// The distance of the point from the nearest primitive of the geometry; -1 when it has none.
double krsNearestDistance(const krsGeomEntArray& geometry, const KrGePoint3d& point);
// Merges the axis-aligned bounds of the geometry into the block.
void krsMergeOrthoBounds(const krsGeomEntArray& geometry, _krsBoundBlock& block);

// The name PickFeature answers for a feature: its name with ":pnt" for a pick mode with bit 0x1, else
// ":vec" for one with bit 0x2.
KrsStringW krsPickedFeatureName(const KrsStringW& name, int32_t pickMode);

// Runs the input service's object prompt with the sink attached (default monitor options, no
// highlighting); the input service reports each cursor move to the sink, and `running` (when given)
// holds the service while the prompt runs (null before and after). The prompt's answer.
HRESULT krsRunFeaturePick(IUniEntMonitorSink* sink, const wchar_t* prompt,
                          IEntityMonitor** running = nullptr);
// The metafile of the objects (the native gate's export with the default options).
HRESULT krsCreateGraphicsEmf(HENHMETAFILE* metafile, KrsArray<krsWorkID>* objects);
