// VARIANT values and SAFEARRAYs: ownership of strings, references and nested values.
#include "oleauto_variant.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An object that counts its references.
struct Counted : IUnknown {
    // The count starts at 1 for the test's own reference.
    ULONG references = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    // Release only counts down and never deletes, because the tests keep the object on the stack.
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
};

TEST(Variants, CopiesOwnTheirStringsAndReferences) {
    _variant_t text(L"SupportPath");
    _variant_t copy(text);
    EXPECT_EQ(copy.vt, VT_BSTR);
    EXPECT_NE(copy.bstrVal, text.bstrVal);
    EXPECT_STREQ(copy.bstrVal, L"SupportPath");

    Counted object;
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UNKNOWN;
    v.punkVal = &object;
    // Storing the pointer in a plain VARIANT counts nothing, so the reference that VariantClear
    // will give back is taken by hand. The count runs 1, 2 here, 3 while held lives, 2 after it,
    // and 1 once v is cleared.
    object.AddRef();
    {
        _variant_t held(v);
        EXPECT_EQ(object.references, 3u);
    }
    EXPECT_EQ(object.references, 2u);
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(object.references, 1u);
}

TEST(Variants, IntegersTakeTheTypeAsked) {
    const struct {
        _variant_t value;
        VARTYPE type;
        int64_t expected;
    } rows[] = {
        {_variant_t(7L, VT_I4), VT_I4, 7},
        {_variant_t(3, VT_I2), VT_I2, 3},
        {_variant_t(1, VT_BOOL), VT_BOOL, -1},
        {_variant_t(200, VT_UI1), VT_UI1, 200},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(row.value.vt, row.type);
        // Each type is read through its own union member, since the others would show unrelated
        // bytes. True is stored as -1 in a VT_BOOL, and 200 comes back as 200 because bVal is
        // unsigned.
        const int64_t got = row.type == VT_I4     ? row.value.lVal
                            : row.type == VT_I2   ? row.value.iVal
                            : row.type == VT_BOOL ? row.value.boolVal
                                                  : row.value.bVal;
        EXPECT_EQ(got, row.expected);
    }
    _variant_t r(2.5);
    EXPECT_EQ(r.vt, VT_R8);
    EXPECT_EQ(r.dblVal, 2.5);
}

TEST(SafeArrays, StringsOfAnArrayAsPropertySourceNames) {
    SAFEARRAY* names = SafeArrayCreateVector(VT_BSTR, 0, 2);
    ASSERT_NE(names, nullptr);
    LONG index = 0;
    BSTR first = SysAllocString(L"KrsPropertySource");
    EXPECT_EQ(SafeArrayPutElement(names, &index, first), S_OK);
    SysFreeString(first); // the array keeps its own copy
    index = 1;
    BSTR second = SysAllocString(L"Другой");
    EXPECT_EQ(SafeArrayPutElement(names, &index, second), S_OK);
    SysFreeString(second);

    VARIANT v;
    VariantInit(&v);
    // VT_ARRAY is 0x2000, or 8192, and VT_BSTR is 8, which gives the 8200 checked below.
    v.vt = VT_ARRAY | VT_BSTR;
    // From here v owns the array: VariantClear destroys it, so names must not be destroyed
    // separately.
    v.parray = names;
    EXPECT_EQ(v.vt, 8200);
    LONG lower = -1, upper = -1;
    EXPECT_EQ(SafeArrayGetLBound(v.parray, 1, &lower), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(v.parray, 1, &upper), S_OK);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 1);
    for (LONG i = lower; i <= upper; ++i) {
        BSTR name = nullptr;
        // The element comes back as a copy that belongs to the caller, hence the SysFreeString in
        // each round.
        ASSERT_EQ(SafeArrayGetElement(v.parray, &i, &name), S_OK);
        EXPECT_STREQ(name, i == 0 ? L"KrsPropertySource" : L"Другой");
        SysFreeString(name);
    }
    // The bounds are inclusive, 0 to 1, so 2 is the first index past the end.
    index = 2;
    BSTR out = nullptr;
    EXPECT_EQ(SafeArrayGetElement(v.parray, &index, &out), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetDim(v.parray), 1u);
    VARTYPE type = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetVartype(v.parray, &type), S_OK);
    EXPECT_EQ(type, VT_BSTR);

    _variant_t copy(v); // a deep copy
    EXPECT_NE(copy.parray, v.parray);
    // The source goes first, so the string read next can only come from the copy's own storage.
    EXPECT_EQ(VariantClear(&v), S_OK);
    index = 1;
    ASSERT_EQ(SafeArrayGetElement(copy.parray, &index, &out), S_OK);
    EXPECT_STREQ(out, L"Другой");
    SysFreeString(out);
}

TEST(SafeArrays, InterfacesAreReferencedAndLockedArraysStay) {
    Counted object;
    // The arguments are the lower bound and the count: one element, whose only valid index is 1.
    SAFEARRAY* objects = SafeArrayCreateVector(VT_UNKNOWN, 1, 1);
    LONG index = 1;
    // The array takes a reference of its own, and SafeArrayGetElement adds another for the caller.
    // The count goes 1, 2, 3, back to 2 with got->Release, and to 1 when the array is destroyed.
    EXPECT_EQ(SafeArrayPutElement(objects, &index, static_cast<IUnknown*>(&object)), S_OK);
    EXPECT_EQ(object.references, 2u);
    IUnknown* got = nullptr;
    EXPECT_EQ(SafeArrayGetElement(objects, &index, &got), S_OK);
    EXPECT_EQ(got, &object);
    EXPECT_EQ(object.references, 3u);
    got->Release();
    void* data = nullptr;
    // Access to the data locks the array. Destroying it is refused until the matching
    // SafeArrayUnaccessData, and the refused attempt leaves it whole, so the second one succeeds.
    EXPECT_EQ(SafeArrayAccessData(objects, &data), S_OK);
    EXPECT_EQ(SafeArrayDestroy(objects), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(objects), S_OK);
    EXPECT_EQ(SafeArrayDestroy(objects), S_OK);
    EXPECT_EQ(object.references, 1u);
    EXPECT_EQ(SafeArrayCreateVector(VT_EMPTY, 0, 1), nullptr);
    // Each bound is one element starting at 0 and valid by itself; it is the second dimension that
    // is refused.
    SAFEARRAYBOUND two[2] = {{1, 0}, {1, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_I4, 2, two), nullptr);
}

} // namespace
