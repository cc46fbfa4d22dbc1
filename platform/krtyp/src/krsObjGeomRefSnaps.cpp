// The snap points of an object-geometry reference: the platform finds the referenced block as a
// sub-document, asks each of its objects (through the native gate) for its snap points in the block's
// coordinates and places them with the reference's matrix.
#include "IKrObjects/IKrDocument.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/KrObjFilter.h"
#include "KrTypGlobals.h"
#include "krsGeomRecords.h"
#include "krsWorkIDArray.h"

HRESULT krsObjGeomRef::getOsnapPoints(KrOsnapMode mode, const KrGePoint3d& pickPoint,
                                      const KrGePoint3d& lastPoint, KrsArray<KrGePoint3d>& points) const {
    IKrDocumentsManager* documents = gpKrDocManager;
    IKrNativeGate* gate = gpKrNativeGate;
    if (!documents || !gate || id.isNull())
        return E_FAIL;
    MComQIPtr<IKrDocument, IID_IKrDocument> block = documents->getDocumentById(id);
    if (!block)
        return E_FAIL;
    krsWorkIDArray ids;
    if (FAILED(block->getObjByFilter(ids, KrObjFilter())))
        return E_FAIL;
    const KrGeMatrix3d inside = matrix.inverse();
    KrGePoint3d pick = pickPoint, last = lastPoint;
    pick.transformBy(inside);
    last.transformBy(inside);
    for (int i = 0; i < ids.GetSize(); ++i) {
        // Plain interface calls: the types library does not link the controls library that holds the
        // database objects' shared reference counting.
        IKrObject* object = gate->QueryObject(ids[i]);
        void* raw = nullptr;
        if (object && FAILED(object->QueryInterface(IID_IKrDbEntity, &raw)))
            raw = nullptr;
        KrsArray<KrGePoint3d> found;
        const bool answered =
            raw && SUCCEEDED(static_cast<IKrDbEntity*>(raw)->getOsnapPoints(mode, pick, last, found));
        if (raw)
            static_cast<IKrObject*>(static_cast<IKrDbEntity*>(raw))->Release();
        if (object)
            object->Release();
        if (!answered)
            continue;
        for (int j = 0; j < found.GetSize(); ++j) {
            KrGePoint3d placed = found[j];
            points.Add(placed.transformBy(matrix));
        }
    }
    return S_OK;
}
