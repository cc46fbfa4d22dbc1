// LIST: what the selected entities are, on the command line: kind, handle and layer, then what gives
// each its shape (the ends of a line, the vertices of a polyline, the pattern and loops of a hatch, ...).
// Numbers are shown rounded to six decimals.
#include "commands/edit_support.h"
#include "selection/selection_state.h"

#include "db_viewport.h"

#include <cmath>
#include <numbers>

using namespace cadhost::db;
using namespace cadhost::detail;

namespace {

std::wstring number(double value) {
    double rounded = std::round(value * 1e6) / 1e6;
    if (rounded == 0)
        rounded = 0; // no "-0"
    return formatNumber(rounded);
}

std::wstring point(const AcGePoint3d& p) {
    return L"(" + number(p.x) + L"," + number(p.y) + L"," + number(p.z) + L")";
}

std::wstring point(const AcGePoint2d& p) {
    return L"(" + number(p.x) + L"," + number(p.y) + L")";
}

std::wstring degrees(double radians) {
    return number(radians * 180 / std::numbers::pi);
}

std::wstring handleOf(AcDbObjectId id) {
    wchar_t text[17] = {};
    id.handle().getIntoAsciiBuffer(text, 17);
    return text;
}

void listPolyline(const AcDbPolyline& polyline) {
    writeLine(std::wstring(L"    ") + (polyline.isClosed() ? L"closed" : L"open") + L", " +
              std::to_wstring(polyline.numVerts()) + L" vertices, constant width " +
              number(polyline.constantWidth()) + L"\n");
    for (unsigned int i = 0; i < polyline.numVerts(); ++i) {
        AcGePoint2d at;
        double bulge = 0, startWidth = 0, endWidth = 0;
        polyline.getPointAt(i, at);
        polyline.getBulgeAt(i, bulge);
        polyline.getWidthsAt(i, startWidth, endWidth);
        std::wstring line = L"    at " + point(at);
        if (bulge != 0)
            line += L" bulge " + number(bulge);
        if (startWidth != 0 || endWidth != 0)
            line += L" widths " + number(startWidth) + L" " + number(endWidth);
        writeLine(line + L"\n");
    }
}

void listHatch(const AcDbHatch& hatch) {
    writeLine(L"    pattern " + std::wstring(hatch.patternName()) + L", scale " +
              number(hatch.patternScale()) + L", angle " + degrees(hatch.patternAngle()) + L", style " +
              (hatch.hatchStyle() == AcDbHatch::kOuter    ? L"outer"
               : hatch.hatchStyle() == AcDbHatch::kIgnore ? L"ignore"
                                                          : L"normal") +
              L", " + std::to_wstring(hatch.numLoops()) + (hatch.numLoops() == 1 ? L" loop\n" : L" loops\n"));
    if (hatch.isGradient()) {
        std::vector<AcCmColor> colors;
        std::vector<float> values;
        hatch.getGradientColors(colors, values);
        std::wstring line = L"    gradient " + std::wstring(hatch.gradientName()) + L", colours";
        for (const AcCmColor& color : colors)
            line += color.isByACI()
                        ? L" " + std::to_wstring(color.colorIndex())
                        : L" " + std::to_wstring(color.red()) + L"," + std::to_wstring(color.green()) + L"," +
                              std::to_wstring(color.blue());
        writeLine(line + L", angle " + degrees(hatch.gradientAngle()) + L"\n");
    }
    for (int i = 0; i < hatch.numLoops(); ++i) {
        int type = 0;
        AcGePoint2dArray vertices;
        AcGeDoubleArray bulges;
        if (hatch.getLoopAt(i, type, vertices, bulges) == Acad::eOk) {
            std::wstring line = L"    loop of " + std::to_wstring(vertices.size()) + L" vertices:";
            for (size_t k = 0; k < vertices.size(); ++k)
                line += L" " + point(vertices[k]);
            writeLine(line + L"\n");
            continue;
        }
        AcGeVoidPointerArray edges;
        AcGeIntArray types;
        if (hatch.getLoopAt(i, type, edges, types) == Acad::eOk)
            writeLine(L"    loop of " + std::to_wstring(edges.size()) + L" edges\n");
    }
}

void listBlockReference(const AcDbBlockReference& reference) {
    std::wstring name;
    if (auto* block = resident<AcDbBlockTableRecord>(reference.blockTableRecord()))
        block->getName(name);
    const AcGeVector3d scale = reference.scaleFactors();
    writeLine(L"    block " + name + L" at " + point(reference.position()) + L", scale " + number(scale.x) +
              L"," + number(scale.y) + L"," + number(scale.z) + L", rotation " +
              degrees(reference.rotation()) + L"\n");
}

void listViewport(const AcDbViewport& viewport) {
    std::wstring line = L"    centre " + point(viewport.centerPoint()) + L", " + number(viewport.width()) +
                        L" x " + number(viewport.height()) + L", clipped: ";
    if (viewport.isNonRectClipOn() && !viewport.nonRectClipEntityId().isNull())
        line += L"by " + handleOf(viewport.nonRectClipEntityId());
    else
        line += L"no";
    writeLine(line + L"\n");
}

void listDimension(const AcDbDimension& dimension) {
    double value = 0;
    std::wstring text;
    if (dimension.measurement(value) == Acad::eOk)
        dimension.formatMeasurement(text, value);
    std::wstring style, block;
    if (auto* record = resident<AcDbDimStyleTableRecord>(dimension.dimensionStyle()))
        style = record->getName();
    if (auto* record = resident<AcDbBlockTableRecord>(dimension.dimBlockId()))
        block = record->getName();
    writeLine(L"    " + std::wstring(dimension.isA()->name()) + L", measurement " + number(value) + L", text \"" +
              text + L"\", style " + style + L", block " + block + L"\n");
}

void listImage(const AcDbRasterImage& image) {
    std::wstring name = L"?";
    if (auto* dictionary = resident<AcDbDictionary>(AcDbRasterImageDef::imageDictionary(image.database())))
        for (const auto& [key, id] : dictionary->entries())
            if (id == image.imageDefId())
                name = key;
    AcGePoint3d origin;
    AcGeVector3d u, v;
    image.getOrientation(origin, u, v);
    std::wstring clip = L"no";
    if (image.isClipped())
        clip = image.clipBoundaryType() == AcDbRasterImage::kRect
                   ? L"rectangle " + point(AcGePoint3d(image.clipBoundary()[0].x, image.clipBoundary()[0].y, 0)) +
                         L" " + point(AcGePoint3d(image.clipBoundary()[1].x, image.clipBoundary()[1].y, 0))
                   : L"polygon of " + std::to_wstring(image.clipBoundary().size()) + L" points";
    if (image.isClipped() && !image.isSetDisplayOpt(AcDbRasterImage::kClip))
        clip += L" (off)";
    writeLine(L"    image " + name + L" at " + point(origin) + L", " + number(image.imageSize().x) + L" x " +
              number(image.imageSize().y) + L" pixels, width " + number(u.length()) + L", height " +
              number(v.length()) + L", clipped: " + clip + L", brightness " + std::to_wstring(image.brightness()) +
              L", contrast " + std::to_wstring(image.contrast()) + L", fade " + std::to_wstring(image.fade()) +
              L"\n");
}

void listEntity(const AcDbEntity& entity) {
    const AcRxClass* kind = entity.isA();
    const std::wstring name = kind && kind->dxfName() && kind->dxfName()[0] ? kind->dxfName()
                              : kind                                        ? kind->name()
                                                                            : L"?";
    std::wstring line = name + L"  handle " + handleOf(entity.objectId()) + L"  layer " + entity.layer();
    // Colour and linetype scale where they are the entity's own.
    if (!entity.color().isByLayer())
        line += L"  colour " + std::to_wstring(entity.colorIndex());
    if (entity.linetypeScale() != 1)
        line += L"  linetype scale " + number(entity.linetypeScale());
    writeLine(line + L"\n");
    if (auto* line = AcDbLine::cast(&entity)) {
        writeLine(L"    from " + point(line->startPoint()) + L" to " + point(line->endPoint()) + L"\n");
    } else if (auto* arc = AcDbArc::cast(&entity)) {
        writeLine(L"    centre " + point(arc->center()) + L", radius " + number(arc->radius()) + L", from " +
                  degrees(arc->startAngle()) + L" to " + degrees(arc->endAngle()) + L" degrees\n");
    } else if (auto* circle = AcDbCircle::cast(&entity)) {
        writeLine(L"    centre " + point(circle->center()) + L", radius " + number(circle->radius()) + L"\n");
    } else if (auto* polyline = AcDbPolyline::cast(&entity)) {
        listPolyline(*polyline);
    } else if (auto* hatch = AcDbHatch::cast(&entity)) {
        listHatch(*hatch);
    } else if (auto* reference = AcDbBlockReference::cast(&entity)) {
        listBlockReference(*reference);
    } else if (auto* viewport = AcDbViewport::cast(&entity)) {
        listViewport(*viewport);
    } else if (auto* dimension = AcDbDimension::cast(&entity)) {
        listDimension(*dimension);
    } else if (auto* image = AcDbRasterImage::cast(&entity)) {
        listImage(*image);
    }
}

void listCommand() {
    AcApDocument* document = nullptr;
    std::vector<AcDbObjectId> ids;
    if (!chooseInDocument(document, ids))
        return;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        listEntity(*entity);
        entity->close();
    }
}

} // namespace

namespace cadhost::detail {

void registerListCommand() {
    addHostCommands({{L"LIST", listCommand}});
}

} // namespace cadhost::detail
