// Fixture of the input service's tests: a host with one drawing open that holds a host line from
// (0,0) to (10,0), the platform core fresh and the graphics container's class registered (the input
// service draws through it); a new input service per test.
#pragma once

#include "events/KrDbGraphicsContainer.h"
#include "events/KrsEntityMonitor.h"

#include "common/host_fixture.h"
#include "documents/CKrDocumentManager.h"
#include "krplatform_control.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

namespace krs::test {

class InputServiceTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        SharedMonitor().Clear();
        krplatform::reset();
        KrDbGraphicsContainer::rxInit();
        document = cadhost::newDocument();
        ASSERT_NE(document, nullptr);
        line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
        monitor = static_cast<CUniEntityMonitor*>(NewEntityMonitor());
    }
    void TearDown() override {
        monitor->SetSink(nullptr, nullptr);
        monitor->Release();
        gKrDocumentManager.releaseAll();
        krplatform::reset();
        HostTest::TearDown();
    }
    // The entity appended to the drawing's model space.
    AcDbObjectId append(AcDbEntity* entity) {
        AcAxDocLock lock(document->database());
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, document->database()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        entity->close();
        space->close();
        return id;
    }

    AcApDocument* document = nullptr;
    AcDbObjectId line;
    CUniEntityMonitor* monitor = nullptr;
};

} // namespace krs::test
