// KINDS and TOTOP: what the native gate tells the platform of plain host objects.
#include "native_services_commands.h"
#include "result_text.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrDocument.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrsProgress.h"
#include "IKrObjects/KrsInterfaceIds.h"
#include "KRSTypes/krsCmd.h"
#include "KRSVariant.h"
#include "KrTypGlobals.h"
#include "host_api.h"

namespace {

void print(const KrsStringW& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

// The host handle of a work id, as hexadecimal digits ("?" when the gate knows no host object).
KrsStringW handleText(IKrNativeGate* gate, const krsWorkID& id) {
    intptr_t raw = 0;
    AcDbObjectId hostId;
    if (gate->GetNativeIdFromId(id, &raw) != S_OK || hostId.setFromOldId(raw).isNull())
        return L"?";
    return hostId.handle().asText().c_str();
}

// The handle the platform is told for an object (its document and handle record), or why not.
KrsStringW platformHandle(IKrNativeGate* gate, const krsWorkID& id) {
    IKrDocument* document = nullptr;
    uint8_t record[16] = {};
    const HRESULT hr = gate->GetObjectHandle(id, &document, record);
    if (document)
        document->Release();
    if (hr != S_OK)
        return resultText(hr);
    uint64_t value = 0;
    for (int i = 8; i < 16; ++i)
        value = (value << 8) | record[i];
    return AcDbHandle(value).asText().c_str();
}

// The work ids of the entities of a selection set, which is freed.
void takeIds(IKrNativeGate* gate, ads_name set, krsWorkIDArray& ids) {
    int32_t length = 0;
    acedSSLength(set, &length);
    for (int32_t i = 0; i < length; ++i) {
        ads_name entity{};
        AcDbObjectId hostId;
        krsWorkID id;
        if (acedSSName(set, i, entity) == RTNORM && acdbGetObjectId(hostId, entity) == Acad::eOk &&
            gate->GetIdFromNativeId(static_cast<intptr_t>(hostId.asOldId()), &id) == S_OK)
            ids.Add(id);
    }
    acedSSFree(set);
}

} // namespace

bool chooseObjects(IKrNativeGate* gate, krsWorkIDArray& ids) {
    ads_name set{};
    if (acedSSGet(L"_I", nullptr, nullptr, nullptr, set) != RTNORM &&
        acedSSGet(nullptr, nullptr, nullptr, nullptr, set) != RTNORM)
        return false;
    takeIds(gate, set, ids);
    return ids.GetSize() > 0;
}

namespace {

void printDrawOrder(IKrNativeGate* gate, krsWorkIDArray ids) {
    KrsStringW line = L"Draw order:";
    const HRESULT hr = gate->SortByDrawOrder(&ids);
    if (hr != S_OK) {
        line += L" ";
        line += resultText(hr);
    }
    for (int i = 0; hr == S_OK && i < ids.GetSize(); ++i) {
        line += L" ";
        line += handleText(gate, ids[i]);
    }
    print(line);
}

struct Kind {
    const wchar_t* name;
    GUID id;
};
const Kind kKinds[] = {
    {L"line", IID_IKrLine},
    {L"circle", IID_IKrCircle},
    {L"arc", IID_IKrArc},
    {L"polyline", IID_IKrPolyline},
    {L"text", IID_IKrText},
    {L"dimension", IID_IKrDimension},
    {L"linear dimension", IID_IKrLinearDim},
    {L"curve", IID_IKrCurve},
    {L"geometry", IID_IKrGeometry},
};

void kindsCommand(void*) {
    IKrNativeGate* gate = gpKrNativeGate;
    krsWorkIDArray ids;
    if (!gate || !chooseObjects(gate, ids)) {
        print(L"No objects.");
        return;
    }
    for (int i = 0; i < ids.GetSize(); ++i) {
        KrsStringW line = handleText(gate, ids[i]);
        line += L" (handle ";
        line += platformHandle(gate, ids[i]);
        line += L"):";
        const wchar_t* separator = L" ";
        for (const Kind& kind : kKinds)
            if (gate->QuikKindOf(ids[i], kind.id)) {
                line += separator;
                line += kind.name;
                separator = L", ";
            }
        print(line);
    }
    printDrawOrder(gate, ids);
}

// TOTOP: a handle, then the object to the top of the draw order; the draw order of the current
// space's entities before and after.
void toTopCommand(void*) {
    IKrNativeGate* gate = gpKrNativeGate;
    IKrDocumentsManager* documents = gpKrDocManager;
    ACHAR handle[64] = {};
    if (!gate || !documents || acedGetString(0, L"\nHandle: ", handle, 64) != RTNORM)
        return;
    MComQIPtr<IKrDocument, IID_IKrDocument> document = documents->getActiveDocument();
    uint8_t record[16] = {};
    uint64_t value = AcDbHandle(handle).value();
    for (int i = 15; i >= 8; --i, value >>= 8)
        record[i] = static_cast<uint8_t>(value & 0xFF);
    krsWorkID id;
    const HRESULT found = gate->FindObjectByHandle(document, record, &id);
    if (found != S_OK) {
        KrsStringW text;
        text.Format(L"No object with the handle %s: %s.", handle,
                    static_cast<const wchar_t*>(resultText(found)));
        print(text);
        return;
    }
    krsWorkIDArray all;
    ads_name set{};
    if (acedSSGet(L"_A", nullptr, nullptr, nullptr, set) == RTNORM)
        takeIds(gate, set, all);
    printDrawOrder(gate, all);
    krsWorkIDArray one;
    one.Add(id);
    KrsStringW text;
    text.Format(L"To the top: %s", static_cast<const wchar_t*>(resultText(gate->SetDrawOrder(one, true))));
    print(text);
    printDrawOrder(gate, all);
}

// SYSVAR: a host system variable set by its number, then read back.
void sysvarCommand(void*) {
    IKrNativeGate* gate = gpKrNativeGate;
    int number = 0;
    int value = 0;
    if (!gate || acedGetInt(L"\nVariable number: ", &number) != RTNORM ||
        acedGetInt(L"\nValue: ", &value) != RTNORM)
        return;
    // Number 4 (AUTOSNAP's bit 8) takes a yes/no value; the others an integer.
    const KRSVariant written = number == 4 ? KRSVariant(value != 0) : KRSVariant(int32_t{value});
    KRSVariant read;
    const HRESULT set = gate->SetSystemVariable(number, written);
    const HRESULT got = gate->GetSystemVariable(number, &read);
    KrsStringW text;
    text.Format(L"Variable %d: set %s, read %s, value %d", number,
                static_cast<const wchar_t*>(resultText(set)), static_cast<const wchar_t*>(resultText(got)),
                read.type() == kKrsVtBool ? static_cast<int>(read.getBool()) : read.getInt());
    print(text);
}

// PROGRESS: a long loop reported through the gate's progress meter (the status bar shows it once the
// loop has been changing its percentage for half a second).
void progressCommand(void*) {
    IKrNativeGate* gate = gpKrNativeGate;
    IKrsProgress* progress = gate ? gate->GetProgress() : nullptr;
    if (!progress) {
        print(L"No progress meter.");
        return;
    }
    constexpr int kSteps = 4;
    progress->setText(L"Counting");
    progress->setRange(0, kSteps);
    for (int i = 1; i <= kSteps; ++i) {
        progress->step(1);
        KrsStringW text;
        text.Format(L"Step %d of %d", i, kSteps);
        print(text);
    }
    progress->stop();
    progress->Release();
}

krsCmd gProgressCommand(progressCommand, L"PROGRESS");
krsCmd gSysvarCommand(sysvarCommand, L"SYSVAR");
krsCmd gKindsCommand(kindsCommand, L"KINDS");
krsCmd gToTopCommand(toTopCommand, L"TOTOP");

} // namespace

void registerNativeServicesCommands(IKrContext* context) {
    if (!context)
        return;
    context->RegisterCommand(&gKindsCommand);
    context->RegisterCommand(&gToTopCommand);
    context->RegisterCommand(&gSysvarCommand);
    context->RegisterCommand(&gProgressCommand);
}
