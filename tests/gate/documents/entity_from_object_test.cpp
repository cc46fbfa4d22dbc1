// The host entity that stands for a platform object: nothing for a bound wrapper, the entity of an
// unbound wrapper's geometry, a platform entity for an unbound wrapper without one, nothing else.
#include "documents/KrsCreateEntityFromObject.h"
#include "kernel/KrsPlatformEntityServices.h"
#include "IKrObjects/IKrGeometryViews.h"
#include "wrapper_fixture.h"

#include <memory>

namespace krs::test {
namespace {

using EntityFromObject = WrapperTest;

// Makes circles and keeps the objects it links.
class CircleEntityServices : public KrsPlatformEntityServices {
public:
    AcDbEntity* createEntity(REFGUID) override {
        return new AcDbCircle(AcGePoint3d(), AcGeVector3d::kZAxis, 1);
    }
    void link(AcDbEntity*, IKrDbObject* object) override { linked = object; }
    IKrDbObject* linked = nullptr;
};

TEST_F(EntityFromObject, ByWhatTheObjectIs) {
    const AcDbObjectId id = append(new AcDbLine(AcGePoint3d(1, 2, 0), AcGePoint3d(4, 6, 0)));
    MComQIPtr<CKrDbEntity> wrapper = wrap(id);
    AcDbEntity* entity = nullptr;
    EXPECT_EQ(krsCreateEntityFromObject(entity, wrapper, nullptr), 1);
    EXPECT_EQ(entity, nullptr);

    MComQIPtr<IKrGeometry> view(static_cast<IKrEntity*>(wrapper->m_pStdGeometry));
    ASSERT_TRUE(view);
    EXPECT_EQ(krsCreateEntityFromObject(entity, view, nullptr), 1); // the view's wrapper is bound

    // Unbound, the wrapper's geometry makes a new line.
    wrapper->m_acadId = AcDbObjectId();
    ASSERT_EQ(krsCreateEntityFromObject(entity, view, nullptr), S_OK);
    std::unique_ptr<AcDbEntity> made(entity);
    const AcDbLine* line = AcDbLine::cast(entity);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->startPoint(), AcGePoint3d(1, 2, 0));
    EXPECT_EQ(line->endPoint(), AcGePoint3d(4, 6, 0));

    EXPECT_EQ(krsCreateEntityFromObject(entity, nullptr, nullptr), E_FAIL);
}

TEST_F(EntityFromObject, AnUnboundWrapperWithoutGeometryGetsAPlatformEntity) {
    IKrObject* created = nullptr;
    ASSERT_EQ(krsCreateDbEntityWrapper(&created), S_OK);
    MComQIPtr<CKrDbEntity> wrapper(created);
    created->Release();
    AcDbEntity* entity = nullptr;
    EXPECT_EQ(krsCreateEntityFromObject(entity, wrapper, nullptr), E_FAIL); // no entity host

    CircleEntityServices services;
    KrsPlatformEntityServices* previous = krsSetPlatformEntityServices(&services);
    ASSERT_EQ(krsCreateEntityFromObject(entity, wrapper, nullptr), S_OK);
    krsSetPlatformEntityServices(previous);
    std::unique_ptr<AcDbEntity> made(entity);
    EXPECT_NE(AcDbCircle::cast(entity), nullptr);
    EXPECT_EQ(services.linked, static_cast<IKrDbEntity*>(wrapper.p));
}

} // namespace
} // namespace krs::test
