/*
 * Carries the steps shared by the sample's entity commands: registering a type together with its
 * command, and creating an object, setting it up and adding it to the active document. Everything
 * goes through the platform's global service pointers, which are tested before use.
 */
#include "sample_objects.h"
#include "result_text.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrDocument.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrObjManager.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"

void printSampleMessage(const wchar_t* text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

void addSampleObject(const GUID& type, const std::function<void(IKrObject*)>& place, const wchar_t* refusal) {
    IKrObjManager* objects = gpKrObjManager;
    IKrDocumentsManager* documents = gpKrDocManager;
    // Without these services it returns silently, and `refusal` is not printed.
    if (!objects || !documents)
        return;
    IKrObject* created = nullptr;
    MComQIPtr<IKrDocument, IID_IKrDocument> document = documents->getActiveDocument();
    if (!document || FAILED(objects->CreateObject(&created, type, nullptr)) || !created) {
        printSampleMessage(refusal);
        return;
    }
    // The object is set up before it is added, so the document receives it with its final
    // placement.
    place(created);
    const HRESULT hr = document->addObject(created);
    // Drops the creator's reference whether or not the document took the object.
    created->Release();
    KrsStringW text;
    text.Format(L"addObject: %s.", static_cast<const wchar_t*>(resultText(hr)));
    printSampleMessage(text);
}

void registerSampleType(IKrContext* context, IKrObjManager* objects, const GUID& type, KrsClassFactory create,
                        const wchar_t* displayName, const wchar_t* hostClassName, krsCmd* command) {
    objects->RegisterClass(type, create, displayName, -1, 0, 0);
    // The gate is optional: without one the type and its command are still registered.
    if (IKrNativeGate* gate = gpKrNativeGate)
        gate->RegisterNativeClass(type, hostClassName, nullptr);
    context->RegisterCommand(command);
}
