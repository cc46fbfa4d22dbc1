// System variables through result buffers, and the result-buffer utilities.
#include "common/host_fixture.h"

namespace {

using krs::test::HostTest;

// Values travel to and from the system variables in result buffers: the helpers build one on the
// stack, setting the type code and the union member that belongs to it, and acedSetVar checks that
// type against the variable. acedGetVar fills a buffer the other way. A string it returns belongs
// to the caller and goes back through acutDelString, whereas the text in a helper's buffer is
// borrowed and must not be released. Lists from acutBuildList are allocated whole and freed whole
// with acutRelRb.
resbuf shortValue(int v) {
    resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = static_cast<short>(v);
    return rb;
}

resbuf realValue(double v) {
    resbuf rb{};
    rb.restype = RTREAL;
    rb.resval.rreal = v;
    return rb;
}

resbuf textValue(const wchar_t* v) {
    resbuf rb{};
    rb.restype = RTSTR;
    // The cast is needed because the member is a writable pointer. The text is not copied, so it
    // has to outlive the buffer and must not be written through it.
    rb.resval.rstring = const_cast<ACHAR*>(v);
    return rb;
}

using SystemVariables = HostTest;

TEST_F(SystemVariables, TheVariablesTheSystemReadsHaveTheirTypes) {
    struct Row {
        const wchar_t* name;
        int type;
    };
    // One name is in lower case on purpose of the lookup: names are found whatever their case.
    const Row rows[] = {{L"TILEMODE", RTSHORT},      {L"CVPORT", RTSHORT},      {L"ORTHOMODE", RTSHORT},
                        {L"OSMODE", RTSHORT},        {L"CMDECHO", RTSHORT},     {L"AUTOSNAP", RTSHORT},
                        {L"LWDISPLAY", RTSHORT},     {L"DYNMODE", RTSHORT},     {L"HPGAPTOL", RTREAL},
                        {L"TEMPOVERRIDES", RTSHORT}, {L"PROXYNOTICE", RTSHORT}, {L"PDMODE", RTSHORT},
                        {L"MEASUREMENT", RTSHORT},   {L"SORTENTS", RTSHORT},    {L"TEXTSIZE", RTREAL},
                        {L"WSCURRENT", RTSTR},       {L"PSLTSCALE", RTSHORT},   {L"CELTSCALE", RTREAL},
                        {L"cmdnames", RTSTR},        {L"LASTPOINT", RT3DPOINT}};
    for (const Row& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.name));
        resbuf rb{};
        ASSERT_EQ(acedGetVar(row.name, &rb), RTNORM);
        EXPECT_EQ(rb.restype, row.type);
        // Only the string type owns memory here; for the others the union holds a number or a
        // point, which must not be freed as a pointer.
        if (rb.restype == RTSTR)
            acutDelString(rb.resval.rstring);
    }
}

TEST_F(SystemVariables, SetAndGetThroughResultBuffers) {
    resbuf on = shortValue(1);
    EXPECT_EQ(acedSetVar(L"orthomode", &on), RTNORM);
    resbuf rb{};
    ASSERT_EQ(acedGetVar(L"ORTHOMODE", &rb), RTNORM);
    EXPECT_EQ(rb.resval.rint, 1);

    resbuf size = realValue(3.5);
    EXPECT_EQ(acedSetVar(L"TEXTSIZE", &size), RTNORM);
    // The buffer can be reused without a release, as the value before it was an integer.
    ASSERT_EQ(acedGetVar(L"TEXTSIZE", &rb), RTNORM);
    EXPECT_EQ(rb.resval.rreal, 3.5);

    resbuf name = textValue(L"Oska 7");
    EXPECT_EQ(acedSetVar(L"WSCURRENT", &name), RTNORM);
    ASSERT_EQ(acedGetVar(L"WSCURRENT", &rb), RTNORM);
    EXPECT_STREQ(rb.resval.rstring, L"Oska 7");
    acutDelString(rb.resval.rstring);
    // acutDelString also clears the pointer, so the buffer is not left with a dangling one.
    EXPECT_EQ(rb.resval.rstring, nullptr);

    // The count is kept under one name: the write above used lower case, and the journal line too
    // shows the name in capitals.
    EXPECT_EQ(cadhost::variableSetCount(L"ORTHOMODE"), 1);
    EXPECT_JOURNAL_IN_ORDER(
        hostJournal({"acedSetVar"}),
        {"acedSetVar(ORTHOMODE, 1)", "acedSetVar(TEXTSIZE, 3.5)", "acedSetVar(WSCURRENT, \"Oska 7\")"});
}

TEST_F(SystemVariables, RefusedWrites) {
    struct Row {
        const char* what;
        const wchar_t* name;
        resbuf value;
    };
    resbuf big{};
    big.restype = RTLONG;
    // A short ends at 32767, so 70000 cannot be stored in the integer variable.
    big.resval.rlong = 70000;
    resbuf nullText = textValue(nullptr);
    // The read-only row passes text to a text variable, so its type is right and the refusal comes
    // from the variable being read-only.
    const Row rows[] = {
        {"unknown variable", L"NOSUCHVAR", shortValue(1)},
        {"read-only variable", L"CMDNAMES", textValue(L"X")},
        {"text into an integer", L"ORTHOMODE", textValue(L"1")},
        {"real into an integer", L"ORTHOMODE", realValue(1.0)},
        {"out of the integer's range", L"ORTHOMODE", big},
        {"integer into a text", L"WSCURRENT", shortValue(1)},
        {"null text", L"WSCURRENT", nullText},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(acedSetVar(row.name, &row.value), RTERROR);
    }
    EXPECT_EQ(acedSetVar(L"ORTHOMODE", nullptr), RTERROR);
    // Three rows and the null buffer tried to write ORTHOMODE; refused writes are not counted.
    EXPECT_EQ(cadhost::variableSetCount(L"ORTHOMODE"), 0);
    // The conversion goes one way: an integer is accepted for a real variable, while the table
    // above has a real refused for an integer one.
    resbuf whole = shortValue(2);
    EXPECT_EQ(acedSetVar(L"TEXTSIZE", &whole), RTNORM); // an integer is a real too
}

TEST_F(SystemVariables, UnreadableAndFaultyVariables) {
    resbuf rb{};
    EXPECT_EQ(acedGetVar(L"NOSUCHVAR", &rb), RTERROR);
    // This state lasts until it is switched off, unlike an injected fault, which is used up.
    cadhost::setVariableUnreadable(L"WSCURRENT", true);
    EXPECT_EQ(acedGetVar(L"WSCURRENT", &rb), RTERROR);
    cadhost::setVariableUnreadable(L"WSCURRENT", false);
    ASSERT_EQ(acedGetVar(L"WSCURRENT", &rb), RTNORM);
    acutDelString(rb.resval.rstring);
    // The 2 is the number of failing reads. The first TILEMODE read uses one, CVPORT uses none,
    // the lower-case read uses the second, and the last read succeeds.
    cadhost::injectFault("acedGetVar:TILEMODE", RTERROR, 2);
    EXPECT_EQ(acedGetVar(L"TILEMODE", &rb), RTERROR);
    EXPECT_EQ(acedGetVar(L"CVPORT", &rb), RTNORM);
    EXPECT_EQ(acedGetVar(L"tilemode", &rb), RTERROR);
    EXPECT_EQ(acedGetVar(L"TILEMODE", &rb), RTNORM);
}

TEST_F(SystemVariables, ComputedVariablesFollowTheHost) {
    AcApDocument* document = cadhost::newDocument();
    resbuf rb{};
    ASSERT_EQ(acedGetVar(L"DWGNAME", &rb), RTNORM);
    EXPECT_STREQ(rb.resval.rstring, document->docTitle());
    acutDelString(rb.resval.rstring);
    // The release numbers 16 and 2 come back from ACADVER as the text 16.2, so the variable is
    // computed from the host's state when it is read.
    cadhost::setRelease(16, 2);
    ASSERT_EQ(acedGetVar(L"ACADVER", &rb), RTNORM);
    EXPECT_STREQ(rb.resval.rstring, L"16.2");
    acutDelString(rb.resval.rstring);
    ASSERT_EQ(acedGetVar(L"CMDACTIVE", &rb), RTNORM);
    EXPECT_EQ(rb.resval.rint, 0);
}

TEST_F(SystemVariables, BuiltListsHoldCopiesAndAreReleasedWhole) {
    ads_point p = {1, 2, 3};
    const ACHAR* text = L"KrsXdata5";
    // Each type code decides how the next argument is read from the variable argument list. The
    // int32_t values match what RTLONG and 1071 read; an argument of another size could upset the
    // reading of those after it.
    resbuf* chain = acutBuildList(1001, text, RTSHORT, 7, RTLONG, int32_t{123456}, RTREAL, 2.5, RT3DPOINT, p,
                                  1071, int32_t{-5}, RTSTR, L"end", RTNONE);
    ASSERT_NE(chain, nullptr);
    const resbuf* rb = chain;
    EXPECT_EQ(rb->restype, 1001);
    EXPECT_STREQ(rb->resval.rstring, L"KrsXdata5");
    // The pointers differ, so the list has its own copy of the text and does not depend on the
    // caller's.
    EXPECT_NE(rb->resval.rstring, text);
    rb = rb->rbnext;
    EXPECT_EQ(rb->resval.rint, 7);
    rb = rb->rbnext;
    EXPECT_EQ(rb->resval.rlong, 123456);
    rb = rb->rbnext;
    EXPECT_EQ(rb->resval.rreal, 2.5);
    rb = rb->rbnext;
    EXPECT_EQ(rb->resval.rpoint[2], 3);
    rb = rb->rbnext;
    EXPECT_EQ(rb->resval.rlong, -5);
    rb = rb->rbnext;
    EXPECT_STREQ(rb->resval.rstring, L"end");
    // RTNONE ends the argument list and does not become a buffer of its own.
    EXPECT_EQ(rb->rbnext, nullptr);
    EXPECT_EQ(acutRelRb(chain), RTNORM);

    // An unknown type gives no list and leaks nothing.
    EXPECT_EQ(acutBuildList(RTSTR, L"a", 4999, 1, RTNONE), nullptr);
    // A string buffer made by itself starts with a null string, and acutRelRb has to cope with
    // that.
    resbuf* one = acutNewRb(RTSTR);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->restype, RTSTR);
    EXPECT_EQ(one->resval.rstring, nullptr);
    acutRelRb(one);
}

TEST_F(SystemVariables, ResultBufferKindsFollowTheGroupCodes) {
    struct Row {
        int type;
        ResbufKind kind;
    };
    // The kind decides which union member is valid. RTSHORT and 1070 share the short one, RTLONG,
    // 90 and 1071 the long one. 4999 belongs to no kind, and it is the code that acutBuildList
    // refused above.
    const Row rows[] = {
        {RTSHORT, ResbufKind::Short}, {RTLONG, ResbufKind::Long},   {RTREAL, ResbufKind::Real},
        {RTSTR, ResbufKind::String},  {RTPOINT, ResbufKind::Point}, {1001, ResbufKind::String},
        {1004, ResbufKind::Binary},   {1070, ResbufKind::Short},    {1071, ResbufKind::Long},
        {90, ResbufKind::Long},       {300, ResbufKind::String},    {310, ResbufKind::Binary},
        {10, ResbufKind::Point},      {40, ResbufKind::Real},       {4999, ResbufKind::Unknown}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(acutResbufKind(row.type), row.kind);
    }
}

} // namespace
