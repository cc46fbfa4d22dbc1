// INPUTS: a point with the Nearest snap and keywords (a keyword answered goes on to the point), a
// distance measured by the native gate, objects selected through the input service, a point bound
// perpendicular to a picked line (the "perp" direction keyword), and a drawing file inserted at a
// point and an angle that the user gives.
#include "input_commands.h"
#include "result_text.h"

#include "IKrObjects/IEntityMonitor.h"
#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrNativeGate.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "geometry/KrsPickedGeometry.h"
#include "host_api.h"

#include <string>

namespace {

void print(const KrsStringW& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

KrsStringW answerText(HRESULT hr) {
    if (hr == KRS_S_KEYWORD)
        return L"keyword";
    if (hr == S_FALSE)
        return L"empty";
    return resultText(hr);
}

const wchar_t* kindName(int32_t kind) {
    switch (kind) {
    case 0:
        return L"none";
    case 0x1:
        return L"point";
    case 0x100:
        return L"line";
    case 0x200:
        return L"arc";
    case 0x1000:
        return L"polyline";
    default:
        return L"other";
    }
}

// What the client hears at each cursor move (counted) and which keywords it was offered.
class CInputSink final : public IUniEntMonitorSink {
public:
    void onPicked(const KrsPickedGeometry&, bool*) override { ++m_moves; }
    bool onKeyword(int number, const wchar_t* keyword) override {
        KrsStringW text;
        text.Format(L"Keyword offered: %d %s.", number, keyword ? keyword : L"");
        print(text);
        return false;
    }
    int m_moves = 0;
};

void describe(const wchar_t* what, HRESULT hr, const KrsPickedGeometry& pick, IEntityMonitor* monitor) {
    KrsStringW text;
    if (hr == KRS_S_KEYWORD) {
        int32_t id = -1;
        KrsStringW keyword;
        monitor->GetLastKeyword(id, &keyword);
        text.Format(L"%s: keyword %s (id %d).", what, static_cast<const wchar_t*>(keyword), id);
    } else if (hr == S_OK) {
        text.Format(L"%s: point %g,%g,%g, %s under the cursor, %s.", what, pick.m_snapPoint.x,
                    pick.m_snapPoint.y, pick.m_snapPoint.z, kindName(pick.m_nKind),
                    pick.m_objectId.isNull() ? L"no object" : L"an object");
    } else {
        text.Format(L"%s: %s.", what, static_cast<const wchar_t*>(answerText(hr)));
    }
    print(text);
}

void inputsCommand(void*) {
    IKrContext* context = gpKrContext;
    IKrNativeGate* gate = gpKrNativeGate;
    if (!context || !gate)
        return;
    IEntityMonitor* monitor = context->CreateEntityMonitor();
    if (!monitor) {
        print(L"No input service.");
        return;
    }
    CInputSink sink;
    // 1. A point with the Nearest snap imposed, and two keywords.
    KrEntityMonitorOptions options;
    options.m_nFlags = KrEntityMonitorOptions::kSetSnapModes;
    options.m_nOsnapModes = 0x200;
    monitor->SetSink(&sink, &options);
    for (;;) {
        monitor->SetKeywords(0, L"1;1;1\nLine\nLINE;2\nArc\nARC");
        KrsPickedGeometry pick;
        const HRESULT hr = monitor->GetEntity(L"Specify point", 0, &pick, 0, nullptr);
        describe(L"Point", hr, pick, monitor);
        if (hr != KRS_S_KEYWORD)
            break;
    }
    // 2. A distance measured from a base point to a second point.
    double distance = 0;
    HRESULT hr = gate->Measure(&distance, L"Specify distance", 1);
    KrsStringW text;
    text.Format(L"Distance: %s, %g.", static_cast<const wchar_t*>(answerText(hr)), distance);
    print(text);
    // 3. Objects selected through the input service.
    krsWorkIDArray ids;
    hr = gate->SelectObjects(&ids, false, L"Select parts");
    text.Format(L"Selected: %s, %d objects.", static_cast<const wchar_t*>(answerText(hr)), ids.GetSize());
    print(text);
    // 4. A point perpendicular to a picked line through a base point (the direction keywords).
    options = KrEntityMonitorOptions();
    options.m_nFlags = KrEntityMonitorOptions::kShowDirectionBar;
    monitor->SetSink(&sink, &options);
    KrsPickedGeometry base;
    hr = monitor->GetEntity(L"Specify base point", 1, &base, 0, nullptr);
    describe(L"Base point", hr, base, monitor);
    if (hr == S_OK) {
        KrsPickedGeometry bound;
        bound.m_geometry.setPoint(base.m_snapPoint);
        int32_t* flags = nullptr;
        monitor->GetSettingsPointers(nullptr, &flags);
        *flags = krs_prompt::kRubberBand;
        hr = monitor->GetEntity(L"Specify next point", 1, &bound, 0, nullptr);
        describe(L"Bound point", hr, bound, monitor);
    }
    monitor->SetSink(nullptr, nullptr);
    monitor->Release();
    // 5. A drawing inserted as a part.
    wchar_t path[512] = {};
    if (acedGetString(1, L"\nDrawing to insert: ", path, 512) == RTNORM && path[0]) {
        krsWorkID inserted;
        hr = gate->InsertFile(path, &inserted);
        text.Format(L"Insert: %s.", static_cast<const wchar_t*>(answerText(hr)));
        print(text);
        intptr_t raw = 0;
        AcDbObjectId id;
        AcDbBlockReference* reference = nullptr;
        if (hr == S_OK && gate->GetNativeIdFromId(inserted, &raw) == S_OK && !id.setFromOldId(raw).isNull() &&
            acdbOpenObject(reference, id, AcDb::kForRead) == Acad::eOk) {
            AcDbBlockTableRecord* block = nullptr;
            std::wstring name = L"?";
            if (acdbOpenObject(block, reference->blockTableRecord(), AcDb::kForRead) == Acad::eOk)
                block->getName(name);
            text.Format(L"Part %s at %g,%g turned %g degrees.", name.c_str(), reference->position().x,
                        reference->position().y, reference->rotation() * 180 / 3.141592653589793);
            print(text);
            if (block)
                block->close();
            reference->close();
        }
    }
}

krsCmd gInputsCommand(inputsCommand, L"INPUTS");

} // namespace

void registerInputCommands(IKrContext* context) {
    if (context)
        context->RegisterCommand(&gInputsCommand);
}
