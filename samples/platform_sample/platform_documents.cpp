// The sample's document commands: what a platform application does with the host's drawings through
// the documents manager (gpKrDocManager). Documents are shown by number, in the order the sample
// first met their work ids, so that a run reads the same every time.
//
//   DOCOPEN   opens a drawing file (the manager's openDrawing, activated) and says its result
//   DOCWRITE  writes a text as a named stream of the active document's drawing
//   DOCREAD   reads a named stream of the active document's drawing back
//   DOCID     names the active document and the id stored in its drawing
#include "platform_documents.h"
#include "result_text.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrDocument.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "host_api.h"
#include "krsStream.h"

#include <vector>

namespace {

std::vector<GUID> gSeen; // document work ids in the order the sample met them

int numberOf(const krsWorkID& id) {
    for (size_t i = 0; i < gSeen.size(); ++i)
        if (gSeen[i] == id.guid)
            return static_cast<int>(i) + 1;
    gSeen.push_back(id.guid);
    return static_cast<int>(gSeen.size());
}

void print(const KrsStringW& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

// What openDrawing answered: S_FALSE is a drawing that was open already.
KrsStringW openResult(HRESULT hr) {
    return hr == S_OK ? KrsStringW(L"opened") : hr == S_FALSE ? KrsStringW(L"open already") : resultText(hr);
}

bool ask(const wchar_t* prompt, KrsStringW& answer, bool spaces = false) {
    wchar_t text[512] = {};
    if (acedGetString(spaces ? 1 : 0, prompt, text, 512) != RTNORM)
        return false;
    answer = text;
    return true;
}

IKrsStream* newStream() {
    IKrsStream* stream = nullptr;
    return SUCCEEDED(krsCreateStream(&stream, 0)) ? stream : nullptr;
}

MComQIPtr<IKrDocument, IID_IKrDocument> activeDocument() {
    IKrDocumentsManager* manager = gpKrDocManager;
    if (!manager) {
        print(L"There is no documents manager.");
        return nullptr;
    }
    MComQIPtr<IKrDocument, IID_IKrDocument> document = manager->getActiveDocument();
    if (!document)
        print(L"There is no active document.");
    return document;
}

void openCommand(void*) {
    KrsStringW path;
    IKrDocumentsManager* manager = gpKrDocManager;
    if (!manager || !ask(L"\nDrawing to open: ", path))
        return;
    IKrDocument* document = nullptr;
    const HRESULT hr = manager->openDrawing(&document, path, true, false);
    KrsStringW text;
    if (document) {
        text.Format(L"openDrawing: %s, document %d.", static_cast<const wchar_t*>(openResult(hr)),
                    numberOf(document->getWorkID()));
        document->Release();
    } else {
        text.Format(L"openDrawing: %s, no document.", static_cast<const wchar_t*>(openResult(hr)));
    }
    print(text);
}

void writeCommand(void*) {
    KrsStringW name, content;
    MComQIPtr<IKrDocument, IID_IKrDocument> document = activeDocument();
    if (!document || !ask(L"\nStream name: ", name) || !ask(L"\nText: ", content, true))
        return;
    IKrsStream* stream = newStream();
    if (!stream)
        return;
    stream->writeString(content);
    const HRESULT hr = document->writeStream(name, stream, true);
    stream->Release();
    KrsStringW text;
    if (SUCCEEDED(hr))
        text.Format(L"Stream %s of document %d: written.", static_cast<const wchar_t*>(name),
                    numberOf(document->getWorkID()));
    else
        text.Format(L"Stream %s of document %d: not written (%s).", static_cast<const wchar_t*>(name),
                    numberOf(document->getWorkID()), static_cast<const wchar_t*>(resultText(hr)));
    print(text);
}

void readCommand(void*) {
    KrsStringW name;
    MComQIPtr<IKrDocument, IID_IKrDocument> document = activeDocument();
    if (!document || !ask(L"\nStream name: ", name))
        return;
    IKrsStream* stream = newStream();
    if (!stream)
        return;
    const HRESULT hr = document->readStream(name, stream, true);
    KrsStringW content, text;
    if (hr == S_OK && SUCCEEDED(stream->readString(&content)))
        text.Format(L"Stream %s of document %d: \"%s\".", static_cast<const wchar_t*>(name),
                    numberOf(document->getWorkID()), static_cast<const wchar_t*>(content));
    else
        text.Format(L"Stream %s of document %d: not read (%s).", static_cast<const wchar_t*>(name),
                    numberOf(document->getWorkID()), static_cast<const wchar_t*>(resultText(hr)));
    stream->Release();
    print(text);
}

void idCommand(void*) {
    MComQIPtr<IKrDocument, IID_IKrDocument> document = activeDocument();
    if (!document)
        return;
    KrsStringW name, text;
    document->getName(name);
    const int number = numberOf(document->getWorkID());
    IKrsStream* stream = newStream();
    krsWorkID stored;
    if (stream && document->readStream(L"KRS_DOCUMENT_ID", stream, true) == S_OK) {
        stream->setMode(0x10000);
        stream->readWorkId(&stored);
    }
    if (stream)
        stream->Release();
    if (stored.isNull())
        text.Format(L"Document %d (%s) stores no id.", number, static_cast<const wchar_t*>(name));
    else
        text.Format(L"Document %d (%s) stores the id of document %d.", number,
                    static_cast<const wchar_t*>(name), numberOf(stored));
    print(text);
}

// In static storage: the platform may keep the descriptors themselves.
krsCmd gDocumentCommands[] = {
    krsCmd(openCommand, L"DOCOPEN"),
    krsCmd(writeCommand, L"DOCWRITE"),
    krsCmd(readCommand, L"DOCREAD"),
    krsCmd(idCommand, L"DOCID"),
};

} // namespace

void registerDocumentCommands(IKrContext* context) {
    for (krsCmd& command : gDocumentCommands)
        context->RegisterCommand(&command);
}

void forgetDocuments() {
    gSeen.clear();
}
