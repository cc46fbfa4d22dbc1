// The owner link of a platform entity the gate's wrappers would keep: a new host-entity wrapper of a
// host entity set as the entity's owner (the test drops the link before the entity goes).
#pragma once

#include "documents/CIdsManager.h"
#include "documents/CKrDbEntity.h"
#include "documents/KrsWrapperFactories.h"

#include <gtest/gtest.h>

namespace krs::test {

inline void giveOwner(IKrEntity& entity, AcDbObjectId id) {
    IKrObject* created = nullptr;
    ASSERT_EQ(krsCreateDbEntityWrapper(&created), S_OK);
    MComQIPtr<CKrDbEntity> wrapper(created);
    created->Release();
    wrapper->bind(id, gpIdsManager->getKrsIdByAcadId(id, true));
    entity.m_DbObject = static_cast<IKrDbEntity*>(wrapper.p);
}

} // namespace krs::test
