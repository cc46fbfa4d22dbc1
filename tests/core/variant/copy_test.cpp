// Copies of variants own their heap contents and extended-property values.
#include "variant_fixture.h"

#include <cstring>

namespace {

using variant_test::MakeHatch;
using variant_test::MakeText;
using variant_test::ReportingTest;

// Copies variants by constructor, by assignment and through arrays, then changes or destroys one
// side and checks that the other still has its values. Two checks work together: differing
// pointers show separate storage, and equal contents show that the copy is complete. Extended
// properties get the same treatment, as strings and work ids are reached through pointers. An
// entry with an unknown id is the exception, since its value is not carried over.
class VariantCopies : public ReportingTest {};

TEST_F(VariantCopies, CopiedTextIsASeparateObject) {
    KrsEntityGeometry original;
    original.setText(MakeText(L"first", L"Standard"));
    original.m_color = 0x123456;
    {
        KrsEntityGeometry copy(original);
        ASSERT_EQ(copy.geometryType(), kKrsText);
        ASSERT_NE(copy.text(), original.text());
        EXPECT_EQ(copy.text()->text(), L"first");
        EXPECT_EQ(copy.text()->textStyleName(), L"Standard");
        EXPECT_TRUE(copy.text()->hasFrame());
        EXPECT_EQ(copy.text()->geometry().GetSize(), 1);
        EXPECT_EQ(copy.m_color, 0x123456u);
        // Changes a string and an array inside the copy, which would reach the original if the two
        // shared either one.
        copy.text()->text() = L"changed";
        copy.text()->geometry().RemoveAll();
    }
    EXPECT_EQ(original.text()->text(), L"first");
    EXPECT_EQ(original.text()->geometry().GetSize(), 1);
    EXPECT_EQ(original.text()->geometry()[0].geometryType(), kKrsLine);
}

TEST_F(VariantCopies, TextOverAHatchFreesTheHatchAndCopiesStayIndependent) {
    KrsEntityGeometry g;
    g.setGeometryType(kKrsHatch);
    *g.hatch() = MakeHatch(L"ANSI31");
    // Changes the kind while a hatch is still held, so the old content has to be freed as a hatch
    // before the text takes its place.
    g.setText(MakeText(L"after", L"Notes"));
    EXPECT_EQ(g.geometryType(), kKrsText);
    EXPECT_EQ(g.hatch(), nullptr);
    // Asking a text for its hatch files a report; it is expected, so it is dropped here.
    ClearReports();

    auto* copy = new KrsEntityGeometry(g);
    EXPECT_NE(copy->text(), g.text());
    // If copy and original shared one text, this delete would free it and the next line would read
    // freed memory.
    delete copy;
    EXPECT_EQ(g.text()->text(), L"after");
}

TEST_F(VariantCopies, CopiedHatchOwnsItsBoundary) {
    KrsEntityGeometry original;
    original.setGeometryType(kKrsHatch);
    *original.hatch() = MakeHatch(L"SOLID");
    KrsEntityGeometry copy;
    copy = original;
    ASSERT_NE(copy.hatch(), original.hatch());
    EXPECT_EQ(copy.hatch()->patternName(), L"SOLID");
    ASSERT_EQ(copy.hatch()->boundary().GetSize(), 1);
    // Turns the copied boundary element from an arc into a point, so the original's kind shows
    // whether the element was shared.
    copy.hatch()->boundary()[0].setPoint(KrGePoint3d(1, 1, 1));
    copy.hatch()->patternName() = L"DOTS";
    EXPECT_EQ(original.hatch()->boundary()[0].geometryType(), kKrsCircArc);
    EXPECT_EQ(original.hatch()->patternName(), L"SOLID");
}

TEST_F(VariantCopies, AssignmentReplacesTheTargetsContentAndAttributes) {
    KrsEntityGeometry source(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(2, 0, 0)));
    source.m_lineType = -1;
    KrsEntityGeometry target;
    target.setText(MakeText(L"old", L"Standard"));
    target.m_lineWeight = 13;
    target.setSProperty(kKrGeomPropLayer, L"gone");
    target = source;
    EXPECT_EQ(target.geometryType(), kKrsLine);
    EXPECT_EQ(target.m_lineType, -1);
    // The source never set this, so -3 is the value a new variant starts with; the target's 13
    // must not survive.
    EXPECT_EQ(target.m_lineWeight, -3);
    // The source has no layer, so assignment has to replace the target's properties and not merge
    // into them.
    EXPECT_FALSE(target.hasProperty(kKrGeomPropLayer));
}

TEST_F(VariantCopies, StringAndWorkIdPropertiesAreCopiedDeep) {
    const GUID guid{0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
    KrsEntityGeometry original;
    original.setSProperty(kKrGeomPropLayer, L"Walls");
    original.setSProperty(kKrGeomPropLineTypeName, L"CENTER");
    ASSERT_TRUE(original.extendedProperties().setWProperty(kKrGeomPropObjectId, krsWorkID(guid, 3)));
    original.setRProperty(kKrGeomPropLineTypeScale, 0.5);

    KrsEntityGeometry copy(original);
    const wchar_t* layer = copy.getSProperty(kKrGeomPropLayer);
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(layer, original.getSProperty(kKrGeomPropLayer));
    EXPECT_STREQ(layer, L"Walls");
    const krsWorkID* id = copy.extendedProperties().getWProperty(kKrGeomPropObjectId);
    ASSERT_NE(id, nullptr);
    EXPECT_NE(id, original.extendedProperties().getWProperty(kKrGeomPropObjectId));
    EXPECT_EQ(*id, krsWorkID(guid, 3));
    EXPECT_DOUBLE_EQ(copy.getRProperty(kKrGeomPropLineTypeScale), 0.5);
    // Equality has to look at the pointed-to values, as the addresses were just shown to differ.
    EXPECT_TRUE(copy.extendedProperties() == original.extendedProperties());

    copy.setSProperty(kKrGeomPropLayer, L"Doors");
    EXPECT_STREQ(original.getSProperty(kKrGeomPropLayer), L"Walls");
}

TEST_F(VariantCopies, EntryWithAnIdOfNoKnownClassArrivesEmpty) {
    KrsEntityGeometry original;
    original.setIProperty(kKrGeomPropColor, 1);
    // An entry as a stream would bring it: id 300 with eight value bytes.
    KrGeomExtendedPropArray& props = original.extendedProperties();
    props.SetSize(2);
    const int32_t unknownId = 300;
    const unsigned char value[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Writes the bytes directly: the id in the first four, the value in the eight after them. The
    // check of id() below confirms where the id lies.
    std::memcpy(reinterpret_cast<unsigned char*>(&props[1]), &unknownId, sizeof unknownId);
    std::memcpy(reinterpret_cast<unsigned char*>(&props[1]) + 4, value, sizeof value);
    ASSERT_EQ(props[1].id(), 300);

    KrsEntityGeometry copy(original);
    ASSERT_EQ(copy.extendedProperties().GetSize(), 2);
    EXPECT_EQ(copy.extendedProperties()[0].id(), kKrGeomPropColor);
    // The slot is kept, so the size stays 2, but the id 300 turns into -1 and the eight bytes are
    // not taken over.
    EXPECT_EQ(copy.extendedProperties()[1].id(), -1);
    EXPECT_TRUE(copy.extendedProperties()[1].isEmpty());
    EXPECT_FALSE(copy.hasProperty(300));
}

TEST_F(VariantCopies, ArrayOfVariantsCopiesEveryContent) {
    krsGeomEntArray list;
    KrsEntityGeometry text;
    text.setText(MakeText(L"a", L"S"));
    list.Add(text);
    // The temporary is gone after this statement, so the array has to hold a copy of its own.
    list.Add(KrsEntityGeometry(KrGeCircArc3d()));
    krsGeomEntArray copy(list);
    ASSERT_EQ(copy.GetSize(), 2);
    EXPECT_NE(copy[0].text(), list[0].text());
    EXPECT_EQ(copy[0].text()->text(), L"a");
    EXPECT_EQ(copy[1].geometryType(), kKrsCircArc);
}

} // namespace
