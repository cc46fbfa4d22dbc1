// A platform object for the graphics services' tests: two features ("start" a point, "end" a flat
// direction) and a size of 0.5.
#pragma once

#include "IKrObjects/IKrStdObject.h"
#include "KrsGeometryInternal/KrsNamedProperty.h"
#include "support/plain_db_objects.h"

namespace krs::test {

// Lets a test hand the graphics services an object whose features and work id are public members
// it can read or change directly. The constructor fills the feature list, and the getters return
// pointers or references into the object itself, so what they return is valid only while the
// object lives.
inline constexpr GUID kFeatureObjectId{
    0x5EA70001, 0x1A2B, 0x4C3D, {0x8E, 0x9F, 0x10, 0x21, 0x32, 0x43, 0x54, 0x01}};

class FeatureObject : public PlainDbEntity, public IKrStdObject {
public:
    FeatureObject() {
        KrsNamedProperty start;
        start.setName(L"start");
        start.m_value.m_point = KrGePoint3d(0, 0, 0);
        start.m_value.m_vector = KrGeVector3d(0, 0, 1);
        start.m_word = 1;
        features.Add(start);
        KrsNamedProperty end;
        end.setName(L"end");
        end.m_value.m_point = KrGePoint3d(2, 0, 0);
        end.m_value.m_vector = KrGeVector3d(1, 0, 0);
        end.m_word = 2;
        features.Add(end);
    }
    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (out && IsEqualGUID(riid, IID_IKrStdObject)) {
            *out = static_cast<IKrStdObject*>(this);
            // The caller gets a reference of its own and has to release it, as COM demands of a
            // successful QueryInterface.
            AddRef();
            return S_OK;
        }
        return PlainDbEntity::QueryInterface(riid, out);
    }
    const IID& getIID() override { return IID_IKrStdObject; }
    const krsWorkID& getWorkID() override { return id; }
    const KrsNamedPropertyList* getPropertyList() override { return &features; }
    HRESULT getBoundingBox(_krsBoundBlock& box) const override {
        box.m_bValid = true;
        // X is the longer of the two axes, 0.5 against 0.25.
        box.m_axisX = KrGeVector3d(0.5, 0, 0);
        box.m_axisY = KrGeVector3d(0, 0.25, 0);
        return S_OK;
    }

    krsWorkID id{kFeatureObjectId, -1};
    KrsNamedPropertyList features;
};

} // namespace krs::test
