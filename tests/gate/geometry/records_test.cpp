// The geometry subsystem's shared records start with their defaults (also as array elements, which
// the element helpers construct over zero-filled memory) and copy every member.
#include "geometry/KrJointPlacement.h"
#include "geometry/KrMTextFragment.h"
#include "geometry/KrsPickedGeometry.h"
#include "geometry/KrsStringParam.h"
#include "KRSGeometry/krsText.h"
#include "krstempl/KrsArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Checks the default values and the copying of the geometry subsystem's plain records.
// ForEachNewRecord runs one set of checks on a record made directly and on one made inside an
// array, so both ways of construction must agree. The copy tests fill a record, copy it and then
// compare members or change the copy to see that the source stays as it was. This id is a fixed
// base for work ids, which the tests tell apart by their number.
const GUID kSomeGuid = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};

// A record made on its own and one made by an array, for each record type.
template <class T> void ForEachNewRecord(const std::function<void(const T&)>& check) {
    {
        SCOPED_TRACE("alone");
        // No initial values are given, so whatever the check reads has to come from the record's
        // own constructor.
        const T record;
        check(record);
    }
    {
        SCOPED_TRACE("array element");
        KrsArray<T> array;
        // Growing the array constructs the elements; the last one is checked, so construction has
        // to reach the end of the new range.
        array.SetSize(3);
        check(array[2]);
    }
}

TEST(GeometryRecords, PickedGeometryStartsEmpty) {
    ForEachNewRecord<KrsPickedGeometry>([](const KrsPickedGeometry& p) {
        EXPECT_EQ(p.m_nKind, 0);
        EXPECT_EQ(p.m_geometry.geometryType(), 0);
        // Even an empty geometry has linetype code 2, not 0, which zeroed memory alone would not
        // give.
        EXPECT_EQ(p.m_geometry.m_lineType, 2);
        EXPECT_TRUE(p.m_objectId.isNull());
        EXPECT_TRUE(p.m_ownerId.isNull());
        EXPECT_EQ(p.m_pickPoint, KrGePoint3d(0, 0, 0));
        EXPECT_EQ(p.m_snapPoint, KrGePoint3d(0, 0, 0));
        EXPECT_TRUE(p.m_vectors[0].isZeroLength());
        EXPECT_TRUE(p.m_vectors[1].isZeroLength());
        EXPECT_EQ(p.m_dValue, 0.0);
        // The geometry parameter is purged.
        EXPECT_EQ(p.m_param.m_param, 0.0);
        EXPECT_EQ(p.m_param.m_point, KrGePoint3d(0, 0, 0));
        EXPECT_TRUE(p.m_param.m_ucs.isEqualTo(KrGeMatrix3d::kIdentity));
        EXPECT_EQ(p.m_param.m_geometry.geometryType(), 0);
    });
}

TEST(GeometryRecords, PickedGeometryCopiesOwnTheirGeometry) {
    KrsPickedGeometry source;
    krsText text;
    text.text() = L"picked";
    source.m_geometry.setText(text);
    // Taken from the geometry, so that the kind in the copy can be compared with kKrsText.
    source.m_nKind = source.m_geometry.geometryType();
    source.m_objectId = krsWorkID(kSomeGuid, 3);
    source.m_snapPoint = KrGePoint3d(1, 2, 0);
    source.m_dValue = 12.5;
    source.m_plane = KrGePlane(KrGePoint3d(0, 0, 1), KrGeVector3d::kZAxis);
    source.m_param.setGeometry(source.m_geometry);

    KrsPickedGeometry copy(source);
    EXPECT_EQ(copy.m_nKind, kKrsText);
    ASSERT_NE(copy.m_geometry.text(), nullptr);
    // Different addresses show that the copy has a text object of its own; a shared one would let
    // a change in the copy reach the source.
    EXPECT_NE(copy.m_geometry.text(), source.m_geometry.text());
    EXPECT_EQ(copy.m_objectId, source.m_objectId);
    EXPECT_EQ(copy.m_snapPoint, KrGePoint3d(1, 2, 0));
    EXPECT_EQ(copy.m_dValue, 12.5);
    EXPECT_TRUE(copy.m_plane.isCoplanarTo(source.m_plane));
    copy.m_geometry.text()->text() = L"changed";
    EXPECT_EQ(source.m_geometry.text()->text(), L"picked");

    KrsPickedGeometry assigned;
    assigned = source;
    // Assignment is a separate path from copy construction, and the geometry inside the parameter
    // is a second nested one, so both need their own check.
    EXPECT_EQ(assigned.m_param.m_geometry.geometryType(), kKrsText);
    EXPECT_NE(assigned.m_param.m_geometry.text(), source.m_param.m_geometry.text());
}

TEST(GeometryRecords, StringParamCarriesItsNumberAndAnEmptyValue) {
    const KrsStringParam plain;
    EXPECT_EQ(plain.m_nId, 0);
    EXPECT_TRUE(plain.m_value.IsEmpty());
    // Just the number is given; the value has to start empty and be filled afterwards.
    KrsStringParam scale(1078);
    EXPECT_EQ(scale.m_nId, 1078);
    EXPECT_TRUE(scale.m_value.IsEmpty());
    scale.m_value = L"1/100";
    const KrsStringParam copy(scale);
    EXPECT_EQ(copy.m_value, L"1/100");
}

TEST(GeometryRecords, MTextFragmentDefaults) {
    ForEachNewRecord<KrMTextFragment>([](const KrMTextFragment& f) {
        EXPECT_EQ(f.m_location, KrGePoint3d(0, 0, 0));
        EXPECT_EQ(f.m_normal, KrGeVector3d::kZAxis);
        EXPECT_EQ(f.m_direction, KrGeVector3d::kXAxis);
        // Goes over addresses, so the record's own strings are examined and no copies are made.
        for (const KrsStringW* s : {&f.m_text, &f.m_fontFile, &f.m_bigFontFile, &f.m_faceName})
            EXPECT_TRUE(s->IsEmpty());
        for (double d : {f.m_dExtentsWidth, f.m_dHeight, f.m_dCapsHeight, f.m_dWidthFactor, f.m_dObliqueAngle,
                         f.m_dTrackingFactor})
            EXPECT_EQ(d, 0.0);
        for (uint8_t b : {f.m_bVertical, f.m_bStackTop, f.m_bStackBottom, f.m_bUnderlined, f.m_bOverlined,
                          f.m_bBold, f.m_bItalic})
            EXPECT_EQ(b, 0);
        for (const KrGePoint3d& p : {f.m_underline[0], f.m_underline[1], f.m_overline[0], f.m_overline[1]})
            EXPECT_EQ(p, KrGePoint3d(0, 0, 0));
        // Together with the normal and the direction, these are the defaults that differ from
        // zero. In an array element, built over cleared memory, they are right only if the
        // constructor really ran.
        EXPECT_EQ(f.m_nCharset, 1);
        EXPECT_EQ(f.m_nReserved, -1);
    });
}

TEST(GeometryRecords, MTextFragmentCopiesAreIndependent) {
    KrMTextFragment f;
    f.m_text = L"Note";
    f.m_faceName = L"Arial";
    // The second element is set, so a copy that took just the first one of the array would show.
    f.m_overline[1] = KrGePoint3d(4, 0, 0);
    f.m_bBold = 1;
    KrMTextFragment copy(f);
    // Changing the copy's text must leave the source's "Note" in place.
    copy.m_text = L"Other";
    EXPECT_EQ(f.m_text, L"Note");
    EXPECT_EQ(copy.m_faceName, L"Arial");
    EXPECT_EQ(copy.m_overline[1], KrGePoint3d(4, 0, 0));
    EXPECT_EQ(copy.m_bBold, 1);
}

TEST(GeometryRecords, JointPlacementDefaults) {
    ForEachNewRecord<KrJointPlacement>([](const KrJointPlacement& j) {
        for (const krsWorkID* id : {&j.m_firstId, &j.m_secondId, &j.m_firstOwnerId, &j.m_secondOwnerId})
            EXPECT_TRUE(id->isNull());
        EXPECT_EQ(j.m_point, KrGePoint3d(0, 0, 0));
        EXPECT_TRUE(j.m_direction.isZeroLength());
        // The parameter and both part numbers start at -1, which tells them from a real 0 such as
        // the default side.
        EXPECT_EQ(j.m_dParameter, -1.0);
        EXPECT_EQ(j.m_nSide, 0);
        EXPECT_EQ(j.m_nFirstPart, -1);
        EXPECT_EQ(j.m_nSecondPart, -1);
    });
}

TEST(GeometryRecords, JointPlacementCopyTakesEveryMember) {
    // The members get values unlike their defaults, and members of the same kind get different
    // ones (ids 1, 2, 6 and 7, parts 4 and 5), so a member left out or swapped in the copy is
    // noticed. A new member needs a line here and a check below.
    KrJointPlacement j;
    j.m_firstId = krsWorkID(kSomeGuid, 1);
    j.m_secondId = krsWorkID(kSomeGuid, 2);
    j.m_point = KrGePoint3d(1, 2, 3);
    j.m_direction = KrGeVector3d(0, 1, 0);
    j.m_dParameter = 250.0;
    j.m_nSide = 1;
    j.m_nFirstPart = 4;
    j.m_nSecondPart = 5;
    j.m_firstOwnerId = krsWorkID(kSomeGuid, 6);
    j.m_secondOwnerId = krsWorkID(kSomeGuid, 7);
    const KrJointPlacement copy(j);
    EXPECT_EQ(copy.m_firstId, j.m_firstId);
    EXPECT_EQ(copy.m_secondId, j.m_secondId);
    EXPECT_EQ(copy.m_point, j.m_point);
    EXPECT_EQ(copy.m_direction, j.m_direction);
    EXPECT_EQ(copy.m_dParameter, 250.0);
    EXPECT_EQ(copy.m_nSide, 1);
    EXPECT_EQ(copy.m_nFirstPart, 4);
    EXPECT_EQ(copy.m_nSecondPart, 5);
    EXPECT_EQ(copy.m_firstOwnerId, j.m_firstOwnerId);
    EXPECT_EQ(copy.m_secondOwnerId, j.m_secondOwnerId);
}

} // namespace
