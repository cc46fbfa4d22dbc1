// STYLESNAP asks the platform's style manager (gpKrStyleManager, which a loaded gate provides) for:
// - every text style of the drawing: its font (the TrueType face, or the shape font's file, with its
//   full path when the host finds it), height, width factor, obliquing angle, the vertical, backward
//   and upside-down flags, and the width and height of the text "Wall" in the style;
// - a dimension style (asked for; Enter: the current one): its text height, arrowheads (platform
//   arrow indices), decimal places and a formatted value, then the same for each dimension type,
//   which reads the host's child style of that type where the drawing has one;
// - the drawing's linetypes, and the linetype box the style manager makes.
#include "style_snapshots.h"
#include "result_text.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrStyleManager.h"
#include "IKrObjects/IKrTextStyle.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "documents/CKrDimStyle.h"
#include "host_api.h"

#include <cmath>

namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
constexpr const wchar_t* kMeasured = L"Wall";
constexpr double kMeasuringHeight = 2.0;

void print(const KrsStringW& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

KrsStringW flagsOf(IKrTextStyle* style) {
    KrsStringW flags;
    if (style->isVertical())
        flags += L" vertical";
    if (style->isBackward())
        flags += L" backward";
    if (style->isUpsideDown())
        flags += L" upside-down";
    return flags.IsEmpty() ? KrsStringW(L" none") : flags;
}

void printTextStyle(IKrStyleManager* styles, const KrsStringW& name) {
    IKrTextStyle* style = nullptr;
    const HRESULT hr = styles->CreateTextStyle(name, &style);
    KrsStringW line;
    if (FAILED(hr) || !style) {
        line.Format(L"  %s: not available (%s)", static_cast<const wchar_t*>(name),
                    static_cast<const wchar_t*>(resultText(hr)));
        print(line);
        return;
    }
    KrsStringW font;
    if (style->isTrueType())
        font.Format(L"TrueType \"%s\"", style->getFontFile());
    else
        font.Format(L"shape font \"%s\"", style->getFontFile());
    const double height = style->getHeight();
    // A style without a fixed height is measured at the measuring height.
    if (height == 0)
        style->setHeight(kMeasuringHeight);
    const KrGePoint2d size = style->getTextSize(kMeasured);
    line.Format(
        L"  %s: %s, height %.4f, width factor %.4f, obliquing %.2f deg, flags:%s; \"%s\" at %.4f is %.4f x "
        L"%.4f",
        style->getName(), static_cast<const wchar_t*>(font), height, style->getWidthFactor(),
        style->getObliquingAngle() * kDegreesPerRadian, static_cast<const wchar_t*>(flagsOf(style)),
        kMeasured, style->getHeight(), size.x, size.y);
    print(line);
    style->Release();
}

const wchar_t* typeName(int32_t type) {
    switch (type) {
    case 1:
        return L"linear";
    case 2:
        return L"angular";
    case 3:
        return L"radial";
    case 4:
        return L"diametric";
    case 5:
        return L"ordinate";
    default:
        return L"any";
    }
}

void printDimStyle(IKrDimStyle* style) {
    KrsStringW line;
    line.Format(
        L"  %s (%s): text %.4f, arrows %d and %d, leader arrow %d, size %.4f, %d places, 12.5 as \"%s\", "
        L"text style \"%s\"",
        static_cast<const wchar_t*>(style->getName()), typeName(style->getType()), style->getDimtxt(),
        style->getArrow(0), style->getArrow(1), style->getDimldrblk(), style->getDimasz(),
        style->getDecimalPlaces(), static_cast<const wchar_t*>(style->formatValue(12.5)),
        style->getTextStyle());
    print(line);
}

void styleSnapshotsCommand(void*) {
    IKrStyleManager* styles = gpKrStyleManager;
    if (!styles) {
        print(L"There is no style manager: a gate provides it.");
        return;
    }
    KrsArray<KrsStringW> names;
    print(L"Text styles:");
    if (FAILED(styles->getTextStyles(names)))
        print(L"  not available");
    for (int i = 0; i < names.GetSize(); ++i)
        printTextStyle(styles, names[i]);

    ACHAR answer[256] = {};
    if (acedGetString(1, L"\nDimension style <current>: ", answer, 256) != RTNORM)
        return;
    const KrsStringW dimStyleName = *answer ? KrsStringW(answer) : styles->CurrentDimStyle(false);
    MComQIPtr<CKrDimStyle, CLSID_CKrDimStyle> dimStyle = styles->getDimStyle(dimStyleName);
    KrsStringW title;
    title.Format(L"Dimension style %s:", static_cast<const wchar_t*>(dimStyleName));
    print(title);
    if (!dimStyle) {
        print(L"  not in the drawing");
    } else {
        printDimStyle(dimStyle.p);
        for (int32_t type = 1; type <= 5; ++type) {
            MComQIPtr<CKrDimStyle, CLSID_CKrDimStyle> child = styles->getDimStyle(dimStyleName);
            if (child && SUCCEEDED(child.p->setType(type)))
                printDimStyle(child.p);
        }
    }

    names.RemoveAll();
    KrsStringW linetypes = L"Linetypes:";
    if (FAILED(styles->getLinetypes(names, nullptr)))
        linetypes += L" not available";
    for (int i = 0; i < names.GetSize(); ++i) {
        linetypes += i ? L", " : L" ";
        linetypes += names[i];
    }
    print(linetypes);
    HWND box = styles->CreateLinetypeComboBox(10, 10, 200, 20, nullptr, 1001, nullptr, true);
    print(box ? L"Linetype box: made" : L"Linetype box: not available");
    if (box)
        styles->DestroyLinetypeComboBox(box);
}

// In static storage: the platform may keep the descriptor itself instead of a copy.
krsCmd gStyleSnapshotsCommand(styleSnapshotsCommand, L"STYLESNAP");

} // namespace

void registerStyleSnapshotCommand(IKrContext* context) {
    // Without a platform that offers commands to the host, the sample's other commands tell it.
    if (context)
        context->RegisterCommand(&gStyleSnapshotsCommand);
}
