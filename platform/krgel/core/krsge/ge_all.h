// The whole geometry core: value types, tolerances and entity templates.
#pragma once

#include "ge_arcs.h"
#include "ge_basic2d.h"
#include "ge_basic3d.h"
#include "ge_buffer.h"
#include "ge_curves2d.h"
#include "ge_entity.h"
#include "ge_interval.h"
#include "ge_kinds.h"
#include "ge_linear.h"
#include "ge_nurbs.h"
#include "ge_plane.h"
#include "ge_tol.h"

// The entity templates each library instantiates once for its own family tag.
#define KRSGE_FOR_EACH_ENTITY_TEMPLATE(X)                                                                    \
    X(GeEntity3dT)                                                                                           \
    X(GeCurve3dT)                                                                                            \
    X(GeSurfaceT)                                                                                            \
    X(GeLinearEnt3dT)                                                                                        \
    X(GeLine3dT)                                                                                             \
    X(GeRay3dT)                                                                                              \
    X(GeLineSeg3dT)                                                                                          \
    X(GeCircArc3dT)                                                                                          \
    X(GeEllipArc3dT)                                                                                         \
    X(GeNurbCurve3dT)                                                                                        \
    X(GePlaneT)                                                                                              \
    X(GeNurbSurfaceT)                                                                                        \
    X(GeEntity2dT)                                                                                           \
    X(GeCurve2dT)                                                                                            \
    X(GeLineSeg2dT)                                                                                          \
    X(GeCircArc2dT)                                                                                          \
    X(GeEllipArc2dT)                                                                                         \
    X(GeNurbCurve2dT)
