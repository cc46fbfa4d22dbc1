// CONSTRLINES asks the object manager for the construction-line service, draws a ray and an infinite
// line on the layer "Aux", moves the ray, reads both back and erases everything on "aux" (any case).
// PARAMSDATA prints the bytes of the active document's parameter stream "KRS_PARAMS_DATA" (an old
// drawing's parameters end up there when it opens).
#include "construction_commands.h"

#include "result_text.h"

#include "IKrObjects/IKrConstructionLine.h"
#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrDocument.h"
#include "IKrObjects/IKrObjManager.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "krsStream.h"

#include <string>

namespace {

// Registration hands the platform the addresses of two static descriptors, each wrapping a
// callback. A callback reaches the platform through global pointers, which it tests for null
// first. The ids passed to createLine carry the lines through the later reading and moving, while
// erasing goes by layer name. Results become text and leave through one printing helper, which
// drops them when there is no context.
void print(const KrsStringW& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

// Reads the line back from the service by its id, so the text shows what getLine reports, not what
// was passed in. Any result other than S_OK prints its text instead of the geometry.
void describe(IKrConstructionLine* lines, const krsWorkID& id, const wchar_t* label) {
    KrGePoint3d base;
    KrGeVector3d direction;
    bool ray = false;
    KrsStringW text;
    const HRESULT hr = lines->getLine(id, base, direction, ray);
    if (hr == S_OK)
        text.Format(L"%s: %s through %.2f,%.2f along %.2f,%.2f", label, ray ? L"ray" : L"infinite line",
                    base.x, base.y, direction.x, direction.y);
    else
        text.Format(L"%s: %s", label, static_cast<const wchar_t*>(resultText(hr)));
    print(text);
}

void constructionLinesCommand(void*) {
    IKrObject* created = nullptr;
    if (!gpKrObjManager || gpKrObjManager->CreateObject(&created, IID_IKrConstructionLine, nullptr) != S_OK ||
        !created) {
        print(L"The construction-line service is not available.");
        return;
    }
    // The smart pointer queries for the interface and holds its own reference, so the one from
    // CreateObject can be released at once. Without that interface it is null and the command ends
    // silently.
    MComQIPtr<IKrConstructionLine> lines(created);
    created->Release();
    if (!lines)
        return;
    krsWorkID ray, line;
    KrsStringW text;
    // The direction (3,4,0) has length 5, so the read-back tells a kept vector (3.00,4.00) from a
    // unit one (0.60,0.80). C++ does not fix which of the two createLine calls runs first.
    text.Format(L"Ray: %s, infinite line: %s.",
                static_cast<const wchar_t*>(resultText(lines->createLine(
                    ray, KrGePoint3d(0, 0, 0), KrGeVector3d(3, 4, 0), true, L"Aux", 0xFE000000, -1))),
                static_cast<const wchar_t*>(resultText(lines->createLine(
                    line, KrGePoint3d(1, 1, 0), KrGeVector3d(0, 2, 0), false, L"Aux", 0x000000FF, 50))));
    print(text);
    describe(lines, ray, L"Ray");
    describe(lines, line, L"Line");
    lines->setLine(ray, KrGePoint3d(5, 5, 0), KrGeVector3d(-1, 0, 0));
    describe(lines, ray, L"Ray moved");
    text.Format(L"Erasing layer aux: %s.",
                static_cast<const wchar_t*>(resultText(lines->eraseLinesOnLayer(L"aux"))));
    print(text);
    describe(lines, ray, L"Ray");
}

void paramsDataCommand(void*) {
    MComQIPtr<IKrDocument, IID_IKrDocument> document =
        gpKrDocManager ? gpKrDocManager->getActiveDocument() : nullptr;
    IKrsStream* stream = nullptr;
    // The document is tested first, so without one no stream is created.
    if (!document || krsCreateStream(&stream, KRS_STREAM_FORMAT_DEFAULT) != S_OK || !stream)
        return;
    KrsStringW text;
    const HRESULT hr = document->readStream(L"KRS_PARAMS_DATA", stream, true);
    KrsArray<uint8_t> bytes;
    if (hr == S_OK && stream->readBlock(&bytes) == S_OK) {
        std::wstring shown;
        // Each byte is widened to one character without decoding: 0x41 shows as A.
        for (int i = 0; i < bytes.GetSize(); ++i)
            shown += static_cast<wchar_t>(bytes[i]);
        text.Format(L"Parameters of the drawing: %d bytes, \"%s\".", bytes.GetSize(), shown.c_str());
    } else {
        text.Format(L"Parameters of the drawing: %s.", static_cast<const wchar_t*>(resultText(hr)));
    }
    stream->Release();
    print(text);
}

krsCmd gConstructionLinesCommand(constructionLinesCommand, L"CONSTRLINES");
krsCmd gParamsDataCommand(paramsDataCommand, L"PARAMSDATA");

} // namespace

void registerConstructionCommands(IKrContext* context) {
    if (!context)
        return;
    context->RegisterCommand(&gConstructionLinesCommand);
    context->RegisterCommand(&gParamsDataCommand);
}
