// Viewports of paper-space layouts: a rectangle on the paper (centre, width, height) through which
// the model is seen from a view (centre and height in view coordinates, target, direction, twist,
// lens), optionally clipped by an entity of the layout.
#pragma once

#include "db_entities.h"

class AcDbViewport : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbViewport)
    AcDbViewport() = default;

    enum StandardScaleType { kScaleToFit = 0, kCustomScale = 1, k1_1 = 2 };

    // ---- on the paper ----
    AcGePoint3d centerPoint() const { return center_; }
    Acad::ErrorStatus setCenterPoint(const AcGePoint3d& center);
    double width() const { return width_; }
    double height() const { return height_; }
    Acad::ErrorStatus setWidth(double width);   // eInvalidInput below 0
    Acad::ErrorStatus setHeight(double height); // eInvalidInput below 0

    // ---- the view of the model ----
    AcGePoint2d viewCenter() const { return viewCenter_; }
    Acad::ErrorStatus setViewCenter(const AcGePoint2d& center);
    double viewHeight() const { return viewHeight_; }
    Acad::ErrorStatus setViewHeight(double height); // eInvalidInput unless positive
    AcGePoint3d viewTarget() const { return target_; }
    Acad::ErrorStatus setViewTarget(const AcGePoint3d& target);
    AcGeVector3d viewDirection() const { return direction_; }
    Acad::ErrorStatus setViewDirection(const AcGeVector3d& direction); // eInvalidInput for a zero vector
    double twistAngle() const { return twist_; }
    Acad::ErrorStatus setTwistAngle(double angle);
    bool isPerspectiveOn() const { return perspective_; }
    Acad::ErrorStatus setPerspectiveOn();
    Acad::ErrorStatus setPerspectiveOff();
    double lensLength() const { return lens_; }
    Acad::ErrorStatus setLensLength(double length); // eInvalidInput unless positive

    // Paper units per model unit: height / view height. Setting it changes the view height.
    double customScale() const;
    Acad::ErrorStatus setCustomScale(double scale); // eInvalidInput unless positive
    StandardScaleType standardScale() const { return standardScale_; }
    // kScaleToFit fits the extents of the model into the viewport; k1_1 sets the scale to 1.
    Acad::ErrorStatus setStandardScale(StandardScaleType scale);

    // ---- state ----
    bool isOn() const { return on_; } // a new viewport is off
    Acad::ErrorStatus setOn();
    Acad::ErrorStatus setOff();
    bool isLocked() const { return locked_; }
    Acad::ErrorStatus setLocked();
    Acad::ErrorStatus setUnlocked();
    bool isNonRectClipOn() const { return clipOn_; }
    Acad::ErrorStatus setNonRectClipOn();
    Acad::ErrorStatus setNonRectClipOff();
    AcDbObjectId nonRectClipEntityId() const { return clipEntity_; }
    Acad::ErrorStatus setNonRectClipEntityId(AcDbObjectId entity);
    // The viewport's number in its layout while it is on (2, 3, ... in the layout's order), else -1.
    int number() const;

    // ---- layers frozen in this viewport only (DXF 341) ----
    Acad::ErrorStatus freezeLayersInViewport(const AcDbObjectIdArray& layers);
    Acad::ErrorStatus thawLayersInViewport(const AcDbObjectIdArray& layers);
    Acad::ErrorStatus thawAllLayersInViewport();
    bool isLayerFrozenInViewport(AcDbObjectId layer) const;
    Acad::ErrorStatus getFrozenLayerList(AcDbObjectIdArray& layers) const;

    // ---- display (DXF 281 and the status bits of 90) ----
    enum RenderMode {
        k2DOptimized = 0,
        kWireframe,
        kHiddenLine,
        kFlatShaded,
        kGouraudShaded,
        kFlatShadedWithWireframe,
        kGouraudShadedWithWireframe
    };
    RenderMode renderMode() const { return renderMode_; }
    Acad::ErrorStatus setRenderMode(RenderMode mode);
    bool isUcsIconVisible() const { return (status_ & 0x20) != 0; }
    Acad::ErrorStatus setUcsIconVisible();
    Acad::ErrorStatus setUcsIconInvisible();
    bool isGridOn() const { return (status_ & 0x200) != 0; }
    Acad::ErrorStatus setGridOn();
    Acad::ErrorStatus setGridOff();
    bool isSnapOn() const { return (status_ & 0x100) != 0; }
    Acad::ErrorStatus setSnapOn();
    Acad::ErrorStatus setSnapOff();
    bool isFastZoomOn() const { return (status_ & 0x80) != 0; }
    bool isFrontClipOn() const { return (status_ & 0x2) != 0; }
    bool isBackClipOn() const { return (status_ & 0x4) != 0; }
    bool isUcsFollowModeOn() const { return (status_ & 0x8) != 0; }
    // The status bits as filed (DXF 90), those with members of their own included.
    int statusFlags() const;

    // From paper coordinates to model coordinates through this viewport's view, and back.
    AcGeMatrix3d paperToModel() const;

    CADHOST_ENTITY_FILING(AcDbViewport)

private:
    AcGePoint3d center_;
    double width_ = 0, height_ = 0;
    AcGePoint2d viewCenter_;
    double viewHeight_ = 1;
    AcGePoint3d target_;
    AcGeVector3d direction_{0, 0, 1};
    double twist_ = 0, lens_ = 50;
    bool perspective_ = false, on_ = false, locked_ = false, clipOn_ = false;
    StandardScaleType standardScale_ = kCustomScale;
    AcDbObjectId clipEntity_;
    int status_ = 0x8000; // the status bits without members of their own (this one is always set)
    RenderMode renderMode_ = k2DOptimized;
    AcDbObjectIdArray frozenLayers_;
};

// The frame of a view (view coordinates to world): view direction `direction` towards the target,
// X axis by the arbitrary-axis rule turned by `twist`.
AcGeMatrix3d acdbViewToWorld(const AcGePoint3d& target, const AcGeVector3d& direction, double twist);
