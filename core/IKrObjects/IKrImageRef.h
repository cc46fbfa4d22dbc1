// IKrImageRef: a host raster image seen by the platform: the image file, its placement (origin and
// the vectors of its whole width and height), its clip boundary (handed out in world coordinates)
// and the vectorizing of the picture into platform geometry by the optional vectorizer module.
#pragma once

#include "IKrObjects/IKrEntity.h"

#include <cstdint>

// {00000025-0001-AAAA-AAAA-050B00000000}
inline constexpr IID IID_IKrImageRef = KRS_PLATFORM_ID(0x00000025, 0x0001);

// The options of one vectorizing run (texts are narrow, in the system code page; null is empty).
struct KrVectorizeOptions {
    bool lines = true;
    bool arcs = true;
    bool textAreas = false;
    bool recognizeText = false;
    int32_t usePatterns = 0;
    const char* patterns = nullptr;
    const char* ocr = nullptr;
    double smallest = 0;
    double maxWidth = 0;
    double gapJump = 0;
    double textHeight = 0;
};

class IKrImageRef : public virtual IKrEntity {
public:
    KRS_PLATFORM_INTERFACE(IKrImageRef, IKrEntity)
    // 0: the picture's lines, arcs, circles and texts appended to `out`.
    virtual HRESULT vectorize(KrsArray<KrsEntityGeometry>& out, const KrVectorizeOptions& options) = 0;
    // 1: the pixel-to-model transform.
    virtual HRESULT getTransform(KrGeMatrix3d& transform) = 0;
    // 2, 3: the clip boundary in world points (an empty list switches clipping off); S_FALSE when the
    // image is not clipped.
    virtual HRESULT setClipBoundary(bool rectangular, const KrsArray<KrGePoint3d>& points) = 0;
    virtual HRESULT getClipBoundary(bool& rectangular, KrsArray<KrGePoint3d>& points) = 0;
    // 4, 5
    virtual HRESULT setImageFile(const wchar_t* name) = 0;
    virtual KrsStringW getImageFile() = 0;
    // 6, 7
    virtual HRESULT setOrientation(const KrGePoint3d& origin, const KrGeVector3d& u,
                                   const KrGeVector3d& v) = 0;
    virtual HRESULT getOrientation(KrGePoint3d& origin, KrGeVector3d& u, KrGeVector3d& v) = 0;
};
KRS_DECLARE_IID(IKrImageRef, IID_IKrImageRef);
