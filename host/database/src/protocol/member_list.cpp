// LIST's lines for the members that drawings of other programs carry: transparency, a multiline
// text's background, line spacing and columns, a viewport's frozen layers and render mode, and the
// rows and columns of a repeated block reference.
#include "protocol/native.h"

#include <cmath>

namespace cadhost::db::protocol {

namespace {

// ByBlock and ByLayer are answered first because they stand for no percentage of their own.
// Otherwise alpha counts opacity, so it is inverted and rounded: 255 gives 0%, 128 gives 127 * 100
// / 255 = 49.8, hence 50%, and 0 gives 100%.
std::wstring listedTransparency(const AcCmTransparency& t) {
    if (t.isByBlock())
        return L"ByBlock";
    if (t.isByLayer())
        return L"ByLayer";
    // As users set it: the share of transparency in percent.
    return std::to_wstring(int(std::lround((255 - t.alpha()) * 100.0 / 255))) + L"%";
}

void listMTextMembers(const AcDbMText& m) {
    if (m.backgroundFillOn()) {
        AcCmColor color;
        double scale = 0;
        m.getBackgroundFillColor(color);
        m.getBackgroundScaleFactor(scale);
        // The colour index is printed only when the fill has a colour of its own, not when it
        // follows the drawing background.
        listLine(L"    background fill " +
                 (m.useBackgroundColorOn() ? std::wstring(L"drawing background")
                                           : L"colour " + std::to_wstring(color.colorIndex())) +
                 L", margin " + number(scale));
    }
    // Spacing of "at least" with factor 1 is treated as the ordinary case and prints nothing.
    // "Exactly" with factor 1 is still listed, because either difference is enough.
    if (m.lineSpacingStyle() != AcDb::kAtLeast || m.lineSpacingFactor() != 1)
        listLine(std::wstring(L"    line spacing ") +
                 (m.lineSpacingStyle() == AcDb::kExactly ? L"exactly" : L"at least") + L" " +
                 number(m.lineSpacingFactor()) + L"x");
    // Starting from kNoColumns means that no column line appears unless the call reports a type.
    // Any type other than none and static is worded as dynamic.
    AcDbMText::ColumnType type = AcDbMText::kNoColumns;
    m.getColumnType(type);
    if (type != AcDbMText::kNoColumns) {
        int count = 0;
        double width = 0, gutter = 0;
        m.getColumnCount(count);
        m.getColumnWidth(width);
        m.getColumnGutterWidth(gutter);
        listLine(std::wstring(L"    ") + (type == AcDbMText::kStaticColumns ? L"static" : L"dynamic") +
                 L" columns " + std::to_wstring(count) + L", width " + number(width) + L", gutter " +
                 number(gutter));
    }
}

void listViewportMembers(const AcDbViewport& v) {
    AcDbObjectIdArray frozen;
    v.getFrozenLayerList(frozen);
    if (!frozen.empty()) {
        std::wstring names;
        // The separator depends on whether text has been gathered yet, so two layers A and B give
        // "A, B" with no leading comma.
        for (const AcDbObjectId& layer : frozen)
            names += (names.empty() ? L"" : L", ") + recordName(layer);
        listLine(L"    layers frozen in it: " + names);
    }
    // The numeric value of the render mode indexes this table, so the strings must keep the order
    // of the AcDbViewport enum, and a new mode needs its entry at the matching place.
    static const wchar_t* const kModes[] = {L"2D optimized",
                                            L"wireframe",
                                            L"hidden line",
                                            L"flat shaded",
                                            L"Gouraud shaded",
                                            L"flat shaded with wireframe",
                                            L"Gouraud shaded with wireframe"};
    if (v.renderMode() != AcDbViewport::k2DOptimized)
        listLine(std::wstring(L"    render mode ") + kModes[v.renderMode()]);
}

} // namespace

// Transparency is looked at for every entity and left out only when it is ByLayer; after that, at
// most one of the class branches adds its lines.
void listMemberLines(const AcDbEntity& entity) {
    const AcCmTransparency transparency = entity.transparency();
    if (!transparency.isByLayer())
        listLine(L"    transparency " + listedTransparency(transparency));
    if (const AcDbMText* mtext = AcDbMText::cast(&entity))
        listMTextMembers(*mtext);
    else if (const AcDbViewport* viewport = AcDbViewport::cast(&entity))
        listViewportMembers(*viewport);
    else if (const AcDbMInsertBlock* minsert = AcDbMInsertBlock::cast(&entity))
        listLine(L"    " + std::to_wstring(minsert->rows()) + L" rows, " +
                 std::to_wstring(minsert->columns()) + L" columns, row spacing " +
                 number(minsert->rowSpacing()) + L", column spacing " + number(minsert->columnSpacing()));
}

} // namespace cadhost::db::protocol
