// One entity of each native class with simple geometry, made in the fixture's drawing by name, for the
// tables of the entity protocol (class x question -> expected geometry).
#pragma once

#include "db_fixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace krs::test {

class NativeEntityTest : public DbTest {
protected:
    // The entity of `kind` in model space (a viewport in paper space):
    //   line       (0,0) to (10,0)             circle  centre (0,0), radius 5
    //   arc        centre (0,0), radius 5, 0 to 90 degrees
    //   polyline   (0,0) (10,0) then a half circle (bulge 1) to (10,10)
    //   polyline2d closed (0,0) (4,0) (4,3)       polyline3d (0,0,0) (3,0,0) (3,4,0)
    //   ellipse    centre (0,0), major (4,0,0), ratio 0.5
    //   spline     control points (0,0) (1,2) (3,2) (4,0), cubic, clamped
    //   ray        from (0,0) along x             xline   through (0,0) along y
    //   point      (2,3)                          text    "Hi" at (1,1), height 1
    //   mtext      "One\PTwo" at (0,10), height 1 (top left)
    //   hatch      the square (0,0)-(4,4)         solid   (0,0) (4,0) (0,3) (4,3)
    //   face       the square (0,0)-(4,4)         wipeout the square (0,0)-(4,4)
    //   reference  block B (a line (0,0)-(2,0) and an attribute definition) at (10,10), with an
    //              attribute "A1" at (11,11)
    //   viewport   centre (5,5), 10 x 6, on the paper
    AcDbObjectId make(const std::string& kind) {
        static const std::map<std::string, std::function<AcDbObjectId(NativeEntityTest&)>> makers = {
            {"line",
             [](NativeEntityTest& t) {
                 return t.append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
             }},
            {"circle",
             [](NativeEntityTest& t) {
                 return t.append(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 5));
             }},
            {"arc",
             [](NativeEntityTest& t) { return t.append(new AcDbArc(AcGePoint3d(0, 0, 0), 5, 0, kPi / 2)); }},
            {"polyline",
             [](NativeEntityTest& t) {
                 auto* p = new AcDbPolyline;
                 p->addVertexAt(0, AcGePoint2d(0, 0));
                 p->addVertexAt(1, AcGePoint2d(10, 0), 1);
                 p->addVertexAt(2, AcGePoint2d(10, 10));
                 return t.append(p);
             }},
            {"polyline2d", [](NativeEntityTest& t) { return t.oldPolyline(true); }},
            {"polyline3d", [](NativeEntityTest& t) { return t.oldPolyline(false); }},
            {"ellipse",
             [](NativeEntityTest& t) {
                 auto* e = new AcDbEllipse;
                 e->set(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(4, 0, 0), 0.5);
                 return t.append(e);
             }},
            {"spline",
             [](NativeEntityTest& t) {
                 return t.append(new AcDbSpline(
                     3, false, false, false,
                     {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 2, 0), AcGePoint3d(3, 2, 0), AcGePoint3d(4, 0, 0)},
                     {0, 0, 0, 0, 1, 1, 1, 1}, {}));
             }},
            {"ray", [](NativeEntityTest& t) { return t.constructionLine<AcDbRay>(AcGeVector3d(1, 0, 0)); }},
            {"xline",
             [](NativeEntityTest& t) { return t.constructionLine<AcDbXline>(AcGeVector3d(0, 1, 0)); }},
            {"point", [](NativeEntityTest& t) { return t.append(new AcDbPoint(AcGePoint3d(2, 3, 0))); }},
            {"text",
             [](NativeEntityTest& t) { return t.append(new AcDbText(AcGePoint3d(1, 1, 0), L"Hi", {}, 1)); }},
            {"mtext",
             [](NativeEntityTest& t) {
                 auto* m = new AcDbMText;
                 m->setLocation(AcGePoint3d(0, 10, 0));
                 m->setTextHeight(1);
                 m->setContents(L"One\\PTwo");
                 return t.append(m);
             }},
            {"hatch",
             [](NativeEntityTest& t) {
                 auto* h = new AcDbHatch;
                 h->appendLoop(AcDbHatch::kExternal | AcDbHatch::kPolyline, square(), {});
                 return t.append(h);
             }},
            {"solid",
             [](NativeEntityTest& t) {
                 return t.append(new AcDbSolid(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0),
                                               AcGePoint3d(0, 3, 0), AcGePoint3d(4, 3, 0)));
             }},
            {"face",
             [](NativeEntityTest& t) {
                 return t.append(new AcDbFace(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0),
                                              AcGePoint3d(4, 4, 0), AcGePoint3d(0, 4, 0)));
             }},
            {"wipeout",
             [](NativeEntityTest& t) {
                 auto* w = new AcDbWipeout;
                 w->setOrientation(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0));
                 // The image's y runs down from its top: these are the square's corners.
                 w->setClipBoundary(
                     {AcGePoint2d(0, 1), AcGePoint2d(4, 1), AcGePoint2d(4, -3), AcGePoint2d(0, -3)});
                 return t.append(w);
             }},
            {"reference", [](NativeEntityTest& t) { return t.reference(); }},
            {"viewport",
             [](NativeEntityTest& t) {
                 auto* v = new AcDbViewport;
                 v->setCenterPoint(AcGePoint3d(5, 5, 0));
                 v->setWidth(10);
                 v->setHeight(6);
                 return t.appendTo(t.db->paperSpaceId(), v);
             }},
        };
        return makers.at(kind)(*this);
    }

    static AcGePoint2dArray square() {
        return {AcGePoint2d(0, 0), AcGePoint2d(4, 0), AcGePoint2d(4, 4), AcGePoint2d(0, 4)};
    }

    AcDbObjectId appendTo(AcDbObjectId block, AcDbEntity* entity) {
        Opened<AcDbBlockTableRecord> record(block, AcDb::kForWrite);
        AcDbObjectId id;
        EXPECT_EQ(record->appendAcDbEntity(id, entity), Acad::eOk);
        entity->close();
        return id;
    }

    template <class T> AcDbObjectId constructionLine(const AcGeVector3d& direction) {
        auto* line = new T;
        line->setUnitDir(direction);
        return append(line);
    }

    AcDbObjectId oldPolyline(bool flat) {
        AcDbObjectId id;
        if (flat) {
            id = append(new AcDb2dPolyline);
            Opened<AcDb2dPolyline> polyline(id, AcDb::kForWrite);
            for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0), AcGePoint3d(4, 3, 0)}) {
                auto* vertex = new AcDb2dVertex(p);
                polyline->appendVertex(vertex);
                vertex->close();
            }
            polyline->makeClosed();
        } else {
            id = append(new AcDb3dPolyline);
            Opened<AcDb3dPolyline> polyline(id, AcDb::kForWrite);
            for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(3, 0, 0), AcGePoint3d(3, 4, 0)}) {
                auto* vertex = new AcDb3dPolylineVertex(p);
                polyline->appendVertex(vertex);
                vertex->close();
            }
        }
        return id;
    }

    // Block B: a line (0,0)-(2,0) and an attribute definition; a reference at (10,10) with its attribute.
    AcDbObjectId reference() {
        AcDbObjectId block;
        {
            Opened<AcDbBlockTable> table(db->blockTableId(), AcDb::kForWrite);
            if (table->getAt(L"B", block) != Acad::eOk) {
                auto* record = new AcDbBlockTableRecord;
                record->setName(L"B");
                table->add(block, record);
                record->close();
                appendTo(block, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0)));
                appendTo(block, new AcDbAttributeDefinition(AcGePoint3d(1, 1, 0), L"A0", L"TAG", L"Tag?"));
            }
        }
        const AcDbObjectId id = append(new AcDbBlockReference(AcGePoint3d(10, 10, 0), block));
        Opened<AcDbBlockReference> reference(id, AcDb::kForWrite);
        auto* attribute = new AcDbAttribute(AcGePoint3d(11, 11, 0), L"A1", L"TAG");
        reference->appendAttribute(attribute);
        attribute->close();
        return id;
    }

    static constexpr double kPi = 3.14159265358979323846;
};

// Points as a sorted list of distinct points (rounded to 1e-6), for comparing sets of points.
inline std::vector<std::array<double, 3>> pointSet(const AcGePoint3dArray& points) {
    std::vector<std::array<double, 3>> out;
    for (const AcGePoint3d& p : points) {
        std::array<double, 3> q = {std::round(p.x * 1e6) / 1e6 + 0.0, std::round(p.y * 1e6) / 1e6 + 0.0,
                                   std::round(p.z * 1e6) / 1e6 + 0.0};
        out.push_back(q);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace krs::test
