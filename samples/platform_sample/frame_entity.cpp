// FRAME: a platform type that draws, a titled frame (an outline, a title circle and a title text), put
// into the drawing inside the gate's host entity, where the host's commands move, turn, scale, erase,
// undo and snap to it through the platform object. A frame is a sheet format (the format kind) and a
// table whose title is edited in place (frame_table.h).
#include "frame_entity.h"
#include "frame_grips.h"
#include "frame_table.h"
#include "open_passes_commands.h"
#include "sample_db_entity.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrFormatManager.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/IKrsStream.h"
#include "krsPline3d.h"
#include "KRSGeometry/krsText.h"
#include "KRSTypes/krsCmd.h"
#include "context_menu_commands.h"
#include "KrTypGlobals.h"
#include "host_api.h"

#include <algorithm>
#include <vector>

namespace {

// {3E1B7A52-94C6-4F0D-8B2E-6A17C5D90F43}
constexpr GUID kFrameType{0x3E1B7A52, 0x94C6, 0x4F0D, {0x8B, 0x2E, 0x6A, 0x17, 0xC5, 0xD9, 0x0F, 0x43}};
constexpr int32_t kStreamVersion = 1;
constexpr uint32_t kOutlineColour = 0x0000FF; // red
constexpr uint32_t kTitleColour = 0x00FF00;   // green
constexpr double kTitleHeight = 0.5;
// The host's snap modes by their numbers (the platform passes them unchanged).
constexpr int32_t kSnapEnd = 1, kSnapMid = 2, kSnapCentre = 3, kSnapInsertion = 7;

void* gApplicationRecord = nullptr;

void print(const wchar_t* text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

// The frame's drawn side: its primitives, rebuilt by the frame.
class CFrameView final : public IKrEntity {};

// A titled frame: its placement (a corner and two axes that carry its scale), size and title. Its
// primitives follow from these; a transformation moves the placement, the gate moves the primitives.
class CFrameObject final : public CSampleDbEntity, public FrameGripOwner, public FrameTable {
public:
    CFrameObject() {
        auto* view = new CFrameView;
        m_pStdGeometry = view;
        view->Release();
        rebuild();
        registerInterface(IID_IKrTable, static_cast<IKrTable*>(this));
        // A frame is a sheet format: the edit clicks' zoom frames it around what it holds.
        registerInterface(KRS_FORMAT_KIND, static_cast<IKrDbEntity*>(this));
    }
    const IID& getIID() override { return kFrameType; }
    // One count and one set of interfaces for the object and its table part.
    HRESULT QueryInterface(REFIID id, void** out) override {
        return CSampleDbEntity::QueryInterface(id, out);
    }
    ULONG AddRef() override { return CSampleDbEntity::AddRef(); }
    ULONG Release() override { return CSampleDbEntity::Release(); }

    void place(const KrGePoint3d& corner, double width, double height, const wchar_t* title) {
        m_corner = corner;
        m_width = width;
        m_height = height;
        m_title = title;
        rebuild();
    }

    // IKrDbObject
    HRESULT write(IKrsStream* stream) const override {
        stream->writeInt32(kStreamVersion);
        stream->writePoint(m_corner);
        stream->writeVector(m_xAxis);
        stream->writeVector(m_yAxis);
        stream->writeDouble(m_width);
        stream->writeDouble(m_height);
        return stream->writeString(m_title);
    }
    HRESULT read(IKrsStream* stream) override {
        int32_t version = 0;
        if (stream->readInt32(&version) != S_OK || version != kStreamVersion)
            return E_FAIL;
        if (stream->readPoint(&m_corner) != S_OK || stream->readVector(&m_xAxis) != S_OK ||
            stream->readVector(&m_yAxis) != S_OK || stream->readDouble(&m_width) != S_OK ||
            stream->readDouble(&m_height) != S_OK || stream->readString(&m_title) != S_OK)
            return E_FAIL;
        rebuild();
        return S_OK;
    }
    HRESULT update() override {
        rebuild();
        return S_OK;
    }

    // IKrDbEntity: the frame keeps no host properties of its own.
    uint32_t getColor() override { return kOutlineColour; }
    // A copy, explode or insert-copy tells the clone the work id of its source (0x800).
    HRESULT onSystemEvent(uint32_t event, int64_t argument) override {
        if (event != 0x800 || !argument)
            return E_NOTIMPL;
        noteFrameCloned(getWorkID(), *reinterpret_cast<const krsWorkID*>(argument));
        return S_OK;
    }
    HRESULT getContextMenu(KrsArray<KrContextMenuItem>& items) const override {
        frameContextMenu(items);
        return S_OK;
    }
    // The placement follows the matrix; the primitives are moved by the caller.
    HRESULT transform(const krsMatrix& matrix) override {
        m_corner.transformBy(matrix);
        m_xAxis.transformBy(matrix);
        m_yAxis.transformBy(matrix);
        return S_OK;
    }
    HRESULT getBoundingBox(_krsBoundBlock& box) const override {
        const std::vector<KrGePoint3d> corners = outlineCorners();
        KrGePoint3d low = corners.front(), high = corners.front();
        for (const KrGePoint3d& p : corners) {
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
    // Corners (end), edge middles (mid), the title circle's centre (centre), the corner (insertion).
    HRESULT getOsnapPoints(KrOsnapMode mode, const KrGePoint3d&, const KrGePoint3d&,
                           KrsArray<KrGePoint3d>& points) const override {
        const std::vector<KrGePoint3d> corners = outlineCorners();
        switch (static_cast<int32_t>(mode)) {
        case kSnapEnd:
            for (const KrGePoint3d& p : corners)
                points.Add(p);
            return S_OK;
        case kSnapMid:
            for (size_t i = 0; i < corners.size(); ++i)
                points.Add(corners[i] + (corners[(i + 1) % corners.size()] - corners[i]) * 0.5);
            return S_OK;
        case kSnapCentre:
            points.Add(titleCentre());
            return S_OK;
        case kSnapInsertion:
            points.Add(m_corner);
            return S_OK;
        default:
            return S_FALSE;
        }
    }

    // Grips (frame_grips.cpp): the corners, a button and a menu.
    HRESULT onGetGripPoints(KrGripDataPtrArray& grips, double, int32_t, const KrGeVector3d&,
                            int32_t) const override {
        frameGrips(const_cast<CFrameObject&>(*this), grips);
        return S_OK;
    }
    HRESULT onMoveGripPointsAt(const KrGripDataPtrArray& grips, const KrGeVector3d& offset,
                               int32_t) override {
        return moveFrameGrips(*this, grips, offset);
    }
    KrGePoint3d gripCorner() const override { return m_corner; }
    KrGePoint3d gripOpposite() const override { return outlineCorners()[2]; }
    KrGePoint3d gripTitle() const override { return titleCentre(); }
    KrGePoint3d gripTop() const override { return m_corner + m_yAxis * m_height + m_xAxis * (m_width / 2); }
    const wchar_t* gripTitleText() const override { return m_title; }
    void moveCorner(const KrGeVector3d& offset) override { m_corner += offset; }
    void moveOpposite(const KrGeVector3d& offset) override {
        const KrGeVector3d diagonal = gripOpposite() + offset - m_corner;
        m_width = std::max(0.1, diagonal.dotProduct(m_xAxis) / m_xAxis.lengthSqrd());
        m_height = std::max(0.1, diagonal.dotProduct(m_yAxis) / m_yAxis.lengthSqrd());
    }

private:
    KrGePoint3d tableCorner() const override { return m_corner; }
    KrGeVector3d tableXAxis() const override { return m_xAxis; }
    KrGeVector3d tableYAxis() const override { return m_yAxis; }
    double tableWidth() const override { return m_width; }
    double tableHeight() const override { return m_height; }
    double titleStripHeight() const override { return 2 * kTitleHeight; }
    std::vector<KrGePoint3d> outlineCorners() const {
        const KrGeVector3d across = m_xAxis * m_width, up = m_yAxis * m_height;
        return {m_corner, m_corner + across, m_corner + across + up, m_corner + up};
    }
    KrGePoint3d titleCentre() const { return m_corner + m_xAxis * (m_width / 2) + m_yAxis * (m_height / 2); }

    // The outline (a closed polyline), the title circle and the title text, in the placement.
    void rebuild() {
        krsGeomEntArray& geometry = m_pStdGeometry->m_Geometry;
        geometry.RemoveAll();
        const KrGeVector3d normal = m_xAxis.crossProduct(m_yAxis).normal();
        KrsArray<KrGePoint3d> points;
        for (const KrGePoint3d& p : outlineCorners())
            points.Add(p);
        krsPline3d outline;
        outline.set(points, KrsArray<double>(), normal);
        outline.setClosed(true);
        KrsEntityGeometry item(outline);
        item.m_color = kOutlineColour;
        geometry.Add(item);

        const double scale = m_xAxis.length();
        KrsEntityGeometry circle(
            KrGeCircArc3d(titleCentre(), normal, std::min(m_width, m_height) * scale / 4));
        circle.m_color = kTitleColour;
        geometry.Add(circle);

        krsText text;
        text.setText(m_title);
        text.setPosition(m_corner + m_yAxis * (m_height + kTitleHeight / 2));
        text.setDirection(m_xAxis.normal());
        text.setHeight(kTitleHeight * scale);
        KrsEntityGeometry title;
        title.setText(text);
        title.m_color = kTitleColour;
        geometry.Add(title);
    }

    KrGePoint3d m_corner;
    KrGeVector3d m_xAxis = KrGeVector3d::kXAxis;
    KrGeVector3d m_yAxis = KrGeVector3d::kYAxis;
    double m_width = 1.0;
    double m_height = 1.0;
    KrsStringW m_title = L"Frame";
};

HRESULT createFrame(IKrObject** object) {
    if (!object)
        return E_POINTER;
    *object = static_cast<IKrDbObject*>(new CFrameObject);
    return S_OK;
}

// The gate's entry that appends a platform object to the drawing, found in the module that defines the
// host class of platform entities.
using AppendPlatformObject = HRESULT (*)(IKrDbObject*, AcDbDatabase*, AcDbObjectId*);

AppendPlatformObject findAppend() {
    auto* entityClass = AcRxClass::cast(acrxClassDictionary()->at(L"krsDbObject"));
    HMODULE gate = nullptr;
    if (!entityClass || !entityClass->constructor() ||
        !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(entityClass->constructor()), &gate))
        return nullptr;
    return reinterpret_cast<AppendPlatformObject>(GetProcAddress(gate, "krsAppendPlatformObject"));
}

// FRAME: asks for the lower-left corner, the size and the title, and puts the frame into the drawing.
void frameCommand(void*) {
    IKrObjManager* objects = gpKrObjManager;
    const AppendPlatformObject append = findAppend();
    if (!objects || !append) {
        print(L"The gate does not take platform objects into drawings here.");
        return;
    }
    ads_point corner{};
    double width = 0, height = 0;
    ACHAR title[128] = {};
    if (acedGetPoint(nullptr, L"\nLower-left corner: ", corner) != RTNORM ||
        acedGetReal(L"\nWidth: ", &width) != RTNORM || acedGetReal(L"\nHeight: ", &height) != RTNORM ||
        acedGetString(1, L"\nTitle: ", title, 128) != RTNORM)
        return;
    if (width <= 0 || height <= 0) {
        print(L"A frame needs a width and a height above 0.");
        return;
    }
    IKrObject* created = nullptr;
    if (FAILED(objects->CreateObject(&created, kFrameType, nullptr)) || !created) {
        print(L"The platform cannot create a frame.");
        return;
    }
    auto* frame = dynamic_cast<CFrameObject*>(created);
    frame->place(KrGePoint3d(corner[0], corner[1], corner[2]), width, height, title);
    AcDbObjectId id;
    const HRESULT hr = append(frame, nullptr, &id);
    created->Release();
    if (SUCCEEDED(hr) && gApplicationRecord)
        acrxDynamicLinker()->lockApplication(gApplicationRecord);
    KrsStringW text;
    if (SUCCEEDED(hr))
        text.Format(L"Frame \"%s\" is in the drawing (handle %s).", title, id.handle().asText().c_str());
    else
        text.Format(L"The frame is not in the drawing (0x%08X).", static_cast<unsigned>(hr));
    print(text);
}

krsCmd gFrameCommand(frameCommand, L"FRAME");

} // namespace

void registerFrameEntity(IKrContext* context, IKrObjManager* objects) {
    objects->RegisterClass(kFrameType, createFrame, L"Titled frame", -1, 0, 0);
    registerFrameGripParameter();
    context->RegisterCommand(&gFrameCommand);
}

void keepFrameModuleRecord(void* applicationRecord) {
    gApplicationRecord = applicationRecord;
}

void unregisterFrameEntity(IKrObjManager* objects) {
    objects->UnregisterClass(kFrameType);
}
