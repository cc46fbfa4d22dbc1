// The platform's polyline type (IKrPolyline), as the gate uses it for the contours of viewports: a
// database entity whose geometry is one 3D polyline, with the layer, linetype, colour and line weight
// the gate gives it. CreateObject makes one when no module registered a class of its own for the id.
#include "platform_internal.h"
#include "standin_db_entity.h"

#include "IKrObjects/IKrGeometryViews.h"
#include "IKrObjects/IKrObjects.h"
#include "krsPline3d.h"

#include <algorithm>

namespace krplatform::detail {

namespace {

class CKrContourView final : public IKrEntity {};

class CKrContourPolyline final : public CKrStandInDbEntity, public IKrPolyline {
public:
    CKrContourPolyline() {
        auto* view = new CKrContourView;
        m_pStdGeometry = view;
        view->Release();
    }
    const IID& getIID() override { return IID_IKrPolyline; }
    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (out && (IsEqualGUID(riid, IID_IKrPolyline) || IsEqualGUID(riid, IID_IKrGeometry))) {
            *out = static_cast<IKrPolyline*>(this);
            AddRef();
            return S_OK;
        }
        return IKrDbEntity::QueryInterface(riid, out);
    }
    // A database entity of its own, not a geometry view of a host entity: the document places it as
    // a platform entity.
    bool isKindOf(REFIID id) const override {
        return !IsEqualGUID(id, IID_IKrGeometry) && IKrDbEntity::isKindOf(id);
    }

    // IKrPolyline: the geometry is the polyline.
    void setPolyline(const krsPline3d& polyline) override {
        m_polyline = polyline;
        rebuild();
    }
    const krsPline3d* getPolyline() override { return &m_polyline; }
    const KrsEntityGeometry* getGeometry() override {
        return m_pStdGeometry->m_Geometry.GetSize() > 0 ? &m_pStdGeometry->m_Geometry[0] : nullptr;
    }
    HRESULT setGeometry(const KrsEntityGeometry&) override { return E_FAIL; }
    MComQIPtr<IKrDbEntity> getEntity() override {
        return MComQIPtr<IKrDbEntity>(static_cast<IKrDbEntity*>(this));
    }

    // IKrDbObject
    HRESULT write(IKrsStream*) const override { return E_NOTIMPL; }
    HRESULT read(IKrsStream*) override { return E_NOTIMPL; }
    HRESULT update() override {
        rebuild();
        return S_OK;
    }

    // IKrDbEntity: the properties the gate sets on a contour.
    HRESULT setLayer(const wchar_t* layer) override {
        m_layer = layer ? layer : L"";
        return S_OK;
    }
    KrsStringW getLayer() override { return m_layer; }
    HRESULT setColor(uint32_t color) override {
        m_color = color;
        rebuild();
        return S_OK;
    }
    uint32_t getColor() override { return m_color; }
    HRESULT setLinetype(int32_t linetype) override {
        m_linetype = linetype;
        return S_OK;
    }
    int32_t getLinetype() override { return m_linetype; }
    HRESULT setLineWeight(int32_t weight) override {
        m_lineWeight = weight;
        return S_OK;
    }
    int32_t getLineWeight() override { return m_lineWeight; }
    HRESULT transform(const krsMatrix& matrix) override {
        m_polyline.transformBy(matrix);
        rebuild();
        return S_OK;
    }
    HRESULT getBoundingBox(_krsBoundBlock& box) const override {
        if (m_polyline.numVerts() == 0)
            return E_FAIL;
        KrGePoint3d low = m_polyline.vertexAt(0), high = low;
        for (int i = 1; i < m_polyline.numVerts(); ++i) {
            const KrGePoint3d p = m_polyline.vertexAt(i);
            low.set(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high.set(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
        box.m_bValid = true;
        box.m_bOrtho = true;
        box.m_base = low;
        box.m_axisX = KrGeVector3d(high.x - low.x, 0, 0);
        box.m_axisY = KrGeVector3d(0, high.y - low.y, 0);
        box.m_axisZ = KrGeVector3d(0, 0, high.z - low.z);
        return S_OK;
    }

private:
    void rebuild() {
        krsGeomEntArray& geometry = m_pStdGeometry->m_Geometry;
        geometry.RemoveAll();
        KrsEntityGeometry item(m_polyline);
        item.m_color = m_color;
        geometry.Add(item);
    }

    krsPline3d m_polyline;
    KrsStringW m_layer;
    uint32_t m_color = 0xFE000000; // by layer
    int32_t m_linetype = -1;       // by layer
    int32_t m_lineWeight = -1;     // by layer
};

} // namespace

HRESULT createContourPolyline(IKrObject** object) {
    *object = static_cast<IKrDbEntity*>(new CKrContourPolyline);
    return S_OK;
}

} // namespace krplatform::detail
