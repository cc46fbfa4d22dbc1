// CKrsGraphics3: the graphics service that keeps its highlights and markers in memory and shows them
// through the host's transient-graphics manager as glyphs whose size follows the zoom (75 pixels).
// Each change posts the object as a source item of the document's transient container
// (KrsTransientGraphicsManager); its free geometry goes to that manager as geometry items.
#pragma once

#include "events/KrDbGraphicsContainer3.h"
#include "events/KrsGeometryHandles.h"

#include "IKrObjects/IKrsGraphics.h"
#include "krsBoundBlock.h"
#include "KRSTypes/KrsEventSinks.h"
#include "krstempl/KrsString.h"

#include <cstdint>

class IKrGeometryBuilder;

// Where the gate's service objects come from in the platform allocator.
inline constexpr KrsAllocTag kKrsServiceObjectTag{"KRSTypes", 1129};

// One highlight or marker.
struct KrsGraphicsItem {
    int32_t m_nId = 0;
    int32_t m_nKind = 0;  // 1 point, 2 direction, 4 point with direction (features); any for markers
    int32_t m_nHover = 0; // the pick mode while the item is under the cursor during PickFeature
    int32_t m_nColor = 0; // RGB, red in the low byte
    double m_dSize = 0.0; // size of the highlighted object (0 for markers): limits the glyph
    KrGePoint3d m_point;
    KrGeVector3d m_direction;
    krsWorkID m_object;         // null for markers
    KrsStringW m_name;          // feature name; empty for markers
    krsGeomEntArray m_geometry; // the glyph; empty: to be rebuilt
};

class CKrsGraphics3 : public IKrsGraphics, public IUniEntMonitorSink, public KrsGraphicsSource {
public:
    KRS_DECLARE_PLATFORM_ALLOCATOR(kKrsServiceObjectTag)

    CKrsGraphics3() = default;
    virtual ~CKrsGraphics3();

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

    // The bounding block of every glyph (after UpdateGlyphs), merged into `block`.
    virtual HRESULT GetExtents(_krsBoundBlock& block);
    // Every glyph (after UpdateGlyphs) appended in item order.
    virtual HRESULT GetGeometry(krsGeomEntArray& geometry);
    // Rebuilds the glyphs that are empty or whose glyph size changed.
    virtual HRESULT UpdateGlyphs();
    // Index of the first item of the object (and name, without regard to case, when given); -1 if none.
    virtual int FindItem(const krsWorkID& object, const wchar_t* name);

    // The hit test of PickFeature: the item of the pick object nearest to the effective point within
    // the pick aperture gets the hover state (the first of equally near ones).
    void onPicked(const KrsPickedGeometry& picked, bool* stop) override;

    // The source face of the transient container.
    void sourceAddRef() override { AddRef(); }
    void sourceRelease() override { Release(); }
    HRESULT sourceGeometry(krsGeomEntArray& geometry) override { return GetGeometry(geometry); }

    const KrsArray<KrsGraphicsItem>& items() const { return m_items; }
    int32_t sourceItem() const { return m_nSourceItem; }

private:
    HRESULT post();
    void afterRemoval();
    HRESULT drawGlyph(IKrGeometryBuilder* builder, KrsGraphicsItem& item, double glyphSize, double pixel);
    HRESULT highlight(const krsWorkID& object, const wchar_t* name, int flags, int color, bool box);

    KrsArray<KrsGraphicsItem> m_items;
    int32_t m_nSourceItem = 0;
    int32_t m_nLastId = 0;
    double m_dGlyphSize = 0.0;
    int32_t m_nPickedItem = 0;
    krsWorkID m_pickObject;
    KrsStringW m_pickedName;
    int32_t m_nPickMode = 0;
    KrsGeometryHandles m_geometryHandles;
    int32_t m_nRefCount = 1;
};
