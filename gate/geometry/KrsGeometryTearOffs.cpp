/*
 * Gives typed, reference-counted access to the geometry a view holds. The factory at the end
 * matches the requested interface id with the kind of geometry held and makes the fitting object.
 * These objects keep no copy of the geometry: a read goes through the view at each call, so a
 * change made through one is seen by the others on the same view. An id that an object does not
 * answer itself is passed on to the view's owner.
 */
#include "geometry/KrsGeometryTearOffs.h"

#include "krsPline3d.h"
#include "KRSGeometry/krsText.h"

#include <new>

namespace {

// The private access of a tear-off to the view's geometry.
class KrsGeometryAccess {
public:
    virtual const KrsEntityGeometry* geometry() const = 0;
    virtual KrsEntityGeometry* geometryForWrite() = 0;

protected:
    ~KrsGeometryAccess() = default;
};

// Holds the view's owner for its lifetime, so the owner (and through it the view) stays alive.
class KrsViewHold {
public:
    // The view must not be null, since it is asked for its owner here; the factory checks that.
    // The owner may be null, which is why the users of m_owner test it first.
    explicit KrsViewHold(KrsTearOffSource* view) : m_view(view), m_owner(view->owner()) {}

protected:
    KrsTearOffSource* m_view;
    MComQIPtr<IKrDbObject> m_owner;
};

// IKrGeometry is a virtual base so that a class that also inherits it virtually through its typed
// interface has a single copy of it, and calls such as AddRef() stay unambiguous.
class CKrGeometry : public KrsGeometryAccess, protected KrsViewHold, public virtual IKrGeometry {
public:
    explicit CKrGeometry(KrsTearOffSource* view) : KrsViewHold(view) {}

    const KrsEntityGeometry* geometry() const override { return m_view->geometry(); }
    KrsEntityGeometry* geometryForWrite() override { return m_view->geometryForWrite(); }

    // IKrGeometry
    const KrsEntityGeometry* getGeometry() override {
        KrsEntityGeometry* held = m_view->geometry();
        MComQIPtr<IKrDbEntity> entity = getEntity();
        // Layer and linetype scale live on the entity, so they are copied into the extended
        // properties 769 and 514 before the geometry is handed out; setGeometry() reads the same
        // two numbers back. The copy goes through geometry(), not geometryForWrite(), so a read
        // does not mark the view modified.
        if (held && entity) {
            held->setRProperty(514, entity->getLinetypeScale());
            held->setSProperty(769, entity->getLayer());
        }
        return held;
    }
    // An empty view (kind 0) accepts any geometry, a filled one just its own kind: with a line
    // held, an arc gets E_FAIL and the line stays.
    HRESULT setGeometry(const KrsEntityGeometry& g) override {
        const KrsEntityGeometry* held = m_view->geometryForWrite();
        const int32_t current = held ? held->geometryType() : 0;
        if (g.geometryType() != current && current != 0)
            return E_FAIL;
        m_view->ownerWriteEnabled();
        m_view->replaceGeometry(g);
        // The values are read from g because the held geometry keeps no extended properties after
        // replaceGeometry(). Without an entity the geometry alone is replaced and the result is
        // still S_OK.
        if (MComQIPtr<IKrDbEntity> entity = getEntity()) {
            entity->setColor(g.m_color);
            entity->setLinetype(g.m_lineType);
            entity->setLineWeight(g.m_lineWeight);
            entity->setLayer(g.getSProperty(769));
            entity->setLinetypeScale(g.getRProperty(514));
        }
        return S_OK;
    }
    MComQIPtr<IKrDbEntity> getEntity() override { return m_view->ownerEntity(); }

    // IKrObject
    HRESULT QueryInterface(REFIID id, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Just this interface is answered here. Any other id goes to the owner first, so a caller
        // asking for an interface the owner supports gets the owner's pointer and not one to this
        // tear-off.
        if (IsEqualGUID(id, IID_IKrGeometry)) {
            *out = static_cast<IKrGeometry*>(this);
            AddRef();
            return S_OK;
        }
        return queryOwner(id, out);
    }
    const IID& getIID() override { return IID_IKrGeometry; }
    const krsWorkID& getWorkID() override { return m_owner ? m_owner->getWorkID() : krsNullWorkID; }
    bool isKindOf(REFIID id) const override {
        return IKrObject::isKindOf(id) || (m_owner && m_owner->isKindOf(id));
    }

protected:
    // The owner's answer, else the IKrObject rule.
    HRESULT queryOwner(REFIID id, void** out) {
        if (m_owner && SUCCEEDED(m_owner->QueryInterface(id, out)))
            return S_OK;
        return IKrObject::QueryInterface(id, out);
    }
    // The setters' common rule: the owner's write access first, then the geometry for write.
    KrsEntityGeometry* writable() {
        // The typed setters use the returned pointer untested. They rely on the factory making a
        // typed tear-off only for a view that holds the matching geometry, and on setGeometry()
        // refusing a change of kind.
        m_view->ownerWriteEnabled();
        return geometryForWrite();
    }
};

// The typed tear-off of interface I: answers I for itself and everything else as CKrGeometry does.
template <class I> class CKrTypedGeometry : public I, public CKrGeometry {
public:
    explicit CKrTypedGeometry(KrsTearOffSource* view) : CKrGeometry(view) {}

    // The qualified names matter in these forwards: a plain getGeometry() would be a virtual call
    // back into this same override and recurse without end.
    const KrsEntityGeometry* getGeometry() override { return CKrGeometry::getGeometry(); }
    HRESULT setGeometry(const KrsEntityGeometry& g) override { return CKrGeometry::setGeometry(g); }
    MComQIPtr<IKrDbEntity> getEntity() override { return CKrGeometry::getEntity(); }
    HRESULT QueryInterface(REFIID id, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (IsEqualGUID(id, KrsIIDOf<I>::value)) {
            *out = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        return CKrGeometry::QueryInterface(id, out);
    }
    const IID& getIID() override { return KrsIIDOf<I>::value; }
    const krsWorkID& getWorkID() override { return CKrGeometry::getWorkID(); }
    bool isKindOf(REFIID id) const override { return CKrGeometry::isKindOf(id); }
};

// Serves whatever held geometry has a curve, and has no setters. It does not derive from
// CKrGeometry, so a request for IKrGeometry goes to the owner, then to the base rule.
class CKrCurve : protected KrsViewHold, public IKrCurve {
public:
    explicit CKrCurve(KrsTearOffSource* view) : KrsViewHold(view) {}
    const KrGeCurve3d* getCurve() override {
        const KrsEntityGeometry* held = m_view->geometry();
        return held ? held->curve() : nullptr;
    }
    MComQIPtr<IKrDbEntity> getEntity() override { return m_view->ownerEntity(); }
    HRESULT QueryInterface(REFIID id, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (IsEqualGUID(id, IID_IKrCurve)) {
            *out = static_cast<IKrCurve*>(this);
            AddRef();
            return S_OK;
        }
        if (m_owner && SUCCEEDED(m_owner->QueryInterface(id, out)))
            return S_OK;
        return IKrObject::QueryInterface(id, out);
    }
    const IID& getIID() override { return IID_IKrCurve; }
};

class CKrLine : public CKrTypedGeometry<IKrLine> {
public:
    using CKrTypedGeometry::CKrTypedGeometry;
    void setLine(const KrGeLineSeg3d& line) override { *writable()->line() = line; }
    void setPoints(const KrGePoint3d& start, const KrGePoint3d& end) override {
        writable()->line()->set(start, end);
    }
    // The other end is read before setPoints() writes both: on a line from (0,0,0) to (5,0,0),
    // setting the start to (1,1,0) gives (1,1,0) to (5,0,0).
    void setStartPoint(const KrGePoint3d& point) override { setPoints(point, getEndPoint()); }
    void setEndPoint(const KrGePoint3d& point) override { setPoints(getStartPoint(), point); }
    void getPoints(KrGePoint3d& start, KrGePoint3d& end) override {
        start = getStartPoint();
        end = getEndPoint();
    }
    KrGePoint3d getStartPoint() override { return geometry()->line()->startPoint(); }
    KrGePoint3d getEndPoint() override { return geometry()->line()->endPoint(); }
    const KrGeLineSeg3d* getLine() override { return geometry()->line(); }
};

class CKrArc : public CKrTypedGeometry<IKrArc> {
public:
    using CKrTypedGeometry::CKrTypedGeometry;
    void setArc(const KrGeCircArc3d& arc) override { *writable()->circArc() = arc; }
    // Built in a plane with normal +Z, its angles in radians from the X axis, whatever plane the
    // former arc had: centre (0,0,0), radius 2 and angles 0 to pi/2 run from (2,0,0) to (0,2,0).
    void setArc(const KrGePoint3d& center, double radius, double startAngle, double endAngle) override {
        writable()->circArc()->set(center, KrGeVector3d::kZAxis, KrGeVector3d::kXAxis, radius, startAngle,
                                   endAngle);
    }
    void setRadius(double radius) override { writable()->circArc()->setRadius(radius); }
    void setCenter(const KrGePoint3d& center) override { writable()->circArc()->setCenter(center); }
    double getRadius() override { return geometry()->circArc()->radius(); }
    KrGePoint3d getCenter() override { return geometry()->circArc()->center(); }
    const KrGeCircArc3d* getArc() override { return geometry()->circArc(); }
};

class CKrCircle : public CKrTypedGeometry<IKrCircle> {
public:
    using CKrTypedGeometry::CKrTypedGeometry;
    // Takes the centre and radius alone. The normal and the angles of the argument are not used:
    // the other overload writes a full circle with normal +Z.
    void setCircle(const KrGeCircArc3d& circle) override { setCircle(circle.center(), circle.radius()); }
    void setCircle(const KrGePoint3d& center, double radius) override {
        writable()->circArc()->set(center, KrGeVector3d::kZAxis, radius);
    }
    void setRadius(double radius) override { writable()->circArc()->setRadius(radius); }
    void setCenter(const KrGePoint3d& center) override { writable()->circArc()->setCenter(center); }
    double getRadius() override { return geometry()->circArc()->radius(); }
    KrGePoint3d getCenter() override { return geometry()->circArc()->center(); }
    const KrGeCircArc3d* getCircle() override { return geometry()->circArc(); }
};

class CKrPoint : public CKrTypedGeometry<IKrPoint> {
public:
    using CKrTypedGeometry::CKrTypedGeometry;
    void setPosition(const KrGePoint3d& position) override { *writable()->point() = position; }
    KrGePoint3d getPosition() override { return *geometry()->point(); }
};

class CKrPolyline : public CKrTypedGeometry<IKrPolyline> {
public:
    using CKrTypedGeometry::CKrTypedGeometry;
    void setPolyline(const krsPline3d& polyline) override { writable()->setPolyline(polyline); }
    const krsPline3d* getPolyline() override { return geometry()->polyline(); }
};

class CKrEllipticArc : public CKrTypedGeometry<IKrEllipticArc> {
public:
    using CKrTypedGeometry::CKrTypedGeometry;
    void setEllipticArc(const KrGeEllipArc3d& arc) override { *writable() = arc; }
    const KrGeEllipArc3d* getEllipticArc() override { return geometry()->ellipArc(); }
};

class CKrSpline : public CKrTypedGeometry<IKrSpline> {
public:
    using CKrTypedGeometry::CKrTypedGeometry;
    void setSpline(const KrGeNurbCurve3d& spline) override { writable()->setSpline(spline); }
    const KrGeNurbCurve3d* getSpline() override { return geometry()->spline(); }
};

class CKrText : public CKrTypedGeometry<IKrText> {
public:
    using CKrTypedGeometry::CKrTypedGeometry;
    void setText(const krsText& text) override {
        *writable() = text;
        m_view->drawHeldGeometry(); // the entity draws the new text
    }
    const krsText* getText() override { return geometry()->text(); }
};

class CKrHatch : public CKrTypedGeometry<IKrHatch> {
public:
    using CKrTypedGeometry::CKrTypedGeometry;
    HRESULT setHatch(const void*) override { return E_FAIL; }
};

// A new tear-off of class T as interface I: S_OK, or E_OUTOFMEMORY with out null.
template <class T, class I> HRESULT make(KrsTearOffSource* view, void** out) {
    T* object = new T(view); // the platform allocator answers null when it has no memory
    if (!object)
        return E_OUTOFMEMORY;
    *out = static_cast<I*>(object);
    return S_OK;
}

} // namespace

HRESULT krsCreateGeometryTearOff(KrsTearOffSource* view, REFIID id, void** out) {
    if (!view || !out)
        return E_POINTER;
    *out = nullptr;
    const KrsEntityGeometry* held = view->geometry();
    if (IsEqualGUID(id, IID_IKrCurve) && held && held->curve())
        return make<CKrCurve, IKrCurve>(view, out);
    // Made even for an empty view, so that setGeometry() can give it its first geometry.
    if (IsEqualGUID(id, IID_IKrGeometry))
        return make<CKrGeometry, IKrGeometry>(view, out);
    // S_FALSE passes SUCCEEDED(), so a caller has to test for S_OK or look at out.
    if (!held)
        return S_FALSE;
    const int32_t kind = held->geometryType();
    if (IsEqualGUID(id, IID_IKrLine) && kind == kKrsLine)
        return make<CKrLine, IKrLine>(view, out);
    if (IsEqualGUID(id, IID_IKrArc) && kind == kKrsCircArc)
        return make<CKrArc, IKrArc>(view, out);
    // The test is for closure because a circle is held as a circArc() just like an arc. The arc
    // test above looks at the kind alone, so a closed arc of that kind can be had as either
    // interface.
    if (IsEqualGUID(id, IID_IKrCircle) && view->isClosedArc())
        return make<CKrCircle, IKrCircle>(view, out);
    if (IsEqualGUID(id, IID_IKrPolyline) && kind == kKrsPolyline)
        return make<CKrPolyline, IKrPolyline>(view, out);
    if (IsEqualGUID(id, IID_IKrPoint) && kind == kKrsPoint)
        return make<CKrPoint, IKrPoint>(view, out);
    if (IsEqualGUID(id, IID_IKrHatch) && kind == kKrsHatch)
        return make<CKrHatch, IKrHatch>(view, out);
    if (IsEqualGUID(id, IID_IKrText) && kind == kKrsText)
        return make<CKrText, IKrText>(view, out);
    if (IsEqualGUID(id, IID_IKrEllipticArc) && kind == kKrsEllipticArc)
        return make<CKrEllipticArc, IKrEllipticArc>(view, out);
    if (IsEqualGUID(id, IID_IKrSpline) && kind == kKrsSpline)
        return make<CKrSpline, IKrSpline>(view, out);
    return S_FALSE;
}
