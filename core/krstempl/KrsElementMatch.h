// Whether an array element is the one a search looks for (find, contains, Remove, AddDistinct): the
// element type's equality, unless the type says otherwise (work ids match by GUID only).
#pragma once

template <class TYPE> struct KrsElementMatch {
    static bool same(const TYPE& a, const TYPE& b) { return a == b; }
};
