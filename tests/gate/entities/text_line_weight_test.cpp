// The document line weight of texts exploded from a platform entity: a numeric document scale gives
// the weight scale x 100; a plain host reference gives none.
#include "KRSGeometry/krsText.h"
#include "entities/KrsDrawGeometry.h"
#include "entities/krsDbObject.h"
#include "gate/geometry/geometry_fixture.h"
#include "geometry/KrsCreateEntitiesFromGeometries.h"
#include "recording_draw.h"

#include <memory>

namespace {

class TextLineWeight : public krs::test::GeometryTest {
protected:
    void SetUp() override {
        GeometryTest::SetUp();
        krsDbObject::rxInit();
        documents.documents[db.get()].scale = L"2";
    }
    // The line weight of the text made with the reference (opened for read).
    AcDb::LineWeight weightWith(AcDbObjectId referenceId) {
        krsText text;
        text.text() = L"W";
        text.height() = 2.5;
        KrsEntityGeometry geometry;
        geometry.setText(text);
        krsGeomEntArray list;
        list.Add(geometry);
        AcDbEntity* reference = nullptr;
        EXPECT_EQ(acdbOpenObject(reference, referenceId, AcDb::kForRead), Acad::eOk);
        AcArray<void*> out;
        krsCreateEntitiesFromGeometries(out, list, 1, reference, nullptr, nullptr, 1.0);
        reference->close();
        EXPECT_EQ(out.size(), 1u);
        std::unique_ptr<AcDbEntity> made(out.empty() ? nullptr : static_cast<AcDbEntity*>(out[0]));
        return made ? made->lineWeight() : AcDb::kLnWtByLwDefault;
    }
};

TEST_F(TextLineWeight, ATextOfAPlatformEntityTakesTheNumericDocumentScale) {
    EXPECT_EQ(weightWith(append(new krsDbObject)), AcDb::kLnWt200);
    // A plain host entity gives the text no document weight.
    EXPECT_NE(weightWith(append(new AcDbLine(AcGePoint3d(), AcGePoint3d(1, 0, 0)))), AcDb::kLnWt200);
}

TEST_F(TextLineWeight, DrawnTextsFollowTheDocumentRule) {
    krsText text;
    text.text() = L"W";
    text.height() = 2.5;
    KrsEntityGeometry geometry;
    geometry.setText(text);
    krsGeomEntArray list;
    list.Add(geometry);
    struct Row {
        const wchar_t* scale;
        uint32_t flags;
        AcDb::LineWeight weight;
    } rows[] = {
        {L"2", 0, AcDb::kLnWt200},    // fixed: the value in millimetres
        {L"0.5", 0, AcDb::kLnWt050},  // rounded to the nearest host weight
        {L"", 0, AcDb::kLnWt020},     // no rule: the primitive's own (the default weight)
        {L"2", 0x20, AcDb::kLnWt013}, // the caller's traits stay
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.scale));
        documents.documents[db.get()].scale = row.scale;
        krs::test::RecordingDraw recorder;
        recorder.subEntityTraits().setLineWeight(AcDb::kLnWt013);
        krsDrawGeometry(recorder.world(), list, row.flags, 1, nullptr, nullptr, nullptr, db.get(), nullptr,
                        1.0);
        ASSERT_FALSE(recorder.drawn.empty());
        EXPECT_EQ(recorder.drawn[0].lineWeight, row.weight);
    }
}

} // namespace
