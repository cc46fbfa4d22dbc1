// SHAPEROW: a platform type that draws a row of square cells and explodes into one GEOSHAPE object per
// cell (made through the object manager and placed by their filed properties), so that EXPLODE turns
// it into platform entities. Its placement (origin, cell size, count) is its stream.
#include "shape_row_entity.h"
#include "sample_db_entity.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrDocument.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/IKrsStream.h"
#include "KRSTypes/krsCmd.h"
#include "KRSVariant.h"
#include "KrTypGlobals.h"
#include "host_api.h"
#include "krsPline3d.h"
#include "sample_objects.h"

namespace {

// {3B8E51C7-90D2-4F6A-8E43-A1C27D5B9F08}
constexpr GUID kShapeRowType{0x3B8E51C7, 0x90D2, 0x4F6A, {0x8E, 0x43, 0xA1, 0xC2, 0x7D, 0x5B, 0x9F, 0x08}};
// GEOSHAPE's type (geometry_shape_entity.cpp): the objects a row explodes into.
constexpr GUID kCellType{0x6D3F2A91, 0x58C4, 0x4B7E, {0x9A, 0x12, 0x3C, 0x5E, 0x7F, 0x90, 0xB1, 0xD4}};
// Written first in the stream and compared by read(), which turns down any other number. Raise it
// when the fields or their order change.
constexpr int32_t kRowStreamVersion = 1;
// The upper limit for both the command and read(), so that a damaged count cannot lead to a huge
// row. The text of the command's message repeats the number.
constexpr int32_t kMaxCells = 100;

// The placement a row and its view share.
struct RowPlacement {
    KrGePoint3d origin;
    // With these defaults the cells start at 0, 15 and 30 along X from the origin, leaving gaps of
    // 5.
    double size = 10.0;
    int32_t count = 3;
    // The lower-left corner of cell i: cells stand half a size apart.
    KrGePoint3d cell(int i) const { return origin + KrGeVector3d(i * size * 1.5, 0, 0); }
};

// The drawable side of a row. It holds the only copy of the placement, which the object reads and
// changes through m_view, so drawing, stream and explosion all work from the same values.
class CShapeRowView final : public IKrEntity {
public:
    RowPlacement m_row;

    // One GEOSHAPE object per cell, placed by its filed properties.
    HRESULT explodeToObjects(KrsArray<MComQIPtr<IKrDbEntity, IID_IKrDbEntity>>& objects) override {
        // The caller's array is emptied first, so after success it holds exactly one object per
        // cell, in order from left to right.
        objects.RemoveAll();
        IKrObjManager* manager = gpKrObjManager;
        if (!manager)
            return E_FAIL;
        for (int i = 0; i < m_row.count; ++i) {
            IKrObject* created = nullptr;
            if (FAILED(manager->CreateObject(&created, kCellType, nullptr)) || !created)
                return E_FAIL;
            // The smart pointer takes a reference of its own through the interface query, so the
            // one from CreateObject can be released at once. It is null when the object does not
            // offer IKrDbEntity.
            MComQIPtr<IKrDbEntity, IID_IKrDbEntity> cell(created);
            created->Release();
            if (!cell)
                return E_FAIL;
            const KrGePoint3d corner = m_row.cell(i);
            // The cell is set by property name because its class is not known here; these names
            // have to match the properties that GEOSHAPE offers.
            cell->setProperty(L"OriginX", kKrsPropNative, KRSVariant(corner.x));
            cell->setProperty(L"OriginY", kKrsPropNative, KRSVariant(corner.y));
            cell->setProperty(L"Size", kKrsPropNative, KRSVariant(m_row.size));
            objects.Add(cell);
        }
        return S_OK;
    }
};

// The database side of a row: it files the placement, answers the platform's queries and refills
// the view's geometry. Whatever it does not override comes from CSampleDbEntity.
class CShapeRowObject final : public CSampleDbEntity {
public:
    // The view is handed to m_pStdGeometry before the creating reference is released; in the
    // opposite order the view would be destroyed while still needed. The rebuild gives even a row
    // with default values something to draw.
    CShapeRowObject() {
        m_view = new CShapeRowView;
        m_pStdGeometry = m_view;
        m_view->Release();
        rebuild();
    }
    const IID& getIID() override { return kShapeRowType; }

    // The way in for a new placement, used by the command and by read(). It does no checking, so
    // callers have to pass a count and a size that are within the limits.
    void place(const RowPlacement& row) {
        m_view->m_row = row;
        rebuild();
    }

    // IKrDbObject
    HRESULT write(IKrsStream* stream) const override {
        const RowPlacement& row = m_view->m_row;
        // The order is version, origin, size, count, and read() must follow it exactly. The result
        // returned is that of the last write.
        stream->writeInt32(kRowStreamVersion);
        stream->writePoint(row.origin);
        stream->writeDouble(row.size);
        return stream->writeInt32(row.count);
    }
    HRESULT read(IKrsStream* stream) override {
        // Reads into a local placement, so a short stream or a bad value leaves the current row as
        // it was.
        RowPlacement row;
        int32_t version = 0;
        // The chain stops at the first failure, so the fields after an unknown version are not
        // read. Values are checked as well: a count of 0 or 101, or a size of 0, is refused.
        if (stream->readInt32(&version) != S_OK || version != kRowStreamVersion ||
            stream->readPoint(&row.origin) != S_OK || stream->readDouble(&row.size) != S_OK ||
            stream->readInt32(&row.count) != S_OK || row.count < 1 || row.count > kMaxCells || row.size <= 0)
            return E_FAIL;
        place(row);
        return S_OK;
    }
    // Draws the squares anew from the placement held in the view.
    HRESULT update() override {
        rebuild();
        return S_OK;
    }

    // The same value that rebuild() gives each cell; change both together.
    uint32_t getColor() override { return 0x00FFFF; }
    HRESULT transform(const krsMatrix& matrix) override {
        m_view->m_row.origin.transformBy(matrix);
        return S_OK;
    }
    // Worked out from the placement and not from the geometry, as a base corner and three edge
    // vectors. The Z edge is zero because the row is flat.
    HRESULT getBoundingBox(_krsBoundBlock& box) const override {
        const RowPlacement& row = m_view->m_row;
        box.m_bValid = true;
        box.m_bOrtho = true;
        box.m_base = row.origin;
        // The last cell starts at 1.5 * (count - 1) sizes and is one size wide, which gives 1.5 *
        // count - 0.5. Three cells of size 10 reach 10 * (4.5 - 0.5) = 40, the right edge of the
        // cell that starts at 30.
        box.m_axisX = KrGeVector3d(row.size * (1.5 * row.count - 0.5), 0, 0);
        box.m_axisY = KrGeVector3d(0, row.size, 0);
        box.m_axisZ = KrGeVector3d(0, 0, 0);
        return S_OK;
    }
    // Adds no snap points and says so with S_FALSE, which is not a failure code.
    HRESULT getOsnapPoints(KrOsnapMode, const KrGePoint3d&, const KrGePoint3d&,
                           KrsArray<KrGePoint3d>&) const override {
        return S_FALSE;
    }

private:
    // One closed square per cell.
    void rebuild() {
        const RowPlacement& row = m_view->m_row;
        krsGeomEntArray& geometry = m_view->m_Geometry;
        // Emptied first because this runs after each change of placement; otherwise the old
        // squares would stay beside the new ones.
        geometry.RemoveAll();
        for (int i = 0; i < row.count; ++i) {
            const KrGePoint3d c = row.cell(i);
            KrsArray<KrGePoint3d> corners;
            // The corners run counterclockwise from the lower left. The fourth side is not listed:
            // setClosed below joins the last corner to the first.
            for (const KrGePoint3d& p :
                 {c, c + KrGeVector3d(row.size, 0, 0), c + KrGeVector3d(row.size, row.size, 0),
                  c + KrGeVector3d(0, row.size, 0)})
                corners.Add(p);
            krsPline3d square;
            square.set(corners, KrsArray<double>(), KrGeVector3d::kZAxis);
            square.setClosed(true);
            KrsEntityGeometry cell(square);
            cell.m_color = 0x00FFFF;
            geometry.Add(cell);
        }
    }

    CShapeRowView* m_view = nullptr; // held by m_pStdGeometry
};

// Factory registered for the type; the object it makes has the default placement until place() or
// read() gives it another.
HRESULT createShapeRow(IKrObject** object) {
    if (!object)
        return E_POINTER;
    *object = static_cast<IKrDbObject*>(new CShapeRowObject);
    return S_OK;
}

// SHAPEROW: asks for the lower-left corner, the cell size and the number of cells, and adds the row to
// the active document.
void shapeRowCommand(void*) {
    // Zero-filled; the host's point type is a plain array of three doubles, which is why it is
    // converted further down.
    ads_point origin{};
    RowPlacement row;
    int count = 0;
    // Any answer other than RTNORM, such as a cancelled prompt, ends the command before an object
    // has been made.
    if (acedGetPoint(nullptr, L"\nLower-left corner: ", origin) != RTNORM ||
        acedGetReal(L"\nCell size: ", &row.size) != RTNORM ||
        acedGetInt(L"\nNumber of cells: ", &count) != RTNORM)
        return;
    // The same limits as in read(), so a row made here can also be read back from its stream.
    if (row.size <= 0 || count < 1 || count > kMaxCells) {
        printSampleMessage(L"A row needs a cell size above 0 and 1 to 100 cells.");
        return;
    }
    row.origin = KrGePoint3d(origin[0], origin[1], origin[2]);
    row.count = count;
    // The lambda may capture by reference because addSampleObject calls it before returning. The
    // cast goes from the platform's interface back to the sample's own class to reach place().
    addSampleObject(
        kShapeRowType, [&](IKrObject* created) { dynamic_cast<CShapeRowObject*>(created)->place(row); },
        L"The platform cannot create a row of shapes.");
}

// In static storage, since registration passes the platform its address and not a copy.
krsCmd gShapeRowCommand(shapeRowCommand, L"SHAPEROW");

} // namespace

// Registers the type and command directly instead of through registerSampleType, so no host class
// is requested for it from the native gate.
void registerShapeRowEntity(IKrContext* context, IKrObjManager* objects) {
    objects->RegisterClass(kShapeRowType, createShapeRow, L"Row of shapes", -1, 0, 0);
    context->RegisterCommand(&gShapeRowCommand);
}

void unregisterShapeRowEntity(IKrObjManager* objects) {
    // Takes back the type alone, using the same GUID it was registered under.
    objects->UnregisterClass(kShapeRowType);
}
