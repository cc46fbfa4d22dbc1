// KrAcadSurfaceBodyImpl: the gate's solid body (IKrSurfaceBody) over a host 3D solid that it makes
// and owns. The platform makes bodies through its object manager (the factory of
// KrsSurfaceBodyFactory.h); a body's faces read back as the platform's surface segments.
#pragma once

#include "IKrObjects/IKrObjects.h"

class AcDb3dSolid;

// {10000204-0018-AAAA-AAAA-050B00000000}: what getIID answers.
inline constexpr IID IID_KrAcadSurfaceBodyImpl{
    0x10000204, 0x0018, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};

class KrAcadSurfaceBodyImpl : public IKrSurfaceBody {
public:
    KrAcadSurfaceBodyImpl();
    ~KrAcadSurfaceBodyImpl() override;

    const IID& getIID() override { return IID_KrAcadSurfaceBodyImpl; }

    // A new body holding a copy of this body's solid.
    HRESULT clone(IKrSurfaceBody** copy) override;
    int32_t createBox(double xSize, double ySize, double zSize) override;
    // E_INVALIDARG for another kind of body or a kind other than 1 to 3; E_FAIL when the host refuses.
    HRESULT booleanOperation(IKrSurfaceBody* other, int32_t kind) override;
    HRESULT getEdges(KrsArray<KrsEntityGeometry>& edges) override;
    // The faces in the boundary representation's order: planes, spheres, cylinders, tori and cones
    // (other surfaces give nothing). E_FAIL when the representation or a face cannot be read.
    HRESULT getFaces(KrsArray<KrsEntityGeometry>& faces) override;
    HRESULT getSilhouette(const KrGeVector3d& direction, KrsArray<KrsEntityGeometry>& curves) override;
    int32_t transformBy(const KrGeMatrix3d& matrix) override;
    HRESULT unavailable7() override { return E_NOTIMPL; }
    HRESULT unavailable8() override { return E_NOTIMPL; }
    HRESULT unavailable9() override { return E_NOTIMPL; }
    // 0 when the boundary representation cannot be built.
    int32_t faceCount() override;
    HRESULT unavailable11() override { return E_NOTIMPL; }
    HRESULT getVertices(KrsArray<KrGePoint3d>& points) override;
    // E_INVALIDARG for an outline that is not closed (the solid stays); E_FAIL when the outline does
    // not make exactly one region or the host cannot extrude it.
    HRESULT extrude(const krsPline3d& outline, void* unused, double height, double taper,
                    int32_t direction) override;
    HRESULT unavailable14() override { return E_NOTIMPL; }
    HRESULT getGeometry(KrsEntityGeometry& geometry) override;
    int32_t getBodyType() override { return 2; }
    HRESULT getSource(krsWorkID& id, krsWorkIDArray& parts) override;
    HRESULT unavailable18() override { return E_NOTIMPL; }
    HRESULT unavailable19() override { return E_NOTIMPL; }
    IKrSurfaceBody* self(IKrSurfaceBody*) override { return this; }

    AcDb3dSolid* solid() const { return m_pSolid; }

private:
    AcDb3dSolid* m_pSolid;
};
