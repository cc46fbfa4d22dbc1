// Control surface of the host's recording graphics: the journal of what was drawn (every primitive
// with its traits, as set and as shown), switched on and off; the regeneration abort; drawing the
// current view into a list or an SVG picture. The system's own code never includes this header.
#pragma once

#include "cadhost.h"
#include "graphics.h"

#include <string>
#include <vector>

namespace cadhost {

// The traits a primitive was drawn with, as the drawable set them.
struct GiTraits {
    AcCmEntityColor color; // by layer until set
    AcDbObjectId layer;
    AcDbObjectId linetype;
    double linetypeScale = 1;
    AcDb::LineWeight lineWeight = AcDb::kLnWtByLayer;
    AcGiFillType fillType = kAcGiFillNever;
    intptr_t marker = 0;
    AcCmTransparency transparency;
    double thickness = 0;
};

enum class GiKind { Polyline, Polygon, Pline, Circle, Arc, Xline, Ray, Shell, Mesh, Text };
// "polyline", "polygon", ...
const char* giKindName(GiKind kind);

// One primitive as drawn. Points are in world coordinates (the model transforms applied). A circle or
// arc that a transform distorts into an ellipse comes as a polyline through points of it.
struct GiPrimitive {
    GiKind kind = GiKind::Polyline;
    std::wstring drawable;     // the class of the drawable drawn at the top ("AcDbLine", a transient's class)
    std::wstring handle;       // its handle; empty for a drawable outside a drawing
    int viewport = 0;          // the viewport (CVPORT) it was drawn for
    int mode = -1;             // a transient's drawing mode (AcGiTransientDrawingMode); -1 for the drawing
    bool viewportDraw = false; // drawn by viewportDraw rather than worldDraw
    GiTraits traits;
    // What is shown: the colour (0xRRGGBB; the foreground colour 7 as the palette has it), its index
    // (0 for a true colour), layer and linetype by name, and the line weight, with by-layer and by-block
    // resolved (a by-block value at the top takes the foreground colour 7, Continuous and the default
    // weight).
    uint32_t rgb = 0xFFFFFF;
    int colorIndex = 7;
    std::wstring layerName, linetypeName;
    AcDb::LineWeight lineWeight = AcDb::kLnWtByLwDefault;

    std::vector<AcGePoint3d> points; // polyline, polygon, pline and shell vertices, mesh points;
                                     // circle and arc: the centre; text: the position; xline and ray:
                                     // the two points
    AcGeVector3d normal{0, 0, 1};
    double radius = 0;        // circle, arc
    AcGeVector3d startVector; // arc: from the centre to its start
    double sweep = 0;         // arc: counterclockwise about the normal
    AcGiArcType arcType = kAcGiArcSimple;
    std::vector<double> bulges, startWidths, endWidths; // pline, per vertex
    bool closed = false;                                // pline
    std::vector<int32_t> faces;                         // shell: the face list
    uint32_t rows = 0, columns = 0;                     // mesh
    std::vector<uint8_t> edgeVisibility;                // shell and mesh edges, when given
    std::vector<AcCmEntityColor> vertexColors;          // shell and mesh vertices, when given
    std::wstring text;                                  // text, with the control codes expanded
    AcGeVector3d direction{1, 0, 0};                    // text: along its baseline
    double height = 0, widthFactor = 1, oblique = 0;    // text
    double width = 0;                                   // text: the width of the string in its font
    std::wstring font, styleName;                       // text: the font file or typeface, the style
    std::vector<AcGePoint3d> clip;                      // the clip boundary in force (world), if any

    // One line: "AcDbLine 2A polyline (0,0,0) (10,5,0) colour 5 layer Walls linetype ByLayer lw 35 ...".
    std::string describe() const;
};

// The journal: every primitive the graphics draws while it is on (off until switched on; a reset
// switches it off and empties it).
void setGraphicsJournal(bool on);
bool graphicsJournalOn();
const std::vector<GiPrimitive>& graphicsJournal();
void clearGraphicsJournal();
// The journal's primitives described, one line each.
std::vector<std::string> graphicsJournalLines();

// While set, the graphics answers that the regeneration was aborted (regenAbort), draws nothing more
// and drawing stops at the next drawable.
void setRegenAbort(bool abort);
// While set, the graphics tells drawables that they are being dragged (isDragging).
void setDragging(bool dragging);

// The current view of the current document drawn now (as REGEN draws it), into a list; the journal is
// left as it is. Empty without a document.
std::vector<GiPrimitive> drawCurrentView();
// What the current document's input point monitors drew over the view at the last cursor position (the
// cursor graphics, drawable "cursor"), and the text they added to the host's cursor tooltip. Empty
// without a document.
std::vector<GiPrimitive> cursorGraphics();
std::wstring cursorTooltip();
// The current view drawn into an SVG picture of the window's size: eNoDocument without a document.
Acad::ErrorStatus exportViewSvg(std::string& svg);

} // namespace cadhost
