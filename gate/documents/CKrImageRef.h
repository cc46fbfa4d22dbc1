// CKrImageRef: the platform face of a host raster image (IKrImageRef). Its fields are a cache of the
// host image: read at every refresh of the owner wrapper (initFromRasterImage), changed by the setters,
// written into a host image by writeToRasterImage and createHostImage. The clip boundary is kept in
// pixel coordinates and handed out in world coordinates through the pixel transform as it stands.
#pragma once

#include "IKrObjects/IKrImageRef.h"
#include "IKrObjects/IKrObjects.h"
#include "geometry/KrsViewPairing.h"
#include "host_api.h"

#include <string>

// {00000004-1000-AAAA-AAAA-050B00000000}: CLSID_CKrImageRef (KrsInterfaceIds.h).
class CKrImageRef : public IKrImageRef, public KrsPairedView {
public:
    CKrImageRef();

    HRESULT QueryInterface(REFIID id, void** out) override;
    const IID& getIID() override { return IID_IKrImageRef; }
    // Paired with the owner wrapper that holds it as its view (geometry/KrsViewPairing.h).
    ULONG Release() override { return krsReleasePairedView(this, m_nRefCount); }
    int32_t pairedViewRefCount() const override { return m_nRefCount; }

    // IKrImageRef
    HRESULT vectorize(KrsArray<KrsEntityGeometry>& out, const KrVectorizeOptions& options) override;
    HRESULT getTransform(KrGeMatrix3d& transform) override;
    HRESULT setClipBoundary(bool rectangular, const KrsArray<KrGePoint3d>& points) override;
    HRESULT getClipBoundary(bool& rectangular, KrsArray<KrGePoint3d>& points) override;
    HRESULT setImageFile(const wchar_t* name) override;
    KrsStringW getImageFile() override;
    HRESULT setOrientation(const KrGePoint3d& origin, const KrGeVector3d& u, const KrGeVector3d& v) override;
    HRESULT getOrientation(KrGePoint3d& origin, KrGeVector3d& u, KrGeVector3d& v) override;

    // IKrEntity
    HRESULT writeToStream(IKrsStream* stream) override;
    HRESULT readFromStream(IKrsStream* stream) override;

    // Everything read from a host image (E_INVALIDARG for another object, E_FAIL when its definition
    // cannot be opened).
    HRESULT initFromRasterImage(AcDbObject* object);
    // Everything written into a host image open for write (u and v from its pixel size when unset).
    HRESULT writeToRasterImage(AcDbObject* object);
    // A new host image in `space` with the owner's host id, its definition found by file name in the
    // drawing's image dictionary or made there.
    HRESULT createHostImage(AcDbObjectId space);

    // The vectorizer's option text (null texts as empty; a double quote inside a value refused with
    // false).
    static bool formatOptions(const KrVectorizeOptions& options, std::string& text);

private:
    AcDbObjectId ownerHostId() const;

    AcGeMatrix3d m_pixelTransform;
    std::wstring m_imageFile;
    AcGePoint3d m_origin;
    AcGeVector3d m_u{0, 0, 0}, m_v{0, 0, 0};
    int32_t m_clipType = 0;
    AcGePoint2dArray m_clip;
    bool m_show = true, m_showUnaligned = false, m_clipOn = false, m_transparent = false;
    int8_t m_brightness = 50, m_contrast = 50, m_fade = 0;
};

// A raster image reference whose owner is `owner` (no reference added), or null.
HRESULT krsNewImageReference(IKrObject** object);
