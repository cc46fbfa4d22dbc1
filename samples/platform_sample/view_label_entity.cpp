// VIEWLABEL: a platform type that draws per viewport. In each view the gate asks it for the geometry of
// that view: a ring around its point and a text naming the view's number and scale, the text's height
// divided by the viewport's scale so that the label reads the same size on the paper in every viewport.
// A square behind the ring masks what lies below it. Its world geometry (the ring and the text at the
// model's size) is what explode hands out; the mask becomes a wipeout.
#include "view_label_entity.h"
#include "sample_db_entity.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrDocument.h"
#include "IKrObjects/IKrGeometryViews.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/IKrsStream.h"
#include "KRSGeometry/krsText.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "host_api.h"
#include "krsPline3d.h"
#include "sample_objects.h"

namespace {

// {B2E7C54A-3F19-4D6B-8E20-71A9D4C3F5E8}
constexpr GUID kViewLabelType{0xB2E7C54A, 0x3F19, 0x4D6B, {0x8E, 0x20, 0x71, 0xA9, 0xD4, 0xC3, 0xF5, 0xE8}};
constexpr int32_t kLabelStreamVersion = 1;
constexpr int32_t kDrawsPerViewport = 0x100; // the platform entity's flag: geometry per viewport, masks
constexpr uint32_t kLabelColour = 0x0000FF;  // red
constexpr double kRingRadius = 1.0, kTextHeight = 2.5;

// Where the label's text goes at one text height.
struct LabelLayout {
    KrGePoint3d at;
    double height = kTextHeight;

    KrGePoint3d textCorner() const { return at + KrGeVector3d(kRingRadius * 1.5, -height / 2, 0); }
};

KrsEntityGeometry ringAt(const KrGePoint3d& at) {
    KrsEntityGeometry ring(KrGeCircArc3d(at, KrGeVector3d::kZAxis, kRingRadius));
    ring.m_color = kLabelColour;
    return ring;
}

KrsEntityGeometry textOf(const LabelLayout& layout, const KrsStringW& string) {
    krsText text;
    text.setText(string);
    text.setPosition(layout.textCorner());
    text.setHeight(layout.height);
    KrsEntityGeometry geometry;
    geometry.setText(text);
    geometry.m_color = kLabelColour;
    return geometry;
}

class CLabelView final : public IKrCdEntity {
public:
    explicit CLabelView(const KrGePoint3d* at) : m_at(at) { m_nFlags |= kDrawsPerViewport; }

    // The view's geometry: the ring, and the view's number and scale in a text of the paper's size.
    HRESULT getViewGeometry(KrsViewParameters& view, krsGeomEntArray& geometry) override {
        const double scale = view.customScale > 0 ? view.customScale : 1.0;
        KrsStringW text;
        text.Format(L"VP %d 1:%g", static_cast<int>(view.number), 1.0 / scale);
        geometry.RemoveAll();
        geometry.Add(ringAt(*m_at));
        geometry.Add(textOf(LabelLayout{*m_at, kTextHeight / scale}, text));
        return S_OK;
    }

    // The square behind the ring.
    HRESULT getMaskingOutlines(KrsArray<krsPline3d>& outlines) override {
        outlines.RemoveAll();
        KrsArray<KrGePoint3d> points;
        for (const KrGeVector3d& corner :
             {KrGeVector3d(-1, -1, 0), KrGeVector3d(1, -1, 0), KrGeVector3d(1, 1, 0), KrGeVector3d(-1, 1, 0)})
            points.Add(*m_at + corner * kRingRadius);
        krsPline3d outline;
        outline.set(points, KrsArray<double>(), KrGeVector3d::kZAxis);
        outline.setClosed(true);
        outlines.Add(outline);
        return S_OK;
    }

private:
    const KrGePoint3d* m_at; // the owner's point
};

class CLabelObject final : public CSampleDbEntity {
public:
    CLabelObject() {
        auto* view = new CLabelView(&m_at);
        m_pStdGeometry = view;
        view->Release();
        rebuild();
    }
    const IID& getIID() override { return kViewLabelType; }

    void place(const KrGePoint3d& at) {
        m_at = at;
        rebuild();
    }

    HRESULT getProperties(KrsArray<KrsStringW>& names, krsPropertyType) override {
        names.RemoveAll();
        return E_NOTIMPL;
    }
    HRESULT getProperty(const wchar_t*, krsPropertyType, KRSVariant&) override { return E_NOTIMPL; }
    HRESULT setProperty(const wchar_t*, krsPropertyType, const KRSVariant&) override { return E_NOTIMPL; }

    HRESULT write(IKrsStream* stream) const override {
        stream->writeInt32(kLabelStreamVersion);
        return stream->writePoint(m_at);
    }
    HRESULT read(IKrsStream* stream) override {
        int32_t version = 0;
        if (stream->readInt32(&version) != S_OK || version != kLabelStreamVersion ||
            stream->readPoint(&m_at) != S_OK)
            return E_FAIL;
        rebuild();
        return S_OK;
    }
    HRESULT update() override {
        rebuild();
        return S_OK;
    }

    uint32_t getColor() override { return kLabelColour; }
    HRESULT transform(const krsMatrix& matrix) override {
        m_at.transformBy(matrix);
        rebuild();
        return S_OK;
    }
    HRESULT getBoundingBox(_krsBoundBlock& box) const override {
        box.m_bValid = true;
        box.m_bOrtho = true;
        box.m_base = m_at - KrGeVector3d(kRingRadius, kRingRadius, 0);
        box.m_axisX = KrGeVector3d(kRingRadius * 2 + kTextHeight * 6, 0, 0);
        box.m_axisY = KrGeVector3d(0, kRingRadius * 2, 0);
        box.m_axisZ = KrGeVector3d(0, 0, 0);
        return S_OK;
    }
    HRESULT getOsnapPoints(KrOsnapMode, const KrGePoint3d&, const KrGePoint3d&,
                           KrsArray<KrGePoint3d>&) const override {
        return S_FALSE;
    }

private:
    // The world geometry: what explode hands out.
    void rebuild() {
        krsGeomEntArray& geometry = m_pStdGeometry->m_Geometry;
        geometry.RemoveAll();
        geometry.Add(ringAt(m_at));
        geometry.Add(textOf(LabelLayout{m_at, kTextHeight}, KrsStringW(L"VIEWLABEL")));
    }

    KrGePoint3d m_at;
};

HRESULT createViewLabel(IKrObject** object) {
    if (!object)
        return E_POINTER;
    *object = static_cast<IKrDbObject*>(new CLabelObject);
    return S_OK;
}

// VIEWLABEL: asks for the label's point and adds the label to the active document.
void viewLabelCommand(void*) {
    ads_point at{};
    if (acedGetPoint(nullptr, L"\nLabel point: ", at) != RTNORM)
        return;
    addSampleObject(
        kViewLabelType,
        [&](IKrObject* created) {
            dynamic_cast<CLabelObject*>(created)->place(KrGePoint3d(at[0], at[1], at[2]));
        },
        L"The platform cannot create a label.");
}

krsCmd gViewLabelCommand(viewLabelCommand, L"VIEWLABEL");

} // namespace

void registerViewLabelEntity(IKrContext* context, IKrObjManager* objects) {
    registerSampleType(context, objects, kViewLabelType, createViewLabel, L"View label", L"ViewLabel",
                       &gViewLabelCommand);
}

void unregisterViewLabelEntity(IKrObjManager* objects) {
    objects->UnregisterClass(kViewLabelType);
}
