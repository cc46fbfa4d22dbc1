// VARIANT values and one-dimensional SAFEARRAYs. An array keeps its element type in a header in
// front of it; it owns its strings, references and variants.
#include "oleauto_variant.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

// Implements variants and one-dimensional arrays that own their contents, and the two call each
// other: clearing or copying a variant may destroy or copy an array, and an array of variants does
// the same for its elements. The array functions find the element type in the header in front of
// the SAFEARRAY, then leave copying and freeing to copyElement and releaseElement. The lock count
// ties the access calls to destruction, which is refused while a lock is held.
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

// Both parts are one allocation, and callers only see the address of the inner array.
struct ArrayBlock {
    VARTYPE type;
    SAFEARRAY array;
};

// Valid only for arrays made by SafeArrayCreate, since it steps back from the inner member to the
// start of the block.
ArrayBlock* blockOf(SAFEARRAY* array) {
    return reinterpret_cast<ArrayBlock*>(reinterpret_cast<char*>(array) - offsetof(ArrayBlock, array));
}

// Zero marks a type that arrays do not support; SafeArrayCreate refuses it.
ULONG elementSize(VARTYPE type) {
    switch (type) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
        return 4;
    case VT_R8:
        return 8;
    case VT_BSTR:
        return sizeof(BSTR);
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return sizeof(IUnknown*);
    case VT_VARIANT:
        return sizeof(VARIANT);
    default:
        return 0;
    }
}

// The index counts from zero, with the lower bound already taken off. It is widened before
// multiplying so that the offset is not cut to 32 bits.
void* elementAt(SAFEARRAY* array, ULONG index) {
    return static_cast<char*>(array->pvData) + static_cast<size_t>(index) * array->cbElements;
}

// Frees what one element owns.
void releaseElement(VARTYPE type, void* element) {
    // String and interface slots keep their old pointer afterwards, so the caller must overwrite
    // or free the slot.
    if (type == VT_BSTR)
        SysFreeString(*static_cast<BSTR*>(element));
    else if ((type == VT_UNKNOWN || type == VT_DISPATCH) && *static_cast<IUnknown**>(element))
        (*static_cast<IUnknown**>(element))->Release();
    else if (type == VT_VARIANT)
        VariantClear(static_cast<VARIANT*>(element));
}

// Copies one element from `source` (an element of the array's form) into `target` (likewise).
HRESULT copyElement(VARTYPE type, void* target, const void* source, ULONG size) {
    // The target is treated as raw memory: its old content is overwritten, not released. A null
    // string is copied as null, so only a failed allocation of a real string is an error.
    if (type == VT_BSTR) {
        const BSTR text = *static_cast<const BSTR*>(source);
        *static_cast<BSTR*>(target) = text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
        return text && !*static_cast<BSTR*>(target) ? E_OUTOFMEMORY : S_OK;
    }
    if (type == VT_UNKNOWN || type == VT_DISPATCH) {
        IUnknown* object = *static_cast<IUnknown* const*>(source);
        if (object)
            object->AddRef();
        *static_cast<IUnknown**>(target) = object;
        return S_OK;
    }
    if (type == VT_VARIANT) {
        // VariantCopy clears its target first, so leftover bytes here would be taken for something
        // to free.
        VariantInit(static_cast<VARIANT*>(target));
        return VariantCopy(static_cast<VARIANT*>(target), static_cast<const VARIANT*>(source));
    }
    std::memcpy(target, source, size);
    return S_OK;
}

HRESULT index(SAFEARRAY* array, const LONG* indices, ULONG& at) {
    if (!array || !indices)
        return E_INVALIDARG;
    const SAFEARRAYBOUND& bound = array->rgsabound[0];
    // Worked out in 64 bits because the difference of two LONGs can overflow. With lower bound 5,
    // index 7 gives offset 2, and index 4 gives -1 and is refused.
    const int64_t i = static_cast<int64_t>(indices[0]) - bound.lLbound;
    if (i < 0 || i >= static_cast<int64_t>(bound.cElements))
        return DISP_E_BADINDEX;
    at = static_cast<ULONG>(i);
    return S_OK;
}

SAFEARRAY* copyArray(SAFEARRAY* source) {
    VARTYPE type = VT_EMPTY;
    SafeArrayGetVartype(source, &type);
    SAFEARRAYBOUND bound = source->rgsabound[0];
    SAFEARRAY* copy = SafeArrayCreate(type, 1, &bound);
    if (!copy)
        return nullptr;
    for (ULONG i = 0; i < bound.cElements; ++i)
        if (FAILED(copyElement(type, elementAt(copy, i), elementAt(source, i), source->cbElements))) {
            // Elements not reached yet are still zero or empty, so destroying the partial copy
            // releases only what was copied.
            SafeArrayDestroy(copy);
            return nullptr;
        }
    return copy;
}

} // namespace

// ---- VARIANT ----------------------------------------------------------------------------------------------

void VariantInit(VARIANT* value) {
    if (!value)
        return;
    std::memset(value, 0, sizeof *value);
    value->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* value) {
    if (!value)
        return E_INVALIDARG;
    // Tested first because VT_ARRAY is a flag combined with the element type: an array of strings
    // is not equal to VT_BSTR.
    if (value->vt & VT_ARRAY) {
        if (value->parray && FAILED(SafeArrayDestroy(value->parray)))
            return DISP_E_ARRAYISLOCKED;
    } else if (value->vt == VT_BSTR) {
        SysFreeString(value->bstrVal);
    } else if ((value->vt == VT_UNKNOWN || value->vt == VT_DISPATCH) && value->punkVal) {
        value->punkVal->Release();
    }
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source) {
    if (!target || !source)
        return E_INVALIDARG;
    if (target == source)
        return S_OK;
    VARIANT copy;
    VariantInit(&copy);
    // The bitwise copy carries the plain values; the branches below replace or add a reference to
    // whatever must be owned separately. The target is cleared only afterwards, so a failed array
    // copy leaves it as it was.
    copy = *source;
    if (source->vt & VT_ARRAY) {
        copy.parray = source->parray ? copyArray(source->parray) : nullptr;
        if (source->parray && !copy.parray)
            return E_OUTOFMEMORY;
    } else if (source->vt == VT_BSTR) {
        copy.bstrVal =
            source->bstrVal ? SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal)) : nullptr;
    } else if ((source->vt == VT_UNKNOWN || source->vt == VT_DISPATCH) && source->punkVal) {
        source->punkVal->AddRef();
    }
    VariantClear(target);
    *target = copy;
    return S_OK;
}

// Overwrites the variant without releasing its old content, so it must not own anything at this
// point. Types without a case are stored as VT_I4, cut to 32 bits.
void _variant_t::setInteger(int64_t value, VARTYPE type) {
    VariantInit(this);
    vt = type;
    switch (type) {
    case VT_I2:
        iVal = static_cast<SHORT>(value);
        break;
    case VT_UI2:
        uiVal = static_cast<USHORT>(value);
        break;
    case VT_BOOL:
        // VARIANT_TRUE is -1, so a nonzero value is mapped to it instead of being stored as given.
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VT_I1:
        cVal = static_cast<CHAR>(value);
        break;
    case VT_UI1:
        bVal = static_cast<uint8_t>(value);
        break;
    case VT_UI4:
    case VT_UINT:
        ulVal = static_cast<ULONG>(value);
        break;
    case VT_R8:
        dblVal = static_cast<double>(value);
        break;
    case VT_R4:
        fltVal = static_cast<float>(value);
        break;
    case VT_ERROR:
        scode = static_cast<HRESULT>(value);
        break;
    case VT_INT:
        intVal = static_cast<INT>(value);
        break;
    default:
        vt = VT_I4;
        lVal = static_cast<LONG>(value);
    }
}

// ---- SAFEARRAY --------------------------------------------------------------------------------------------

SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dimensions, SAFEARRAYBOUND* bounds) {
    const ULONG size = elementSize(type);
    if (dimensions != 1 || !bounds || size == 0)
        return nullptr;
    // In 32 bits, 0x20000000 elements of 8 bytes would wrap to 0 and pass the limit.
    const uint64_t bytes = static_cast<uint64_t>(bounds[0].cElements) * size;
    if (bytes > 0x7FFFFFFFu)
        return nullptr;
    auto* block = static_cast<ArrayBlock*>(std::calloc(1, sizeof(ArrayBlock)));
    if (!block)
        return nullptr;
    block->type = type;
    SAFEARRAY& a = block->array;
    a.cDims = 1;
    a.cbElements = size;
    a.rgsabound[0] = bounds[0];
    // An empty array still gets one byte, so a null pointer here can only mean failure. The zero
    // fill makes string and interface slots start as null.
    a.pvData = std::calloc(bytes ? static_cast<size_t>(bytes) : 1, 1);
    if (!a.pvData) {
        std::free(block);
        return nullptr;
    }
    if (type == VT_VARIANT)
        for (ULONG i = 0; i < bounds[0].cElements; ++i)
            VariantInit(static_cast<VARIANT*>(elementAt(&a, i)));
    // This address lies inside the block, so the array must be released with SafeArrayDestroy, not
    // with free.
    return &a;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG count) {
    SAFEARRAYBOUND bound{count, lowerBound};
    return SafeArrayCreate(type, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
    if (!array)
        return S_OK;
    // Someone still holds the data pointer from SafeArrayAccessData; nothing has been released
    // yet, so the call can be repeated after unlocking.
    if (array->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    ArrayBlock* block = blockOf(array);
    for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i)
        releaseElement(block->type, elementAt(array, i));
    std::free(array->pvData);
    std::free(block);
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) {
    return array ? array->cDims : 0;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* type) {
    if (!array || !type)
        return E_INVALIDARG;
    *type = blockOf(array)->type;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
    if (!array || !bound)
        return E_INVALIDARG;
    if (dimension != 1)
        return DISP_E_BADINDEX;
    *bound = array->rgsabound[0].lLbound;
    return S_OK;
}

// The upper bound is inclusive: lower bound 1 with 3 elements gives 3, and an empty array gives
// one less than its lower bound.
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
    if (!array || !bound)
        return E_INVALIDARG;
    if (dimension != 1)
        return DISP_E_BADINDEX;
    *bound = static_cast<LONG>(array->rgsabound[0].lLbound +
                               static_cast<int64_t>(array->rgsabound[0].cElements) - 1);
    return S_OK;
}

// The caller receives its own copy and must free the string, release the interface or clear the
// variant. Whatever the output held before is overwritten without being released.
HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value) {
    ULONG at = 0;
    if (HRESULT hr = index(array, indices, at); FAILED(hr))
        return hr;
    if (!value)
        return E_INVALIDARG;
    return copyElement(blockOf(array)->type, value, elementAt(array, at), array->cbElements);
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value) {
    ULONG at = 0;
    if (HRESULT hr = index(array, indices, at); FAILED(hr))
        return hr;
    const VARTYPE type = blockOf(array)->type;
    void* element = elementAt(array, at);
    // Strings and interfaces are passed as themselves, everything else by address.
    const void* source = (type == VT_BSTR || type == VT_UNKNOWN || type == VT_DISPATCH) ? &value : value;
    // For strings and interfaces the source is the address of the parameter itself, so a null
    // value is accepted and stores null.
    if (!source || (type != VT_BSTR && type != VT_UNKNOWN && type != VT_DISPATCH && !value))
        return E_INVALIDARG;
    // The new value is copied before the old one is released. A failed copy therefore leaves the
    // element intact, and an element's own string can be put back into its slot.
    char scratch[sizeof(VARIANT)];
    if (HRESULT hr = copyElement(type, scratch, source, array->cbElements); FAILED(hr))
        return hr;
    releaseElement(type, element);
    std::memcpy(element, scratch, array->cbElements);
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
    if (!array || !data)
        return E_INVALIDARG;
    // Each successful call needs a matching SafeArrayUnaccessData, or the array can no longer be
    // destroyed.
    ++array->cLocks;
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) {
    if (!array || array->cLocks == 0)
        return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}
