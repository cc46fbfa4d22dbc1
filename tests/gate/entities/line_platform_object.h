// A platform entity for the entity host's tests: its view (of the given class) draws one line, which
// the object files as its two end points; it counts its updates and keeps no placement of its own, so
// the host's transformations move its view's geometry.
#pragma once

#include "IKrObjects/IKrsStream.h"
#include "support/plain_db_objects.h"

namespace krs::test {

template <class View, const GUID& Type> class LinePlatformObject : public PlainDbEntity {
public:
    explicit LinePlatformObject(const KrGePoint3d& start = KrGePoint3d(1, 2, 0),
                                const KrGePoint3d& end = KrGePoint3d(7, 10, 0)) {
        view = new View;
        view->m_Geometry.Add(KrsEntityGeometry(KrGeLineSeg3d(start, end)));
        m_pStdGeometry = view;
        view->Release(); // the object's pointer keeps the one reference
    }
    const IID& getIID() override { return Type; }
    static HRESULT create(IKrObject** object) {
        *object = static_cast<IKrDbObject*>(new LinePlatformObject);
        return S_OK;
    }
    KrsEntityGeometry& item() { return m_pStdGeometry->m_Geometry[0]; }

    HRESULT update() override {
        ++updates;
        return S_OK;
    }
    HRESULT transform(const krsMatrix&) override { return S_OK; }
    HRESULT write(IKrsStream* stream) const override {
        // A test that put another curve in files the curve's ends only.
        const KrGeCurve3d* curve = m_pStdGeometry->m_Geometry[0].curve();
        KrGePoint3d start, end;
        if (curve) {
            curve->hasStartPoint(start);
            curve->hasEndPoint(end);
        }
        stream->writePoint(start);
        return stream->writePoint(end);
    }
    HRESULT read(IKrsStream* stream) override {
        KrGePoint3d start, end;
        if (stream->readPoint(&start) != S_OK || stream->readPoint(&end) != S_OK)
            return E_FAIL;
        m_pStdGeometry->m_Geometry[0] = KrsEntityGeometry(KrGeLineSeg3d(start, end));
        return S_OK;
    }

    View* view = nullptr;
    int updates = 0;
};

} // namespace krs::test
