// STYLES asks the platform's style manager (gpKrStyleManager, which a loaded gate provides) for the
// styles of the current drawing: text styles, dimension styles, layers with the current one, the
// linetypes and the names of the special linetypes; then it opens the colour dialog for a red
// colour and shows what came back. NEWLAYER has the style manager make a layer in the current
// drawing and tells the colour and line weight it got (the drafting standard's, for a layer name the
// standard has settings for).
#include "style_commands.h"
#include "result_text.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrLayer.h"
#include "IKrObjects/IKrStyleManager.h"
#include "KrTypGlobals.h"
#include "host_api.h"

namespace {

void print(const KrsStringW& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

void printList(const wchar_t* title, HRESULT hr, const KrsArray<KrsStringW>& names) {
    KrsStringW line = title;
    line += L": ";
    if (FAILED(hr)) {
        KrsStringW failure;
        failure.Format(L"not available (%s)", static_cast<const wchar_t*>(resultText(hr)));
        line += failure;
    }
    for (int i = 0; i < names.GetSize(); ++i) {
        if (i > 0)
            line += L", ";
        line += names[i];
    }
    print(line);
}

void stylesCommand(void*) {
    IKrStyleManager* styles = gpKrStyleManager;
    if (!styles) {
        print(L"There is no style manager: a gate provides it.");
        return;
    }
    KrsArray<KrsStringW> names;
    printList(L"Text styles", styles->getTextStyles(names), names);
    printList(L"Dimension styles", styles->getDimStyles(names), names);
    printList(L"Layers", styles->getLayers(names), names);
    KrsStringW current = L"Current layer: ";
    current += styles->CurrentLayer();
    print(current);
    names.RemoveAll();
    printList(L"Linetypes", styles->getLinetypes(names, nullptr), names);
    KrsStringW special;
    special.Format(L"Special linetypes: %s, %s, %s",
                   static_cast<const wchar_t*>(styles->GetLinetypeName(-1, nullptr)),
                   static_cast<const wchar_t*>(styles->GetLinetypeName(-2, nullptr)),
                   static_cast<const wchar_t*>(styles->GetLinetypeName(-3, nullptr)));
    print(special);

    constexpr uint32_t kRed = 0x000000FF;
    const uint32_t chosen = styles->SelectColor(kRed);
    KrsStringW result;
    // A colour reference (0x00bbggrr) as red,green,blue.
    result.Format(L"Color: %u,%u,%u", chosen & 0xFFu, (chosen >> 8) & 0xFFu, (chosen >> 16) & 0xFFu);
    print(result);
}

void newLayerCommand(void*) {
    IKrStyleManager* styles = gpKrStyleManager;
    if (!styles) {
        print(L"There is no style manager: a gate provides it.");
        return;
    }
    ACHAR name[256] = {};
    if (acedGetString(1, L"\nLayer name: ", name, 256) != RTNORM)
        return;
    IKrLayer* layer = nullptr;
    const HRESULT hr = styles->CreateLayer(name, &layer);
    KrsStringW text;
    if (FAILED(hr) || !layer)
        text.Format(L"The layer %s is not made (0x%08X).", name, static_cast<unsigned>(hr));
    else
        text.Format(L"Layer %s: colour 0x%08X, line weight %d", layer->getName(),
                    static_cast<unsigned>(layer->getColor()), layer->getLineWeight());
    print(text);
    if (layer)
        layer->Release();
}

} // namespace

krsCmd gStylesCommand(stylesCommand, L"STYLES");
krsCmd gNewLayerCommand(newLayerCommand, L"NEWLAYER");
