// IKrsGraphics: the graphics service the platform gets from the native gate (GetGraphics) to show
// temporary graphics in a drawing: highlighted features (characteristic points and directions) of
// its objects, markers at points with a direction, free geometry, and the pick of one highlighted
// feature. It is a counted service object (IMObject); the platform calls the operations by position.
// The interface's own bodies answer E_NOTIMPL (PickFeature: null).
#pragma once

#include "KRSGeometry/KrsEntityGeometry.h"
#include "KRSTypes/IMObject.h"
#include "KrGeL.h"
#include "krsWorkID.h"
#include "krstempl/KrsArray.h"

#include <cstdint>

// A colour argument: RGB with red in the low byte; this value stands for the default highlight colour.
inline constexpr int32_t KRS_GRAPHICS_DEFAULT_COLOR = 0x1000000;
// The marker handle that asks SetMarker for a new marker.
inline constexpr int32_t KRS_GRAPHICS_NEW_MARKER = static_cast<int32_t>(0x80000000u);

class IKrsGraphics : public IMObject {
public:
    // 2: highlights the features of the object that the flags choose (0x1 points, 0x2 directions,
    // 0x4 points with a direction)
    virtual HRESULT HighlightObject(const krsWorkID& /*object*/, int /*flags*/, int /*color*/) {
        return E_NOTIMPL;
    }
    // 3
    virtual HRESULT UnhighlightObject(const krsWorkID& /*object*/) { return E_NOTIMPL; }
    // 4: one named feature
    virtual HRESULT HighlightFeature(const krsWorkID& /*object*/, const wchar_t* /*name*/, int /*flags*/,
                                     int /*color*/) {
        return E_NOTIMPL;
    }
    // 5
    virtual HRESULT UnhighlightFeature(const krsWorkID& /*object*/, const wchar_t* /*name*/) {
        return E_NOTIMPL;
    }
    // 6: a marker at a point and/or with a direction; *handle KRS_GRAPHICS_NEW_MARKER makes a new one and
    // receives its handle, another handle changes that marker
    virtual HRESULT SetMarker(const KrGePoint3d* /*point*/, const KrGeVector3d* /*direction*/, int /*kind*/,
                              int* /*handle*/, int /*color*/) {
        return E_NOTIMPL;
    }
    // 7
    virtual HRESULT RemoveMarker(int /*handle*/) { return E_NOTIMPL; }
    // 8: removes every highlight, marker and free geometry
    virtual HRESULT Clear() { return E_NOTIMPL; }
    // 9: lets the user pick one highlighted feature of the object; its name with ":pnt" or ":vec", or null
    virtual const wchar_t* PickFeature(const krsWorkID& /*object*/, int /*mode*/, const wchar_t* /*prompt*/,
                                       int /*color*/) {
        return nullptr;
    }
    // 10: a metafile of the objects
    virtual HRESULT CreateEmf(HENHMETAFILE* /*metafile*/, KrsArray<krsWorkID>* /*objects*/) {
        return E_NOTIMPL;
    }
    // 11, 12
    virtual HRESULT reserved11() { return E_NOTIMPL; }
    virtual HRESULT reserved12() { return E_NOTIMPL; }
    // 13: free geometry; *handle 0 adds an item and receives its handle, another handle replaces it
    virtual HRESULT SetGeometry(int* /*handle*/, krsGeomEntArray* /*geometry*/) { return E_NOTIMPL; }
    // 14
    virtual HRESULT RemoveGeometry(int /*handle*/) { return E_NOTIMPL; }

protected:
    ~IKrsGraphics() = default;
};
