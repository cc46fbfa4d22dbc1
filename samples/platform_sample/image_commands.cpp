// IMAGEVEC finds the first raster image of model space, takes its platform object from the native gate
// (QueryObject) and gives it an image reference made by the object manager (IKrImageRef, the owner
// link set by hand, as a wrapper would keep it). It sets a rectangle, a polygon and no clip boundary
// and reads each back, then loads the vectorizer module ("ScanVecGate.dll", which the gate itself
// never loads) when the module path has it and vectorizes the picture, telling what came out.
#include "image_commands.h"

#include "result_text.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrImageRef.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrObjects.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "host_api.h"

namespace {

void print(const KrsStringW& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

AcDbObjectId firstImage() {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId found;
    if (!db || acdbOpenObject(space, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk)
        return found;
    for (const AcDbObjectId& id : space->entityIds())
        if (found.isNull() && id.objectClass() && id.objectClass()->isDerivedFrom(AcDbRasterImage::desc()))
            found = id;
    space->close();
    return found;
}

void showClip(IKrImageRef* image, const wchar_t* label) {
    bool rectangular = false;
    KrsArray<KrGePoint3d> points;
    KrsStringW text;
    if (image->getClipBoundary(rectangular, points) == S_OK)
        text.Format(L"%s: %s of %d points", label, rectangular ? L"rectangle" : L"polygon", points.GetSize());
    else
        text.Format(L"%s: not clipped", label);
    print(text);
}

const wchar_t* kindName(int32_t kind) {
    switch (kind) {
    case kKrsLine:
        return L"line";
    case kKrsCircArc:
        return L"arc";
    case kKrsText:
        return L"text";
    default:
        return L"other";
    }
}

void imageVectorizeCommand(void*) {
    IKrNativeGate* gate = gpKrNativeGate;
    const AcDbObjectId id = firstImage();
    krsWorkID workId;
    if (id.isNull() || !gate || gate->GetIdFromNativeId(id.asOldId(), &workId) != S_OK) {
        print(L"The drawing has no raster image.");
        return;
    }
    IKrObject* owner = gate->QueryObject(workId);
    IKrObject* created = nullptr;
    if (!owner || !gpKrObjManager ||
        gpKrObjManager->CreateObject(&created, IID_IKrImageRef, nullptr) != S_OK) {
        if (owner)
            owner->Release();
        print(L"The image reference is not available.");
        return;
    }
    MComQIPtr<IKrImageRef> image(created);
    created->Release();
    image->m_DbObject = MComQIPtr<IKrDbObject, IID_IKrDbObject>(owner);
    owner->Release();

    KrsArray<KrGePoint3d> corners;
    corners.Add(KrGePoint3d(2, 2, 0));
    corners.Add(KrGePoint3d(20, 10, 0));
    image->setClipBoundary(true, corners);
    showClip(image, L"Rectangle set");
    corners.Add(KrGePoint3d(5, 12, 0));
    image->setClipBoundary(false, corners);
    showClip(image, L"Polygon set");
    image->setClipBoundary(true, KrsArray<KrGePoint3d>());
    showClip(image, L"Empty list set");

    HMODULE vectorizer = GetModuleHandleA("ScanVecGate.dll");
    if (!vectorizer)
        vectorizer = LoadLibraryW(L"ScanVecGate.dll");
    KrVectorizeOptions options;
    options.recognizeText = true;
    options.ocr = "eng";
    KrsArray<KrsEntityGeometry> out;
    const HRESULT hr = image->vectorize(out, options);
    KrsStringW text;
    text.Format(L"Vectorized: %s, %d elements", static_cast<const wchar_t*>(resultText(hr)), out.GetSize());
    print(text);
    for (int i = 0; i < out.GetSize(); ++i) {
        text.Format(L"  %s, colour %06X", kindName(out[i].geometryType()), out[i].m_color);
        print(text);
    }
    image->m_DbObject = nullptr;
}

krsCmd gImageVectorizeCommand(imageVectorizeCommand, L"IMAGEVEC");

} // namespace

void registerImageCommands(IKrContext* context) {
    if (context)
        context->RegisterCommand(&gImageVectorizeCommand);
}
