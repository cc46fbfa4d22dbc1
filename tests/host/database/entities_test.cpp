// Entities that own others (block references their attributes, old-style polylines their vertices),
// splines, hatch loops of edges and the checks of their setters; each read back from both forms.
#include "drawing_builder.h"

namespace krs::test {
namespace {

// Adds to the database fixture a way to list what an entity owns, used for the attributes of a
// block reference and the vertices of a polyline.
class OwnedEntities : public DbTest {
protected:
    // Walks the iterator to its end and deletes it. The caller hands it over for good, so the
    // result of attributeIterator() or vertexIterator() can be passed in directly; it must not be
    // null or used afterwards.
    static std::vector<AcDbObjectId> iterated(AcDbObjectIterator* iterator) {
        std::vector<AcDbObjectId> ids;
        for (; !iterator->done(); iterator->step())
            ids.push_back(iterator->objectId());
        delete iterator;
        return ids;
    }
};

// Checks the rules for appending an attribute, then the order, ownership and SEQEND after reading
// back, and last the sequence of records in the DXF text.
TEST_F(OwnedEntities, BlockReferencesOwnTheirAttributesInOrder) {
    const AcDbObjectId reference = append(new AcDbBlockReference(AcGePoint3d(1, 2, 0), db->modelSpaceId()));
    {
        // Two refusals with different causes: the first reference is in no database, the second is
        // in one but open only for reading. The attribute has found no owner after either, so the
        // test still has to delete it.
        auto* loose = new AcDbAttribute(AcGePoint3d(), L"x", L"TAG");
        AcDbBlockReference notResident;
        EXPECT_EQ(notResident.appendAttribute(loose), Acad::eNotInDatabase);
        Opened<AcDbBlockReference> read(reference, AcDb::kForRead);
        EXPECT_EQ(read->appendAttribute(loose), Acad::eNotOpenForWrite);
        delete loose;
    }
    std::vector<AcDbObjectId> attributes;
    {
        Opened<AcDbBlockReference> opened(reference, AcDb::kForWrite);
        // Writing std::pair out on the first entry fixes the type of the whole list, so the second
        // can be plain braces. The first tag is in lower case on purpose of the check below, which
        // expects NUMBER.
        for (const auto& [tag, text] : {std::pair{L"number", L"D17"}, {L"MATERIAL", L"oak"}}) {
            auto* attribute = new AcDbAttribute(AcGePoint3d(1, 3, 0), text, tag);
            AcDbObjectId id;
            ASSERT_EQ(opened->appendAttribute(id, attribute), Acad::eOk);
            // Once appended, the attribute belongs to the database and is closed, not deleted; its
            // id is kept for comparison with the copies.
            attribute->close();
            attributes.push_back(id);
        }
    }
    for (bool dxf : {false, true}) {
        SCOPED_TRACE(dxf ? "DXF" : "DWG");
        auto copy = readBack(dxf);
        Opened<AcDbBlockReference> opened(idIn(copy.get(), reference), AcDb::kForRead);
        ASSERT_TRUE(opened);
        const std::vector<AcDbObjectId> ids = iterated(opened->attributeIterator());
        ASSERT_EQ(ids.size(), 2u);
        const wchar_t* tags[] = {L"NUMBER", L"MATERIAL"};
        for (size_t i = 0; i < ids.size(); ++i) {
            // Handles are filed with the objects and stay the same, while ids differ from one
            // database to another.
            EXPECT_EQ(ids[i].handle(), attributes[i].handle());
            Opened<AcDbAttribute> attribute(ids[i], AcDb::kForRead);
            ASSERT_TRUE(attribute);
            EXPECT_STREQ(attribute->tagConst(), tags[i]);
            EXPECT_EQ(attribute->ownerId(), opened->objectId());
        }
        // Only the reference is in the block's own list; its sequence ends with a SEQEND it owns.
        Opened<AcDbBlockTableRecord> model(copy->modelSpaceId(), AcDb::kForRead);
        // The attributes hang on the reference alone. If they were listed in model space too, the
        // count would be 3 instead of 1.
        EXPECT_EQ(model->entityIds().size(), 1u);
        const AcDbObjectId end = opened->ownedSequence().end;
        ASSERT_TRUE(end.isDerivedFrom(AcDbSequenceEnd::desc()));
        Opened<AcDbSequenceEnd> sequenceEnd(end, AcDb::kForRead);
        EXPECT_EQ(sequenceEnd->ownerId(), opened->objectId());
    }
    // In DXF the reference says its attributes follow, and they do, up to their SEQEND.
    std::string text;
    ASSERT_EQ(db->writeDxfText(text), Acad::eOk);
    // A DXF record starts with group code 0, padded to three columns, on a line of its own, and
    // the record's name on the next. Searching for both lines together keeps the name from
    // matching inside other text.
    const size_t insert = text.find("  0\nINSERT\n");
    ASSERT_NE(insert, std::string::npos);
    const size_t follow = text.find(" 66\n1\n", insert);
    const size_t first = text.find("  0\nATTRIB\n", insert);
    const size_t second = text.find("  0\nATTRIB\n", first + 1);
    const size_t end = text.find("  0\nSEQEND\n", insert);
    // This also fails if the flag is missing, as npos is the largest value of its type and cannot
    // be less than first.
    EXPECT_LT(follow, first);
    // The next code 0 after the INSERT must be the first ATTRIB, then the second, then the SEQEND,
    // so no other record can stand between them. The + 1 steps past the record the search starts
    // from.
    EXPECT_EQ(text.find("  0\n", insert + 1), first);
    EXPECT_EQ(text.find("  0\n", first + 1), second);
    EXPECT_EQ(text.find("  0\n", second + 1), end);
}

TEST_F(OwnedEntities, AttributesFromTheirDefinitions) {
    auto* definition = new AcDbAttributeDefinition(AcGePoint3d(1, 0, 0), L"D1", L"number", L"Door number?");
    // Refused calls leave the definition as it was: the tag is still the one from the constructor,
    // which the attribute later shows as NUMBER.
    EXPECT_EQ(definition->setTag(L"two words"), Acad::eInvalidInput);
    EXPECT_EQ(definition->setFieldLength(-1), Acad::eInvalidInput);
    definition->setConstant(true);
    definition->setHeight(0.5);
    definition->setRotation(0.25);
    append(definition);
    {
        Opened<AcDbBlockTableRecord> model(db->modelSpaceId(), AcDb::kForRead);
        // The one definition in model space is constant and still counts.
        EXPECT_TRUE(model->hasAttributeDefinitions());
        Opened<AcDbBlockTableRecord> paper(db->paperSpaceId(), AcDb::kForRead);
        EXPECT_FALSE(paper->hasAttributeDefinitions());
    }
    AcDbAttribute attribute;
    // The matrix is a plain shift, so the position (1, 0, 0) becomes (11, 20, 0), while height and
    // rotation come over unchanged.
    AcGeMatrix3d move;
    move.setToTranslation(AcGeVector3d(10, 20, 0));
    ASSERT_EQ(attribute.setAttributeFromBlock(definition, move), Acad::eOk);
    EXPECT_STREQ(attribute.tagConst(), L"NUMBER");
    EXPECT_STREQ(attribute.textStringConst(), L"D1");
    EXPECT_TRUE(attribute.isConstant());
    EXPECT_EQ(attribute.height(), 0.5);
    EXPECT_NEAR(attribute.rotation(), 0.25, 1e-15);
    EXPECT_EQ(attribute.position(), AcGePoint3d(11, 20, 0));
}

// One polyline of each old kind is filled through appendVertex and read back: the 2D one closed,
// the 3D one open, so that both answers of getEndPoint are covered.
TEST_F(OwnedEntities, OldStylePolylinesOwnTheirVertices) {
    const AcDbObjectId flat = append(new AcDb2dPolyline);
    const AcDbObjectId spatial = append(new AcDb3dPolyline);
    {
        Opened<AcDb2dPolyline> polyline(flat, AcDb::kForWrite);
        AcGePoint3d point;
        // A polyline without vertices has no start point to give, and says so with a status.
        EXPECT_EQ(polyline->getStartPoint(point), Acad::eOutOfRange);
        for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0), AcGePoint3d(2, 2, 0)}) {
            auto* vertex = new AcDb2dVertex(p, 0.5);
            ASSERT_EQ(polyline->appendVertex(vertex), Acad::eOk);
            vertex->close();
        }
        // Closing sets a flag and adds no vertex, which is why three vertices, not four, are
        // expected after reading.
        polyline->makeClosed();
        Opened<AcDb3dPolyline> polyline3d(spatial, AcDb::kForWrite);
        for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 2, 3)}) {
            auto* vertex = new AcDb3dPolylineVertex(p);
            ASSERT_EQ(polyline3d->appendVertex(vertex), Acad::eOk);
            vertex->close();
        }
    }
    for (bool dxf : {false, true}) {
        SCOPED_TRACE(dxf ? "DXF" : "DWG");
        auto copy = readBack(dxf);
        Opened<AcDb2dPolyline> polyline(idIn(copy.get(), flat), AcDb::kForRead);
        ASSERT_TRUE(polyline);
        EXPECT_TRUE(polyline->isClosed());
        const std::vector<AcDbObjectId> vertices = iterated(polyline->vertexIterator());
        ASSERT_EQ(vertices.size(), 3u);
        Opened<AcDb2dVertex> last(vertices.back(), AcDb::kForRead);
        EXPECT_EQ(last->position(), AcGePoint3d(2, 2, 0));
        EXPECT_EQ(last->bulge(), 0.5);
        AcGePoint3d start, end;
        EXPECT_EQ(polyline->getStartPoint(start), Acad::eOk);
        // On the closed polyline the end is the start point again; were the flag lost in the file,
        // this would give the last vertex, (2, 2, 0).
        EXPECT_EQ(polyline->getEndPoint(end), Acad::eOk);
        EXPECT_EQ(start, AcGePoint3d(0, 0, 0));
        EXPECT_EQ(end, AcGePoint3d(0, 0, 0)); // closed
        Opened<AcDb3dPolyline> polyline3d(idIn(copy.get(), spatial), AcDb::kForRead);
        ASSERT_TRUE(polyline3d);
        EXPECT_FALSE(polyline3d->isClosed());
        // This polyline stays open, so its end is its last vertex.
        polyline3d->getEndPoint(end);
        EXPECT_EQ(end, AcGePoint3d(1, 2, 3));
    }
}

// First the checks on NURBS data, on one spline in memory; then a spline made from fit points,
// filed in both forms.
TEST_F(OwnedEntities, SplinesKeepTheirDefinitionAndFitData) {
    AcDbSpline spline;
    AcGePoint3dArray points{AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0), AcGePoint3d(2, 0, 0)};
    struct Row {
        const char* name;
        int degree;
        bool rational;
        AcGeDoubleArray knots, weights;
        Acad::ErrorStatus expected;
    };
    // A spline needs points + degree + 1 knots: with three points and degree 2 that is 6. The last
    // two rows have the right number (3 + 0 + 1 = 4 and 3 + 3 + 1 = 7), so only the degree can be
    // refused there; degree 3 would need at least four points. A rational spline needs one weight
    // for each point.
    const Row rows[] = {
        {"consistent", 2, true, {0, 0, 0, 1, 1, 1}, {1, 0.5, 1}, Acad::eOk},
        {"knots that do not match", 2, false, {0, 0, 1, 1}, {}, Acad::eInvalidInput},
        {"weights that do not match", 2, true, {0, 0, 0, 1, 1, 1}, {1}, Acad::eInvalidInput},
        {"degree zero", 0, false, {0, 0, 0, 1}, {}, Acad::eInvalidInput},
        {"degree beyond the points", 3, false, {0, 0, 0, 0, 1, 1, 1}, {}, Acad::eInvalidInput},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(spline.setNurbsData(row.degree, row.rational, false, false, points, row.knots, row.weights),
                  row.expected);
    }
    AcGeVector3d start, end;
    int degree = 0;
    double tolerance = 0;
    bool tangents = false;
    // The spline holds the accepted NURBS data of the first row and was not made from fit points,
    // so there are none to return.
    EXPECT_EQ(spline.getFitData(points, degree, tolerance, tangents, start, end), Acad::eNotApplicable);
    // The 3 is the order, one more than the degree, hence the degree of 2 expected below. The end
    // tangent is a zero vector, and it must come back as zero while the start tangent keeps its
    // direction.
    const AcDbObjectId fitted = append(new AcDbSpline({AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0)},
                                                      AcGeVector3d(1, 0, 0), AcGeVector3d(), 3, 0.01));
    for (bool dxf : {false, true}) {
        SCOPED_TRACE(dxf ? "DXF" : "DWG");
        auto copy = readBack(dxf);
        Opened<AcDbSpline> read(idIn(copy.get(), fitted), AcDb::kForRead);
        ASSERT_TRUE(read);
        AcGePoint3dArray fit;
        ASSERT_EQ(read->getFitData(fit, degree, tolerance, tangents, start, end), Acad::eOk);
        EXPECT_EQ(fit.size(), 2u);
        EXPECT_EQ(degree, 2);
        EXPECT_EQ(tolerance, 0.01);
        EXPECT_TRUE(tangents);
        EXPECT_EQ(start, AcGeVector3d(1, 0, 0));
        EXPECT_TRUE(end.isZeroLength());
    }
}

// One hatch gets a loop of four kinds of edge and a loop given as a polyline. After filing, the
// first must still consist of the same kinds of edge, and the second must be readable in both
// ways.
TEST_F(OwnedEntities, HatchLoopsOfEdgesStayEdges) {
    AcDbHatch hatch;
    // The four edges meet at the corners of an outline: the line runs from (0, 0) to (2, 0), the
    // half circle goes on to (2, 2), the half ellipse spans (2, 2) and (0, 2), and the spline
    // leads from there back to (0, 0).
    AcGeLineSeg2d line(AcGePoint2d(0, 0), AcGePoint2d(2, 0));
    AcGeCircArc2d arc(AcGePoint2d(2, 1), 1, -1.5707963267948966, 1.5707963267948966);
    AcGeEllipArc2d ellipse(AcGePoint2d(1, 2), AcGeVector2d(-1, 0), AcGeVector2d(0, -1), 1, 0.5, 0,
                           3.141592653589793);
    AcGeNurbCurve2d spline(1, AcGeKnotVector({0, 0, 1, 1}), {AcGePoint2d(0, 2), AcGePoint2d(0, 0)});
    // Edges are passed as void pointers, so the second array has to say what each one is. A list
    // of another length, or a kind that does not fit the edge, is refused.
    EXPECT_EQ(hatch.appendLoop(AcDbHatch::kExternal, AcGeVoidPointerArray{&line, &arc},
                               AcGeIntArray{AcDbHatch::kLine}),
              Acad::eInvalidInput);
    EXPECT_EQ(
        hatch.appendLoop(AcDbHatch::kExternal, AcGeVoidPointerArray{&line}, AcGeIntArray{AcDbHatch::kCirArc}),
        Acad::eInvalidInput);
    ASSERT_EQ(hatch.appendLoop(
                  AcDbHatch::kExternal, AcGeVoidPointerArray{&line, &arc, &ellipse, &spline},
                  AcGeIntArray{AcDbHatch::kLine, AcDbHatch::kCirArc, AcDbHatch::kEllArc, AcDbHatch::kSpline}),
              Acad::eOk);
    // The bulge is the tangent of a quarter of the arc's angle, so 1.0 makes the segment from (6,
    // 5) to (6, 6) a half circle; the segments with 0.0 are straight.
    ASSERT_EQ(hatch.appendLoop(AcDbHatch::kDefault, {AcGePoint2d(5, 5), AcGePoint2d(6, 5), AcGePoint2d(6, 6)},
                               {0.0, 1.0, 0.0}),
              Acad::eOk);
    // The hatch above lives on the stack, and a database needs an object from the heap that it can
    // own, so a clone is appended.
    const AcDbObjectId id = append(static_cast<AcDbHatch*>(hatch.clone()));
    for (bool dxf : {false, true}) {
        SCOPED_TRACE(dxf ? "DXF" : "DWG");
        auto copy = readBack(dxf);
        Opened<AcDbHatch> read(idIn(copy.get(), id), AcDb::kForRead);
        ASSERT_TRUE(read);
        // Two loops also shows that the refused calls above added nothing.
        ASSERT_EQ(read->numLoops(), 2);
        int type = 0;
        AcGePoint2dArray vertices;
        AcGeDoubleArray bulges;
        // An elliptical arc or a spline cannot be written as vertices with bulges, so this form is
        // refused for the first loop.
        EXPECT_EQ(read->getLoopAt(0, type, vertices, bulges), Acad::eNotApplicable);
        AcGeVoidPointerArray edges;
        AcGeIntArray types;
        ASSERT_EQ(read->getLoopAt(0, type, edges, types), Acad::eOk);
        EXPECT_EQ(type, AcDbHatch::kExternal);
        // Asserted, not just expected, because the casts below rely on it: a wrong kind at some
        // index would make them read the wrong type. The extra parentheses keep the macro from
        // splitting the braced list at its commas.
        ASSERT_EQ(types, (AcGeIntArray{AcDbHatch::kLine, AcDbHatch::kCirArc, AcDbHatch::kEllArc,
                                       AcDbHatch::kSpline}));
        EXPECT_EQ(static_cast<AcGeLineSeg2d*>(edges[0])->endPoint(), AcGePoint2d(2, 0));
        const auto* readArc = static_cast<AcGeCircArc2d*>(edges[1]);
        EXPECT_EQ(readArc->center(), AcGePoint2d(2, 1));
        EXPECT_NEAR(readArc->endAng(), 1.5707963267948966, 1e-14);
        EXPECT_NEAR(static_cast<AcGeEllipArc2d*>(edges[2])->minorRadius(), 0.5, 1e-15);
        const auto* readSpline = static_cast<AcGeNurbCurve2d*>(edges[3]);
        EXPECT_EQ(readSpline->degree(), 1);
        EXPECT_EQ(readSpline->controlPointAt(0), AcGePoint2d(0, 2));
        // A polyline loop comes as lines and arcs in edge form, and as itself in its own.
        ASSERT_EQ(read->getLoopAt(1, type, edges, types), Acad::eOk);
        // Bulges of 0, 1 and 0 become line, arc and line; the third edge is the closing one, from
        // (6, 6) back to (5, 5).
        EXPECT_EQ(types, (AcGeIntArray{AcDbHatch::kLine, AcDbHatch::kCirArc, AcDbHatch::kLine}));
        ASSERT_EQ(read->getLoopAt(1, type, vertices, bulges), Acad::eOk);
        EXPECT_EQ(bulges, (AcGeDoubleArray{0.0, 1.0, 0.0}));
    }
}

// Both records are used in memory without being added to a table, so the setters check the values
// by themselves. The defaults are read before anything is set.
TEST_F(OwnedEntities, DimensionStylesAndViewportsCheckTheirValues) {
    AcDbDimStyleTableRecord style;
    EXPECT_EQ(style.dimdec(), 4);
    EXPECT_EQ(style.dimtxt(), 0.18);
    EXPECT_EQ(style.setDimasz(-1), Acad::eInvalidInput);
    EXPECT_EQ(style.setDimgap(-0.5), Acad::eOk); // a negative gap frames the text
    // NaN compares false with everything, so a plain range test such as "less than zero" would let
    // it through.
    EXPECT_EQ(style.setDimlfac(std::nan("")), Acad::eInvalidInput);
    // A null string is an error here and is not taken as an empty one; likewise a control
    // character cannot serve as the decimal separator.
    EXPECT_EQ(style.setDimpost(nullptr), Acad::eInvalidInput);
    EXPECT_EQ(style.setDimdsep(L'\n'), Acad::eInvalidInput);
    EXPECT_TRUE(style.dimclrd().isByBlock());
    AcDbViewportTableRecord viewport;
    EXPECT_EQ(viewport.setHeight(10), Acad::eOk);
    EXPECT_EQ(viewport.setWidth(25), Acad::eOk);
    EXPECT_EQ(viewport.width(), 25);
    // A viewport without width is refused, although 25 was accepted just before.
    EXPECT_EQ(viewport.setWidth(0), Acad::eInvalidInput);
}

} // namespace
} // namespace krs::test
