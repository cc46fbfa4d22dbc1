// The geometry variant: life cycle, content management, builders, copies and typed accessors.
#include "KRSGeometry/KrsEntityGeometry.h"

#include "KRSGeometry/krsHatch.h"
#include "KRSGeometry/krsRepeatedShape.h"
#include "KRSGeometry/krsText.h"
#include "KRSTypes/KrsFailure.h"
#include "krstempl/KrsElements.h"

#include <cstring>
#include <type_traits>

namespace {

// Implements a tagged variant: _entType says what m_content holds, either an object living
// directly in those bytes or, for the larger kinds, an owning pointer to one on the heap. Two
// dispatchers, withInPlaceClass and withHeapClass, turn a kind code into a class, and creating,
// releasing and copying content go through them. The builders and the assignment finish the new
// content first, then release the old, move the bytes in and set the kind, so a source inside the
// old content is still readable. Typed accessors and transformBy trust the kind when they
// reinterpret the bytes, so kind and content must change together.
constexpr const char* kHeader = "KRSGeometry";

// Lines of the header's reports.
enum : int {
    // Each accessor passes its own number to accept(), which reports it with kHeader, so an
    // assertion names the header and not this source file. The numbers are fixed constants and do
    // not follow edits to either file.
    kLinePoint = 2316,
    kLineLine = 2323,
    kLineCircArc = 2330,
    kLineEllipArc = 2337,
    kLineSpline = 2344,
    kLinePolyline = 2351,
    kLineXLine = 2358,
    kLineRay = 2365,
    kLinePlane = 2372,
    kLineCylinder = 2379,
    kLineCone = 2386,
    kLineTorus = 2393,
    kLineSphere = 2400,
    kLineTriangle = 2407,
    kLineText = 2414,
    kLineHatch = 2421,
    kLineArrow = 2428,
    kLineRepeatedShape = 2435,
    kLineObjGeomRef = 2442,
    kLineMesh = 2449,
    kLineCurveAssign = 2215,
};

// Every in-place content fits the storage and needs no more than its alignment.
template <class T> constexpr bool fitsStorage() {
    // The 8 matches the alignas(8) of m_content and of the buffer in placeContent. A class of 160
    // bytes still passes, one of 168 does not.
    return sizeof(T) <= KrsEntityGeometry::kContentSize && alignof(T) <= 8;
}
// This list is kept by hand and must name the same classes as withInPlaceClass. A class added only
// there would compile even if it were too big, and constructing it would write past m_content.
static_assert(fitsStorage<KrGePoint3d>() && fitsStorage<KrGeLineSeg3d>() && fitsStorage<KrGeCircArc3d>() &&
              fitsStorage<KrGeEllipArc3d>() && fitsStorage<KrGeNurbCurve3d>() && fitsStorage<krsPline3d>() &&
              fitsStorage<KrGeLine3d>() && fitsStorage<KrGeRay3d>() && fitsStorage<KrGePlane>() &&
              fitsStorage<krsCylinder>() && fitsStorage<krsCone>() && fitsStorage<krsTorus>() &&
              fitsStorage<krsSphere>() && fitsStorage<KrGeNurbSurface>() && fitsStorage<krsObjGeomRef>());
// A heap kind needs room only for its pointer, so the heap classes have no size limit here.
static_assert(sizeof(void*) <= KrsEntityGeometry::kContentSize);

// Calls f with a null pointer of the content class of an in-place kind; false for other kinds.
template <class F> bool withInPlaceClass(int32_t kind, F&& f) {
    // The null pointer only carries a type: callers recover the class with
    // remove_pointer_t<decltype(tag)> and must not dereference it. For kind 0x100, f receives a
    // KrGeLineSeg3d*. Points and vertices share one class, so only the kind tells them apart. A
    // new in-place kind also needs a case in transformBy, and a curve kind needs one in
    // isCurveKind and curve() too.
    switch (kind) {
    case kKrsPoint:
    case kKrsVertex:
        f(static_cast<KrGePoint3d*>(nullptr));
        return true;
    case kKrsObjGeomRef:
        f(static_cast<krsObjGeomRef*>(nullptr));
        return true;
    case kKrsLine:
        f(static_cast<KrGeLineSeg3d*>(nullptr));
        return true;
    case kKrsCircArc:
        f(static_cast<KrGeCircArc3d*>(nullptr));
        return true;
    case kKrsEllipticArc:
        f(static_cast<KrGeEllipArc3d*>(nullptr));
        return true;
    case kKrsSpline:
        f(static_cast<KrGeNurbCurve3d*>(nullptr));
        return true;
    case kKrsPolyline:
        f(static_cast<krsPline3d*>(nullptr));
        return true;
    case kKrsXLine:
        f(static_cast<KrGeLine3d*>(nullptr));
        return true;
    case kKrsRay:
        f(static_cast<KrGeRay3d*>(nullptr));
        return true;
    case kKrsPlaneSegment:
        f(static_cast<KrGePlane*>(nullptr));
        return true;
    case kKrsCylinderSegment:
        f(static_cast<krsCylinder*>(nullptr));
        return true;
    case kKrsConeSegment:
        f(static_cast<krsCone*>(nullptr));
        return true;
    case kKrsTorusSegment:
        f(static_cast<krsTorus*>(nullptr));
        return true;
    case kKrsSphereSegment:
        f(static_cast<krsSphere*>(nullptr));
        return true;
    case kKrsNurbSurface:
        f(static_cast<KrGeNurbSurface*>(nullptr));
        return true;
    default:
        return false;
    }
}

// The same for the heap kinds.
template <class F> bool withHeapClass(int32_t kind, F&& f) {
    // No kind may appear in both dispatchers. Callers try the in-place one first and come here
    // only when it returns false, so a kind listed twice would be treated as in-place and its
    // pointer never freed.
    switch (kind) {
    case kKrsDimArrow:
        f(static_cast<krsDimArrow*>(nullptr));
        return true;
    case kKrsRepeatedShape:
        f(static_cast<krsRepeatedShape*>(nullptr));
        return true;
    case kKrsMesh:
        f(static_cast<krsMesh*>(nullptr));
        return true;
    case kKrsTriangleSegment:
        f(static_cast<krsTriangle*>(nullptr));
        return true;
    case kKrsText:
        f(static_cast<krsText*>(nullptr));
        return true;
    case kKrsHatch:
        f(static_cast<krsHatch*>(nullptr));
        return true;
    case kKrsArrow:
        f(static_cast<krsArrow*>(nullptr));
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- life cycle ----

KrsEntityGeometry::KrsEntityGeometry() {
    initAttributes();
    // Zeroed storage makes heapContent() read null on a fresh variant, and leaves no undefined
    // bytes for the assignment, which copies the whole storage.
    std::memset(m_content, 0, sizeof m_content);
}

// Delegating first gives the assignment a variant of kind 0, so its releaseContent() finds nothing
// to destroy.
KrsEntityGeometry::KrsEntityGeometry(const KrsEntityGeometry& other) : KrsEntityGeometry() {
    *this = other;
}

// The constructors from a content start from a default variant, so the storage bytes that the content
// does not cover are zero as in every other variant.

KrsEntityGeometry::KrsEntityGeometry(const KrGeLineSeg3d& line) : KrsEntityGeometry() {
    setLine(line);
}

KrsEntityGeometry::KrsEntityGeometry(const KrGeCircArc3d& arc) : KrsEntityGeometry() {
    setCircArc(arc);
}

KrsEntityGeometry::KrsEntityGeometry(const KrGeEllipArc3d& arc) : KrsEntityGeometry() {
    setEllipArc(arc);
}

KrsEntityGeometry::KrsEntityGeometry(const KrGeNurbCurve3d& spline) : KrsEntityGeometry() {
    setSpline(spline);
}

KrsEntityGeometry::KrsEntityGeometry(const krsPline3d& polyline) : KrsEntityGeometry() {
    setPolyline(polyline);
}

KrsEntityGeometry::~KrsEntityGeometry() {
    clear();
}

void KrsEntityGeometry::initAttributes() {
    // This only resets the tag and destroys nothing. Content must be released beforehand, because
    // with kind 0 a later releaseContent() would skip it and a heap object would lose its owner.
    _entType = 0;
    m_color = kKrsDefaultColor;
    m_lineType = kKrsDefaultLineType;
    m_lineWeight = kKrsDefaultLineWeight;
    m_extendedProps.RemoveAll();
}

// ---- kind and content ----

bool KrsEntityGeometry::isCurveKind(int32_t kind) {
    // These seven kinds must stay the same as those for which curve() returns a content.
    switch (kind) {
    case kKrsLine:
    case kKrsCircArc:
    case kKrsEllipticArc:
    case kKrsSpline:
    case kKrsPolyline:
    case kKrsXLine:
    case kKrsRay:
        return true;
    default:
        return false;
    }
}

bool KrsEntityGeometry::isHeapKind(int32_t kind) {
    // Runs the dispatcher with an empty callback just for its result, so the list of heap kinds is
    // written down once.
    return withHeapClass(kind, [](auto*) {});
}

void* KrsEntityGeometry::heapContent() const {
    void* p;
    // Copying the bytes avoids reading a char array through a pointer type. The result means
    // something only for a heap kind; for an in-place kind these are the first bytes of the object
    // itself.
    std::memcpy(&p, m_content, sizeof p);
    return p;
}

void KrsEntityGeometry::setHeapContent(void* object) {
    // Overwrites the stored pointer without freeing it, so the previous content must already be
    // released or handed over.
    std::memcpy(m_content, &object, sizeof object);
}

void KrsEntityGeometry::releaseContent() {
    // Safe to repeat: the kind ends as 0, which neither dispatcher knows, so a second call
    // destroys nothing. Colour, line type, line weight and extended properties are left alone.
    const int32_t kind = _entType;
    const bool handled = withInPlaceClass(kind, [this](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        KrsDestructElements(inPlace<T>(), 1);
    });
    if (!handled)
        withHeapClass(kind, [this](auto* tag) {
            using T = std::remove_pointer_t<decltype(tag)>;
            // The cast back to T is what makes the right destructor run, and it needs the complete
            // class, hence the includes for text, hatch and repeated shape. A null pointer from a
            // failed allocation is harmless to delete.
            delete static_cast<T*>(heapContent());
            setHeapContent(nullptr);
        });
    _entType = 0;
}

void KrsEntityGeometry::clear() {
    releaseContent();
}

KrsEntityGeometry& KrsEntityGeometry::setNull() {
    clear();
    _entType = 0;
    return *this;
}

void KrsEntityGeometry::createContent(int32_t kind) {
    // The old content goes even when the kind stays the same, so asking a line variant for a line
    // gives it an empty one.
    releaseContent();
    const bool handled = withInPlaceClass(kind, [this](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        KrsConstructElements(inPlace<T>(), 1);
    });
    if (!handled)
        withHeapClass(kind, [this](auto* tag) {
            using T = std::remove_pointer_t<decltype(tag)>;
            setHeapContent(new T); // null when the allocator has no memory
        });
    // The kind is set even if the allocation gave null or the code has no content. A heap accessor
    // can therefore return null for a matching kind, and callers have to test for it.
    _entType = kind;
}

void KrsEntityGeometry::setGeometryType(int32_t kind) {
    createContent(kind);
}

// The new content is built beside the variant and moved in afterwards, so a source that lies inside
// the current content (the variant's own line, a geometry of its own text) is read before the
// current content is released.
template <class T> KrsEntityGeometry& KrsEntityGeometry::placeContent(int32_t kind, const T& source) {
    // A raw buffer, not a T, so no destructor runs at the end of the function. After the byte move
    // the object lives in m_content, and destroying it here as well would release its resources
    // twice.
    alignas(8) unsigned char fresh[kContentSize];
    T* built = reinterpret_cast<T*>(fresh);
    // The assignment on the next line needs a live object to assign to, so one is
    // default-constructed in the raw bytes first.
    KrsConstructElements(built, 1);
    *built = source;
    // Must come after the copy from source and before the memcpy: earlier it could destroy the
    // source, later it would destroy the new content under the old kind.
    releaseContent();
    std::memcpy(m_content, fresh, sizeof(T)); // contents stay valid when their bytes move
    _entType = kind;
    return *this;
}

KrsEntityGeometry& KrsEntityGeometry::setPoint(const KrGePoint3d& point) {
    // The argument may be this variant's own point, so its coordinates are saved before the
    // storage is released and reused. The result is a kKrsPoint even if the variant held a vertex.
    const KrGePoint3d copy = point;
    releaseContent();
    ::new (static_cast<void*>(m_content)) KrGePoint3d(copy.x, copy.y, copy.z);
    _entType = kKrsPoint;
    return *this;
}

KrsEntityGeometry& KrsEntityGeometry::setLine(const KrGeLineSeg3d& line) {
    return placeContent(kKrsLine, line);
}
KrsEntityGeometry& KrsEntityGeometry::setCircArc(const KrGeCircArc3d& arc) {
    return placeContent(kKrsCircArc, arc);
}
KrsEntityGeometry& KrsEntityGeometry::setEllipArc(const KrGeEllipArc3d& arc) {
    return placeContent(kKrsEllipticArc, arc);
}
KrsEntityGeometry& KrsEntityGeometry::setSpline(const KrGeNurbCurve3d& spline) {
    return placeContent(kKrsSpline, spline);
}
KrsEntityGeometry& KrsEntityGeometry::setPolyline(const krsPline3d& polyline) {
    return placeContent(kKrsPolyline, polyline);
}
KrsEntityGeometry& KrsEntityGeometry::setXLine(const KrGeLine3d& line) {
    return placeContent(kKrsXLine, line);
}
KrsEntityGeometry& KrsEntityGeometry::setRay(const KrGeRay3d& ray) {
    return placeContent(kKrsRay, ray);
}

KrsEntityGeometry& KrsEntityGeometry::setText(const krsText& text) {
    // Returning early keeps the existing object, so pointers obtained earlier from text() stay
    // valid.
    if (_entType == kKrsText && heapContent() == &text)
        return *this;             // the variant's own text
    krsText* fresh = new krsText; // null when the allocator has no memory
    if (fresh)
        *fresh = text;
    // Released only after the copy, since the given text may sit deeper inside the current
    // content. If the allocation failed, the variant still becomes kKrsText, with a null content.
    releaseContent();
    setHeapContent(fresh);
    _entType = kKrsText;
    return *this;
}

KrsEntityGeometry& KrsEntityGeometry::operator=(const KrsEntityGeometry& other) {
    if (this == &other)
        return *this;
    // The copy is made in a fresh variant first: the source may be a geometry inside this
    // variant's own content (a text's strokes, a hatch's boundary).
    KrsEntityGeometry fresh;
    // Gives the fresh variant a default-constructed object of the source's kind, so the class's
    // own assignment has a target and heap contents end up separate.
    fresh.createContent(other._entType);
    const bool handled = withInPlaceClass(other._entType, [&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        *fresh.inPlace<T>() = *other.inPlace<T>();
    });
    if (!handled)
        withHeapClass(other._entType, [&](auto* tag) {
            using T = std::remove_pointer_t<decltype(tag)>;
            T* target = static_cast<T*>(fresh.heapContent());
            const T* source = static_cast<const T*>(other.heapContent());
            // Either side may be null after a failed allocation. The copy then keeps the kind and
            // whatever its own allocation gave, without copying any data.
            if (target && source)
                *target = *source;
        });
    // The attributes also pass through the fresh variant, because releaseContent() below may
    // destroy other itself when it lies inside this content.
    fresh.m_color = other.m_color;
    fresh.m_lineType = other.m_lineType;
    fresh.m_lineWeight = other.m_lineWeight;
    fresh.m_extendedProps = other.m_extendedProps;

    // Move the fresh content in; the fresh variant is left empty.
    releaseContent();
    // For a heap kind this moves the owning pointer, so for a moment both variants refer to the
    // same object.
    std::memcpy(m_content, fresh.m_content, sizeof m_content);
    // Clearing the storage here and the kind below ends the fresh variant's ownership. Otherwise
    // its destructor would destroy the content just moved into this one.
    std::memset(fresh.m_content, 0, sizeof fresh.m_content);
    _entType = fresh._entType;
    fresh._entType = 0;
    m_color = fresh.m_color;
    m_lineType = fresh.m_lineType;
    m_lineWeight = fresh.m_lineWeight;
    m_extendedProps = fresh.m_extendedProps;
    return *this;
}

KrsEntityGeometry& KrsEntityGeometry::operator=(const KrGeCurve3d& curve) {
    // The type code alone justifies the downcasts, so each label must match the class it casts to.
    // Switching on int lets krsPline3d::kType stand beside the KrGe codes.
    switch (static_cast<int>(curve.type())) {
    case KrGe::kCircArc3d:
        return setCircArc(static_cast<const KrGeCircArc3d&>(curve));
    case KrGe::kEllipArc3d:
        return setEllipArc(static_cast<const KrGeEllipArc3d&>(curve));
    case KrGe::kLine3d:
        return setXLine(static_cast<const KrGeLine3d&>(curve));
    case KrGe::kLineSeg3d:
        return setLine(static_cast<const KrGeLineSeg3d&>(curve));
    case KrGe::kRay3d:
        return setRay(static_cast<const KrGeRay3d&>(curve));
    case KrGe::kNurbCurve3d:
        return setSpline(static_cast<const KrGeNurbCurve3d&>(curve));
    case krsPline3d::kType:
        return setPolyline(static_cast<const krsPline3d&>(curve));
    default:
        // An unsupported curve is reported and the variant keeps its present content, because
        // nothing has been released yet.
        KRS_ASSERT_AT(false, "(((HRESULT)0x80070057L))", kHeader, kLineCurveAssign);
        return *this;
    }
}

// ---- typed accessors ----

bool KrsEntityGeometry::accept(bool accepted, const char* expression, int line) const {
    // The result is returned as well as reported, so an accessor called on the wrong kind yields
    // null and does not reinterpret foreign bytes.
    KRS_ASSERT_AT(accepted, expression, kHeader, line);
    return accepted;
}

// ACCEPTED is expanded inside the member function, so it can read _entType directly. TEXT spells
// out the opposite condition, the one that holds when the report is made.
#define KRS_IN_PLACE_ACCESSOR(NAME, T, ACCEPTED, TEXT, LINE)                                                 \
    T* KrsEntityGeometry::NAME() const {                                                                     \
        return accept(ACCEPTED, TEXT, LINE) ? inPlace<T>() : nullptr;                                        \
    }
// Null has two meanings here: a wrong kind, which is reported, or a matching kind whose object
// could not be allocated, which is not.
#define KRS_HEAP_ACCESSOR(NAME, T, KIND, TEXT, LINE)                                                         \
    T* KrsEntityGeometry::NAME() const {                                                                     \
        return accept(_entType == KIND, TEXT, LINE) ? static_cast<T*>(heapContent()) : nullptr;              \
    }

// The one accessor that accepts two kinds, since points and vertices store the same class.
KRS_IN_PLACE_ACCESSOR(point, KrGePoint3d, _entType == kKrsPoint || _entType == kKrsVertex,
                      "(_entType!=kKrsPoint && _entType!=kKrsVertex)", kLinePoint)
KRS_IN_PLACE_ACCESSOR(line, KrGeLineSeg3d, _entType == kKrsLine, "(_entType!=kKrsLine)", kLineLine)
KRS_IN_PLACE_ACCESSOR(circArc, KrGeCircArc3d, _entType == kKrsCircArc, "(_entType!=kKrsCircArc)",
                      kLineCircArc)
KRS_IN_PLACE_ACCESSOR(ellipArc, KrGeEllipArc3d, _entType == kKrsEllipticArc, "(_entType!=kKrsEllipticArc)",
                      kLineEllipArc)
KRS_IN_PLACE_ACCESSOR(spline, KrGeNurbCurve3d, _entType == kKrsSpline, "(_entType!=kKrsSpline)", kLineSpline)
KRS_IN_PLACE_ACCESSOR(polyline, krsPline3d, _entType == kKrsPolyline, "(_entType!=kKrsPolyline)",
                      kLinePolyline)
KRS_IN_PLACE_ACCESSOR(getXLine, KrGeLine3d, _entType == kKrsXLine, "(_entType != kKrsXLine)", kLineXLine)
KRS_IN_PLACE_ACCESSOR(getRay, KrGeRay3d, _entType == kKrsRay, "(_entType != kKrsRay)", kLineRay)
KRS_IN_PLACE_ACCESSOR(planeSegment, KrGePlane, _entType == kKrsPlaneSegment, "(_entType!=kKrsPlaneSegment)",
                      kLinePlane)
KRS_IN_PLACE_ACCESSOR(cylinderSegment, krsCylinder, _entType == kKrsCylinderSegment,
                      "(_entType!=kKrsCylinderSegment)", kLineCylinder)
KRS_IN_PLACE_ACCESSOR(coneSegment, krsCone, _entType == kKrsConeSegment, "(_entType!=kKrsConeSegment)",
                      kLineCone)
KRS_IN_PLACE_ACCESSOR(torusSegment, krsTorus, _entType == kKrsTorusSegment, "(_entType!=kKrsTorusSegment)",
                      kLineTorus)
KRS_IN_PLACE_ACCESSOR(sphereSegment, krsSphere, _entType == kKrsSphereSegment,
                      "(_entType!=kKrsSphereSegment)", kLineSphere)
KRS_IN_PLACE_ACCESSOR(getObjGeomRef, krsObjGeomRef, _entType == kKrsObjGeomRef,
                      "(_entType != kKrsObjGeomRef)", kLineObjGeomRef)
KRS_HEAP_ACCESSOR(getTriangleSegment, krsTriangle, kKrsTriangleSegment, "(_entType!=kKrsTriangleSegment)",
                  kLineTriangle)
KRS_HEAP_ACCESSOR(text, krsText, kKrsText, "(_entType!=kKrsText)", kLineText)
KRS_HEAP_ACCESSOR(hatch, krsHatch, kKrsHatch, "(_entType!=kKrsHatch)", kLineHatch)
KRS_HEAP_ACCESSOR(getArrow, krsArrow, kKrsArrow, "(_entType!=kKrsArrow)", kLineArrow)
KRS_HEAP_ACCESSOR(getRepeatedShape, krsRepeatedShape, kKrsRepeatedShape, "(_entType!=kKrsRepeatedShape)",
                  kLineRepeatedShape)
KRS_HEAP_ACCESSOR(getMesh, krsMesh, kKrsMesh, "(_entType != kKrsMesh)", kLineMesh)

#undef KRS_IN_PLACE_ACCESSOR
#undef KRS_HEAP_ACCESSOR

KrGeCurve3d* KrsEntityGeometry::curve() const {
    // Unlike the typed accessors this makes no report, so it can be used to test for a curve: kind
    // 0x4000 gives the ray, kind 0x1 gives null. The pointer aims into the variant's own storage
    // and is good only until the content is replaced or released.
    switch (_entType) {
    case kKrsLine:
        return inPlace<KrGeLineSeg3d>();
    case kKrsCircArc:
        return inPlace<KrGeCircArc3d>();
    case kKrsEllipticArc:
        return inPlace<KrGeEllipArc3d>();
    case kKrsSpline:
        return inPlace<KrGeNurbCurve3d>();
    case kKrsPolyline:
        return inPlace<krsPline3d>();
    case kKrsXLine:
        return inPlace<KrGeLine3d>();
    case kKrsRay:
        return inPlace<KrGeRay3d>();
    default:
        return nullptr;
    }
}

// ---- transformation ----

bool KrsEntityGeometry::transformBy(const krsMatrix& m) {
    switch (_entType) {
    case kKrsPoint:
    case kKrsVertex:
        inPlace<KrGePoint3d>()->transformBy(m);
        return true;
    case kKrsLine:
    case kKrsCircArc:
    case kKrsEllipticArc:
    case kKrsSpline:
    case kKrsPolyline:
    case kKrsXLine:
    case kKrsRay:
        // curve() cannot be null here, because the labels above are exactly the kinds it handles.
        curve()->transformBy(m);
        return true;
    case kKrsPlaneSegment:
        inPlace<KrGePlane>()->transformBy(m);
        return true;
    case kKrsNurbSurface:
        inPlace<KrGeNurbSurface>()->transformBy(m);
        return true;
    case kKrsObjGeomRef:
        inPlace<krsObjGeomRef>()->transformBy(m);
        return true;
    case kKrsCylinderSegment:
        inPlace<krsCylinder>()->transformBy(m);
        return true;
    case kKrsConeSegment:
        inPlace<krsCone>()->transformBy(m);
        return true;
    case kKrsTorusSegment:
        inPlace<krsTorus>()->transformBy(m);
        return true;
    case kKrsSphereSegment:
        inPlace<krsSphere>()->transformBy(m);
        return true;
    // The result tells whether the kind is a heap kind, not whether anything moved: a text with a
    // null content still gives true, while kind 0 gives false.
    default:
        // Heap contents transform themselves; a content the allocator did not supply has nothing to move.
        return withHeapClass(_entType, [&](auto* tag) {
            using T = std::remove_pointer_t<decltype(tag)>;
            if (T* content = static_cast<T*>(heapContent()))
                content->transformBy(m);
        });
    }
}

// ---- attributes ----

void KrsEntityGeometry::matchProperties(const KrsEntityGeometry& other, int flags) {
    // Each bit is tested on its own. With colour 1, line weight 2 and line type 4, flags 5 copies
    // colour and line type and leaves the weight. Kind and content are not touched.
    if (flags & kKrMatchColor)
        m_color = other.m_color;
    if (flags & kKrMatchLineWeight)
        m_lineWeight = other.m_lineWeight;
    if (flags & kKrMatchLineType)
        m_lineType = other.m_lineType;
    // Called whatever the flags are; the extended property array receives the same flags and
    // applies them itself.
    m_extendedProps.matchProperties(other.m_extendedProps, flags);
}
