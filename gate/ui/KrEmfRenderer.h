// KrEmfRenderer: draws host entities into an enhanced metafile held in memory, for the platform's
// pictures of drawings. Complex entities are broken into simple ones by exploding them; lines, arcs,
// circles, lines-only polylines, solids, ellipses and splines are drawn through GDI with the
// entity's colour, line weight and linetype dashes (text, solid hatches and raster images through the
// drawers of KrEmfRendererDrawers.cpp). The metafile is in MM_HIMETRIC (0.01 mm, y upwards); a drawing
// point p becomes (p + translation) x s with s = 100 x unitSize logical units per drawing unit.
// One renderer per call, on the caller's stack; host main thread only (the block stack is shared).
#pragma once

#include "IKrObjects/KrEmfOptions.h"
#include "host_api.h"

#include "windows.h"

#include <vector>

class AcDbBlockReference;
class AcDbRasterImage;
class AcDbText;
class AcDbHatch;

// The entities to draw, each open for read: database entities (object id not null) and pieces
// made by exploding (null object id, owned by the list).
using KrEmfEntityList = std::vector<AcDbEntity*>;

class KrEmfRenderer {
public:
    // Copies the options; a background of 0 is taken as white.
    explicit KrEmfRenderer(const KrEmfOptions& options);
    KrEmfRenderer(const KrEmfRenderer&) = delete;
    KrEmfRenderer& operator=(const KrEmfRenderer&) = delete;

    // Takes one entity opened for read: its exploded pieces (the entity closed), the entity itself
    // when it is of a drawable kind, else the entity is closed. Raster images are never exploded here.
    void collect(AcDbEntity* entity, KrEmfEntityList& list);
    // Every entity of the block table record, in order; the block stack is emptied first.
    void collectRecord(const AcDbBlockTableRecord* record, KrEmfEntityList& list);
    // Each id opened for read while its database's document is locked; ids that do not open are left
    // out. The block stack is emptied first.
    void collectIds(const AcDbObjectIdArray& ids, KrEmfEntityList& list);
    // The recursive explosion: true when the entity exploded (its drawable pieces are in the list).
    bool explodeInto(AcDbEntity* entity, KrEmfEntityList& list);
    // Draws the list into a new metafile the caller owns: false and a null handle for an empty list
    // or when the metafile cannot be made.
    bool render(KrEmfEntityList& list, HENHMETAFILE* metafile);
    // Closes the list's database entities and deletes its pieces; the list is emptied.
    static void release(KrEmfEntityList& list);

    // The options as the last render left them (origin, width and height of the drawn area).
    const KrEmfOptions& options() const { return m_options; }
    double scale() const { return m_scale; }

    // The kinds the renderer draws, tested in this order (a hatch only with the pattern "SOLID").
    static bool isDrawable(const AcDbEntity* entity);

private:
    struct Area {
        double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
        double width = 0, height = 0; // W and H in logical units
    };

    void drawEntity(AcDbEntity* entity);
    void drawImageAndFrame(AcDbRasterImage* image, KrEmfEntityList& list);
    void drawCornerMarks();
    // The entity's pen width, colour and dashes, taken before each drawer draws.
    void takeStyle(const AcDbEntity* entity);

    POINT truncated(const AcGePoint3d& point) const;
    POINT rounded(const AcGePoint3d& point) const;
    AcGePoint3d placed(const AcGePoint3d& point) const; // translated and scaled, not yet integers
    void chain(const std::vector<AcGePoint3d>& points);
    void angleArc(const AcGePoint3d& center, double radius, double startRadians, double sweepRadians);

    void drawLine(const AcGePoint3d& start, const AcGePoint3d& end);
    void drawArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle);
    void drawCircle(const AcGePoint3d& center, double radius);
    void drawPolyline(const AcDbPolyline* polyline);
    void drawSolid(const AcDbSolid* solid);
    void drawEllipse(AcDbEllipse* ellipse);
    void drawSpline(AcDbSpline* spline);
    // KrEmfRendererDrawers.cpp
    void drawText(AcDbText* text);
    bool drawSolidHatch(AcDbHatch* hatch);
    void drawHatchAsNet(AcDbHatch* hatch, double netScale);
    void drawRasterImage(AcDbRasterImage* image);

    KrEmfOptions m_options;
    HDC m_dc = nullptr;
    double m_scale = 1000.0;
    double m_netScale = 0.1;
    AcGeVector3d m_translation;
    Area m_area;
    std::vector<double> m_dashes; // drawing units; the sign marks dash or gap
    COLORREF m_colour = 0;
    int m_penWidth = 1;
};

// The number of block references being exploded (the block stack): 0 between renders.
size_t krsEmfBlockStackDepth();
