// The platform's controls library (RotnCtl.dll): parameter access by number, the drafting standard's
// scale rule, the rollover tooltip, the name of the non-plotting layer, the application information
// the loader hands over, and the library's string resources (string 497: the display name of the
// raster image type, read with KrLoadString of the library's module).
//
// The prototype bases of platform objects that wrap host objects (CDbObjectPrototype,
// CDbEntityPrototype, KrStyleManagerPrototype, KrEntityMonitorPrototype) come with the code that derives from
// them; the native-event dispatcher is in NativeEventsDispatcher.h.
#pragma once

#include "IKrDefParamManager.h"
#include "KRSVariant.h"
#include "KrGeL.h"
#include "krsWorkID.h"
#include "krstempl/KrsString.h"

#include "windows.h"

#include <cstdint>

#define ROTNCTL_API __attribute__((visibility("default")))

class IKrDocument;
class IKrDbEntity;
class KrsEntityGeometry;

// The value of parameter `id` for the standard (KRS_STANDARD: the current one), read from the
// parameter registry; S_FALSE and an empty value when the registry or the parameter is missing.
ROTNCTL_API HRESULT KrGetParam(int32_t id, KRSVariant& value, int32_t standard = KRS_STANDARD);
// A boolean parameter: true for a true boolean or a non-zero integer; false when unreadable.
ROTNCTL_API bool KrGetBoolParam(int32_t id, int32_t standard = KRS_STANDARD);
// An integer parameter (a boolean reads 0 or 1); 0 when unreadable.
ROTNCTL_API int32_t KrGetIntParam(int32_t id, int32_t standard = KRS_STANDARD);
// A text parameter; empty when unreadable or not a text.
ROTNCTL_API KrsStringW KrGetStringParam(int32_t id, int32_t standard = KRS_STANDARD);

// Whether the drawing standard scales linetypes and texts the OSKA way (document null: the current
// one).
ROTNCTL_API bool KrOSKALikeScale(IKrDocument* document, int32_t standard = KRS_STANDARD);

// Shows the rollover tooltip at a screen position for an object, or takes it down (no text; flag 1).
ROTNCTL_API void KRS_TrackToolTip(int32_t x, int32_t y, const wchar_t* text, const krsWorkID& id,
                                  int32_t flag);

// The platform's text editor on a text geometry (edited in place); the mode tells a single-line text
// (0x3014E) from a multi-line one (0x3017F). 0 when the person accepted the edit.
ROTNCTL_API HRESULT EditText(HWND parent, KrsEntityGeometry* text, int32_t mode, int32_t reserved1,
                             int32_t reserved2, int32_t reserved3);
// The in-place edit of a platform object's text or table cell at a point.
ROTNCTL_API HRESULT KrInPlaceEdit(const krsWorkID& id, const KrGePoint3d& point);

// The platform's non-plotting layer: parameter 1042 when it is a non-empty text, else "VQ_UNPLOTTED".
ROTNCTL_API KrsStringW KrGetUnplottedLayerName();

extern "C" {
// The edit overrides of a platform entity (its parameter redefinitions) at a point: the entity, the
// member of its prototype base that the library keeps them in, the point. Looked up by name.
ROTNCTL_API HRESULT KrEditOverrides(IKrDbEntity* entity, void* prototypeMember, const KrGePoint3d* point);
// The loader's application information, handed over while the platform loads the loader's modules.
ROTNCTL_API void SetAppInfo(const void* applicationInfo);
}
