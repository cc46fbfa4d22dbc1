// CKrsGraphics: the graphics service that shows each highlighted feature and each marker as one
// KRSHLPrimitive appended to the current space of the working drawing, and removes it by erasing it.
// Its free geometry goes to the drawing container of the current space (KrsGraphicsManager).
#pragma once

#include "events/CKrsGraphics3.h"

#include "db_ids.h"

class IEntityMonitor;

class CKrsGraphics : public IKrsGraphics, public IUniEntMonitorSink {
public:
    KRS_DECLARE_PLATFORM_ALLOCATOR(kKrsServiceObjectTag)

    // One highlight primitive.
    struct THLData {
        AcDbObjectId entity;
        krsWorkID object; // for a marker: a null GUID with the marker handle as sub-index
        AcDbObjectId space;
        KrsStringW name; // empty for markers
    };

    CKrsGraphics() = default;
    virtual ~CKrsGraphics();

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT HighlightObject(const krsWorkID& object, int flags, int color) override;
    HRESULT UnhighlightObject(const krsWorkID& object) override;
    HRESULT HighlightFeature(const krsWorkID& object, const wchar_t* name, int flags, int color) override;
    HRESULT UnhighlightFeature(const krsWorkID& object, const wchar_t* name) override;
    HRESULT SetMarker(const KrGePoint3d* point, const KrGeVector3d* direction, int kind, int* handle,
                      int color) override;
    HRESULT RemoveMarker(int handle) override;
    HRESULT Clear() override;
    const wchar_t* PickFeature(const krsWorkID& object, int mode, const wchar_t* prompt, int color) override;
    HRESULT CreateEmf(HENHMETAFILE* metafile, KrsArray<krsWorkID>* objects) override;
    HRESULT SetGeometry(int* handle, krsGeomEntArray* geometry) override;
    HRESULT RemoveGeometry(int handle) override;

    // The hit test of PickFeature: the first primitive under the aperture that is a feature of the pick
    // object gets the pick mode as its state.
    void onPicked(const KrsPickedGeometry& picked, bool* stop) override;

    const KrsArray<THLData>& records() const { return m_records; }

private:
    HRESULT highlight(const krsWorkID& object, const wchar_t* name, int flags, int color, bool all);
    HRESULT makePrimitive(const KrGePoint3d& point, const KrGeVector3d& direction, int32_t kind, int color,
                          double size, const krsWorkID& object, const wchar_t* name);
    HRESULT unhighlight(const krsWorkID& object, const wchar_t* name);

    // The object's feature under the aperture: its record's name, state and highlight colour; false
    // when none of the aperture's objects is one.
    bool hoverFeature(const KrsArray<krsWorkID>& apertureObjects);

    KrsArray<THLData> m_records;
    IEntityMonitor* m_pMonitor = nullptr; // the input service while PickFeature runs
    int32_t m_nPickMode = 0;
    int32_t m_nMarkerCounter = 0;
    KrsStringW m_hoverName;
    AcDbObjectId m_hovered;
    krsWorkID m_pickObject;
    KrsGeometryHandles m_geometryHandles;
    int32_t m_nRefCount = 1;
};
