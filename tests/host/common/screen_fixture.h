// Fixture of the screen tests: a fresh host with one drawing open, helpers that draw lines into a
// space and run scripts on the command line.
#pragma once

#include "cadhost_ui.h"
#include "common/host_fixture.h"
#include "host_api.h"

#include <string>
#include <vector>

namespace krs::test {

class ScreenTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        document = cadhost::newDocument();
        ASSERT_NE(document, nullptr);
        db = document->database();
        cadhost::clearJournal();
        cadhost::clearTranscript();
    }

    // Appends an entity to a block (model space when none is given) under the document's lock: the
    // drawing's current properties first, then the layer given.
    AcDbObjectId append(AcDbEntity* entity, AcDbObjectId block = {}, const ACHAR* layer = nullptr) {
        AcAxDocLock lock(db);
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, block.isNull() ? db->modelSpaceId() : block, AcDb::kForWrite),
                  Acad::eOk);
        entity->setDatabaseDefaults(db);
        if (layer)
            entity->setLayer(layer);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        entity->close();
        space->close();
        return id;
    }

    // A line in a block (model space when none is given), appended under the document's lock.
    AcDbObjectId line(double x0, double y0, double x1, double y1, AcDbObjectId block = {},
                      const ACHAR* layer = nullptr) {
        return append(new AcDbLine(AcGePoint3d(x0, y0, 0), AcGePoint3d(x1, y1, 0)), block, layer);
    }

    AcDbObjectId circle(double x, double y, double radius) {
        return append(new AcDbCircle(AcGePoint3d(x, y, 0), AcGeVector3d(0, 0, 1), radius));
    }

    // Types a script and runs it as the console does; false when anything went wrong.
    static bool run(const std::string& script) {
        cadhost::typeScript(script);
        return cadhost::runPendingInput();
    }

    static std::wstring handleOf(AcDbObjectId id) { return id.handle().asText(); }

    static int shortVariable(const wchar_t* name) {
        resbuf rb{};
        EXPECT_EQ(acedGetVar(name, &rb), RTNORM) << name;
        return rb.resval.rint;
    }

    static std::wstring textVariable(const wchar_t* name) {
        resbuf rb{};
        EXPECT_EQ(acedGetVar(name, &rb), RTNORM) << name;
        std::wstring text = rb.resval.rstring ? rb.resval.rstring : L"";
        acutDelString(rb.resval.rstring);
        return text;
    }

    static bool transcriptHas(const std::wstring& text) {
        return cadhost::transcript().find(text) != std::wstring::npos;
    }

    AcApDocument* document = nullptr;
    AcDbDatabase* db = nullptr;
};

// The entities of a selection set.
inline std::vector<AcDbObjectId> membersOf(const ads_name set) {
    std::vector<AcDbObjectId> ids;
    int32_t length = 0;
    if (acedSSLength(set, &length) != RTNORM)
        return ids;
    for (int32_t i = 0; i < length; ++i) {
        ads_name entity{};
        AcDbObjectId id;
        if (acedSSName(set, i, entity) == RTNORM && acdbGetObjectId(id, entity) == Acad::eOk)
            ids.push_back(id);
    }
    return ids;
}

} // namespace krs::test
