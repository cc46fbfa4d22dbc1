// HATCHPATTERNS: the host's hatch patterns (the standard pattern file's, then the other pattern files
// of the support path). SOLIDBODY: a surface body made by the object manager, a square extruded into
// it, its faces by kind, and a clone's faces. EXPORTDWG: everything in the current space exported to a
// drawing file the user names in the save dialog.
#include "database_utilities_commands.h"
#include "result_text.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/KrsDwgExportOptions.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "krsGeomRecords.h"
#include "krsPline3d.h"

#include <map>

namespace {

// {10000202-0018-AAAA-AAAA-050B00000000}: the platform's surface body type.
constexpr CLSID kSurfaceBodyType{
    0x10000202, 0x0018, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};

// Three command callbacks drive the platform through the native gate or the object manager and
// report each outcome as text through one printing helper, which stays silent without a context.
// The pattern and export commands end quietly when there is no gate, while the body command says
// that it got no body. Local helpers print the pattern lists and face counts. The descriptors are
// static because registration passes their addresses.
void print(const KrsStringW& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

// Puts the call's result and the names on a single line; a failed call does not stop the listing,
// which then shows whatever names the array holds.
void listPatterns(IKrNativeGate* gate, int32_t kind, const wchar_t* title) {
    KrsArray<KrsStringW> names;
    const HRESULT hr = gate->GetHatchPatterns(kind, &names);
    KrsStringW text;
    text.Format(L"%s (%s):", title, static_cast<const wchar_t*>(resultText(hr)));
    for (int i = 0; i < names.GetSize(); ++i) {
        text += L" ";
        text += names[i];
    }
    print(text);
}

void hatchPatternsCommand(void*) {
    if (IKrNativeGate* gate = gpKrNativeGate) {
        listPatterns(gate, 1, L"Standard patterns");
        listPatterns(gate, 0, L"Pattern files");
    }
}

// The total comes from faceCount, but the kinds are counted from the array getFaces fills. Two
// planes, a cylinder and a face of another type give 2 planes and 1 cylinder, the last left
// unnamed. Indexing the map with an absent kind yields 0.
void printFaces(const wchar_t* what, IKrSurfaceBody* body) {
    KrsArray<KrsEntityGeometry> faces;
    const HRESULT hr = body->getFaces(faces);
    std::map<int32_t, int> kinds;
    for (int i = 0; i < faces.GetSize(); ++i)
        ++kinds[faces[i].geometryType()];
    KrsStringW text;
    text.Format(L"%s: %d faces (%s), %d planes, %d cylinders.", what, body->faceCount(),
                static_cast<const wchar_t*>(resultText(hr)), kinds[kKrsPlaneSegment],
                kinds[kKrsCylinderSegment]);
    print(text);
}

void solidBodyCommand(void*) {
    IKrObject* object = nullptr;
    // Without an object manager the result is preset to E_FAIL, so the message below still has a
    // result to show.
    const HRESULT hr =
        gpKrObjManager ? gpKrObjManager->CreateObject(&object, kSurfaceBodyType, nullptr) : E_FAIL;
    IKrSurfaceBody* body = nullptr;
    if (object)
        object->QueryInterface(IID_IKrSurfaceBody, reinterpret_cast<void**>(&body));
    // A successful query gave the body its own reference, so the creation reference can go here,
    // before the null test, and is released on both paths.
    if (object)
        object->Release();
    if (!body) {
        KrsStringW text;
        text.Format(L"No surface body: %s.", static_cast<const wchar_t*>(resultText(hr)));
        print(text);
        return;
    }
    printFaces(L"New body", body);
    krsPline3d square;
    square.addVertex(KrGePoint3d(0, 0, 0));
    square.addVertex(KrGePoint3d(10, 0, 0));
    square.addVertex(KrGePoint3d(10, 10, 0));
    square.addVertex(KrGePoint3d(0, 10, 0));
    KrsStringW text;
    // The outline has four vertices but is not yet closed; the result is only printed, and the
    // same body is used again below.
    text.Format(L"Open outline extruded: %s.",
                static_cast<const wchar_t*>(resultText(body->extrude(square, nullptr, 10, 0, 1))));
    print(text);
    // Closing adds the edge from (0,10,0) back to (0,0,0), so the first vertex need not be
    // repeated.
    square.setClosed(true);
    text.Format(L"Square extruded: %s.",
                static_cast<const wchar_t*>(resultText(body->extrude(square, nullptr, 10, 0, 1))));
    print(text);
    printFaces(L"Extruded body", body);
    IKrSurfaceBody* copy = nullptr;
    if (body->clone(&copy) == S_OK && copy) {
        printFaces(L"Clone", copy);
        // The clone carries a reference of its own, released separately from the original's.
        copy->Release();
    }
    body->Release();
}

void exportDwgCommand(void*) {
    IKrNativeGate* gate = gpKrNativeGate;
    if (!gate)
        return;
    KrsDwgExportOptions options;
    options.exportCurrentSpace = true;
    // The id array is empty because the option above selects the current space.
    const HRESULT hr = gate->KRSExportToFile(krsWorkIDArray(), &options);
    KrsStringW text;
    text.Format(L"Export: %s.", static_cast<const wchar_t*>(resultText(hr)));
    print(text);
}

krsCmd gHatchPatternsCommand(hatchPatternsCommand, L"HATCHPATTERNS");
krsCmd gSolidBodyCommand(solidBodyCommand, L"SOLIDBODY");
krsCmd gExportDwgCommand(exportDwgCommand, L"EXPORTDWG");

} // namespace

void registerDatabaseUtilitiesCommands(IKrContext* context) {
    if (!context)
        return;
    context->RegisterCommand(&gHatchPatternsCommand);
    context->RegisterCommand(&gSolidBodyCommand);
    context->RegisterCommand(&gExportDwgCommand);
}
