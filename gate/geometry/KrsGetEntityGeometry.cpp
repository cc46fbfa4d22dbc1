// Host entities as platform geometry.
#include "geometry/KrsGetEntityGeometry.h"

#include "KRSGeometry/krsHatch.h"
#include "KRSGeometry/krsText.h"
#include "KRSTypes/KrsFailure.h"
#include "geometry/CEntCvt.h"
#include "geometry/KrsLinetypes.h"
#include "geometry/KrsProjectPoint.h"
#include "kernel/KrsColors.h"

#include <cmath>

namespace {

KrGePoint3d kr(const AcGePoint3d& p) {
    return KrGePoint3d(p.x, p.y, p.z);
}
KrGeVector3d kr(const AcGeVector3d& v) {
    return KrGeVector3d(v.x, v.y, v.z);
}

// Exactly the host class, or exactly the pseudo entity that stands in it.
bool isExactly(const AcDbEntity* entity, AcRxClass* host, const wchar_t* pseudoName) {
    AcRxClass* cls = entity->isA();
    if (cls == host)
        return true;
    if (!pseudoName || !cls)
        return false;
    // The pseudo classes are found by name and kept (looked up again while they are not registered).
    static AcRxClassRef line, circle, arc, polyline, ellipse, hatch, marker;
    // Each name has its own kept class. The last branch takes whatever name is left, which is the
    // marker's, so another pseudo class needs a branch of its own or it would share the marker's
    // slot.
    AcRxClassRef* ref = nullptr;
    const std::wstring name(pseudoName);
    if (name == L"krsPseudoLine")
        ref = &line;
    else if (name == L"krsPseudoCircle")
        ref = &circle;
    else if (name == L"krsPseudoArc")
        ref = &arc;
    else if (name == L"krsPseudoPolyline")
        ref = &polyline;
    else if (name == L"krsPseudoEllipse")
        ref = &ellipse;
    else if (name == L"krsPseudoHatch")
        ref = &hatch;
    else
        ref = &marker;
    AcRxClass* pseudo = ref->get(pseudoName);
    return pseudo && cls == pseudo;
}

// The text style record of a text, open for read (null when it cannot be opened); closed on scope exit.
struct StyleRecord {
    AcDbTextStyleTableRecord* record = nullptr;
    explicit StyleRecord(AcDbObjectId id) {
        if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk)
            record = nullptr;
    }
    ~StyleRecord() {
        if (record)
            record->close();
    }
    StyleRecord(const StyleRecord&) = delete;
    StyleRecord& operator=(const StyleRecord&) = delete;
    const wchar_t* name() const {
        const wchar_t* n = record ? record->getName() : nullptr;
        return n ? n : L"";
    }
};

// Reduces the host's justification to a horizontal code (0 left, 1 centre, 2 right), a vertical
// code (0 top, 1 middle, 2 bottom or baseline) and one insertion point. mtextGeometry() uses the
// same codes.
HRESULT textGeometry(KrsEntityGeometry& geometry, const AcDbText* text) {
    double oblique = text->oblique();
    double widthFactor = text->widthFactor();
    krsText record;
    {
        StyleRecord style(text->textStyle());
        if (style.record) {
            record.textStyleName() = style.name();
            // -10.0 and 0.0 are written in place of an oblique angle or width factor equal to the
            // style's. The compare is exact, so a nearly equal value is kept as the text's own.
            // mtextGeometry() writes both without a compare.
            if (oblique == style.record->obliquingAngle())
                oblique = -10.0;
            if (widthFactor == style.record->xScale())
                widthFactor = 0.0;
        }
    }
    const double rotation = text->rotation();
    // A unit vector in the XY plane: rotation pi/2 gives (0,1,0) up to rounding.
    const KrGeVector3d direction(std::cos(rotation), std::sin(rotation), 0.0);
    const AcGePoint3d position = text->position();
    const AcGePoint3d alignment = text->alignmentPoint();
    record.text() = text->textStringConst();
    record.direction() = direction;
    record.height() = text->height();
    record.oblique() = oblique;
    record.widthFactor() = widthFactor;

    const AcDb::TextHorzMode horizontal = text->horizontalMode();
    const AcDb::TextVertMode vertical = text->verticalMode();
    // These three modes use the text's position as long as the vertical mode is the baseline;
    // every other combination uses the alignment point. Centred text on the baseline, for example,
    // takes the alignment point.
    const bool leftLike =
        horizontal == AcDb::kTextLeft || horizontal == AcDb::kTextAlign || horizontal == AcDb::kTextFit;
    record.position() = (vertical != AcDb::kTextBase || !leftLike) ? kr(alignment) : kr(position);
    record.fitLength() = 0.0;
    switch (horizontal) {
    case AcDb::kTextCenter:
        record.horizontalMode() = 1;
        break;
    case AcDb::kTextRight:
        record.horizontalMode() = 2;
        break;
    case AcDb::kTextMid:
        record.horizontalMode() = 1;
        record.verticalMode() = 1;
        break;
    // Fit alone carries a length, the distance from position to alignment point: (0,0,0) and
    // (3,4,0) give 5. The other modes keep the 0.0 set above.
    case AcDb::kTextFit:
        record.fitLength() = position.distanceTo(alignment);
        record.horizontalMode() = 0;
        break;
    default:
        record.horizontalMode() = 0;
        break;
    }
    switch (vertical) {
    case AcDb::kTextBase:
        // Middle text has already set its vertical code to 1 in the switch above; without this
        // test the baseline case would overwrite it with 2.
        if (horizontal != AcDb::kTextMid)
            record.verticalMode() = 2;
        break;
    case AcDb::kTextBottom: {
        record.verticalMode() = 2;
        // The alignment point of bottom text is not on the baseline, so it is projected onto the
        // line through position along the text direction; far is just a second point on that line.
        // With position (0,0,0), rotation 0 and alignment (5,-2,0), the stored position is
        // (5,0,0).
        const AcGePoint3d far(position.x + 1000.0 * direction.x, position.y + 1000.0 * direction.y,
                              position.z + 1000.0 * direction.z);
        AcGePoint3d foot = position; // the projection writes x and y only
        krsProjectPointToLine2d(foot, alignment, position, far);
        record.position() = kr(foot);
        break;
    }
    case AcDb::kTextVertMid:
        record.verticalMode() = 1;
        break;
    case AcDb::kTextTop:
        record.verticalMode() = 0;
        break;
    default:
        record.verticalMode() = 2;
        break;
    }
    geometry.setText(record);
    return S_OK;
}

HRESULT mtextGeometry(KrsEntityGeometry& geometry, const AcDbMText* mtext) {
    StyleRecord style(mtext->textStyle());
    int horizontal = 0, vertical = 2;
    switch (mtext->attachment()) {
    case AcDbMText::kTopLeft:
        horizontal = 0, vertical = 0;
        break;
    case AcDbMText::kTopCenter:
        horizontal = 1, vertical = 0;
        break;
    case AcDbMText::kTopRight:
        horizontal = 2, vertical = 0;
        break;
    case AcDbMText::kMiddleLeft:
        horizontal = 0, vertical = 1;
        break;
    case AcDbMText::kMiddleCenter:
        horizontal = 1, vertical = 1;
        break;
    case AcDbMText::kMiddleRight:
        horizontal = 2, vertical = 1;
        break;
    case AcDbMText::kBottomCenter:
        horizontal = 1, vertical = 2;
        break;
    case AcDbMText::kBottomRight:
        horizontal = 2, vertical = 2;
        break;
    // Bottom left, and any attachment not listed, ends here.
    default:
        horizontal = 0, vertical = 2;
        break;
    }
    krsText record;
    record.text() = mtext->contents();
    record.position() = kr(mtext->location());
    record.direction() = kr(mtext->direction());
    record.textStyleName() = style.name();
    record.horizontalMode() = horizontal;
    record.verticalMode() = vertical;
    double height = mtext->textHeight();
    // A height under 1e-4 counts as not set and is taken from the style: its fixed size when that
    // is above 0, else the size last used. With no style record the small height stays.
    if (height < 1e-4 && style.record)
        height = style.record->textSize() > 0.0 ? style.record->textSize() : style.record->priorSize();
    record.height() = height;
    record.oblique() = -10.0;
    record.fitLength() = mtext->width();
    record.widthFactor() = 0.0;
    record.isMultiline() = 1;
    geometry.setText(record);
    return S_OK;
}

void ellipseGeometry(KrsEntityGeometry& geometry, const AcDbEllipse* ellipse) {
    const AcGeVector3d majorAxis = ellipse->majorAxis();
    const AcGeVector3d minorAxis = ellipse->minorAxis();
    const double major = majorAxis.length();
    const double minor = minorAxis.length();
    const double a = ellipse->startAngle();
    const double b = ellipse->endAngle();
    // Turns an angle seen from the centre into the ellipse's parameter, hence the sine scaled by
    // the major length and the cosine by the minor one. For major 2, minor 1 and a = pi/4 it gives
    // atan2(2, 1), about 1.107, and the point (2 cos 1.107, sin 1.107) is about (0.894, 0.894),
    // again at 45 degrees.
    const double s = std::atan2(std::sin(a) * major, std::cos(a) * minor);
    double e = std::atan2(std::sin(b) * major, std::cos(b) * minor);
    // atan2 returns values from -pi to pi, so a full turn would come back as a zero sweep. Equal
    // angles and angles one turn apart are therefore told apart by the host's values: a = 0 and b
    // = 2 pi give s = 0 and e = 2 pi.
    if (std::fabs(b - a) < 1e-10)
        e = s;
    else if (std::fabs(b - 2.0 * M_PI - a) < 1e-10)
        e = s + 2.0 * M_PI;
    const KrGeEllipArc3d arc(kr(ellipse->center()), kr(majorAxis).normal(), kr(minorAxis).normal(), major,
                             minor, s, e);
    geometry.setEllipArc(arc);
}

} // namespace

HRESULT krsSplineFromAcDbSpline(KrsEntityGeometry& splineGeometry, AcDbSpline* pS) {
    RETERRIF(!pS, E_FAIL);
    KrGeNurbCurve3d curve;
    if (pS->hasFitData()) {
        AcGePoint3dArray fitPoints;
        int degree = 0;
        double fitTolerance = 0.0;
        bool tangentsExist = false;
        AcGeVector3d startTangent, endTangent;
        pS->getFitData(fitPoints, degree, fitTolerance, tangentsExist, startTangent, endTangent);
        KrGePoint3dArray points;
        for (const AcGePoint3d& p : fitPoints)
            points.push_back(kr(p));
        // The platform curve takes the geometry library's tolerance, not the spline's own.
        curve.setFitData(degree, points, KrGeContext::gTol);
        if (tangentsExist)
            curve.setFitTangents(kr(startTangent), kr(endTangent));
    } else {
        int degree = 0;
        bool rational = false, closed = false, periodic = false;
        AcGePoint3dArray controlPoints;
        AcGeDoubleArray knots, weights;
        double controlTolerance = 0.0, knotTolerance = 0.0;
        pS->getNurbsData(degree, rational, closed, periodic, controlPoints, knots, weights, controlTolerance,
                         knotTolerance);
        KrGePoint3dArray points;
        for (const AcGePoint3d& p : controlPoints)
            points.push_back(kr(p));
        const KrGeKnotVector knotVector(knots, 1e-9);
        // A spline that is not rational has no weights to pass, so an empty weight array goes in
        // their place.
        if (rational)
            curve.set(degree, knotVector, points, weights, periodic);
        else
            curve.set(degree, knotVector, points, KrGeDoubleArray(), periodic);
        // The host's closed flag is not passed to set(), so it is applied afterwards, and just
        // when the curve has not come out closed by itself.
        if (closed && !curve.isClosed())
            curve.makeClosed();
    }
    splineGeometry.setSpline(curve);
    return S_OK;
}

HRESULT krsRayFromAcDbRay(AcDbRay* ray, KrsEntityGeometry& geometry) {
    geometry.setNull();
    if (!ray)
        return E_INVALIDARG;
    geometry.setRay(KrGeRay3d(kr(ray->basePoint()), kr(ray->unitDir())));
    return S_OK;
}

HRESULT krsXLineFromAcDbXline(AcDbXline* xline, KrsEntityGeometry& geometry) {
    geometry.setNull();
    if (!xline)
        return E_INVALIDARG;
    geometry.setXLine(KrGeLine3d(kr(xline->basePoint()), kr(xline->unitDir())));
    return S_OK;
}

// The classes are tested one after another, and exact matching lets at most one test succeed, so
// their order does not change the result. Where a pseudo class may match too, cast() is used and a
// null answer is E_FAIL; where only the host class can match, a static_cast is enough.
HRESULT krsGetEntityGeometry(KrsEntityGeometry& geometry, AcDbEntity* entity) {
    if (!entity)
        return E_FAIL;
    if (isExactly(entity, AcDbLine::desc(), L"krsPseudoLine")) {
        const auto* line = AcDbLine::cast(entity);
        if (!line)
            return E_FAIL;
        geometry.setLine(KrGeLineSeg3d(kr(line->startPoint()), kr(line->endPoint())));
        return S_OK;
    }
    if (isExactly(entity, AcDbArc::desc(), L"krsPseudoArc")) {
        const auto* arc = AcDbArc::cast(entity);
        if (!arc)
            return E_FAIL;
        // The arc's angles are measured in its own plane, so the platform arc needs that plane's X
        // axis as its zero direction: the world X axis is turned by the matrix built from the
        // normal. Without this, an arc with a tilted normal could start in the wrong place.
        const KrGeVector3d normal = kr(arc->normal());
        KrGeVector3d reference = KrGeVector3d::kXAxis;
        reference.transformBy(KrGeMatrix3d::planeToWorld(normal));
        geometry.setCircArc(KrGeCircArc3d(kr(arc->center()), normal, reference, arc->radius(),
                                          arc->startAngle(), arc->endAngle()));
        return S_OK;
    }
    if (isExactly(entity, AcDbCircle::desc(), L"krsPseudoCircle")) {
        const auto* circle = AcDbCircle::cast(entity);
        if (!circle)
            return E_FAIL;
        geometry.setCircArc(KrGeCircArc3d(kr(circle->center()), kr(circle->normal()), circle->radius()));
        return S_OK;
    }
    if (isExactly(entity, AcDbPoint::desc(), nullptr)) {
        geometry.setPoint(kr(static_cast<AcDbPoint*>(entity)->position()));
        return S_OK;
    }
    if (isExactly(entity, AcDbPolyline::desc(), L"krsPseudoPolyline")) {
        const auto* polyline = AcDbPolyline::cast(entity);
        if (!polyline)
            return E_FAIL;
        // The kind comes first, since the conversion writes into the object that polyline()
        // returns for that kind. The 2D polyline and the hatch below keep the same order.
        geometry.setGeometryType(kKrsPolyline);
        return CEntCvt::ConvertPolyline(*geometry.polyline(), polyline);
    }
    if (isExactly(entity, AcDb2dPolyline::desc(), nullptr)) {
        geometry.setGeometryType(kKrsPolyline);
        return CEntCvt::Convert2dPolyline(*geometry.polyline(), static_cast<AcDb2dPolyline*>(entity));
    }
    if (isExactly(entity, AcDbText::desc(), nullptr))
        return textGeometry(geometry, static_cast<AcDbText*>(entity));
    if (isExactly(entity, AcDbMText::desc(), L"KrDbMarker")) {
        const auto* mtext = AcDbMText::cast(entity);
        if (!mtext)
            return E_FAIL;
        return mtextGeometry(geometry, mtext);
    }
    if (isExactly(entity, AcDbHatch::desc(), L"krsPseudoHatch")) {
        const auto* hatch = AcDbHatch::cast(entity);
        if (!hatch)
            return E_FAIL;
        geometry.setGeometryType(kKrsHatch);
        geometry.setIProperty(256, 1);
        return CEntCvt::ConvertHatchToPlatform(*geometry.hatch(), hatch);
    }
    if (isExactly(entity, AcDbEllipse::desc(), L"krsPseudoEllipse")) {
        const auto* ellipse = AcDbEllipse::cast(entity);
        if (!ellipse)
            return E_FAIL;
        ellipseGeometry(geometry, ellipse);
        return S_OK;
    }
    if (isExactly(entity, AcDbSpline::desc(), nullptr)) {
        geometry.setGeometryType(kKrsSpline);
        return krsSplineFromAcDbSpline(geometry, static_cast<AcDbSpline*>(entity));
    }
    if (isExactly(entity, AcDbRay::desc(), nullptr))
        return krsRayFromAcDbRay(static_cast<AcDbRay*>(entity), geometry);
    if (isExactly(entity, AcDbXline::desc(), nullptr))
        return krsXLineFromAcDbXline(static_cast<AcDbXline*>(entity), geometry);
    return E_FAIL;
}

// Entities that do not convert are left out, so fewer items may be added than were passed and
// positions need not match. The return value is 0 in either case and does not tell how many were
// added.
int32_t krsGeomEntArray::addFromEntities(const KrsArray<AcDbEntity*>& entities) {
    for (int i = 0; i < entities.GetSize(); ++i) {
        KrsEntityGeometry geometry;
        if (krsGetEntityGeometry(geometry, entities[i]) == S_OK)
            Add(geometry);
    }
    return 0;
}

HRESULT krsGetEntityGeometryWithStyle(KrsEntityGeometry& geometry, AcDbEntity* entity) {
    if (!entity || krsGetEntityGeometry(geometry, entity) != S_OK)
        return E_FAIL;
    // Style is read after a successful conversion, so a failed one does not reach these fields;
    // whatever failure the conversion gave has become E_FAIL.
    geometry.m_color = KrColorFromAcCmColor(entity->color());
    geometry.m_lineWeight = KrLineWeightFromAcad(entity->lineWeight());
    geometry.m_lineType = krsGetLinetypeCode(entity->linetypeId());
    return S_OK;
}

int32_t krsGeomEntArray::addFromEntities(const KrsArray<AcDbEntity*>& entities, bool withStyle) {
    if (!withStyle)
        return addFromEntities(entities);
    for (int i = 0; i < entities.GetSize(); ++i) {
        KrsEntityGeometry geometry;
        if (krsGetEntityGeometryWithStyle(geometry, entities[i]) == S_OK)
            Add(geometry);
    }
    return 0;
}

// The pointers have to be AcDbEntity pointers stored as void*, because the cast cannot check them.
// The typed list then selects the overload that reads no style.
int32_t krsGeomEntArray::addFromEntities(const KrsArray<void*>& entities) {
    KrsArray<AcDbEntity*> list;
    // Size 0 with a growth step: the larger of this array's own step and the entity count, but at
    // most 8192. A step of 16 with 300 entities gives 300, with 20000 entities 8192.
    list.SetSize(0, std::min(std::max(GetGrowBy(), entities.GetSize()), 8192));
    for (int i = 0; i < entities.GetSize(); ++i)
        list.Add(static_cast<AcDbEntity*>(entities[i]));
    return addFromEntities(list);
}
