// The platform's drawing frame (IKrDrawingFrame), the least of it that an export needs: it takes the
// bounds it encloses, draws them as a closed rectangle, gives their lower-left corner as its base point,
// files them in its stream, and is edited through its platform entity, whose answer the platform's
// configuration gives ("Frame.onEdit", S_OK when none). CreateObject makes one when no module registered
// a class of its own for the frame's type.
#include "platform_internal.h"
#include "standin_db_entity.h"

#include "IKrObjects/IKrDrawingFrame.h"
#include "IKrObjects/IKrsStream.h"
#include "krsPline3d.h"

namespace krplatform::detail {

namespace {

constexpr int32_t kFrameStreamVersion = 1;

class CKrDrawingFrameView final : public IKrEntity {
public:
    HRESULT onEdit(const KrGePoint3d& point, int32_t mode) override {
        const HRESULT hr = theObjectManager().answer("Frame.onEdit", S_OK);
        record("Frame.onEdit(" + numberText(point.x) + "," + numberText(point.y) + ", " +
               hresultText(static_cast<HRESULT>(mode)) + ") = " + hresultText(hr));
        return hr;
    }
};

class CKrDrawingFrame final : public CKrStandInDbEntity, public IKrDrawingFrame {
public:
    CKrDrawingFrame() {
        auto* view = new CKrDrawingFrameView;
        m_pStdGeometry = view;
        view->Release();
    }
    const IID& getIID() override { return IID_IKrDrawingFrame; }

    // IKrDrawingFrame
    HRESULT getBasePoint(KrGePoint3d& point) override {
        point = m_base;
        return m_valid ? S_OK : E_FAIL;
    }
    HRESULT setBounds(const _krsBoundBlock& bounds) override {
        const HRESULT hr = bounds.m_bValid ? S_OK : E_INVALIDARG;
        if (hr == S_OK) {
            m_base = bounds.m_base;
            m_width = bounds.m_axisX.length();
            m_height = bounds.m_axisY.length();
            m_valid = true;
            rebuild();
        }
        record("Frame.setBounds(" + numberText(bounds.m_base.x) + "," + numberText(bounds.m_base.y) + ", " +
               numberText(m_width) + " x " + numberText(m_height) + ") = " + hresultText(hr));
        return hr;
    }

    // IKrDbObject
    HRESULT erase() override {
        record("Frame.erase()");
        return S_OK;
    }
    HRESULT write(IKrsStream* stream) const override {
        stream->writeInt32(kFrameStreamVersion);
        stream->writePoint(m_base);
        stream->writeDouble(m_width);
        return stream->writeDouble(m_height);
    }
    HRESULT read(IKrsStream* stream) override {
        int32_t version = 0;
        if (stream->readInt32(&version) != S_OK || version != kFrameStreamVersion ||
            stream->readPoint(&m_base) != S_OK || stream->readDouble(&m_width) != S_OK ||
            stream->readDouble(&m_height) != S_OK)
            return E_FAIL;
        m_valid = true;
        rebuild();
        return S_OK;
    }
    HRESULT update() override {
        rebuild();
        return S_OK;
    }

    // IKrDbEntity: no properties of its own.
    HRESULT setLayer(const wchar_t*) override { return E_NOTIMPL; }
    KrsStringW getLayer() override { return KrsStringW(); }
    HRESULT setColor(uint32_t) override { return E_NOTIMPL; }
    uint32_t getColor() override { return 0xFE000000; } // by layer
    HRESULT setLinetype(int32_t) override { return E_NOTIMPL; }
    int32_t getLinetype() override { return -1; }
    HRESULT setLineWeight(int32_t) override { return E_NOTIMPL; }
    int32_t getLineWeight() override { return -1; }
    HRESULT transform(const krsMatrix& matrix) override {
        m_base.transformBy(matrix);
        rebuild();
        return S_OK;
    }
    HRESULT getBoundingBox(_krsBoundBlock& box) const override {
        if (!m_valid)
            return E_FAIL;
        box.m_bValid = true;
        box.m_bOrtho = true;
        box.m_base = m_base;
        box.m_axisX = KrGeVector3d(m_width, 0, 0);
        box.m_axisY = KrGeVector3d(0, m_height, 0);
        box.m_axisZ = KrGeVector3d(0, 0, 0);
        return S_OK;
    }

private:
    // The sheet's outline: a closed rectangle over the bounds.
    void rebuild() {
        krsGeomEntArray& geometry = m_pStdGeometry->m_Geometry;
        geometry.RemoveAll();
        if (!m_valid)
            return;
        KrsArray<KrGePoint3d> corners;
        corners.Add(m_base);
        corners.Add(m_base + KrGeVector3d(m_width, 0, 0));
        corners.Add(m_base + KrGeVector3d(m_width, m_height, 0));
        corners.Add(m_base + KrGeVector3d(0, m_height, 0));
        krsPline3d outline;
        outline.set(corners, KrsArray<double>(), KrGeVector3d::kZAxis);
        outline.setClosed(true);
        geometry.Add(KrsEntityGeometry(outline));
    }

    KrGePoint3d m_base;
    double m_width = 0;
    double m_height = 0;
    bool m_valid = false;
};

} // namespace

HRESULT createDrawingFrame(IKrObject** object) {
    *object = static_cast<IKrDrawingFrame*>(new CKrDrawingFrame);
    return S_OK;
}

} // namespace krplatform::detail
