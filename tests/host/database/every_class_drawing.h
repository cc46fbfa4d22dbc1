// A drawing with an object of every class the host files: each native entity (a clipped viewport
// among them), each kind of table record, dictionaries (named, nested and an extension dictionary),
// Xrecords, a draw order table, layouts, persistent reactors, an erased entity and objects of
// applications' own classes, with the optional fields set away from their defaults. The byte-exact
// file checks write and read it.
#pragma once

#include "drawing_builder.h"

namespace krs::test {

// Opens the table for writing, names the record, adds it and closes both. The record passes to the
// database, so the caller's pointer must not be used after this call; what remains is the returned
// id, which other records and entities refer to. Table cannot be deduced and is named by the
// caller, while Record follows from the argument.
template <class Table, class Record>
AcDbObjectId addRecord(AcDbObjectId table, const ACHAR* name, Record* record) {
    Table* opened = nullptr;
    acdbOpenObject(opened, table, AcDb::kForWrite);
    // The name has to be set before the record is added, as a symbol table files its records by
    // name.
    record->setName(name);
    AcDbObjectId id;
    opened->add(id, record);
    record->close();
    opened->close();
    return id;
}

// Adds to the sample drawing. The order matters where one object refers to another by id: the
// linetype precedes the layer, the text style the dimension style, the clipping polyline its
// viewport, and the note the line that it reacts to. Values are mostly unequal to one another and
// to the defaults, so that a lost or swapped field shows in the file.
inline void buildEveryClassDrawing(AcDbDatabase* db) {
    buildSampleDrawing(db);
    // The class must be known to the host before an object of it is put into the drawing further
    // down.
    TestNote::registerClass();

    auto* dashed = new AcDbLinetypeTableRecord;
    dashed->setComments(L"Dashed __ __ __");
    // The number of dashes comes first, since the lengths are then set by index. A positive length
    // is a dash, a negative one a gap and zero a dot: here a dash of 0.5, a gap of 0.25 and a dot.
    dashed->setNumDashes(3);
    dashed->setDashLengthAt(0, 0.5);
    dashed->setDashLengthAt(1, -0.25);
    dashed->setDashLengthAt(2, 0);
    const AcDbObjectId dashedId = addRecord<AcDbLinetypeTable>(db->linetypeTableId(), L"DASHED", dashed);

    auto* hidden = new AcDbLayerTableRecord;
    AcCmColor rgb;
    // A true colour, so that the layer does not just carry an index; the dimension style below has
    // an indexed one.
    rgb.setRGB(200, 100, 50);
    hidden->setColor(rgb);
    hidden->setLinetypeObjectId(dashedId);
    hidden->setLineWeight(AcDb::kLnWt050);
    hidden->setIsOff(true);
    hidden->setIsFrozen(true);
    hidden->setIsLocked(true);
    hidden->setIsPlottable(false);
    const AcDbObjectId hiddenId = addRecord<AcDbLayerTable>(db->layerTableId(), L"Hidden", hidden);

    auto* slanted = new AcDbTextStyleTableRecord;
    slanted->setTextSize(0.5);
    slanted->setXScale(0.8);
    slanted->setObliquingAngle(0.2);
    slanted->setIsVertical(true);
    slanted->setFileName(L"romans");
    const AcDbObjectId slantedId = addRecord<AcDbTextStyleTable>(db->textStyleTableId(), L"Slanted", slanted);

    auto* metric = new AcDbDimStyleTableRecord;
    metric->setDimscale(2);
    metric->setDimasz(0.25);
    metric->setDimtxt(0.3);
    metric->setDimdec(2);
    metric->setDimtad(1);
    metric->setDimtih(false);
    // The measured value takes the place of <> in the text, and the comma set next is its decimal
    // sign.
    metric->setDimpost(L"<> mm");
    metric->setDimdsep(L',');
    metric->setDimlwd(AcDb::kLnWt025);
    // The style is referred to by id, so it had to be in its table before.
    metric->setDimtxsty(slantedId);
    metric->setDimmzf(10);
    AcCmColor red;
    red.setColorIndex(1);
    metric->setDimclrd(red);
    addRecord<AcDbDimStyleTable>(db->dimStyleTableId(), L"Metric", metric);
    acdbRegApp(L"OTHER_APP", db);

    auto* ucs = new AcDbUCSTableRecord;
    ucs->setOrigin(AcGePoint3d(1, 2, 3));
    // The axes must be perpendicular unit vectors. These are X and Y turned by a quarter about Z,
    // which itself stays (0, 0, 1).
    ucs->setAxes(AcGeVector3d(0, 1, 0), AcGeVector3d(-1, 0, 0));
    addRecord<AcDbUCSTable>(db->UCSTableId(), L"Tilted", ucs);
    auto* view = new AcDbViewTableRecord;
    view->setOrigin(AcGePoint3d(4, 5, 6));
    view->setAxes(AcGeVector3d(0, 0, 1), AcGeVector3d(0, 1, 0));
    addRecord<AcDbViewTable>(db->viewTableId(), L"Front", view);
    auto* viewport = new AcDbViewportTableRecord;
    viewport->setTarget(AcGePoint3d(7, 8, 0));
    viewport->setViewDirection(AcGeVector3d(1, 1, 0));
    viewport->setCenterPoint(AcGePoint2d(3, 4));
    viewport->setHeight(20);
    viewport->setWidth(30);
    viewport->setViewTwist(0.5);
    viewport->setGridEnabled(true);
    // The two spacings differ, so mixing up X and Y would be noticed; the same goes for the width
    // and height above.
    viewport->setSnapIncrements(AcGePoint2d(0.25, 0.5));
    viewport->setIconAtOrigin(false);
    addRecord<AcDbViewportTable>(db->viewportTableId(), L"Main", viewport);

    const AcDbObjectId model = db->modelSpaceId();
    // The line gets an own linetype, scale, normal and thickness, is invisible and lies on the
    // layer that is off, frozen and locked. Its id is kept for the reactor, the extension
    // dictionary and the draw order at the end.
    auto* line = new AcDbLine(AcGePoint3d(-1, -2, -3), AcGePoint3d(1, 2, 3));
    line->setThickness(0.5);
    line->setNormal(AcGeVector3d(0, 1, 0));
    line->setLinetype(dashedId);
    line->setLinetypeScale(0.5);
    line->setVisibility(AcDb::kInvisible);
    line->setLayer(hiddenId);
    const AcDbObjectId lineId = appendTo(model, line);
    auto* circle = new AcDbCircle(AcGePoint3d(0, 0, 4), AcGeVector3d(0, 0, -1), 0.125);
    appendTo(model, circle);
    auto* polyline = new AcDbPolyline;
    // A negative bulge bends the segment clockwise. The second vertex leaves the bulge out, so
    // both ways of adding one occur.
    polyline->addVertexAt(0, AcGePoint2d(1, 1), -0.5);
    polyline->addVertexAt(1, AcGePoint2d(2, 3));
    polyline->setConstantWidth(0.2);
    polyline->setNormal(AcGeVector3d(1, 0, 0));
    appendTo(model, polyline);
    auto* solid = new AcDbHatch;
    solid->setPattern(AcDbHatch::kPreDefined, L"SOLID");
    solid->setElevation(2);
    solid->setAssociative(true);
    solid->setNormal(AcGeVector3d(0, 0, -1));
    // The empty bulge list means that all sides of the triangle are straight.
    solid->appendLoop(AcDbHatch::kOutermost, {AcGePoint2d(0, 0), AcGePoint2d(1, 0), AcGePoint2d(0, 1)}, {});
    appendTo(model, solid);
    // A pattern over a loop of edges: a line, an arc, an elliptical arc and a spline.
    auto* edged = new AcDbHatch;
    edged->setPattern(AcDbHatch::kPreDefined, L"ANSI31");
    edged->setPatternScale(2);
    edged->setPatternAngle(0.5);
    {
        // These are plain geometry objects on the stack, and within these braces "line" hides the
        // entity of that name. The edges meet at (4, 0), (4, 2), (0, 2) and (0, 0).
        AcGeLineSeg2d line(AcGePoint2d(0, 0), AcGePoint2d(4, 0));
        AcGeCircArc2d arc(AcGePoint2d(4, 1), 1, -1.5707963267948966, 1.5707963267948966);
        AcGeEllipArc2d ellipse(AcGePoint2d(2, 2), AcGeVector2d(-1, 0), AcGeVector2d(0, -1), 2, 0.5, 0,
                               3.141592653589793);
        // Degree 2 with three control points takes 3 + 2 + 1 = 6 knots. The middle weight of 0.5
        // makes the curve rational, so the weights have to be filed too.
        AcGeNurbCurve2d spline(2, AcGeKnotVector({0, 0, 0, 1, 1, 1}),
                               {AcGePoint2d(0, 2), AcGePoint2d(-1, 1), AcGePoint2d(0, 0)}, {1, 0.5, 1});
        edged->appendLoop(
            AcDbHatch::kExternal, AcGeVoidPointerArray{&line, &arc, &ellipse, &spline},
            AcGeIntArray{AcDbHatch::kLine, AcDbHatch::kCirArc, AcDbHatch::kEllArc, AcDbHatch::kSpline});
    }
    appendTo(model, edged);
    auto* text = new AcDbText(AcGePoint3d(2, 2, 0), L"Slanted \"text\"", slantedId, 0.5, -0.5);
    text->setWidthFactor(0.8);
    text->setOblique(0.25);
    text->setThickness(0.1);
    // With any alignment other than left on the baseline, text is placed by its alignment point,
    // so this has to be set along with the modes.
    text->setHorizontalMode(AcDb::kTextRight);
    text->setVerticalMode(AcDb::kTextVertMid);
    text->setAlignmentPoint(AcGePoint3d(3, 2, 0));
    text->setNormal(AcGeVector3d(0, 0, -1));
    appendTo(model, text);
    auto* mtext = new AcDbMText;
    // The doubled backslash is C++ spelling; the contents hold \P, the MText code for a new
    // paragraph.
    mtext->setContents(L"Line one\\Pline two");
    mtext->setFlowDirection(AcDbMText::kTtoB);
    mtext->setAttachment(AcDbMText::kBottomRight);
    mtext->setDirection(AcGeVector3d(0, 1, 0));
    mtext->setNormal(AcGeVector3d(0, 0, -1));
    mtext->setTextStyle(slantedId);
    appendTo(model, mtext);
    auto* ellipse = new AcDbEllipse;
    // The major axis must be perpendicular to the normal. A ratio of 1 makes both axes 2 long, so
    // this is a circle held as an ellipse.
    ellipse->set(AcGePoint3d(0, 0, 1), AcGeVector3d(0, 1, 0), AcGeVector3d(0, 0, 2), 1);
    appendTo(model, ellipse);

    AcDbObjectId doorId;
    {
        Opened<AcDbBlockTable> blocks(db->blockTableId(), AcDb::kForRead);
        // The block DOOR is not made here; it comes from buildSampleDrawing, which therefore has
        // to run first.
        blocks->getAt(L"DOOR", doorId);
    }
    // The block defines an attribute; the reference holds its value.
    auto* definition = new AcDbAttributeDefinition(AcGePoint3d(0.5, 1, 0), L"D1", L"number", L"Door number?");
    definition->setFieldLength(4);
    definition->setVerifiable(true);
    definition->setHorizontalMode(AcDb::kTextCenter);
    definition->setAlignmentPoint(AcGePoint3d(0.5, 1.1, 0));
    appendTo(doorId, definition);
    auto* reference = new AcDbBlockReference(AcGePoint3d(-5, 0, 1), doorId);
    reference->setNormal(AcGeVector3d(0, 0, -1));
    // Three different factors, one of them negative, which mirrors the block along X.
    reference->setScaleFactors(AcGeVector3d(-1, 0.5, 3));
    const AcDbObjectId referenceId = appendTo(model, reference);
    {
        // A reference takes attributes only once it is in a database and open for writing, so it
        // is appended first and then opened again.
        Opened<AcDbBlockReference> opened(referenceId, AcDb::kForWrite);
        auto* number = new AcDbAttribute(AcGePoint3d(-5.5, 1, 1), L"D17", L"NUMBER");
        number->setHeight(0.3);
        number->setVerticalMode(AcDb::kTextTop);
        number->setAlignmentPoint(AcGePoint3d(-5.5, 1.3, 1));
        opened->appendAttribute(number);
        number->close();
        // The second attribute is hidden twice over, by its own flag and by its layer; neither may
        // be lost.
        auto* hiddenNote = new AcDbAttribute(AcGePoint3d(-5, 2, 1), L"oak", L"MATERIAL");
        hiddenNote->setInvisible(true);
        hiddenNote->setLayer(hiddenId);
        opened->appendAttribute(hiddenNote);
        hiddenNote->close();
    }

    // Splines from fit points and from NURBS data; old-style 2D and 3D polylines.
    appendTo(model, new AcDbSpline({AcGePoint3d(0, 0, 0), AcGePoint3d(1, 2, 0), AcGePoint3d(3, 1, 0)},
                                   AcGeVector3d(1, 0, 0), AcGeVector3d(0, -1, 0), 4, 0.001));
    // A middle weight of cos 45° over control points that form a right angle gives an exact
    // quarter circle, from (0, 0) to (2, 0) with its centre at (1, -1).
    appendTo(model, new AcDbSpline(2, true, false, false,
                                   {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0), AcGePoint3d(2, 0, 0)},
                                   {0, 0, 0, 1, 1, 1}, {1, 0.7071067811865476, 1}));
    auto* old2d = new AcDb2dPolyline;
    old2d->setElevation(1.5);
    old2d->setDefaultStartWidth(0.1);
    // Both polylines go into model space empty; their vertices follow below, with the polylines
    // open for writing.
    const AcDbObjectId old2dId = appendTo(model, old2d);
    auto* old3d = new AcDb3dPolyline;
    const AcDbObjectId old3dId = appendTo(model, old3d);
    {
        Opened<AcDb2dPolyline> flat(old2dId, AcDb::kForWrite);
        flat->makeClosed();
        // The points carry the polyline's elevation of 1.5 as their Z. The polyline is closed, so
        // the bulge of the last vertex, -1.0, belongs to the segment back to the first one: a half
        // circle, clockwise.
        for (const auto& [point, bulge] : {std::pair{AcGePoint3d(0, 0, 1.5), 0.5},
                                           {AcGePoint3d(4, 0, 1.5), 0.0},
                                           {AcGePoint3d(4, 3, 1.5), -1.0}}) {
            // The last two arguments are the start and end widths, so each segment widens from 0.1
            // to 0.2.
            auto* vertex = new AcDb2dVertex(point, bulge, 0.1, 0.2);
            flat->appendVertex(vertex);
            vertex->close();
        }
        Opened<AcDb3dPolyline> spatial(old3dId, AcDb::kForWrite);
        for (const AcGePoint3d& point : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 1), AcGePoint3d(2, 0, 3)}) {
            auto* vertex = new AcDb3dPolylineVertex(point);
            spatial->appendVertex(vertex);
            vertex->close();
        }
    }
    appendTo(db->paperSpaceId(), new AcDbCircle(AcGePoint3d(100, 100, 0), AcGeVector3d(0, 0, 1), 50));
    // A viewport of the layout, clipped by a polyline of the layout.
    auto* contour = new AcDbPolyline;
    // The triangle just fills the viewport made next: 60 by 40 around (40, 30) reaches from 10 to
    // 70 in X and from 10 to 50 in Y.
    contour->addVertexAt(0, AcGePoint2d(10, 10));
    contour->addVertexAt(1, AcGePoint2d(70, 10));
    contour->addVertexAt(2, AcGePoint2d(40, 50));
    contour->setClosed(true);
    const AcDbObjectId contourId = appendTo(db->paperSpaceId(), contour);
    auto* layoutViewport = new AcDbViewport;
    layoutViewport->setCenterPoint(AcGePoint3d(40, 30, 0));
    layoutViewport->setWidth(60);
    layoutViewport->setHeight(40);
    layoutViewport->setViewCenter(AcGePoint2d(5, -2.5));
    layoutViewport->setViewTarget(AcGePoint3d(1, 2, 3));
    layoutViewport->setViewDirection(AcGeVector3d(0, -1, 1));
    layoutViewport->setTwistAngle(0.25);
    layoutViewport->setPerspectiveOn();
    layoutViewport->setLensLength(35);
    layoutViewport->setCustomScale(0.5);
    layoutViewport->setLocked();
    // The viewport holds its contour by id, so the polyline must be in the drawing before; the
    // clipping is switched on only after it has an entity to clip by.
    layoutViewport->setNonRectClipEntityId(contourId);
    layoutViewport->setNonRectClipOn();
    layoutViewport->setOn();
    appendTo(db->paperSpaceId(), layoutViewport);
    appendTo(model, new AcDbPoint(AcGePoint3d(-9, -9, -9)), true); // erased

    // An application's dictionary holding an object of its own class, which reacts to the line.
    AcDbObjectId noteId;
    {
        Opened<AcDbDictionary> named(db->namedObjectsDictionaryId(), AcDb::kForWrite);
        auto* appDictionary = new AcDbDictionary;
        AcDbObjectId appDictionaryId;
        // The dictionary is entered under the named objects first and filled afterwards, so the
        // note is added to an owner that is already in the database and gets its id at once.
        named->setAt(L"MARKER_APP", appDictionary, appDictionaryId);
        auto* note = new TestNote;
        note->text = L"a note";
        note->number = -12;
        appDictionary->setAt(L"NOTE", note, noteId);
        note->close();
        appDictionary->close();
    }
    {
        Opened<AcDbLine> reacting(lineId, AcDb::kForWrite);
        // The reactor is stored as an id and filed with the line, so the file has a reference from
        // an entity to an object of an application's class.
        reacting->addPersistentReactor(noteId);
        reacting->createExtensionDictionary();
        Opened<AcDbDictionary> extension(reacting->extensionDictionary(), AcDb::kForWrite);
        auto* data = new AcDbXrecord;
        // The value after 70 is an integer and the last 0 ends the list. The list is freed right
        // after the Xrecord has been filled, here even before the record enters the dictionary.
        resbuf* values = acutBuildList(1, L"extension data", 70, 3, 0);
        data->setFromRbChain(*values);
        acutRelRb(values);
        AcDbObjectId dataId;
        extension->setAt(L"LINE_DATA", data, dataId);
        data->close();
    }

    // Model space draws the line last.
    {
        Opened<AcDbBlockTableRecord> space(model, AcDb::kForWrite);
        AcDbSortentsTable* order = nullptr;
        // The last argument asks for the table to be created if the block has none yet, which is
        // why the block is opened for writing.
        space->getSortentsTable(order, AcDb::kForWrite, true);
        AcDbObjectIdArray top;
        top.append(lineId);
        // What is drawn last lies on top, so moving the line to the top puts it at the end of the
        // order without naming the other entities.
        order->moveToTop(top);
        order->close();
    }
}

} // namespace krs::test
