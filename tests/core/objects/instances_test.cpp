// The interface pointer instances: every smart pointer the gate instantiates compiles with all its
// members, and smart pointers live in the platform's arrays.
#include "IKrObjects/IKrObjects.h"
#include "krstempl/KrsArray.h"
#include "support/plain_document.h"

#include <gtest/gtest.h>

#include <type_traits>

// Every member of each instance over an interface declared here.
template class MComQIPtr<IKrObject>;
// An explicit instantiation makes the compiler generate the class's ordinary members even where no
// test calls them, so a member that does not compile for one of these interfaces breaks the build
// here.
template class MComQIPtr<IKrDbObject>;
template class MComQIPtr<IKrDbEntity>;
template class MComQIPtr<IKrEntity>;
template class MComQIPtr<IKrCdEntity>;
template class MComQIPtr<IKrDocument>;
template class MComQIPtr<IKrGraphicsItemService>;
template class MComQIPtr<IKrsStream>;
template class MComQIPtr<IKrsNativeView>;
template class MComQIPtr<IKrGroup>;
template class MComQIPtr<IKrGeometry>;
template class MComQIPtr<IKrPropertySource>;
template class MComQIPtr<IKrPropertyCarrier>;
template class MComQIPtr<IKrDocParams>;
template class MComQIPtr<IKrTable>;
template class MComQIPtr<IKrTableV2>;
template class MComQIPtr<IKrDimension>;
template class MComQIPtr<IKrLinearDim>;
template class MComQIPtr<IKrRadialDim>;
template class MComQIPtr<IKrJoggedRadialDim>;
template class MComQIPtr<IKrDiametricDim>;
template class MComQIPtr<IKrAngularDim>;
template class MComQIPtr<IKrArcLengthDim>;
template class MComQIPtr<IKrOrdinateDim>;
template class MComQIPtr<IKrTextConverter>;
template class MComQIPtr<IKrBodyBuilder>;
template class MComQIPtr<IKrSurfaceBodyExtension>;
template class MComQIPtr<IKrSurfaceBody>;
template class MComQIPtr<IKrEditHandler>;
template class MComQIPtr<IKrDynInput>;
template class MComQIPtr<IKrAlbums>;
template class MComQIPtr<IKrPolyline>;
template class MComQIPtr<IKrLine>;
template class MComQIPtr<IKrText>;
// The weak-reference control object goes through MObjPtr instead, and its instance is forced in
// the same way.
template class MObjPtr<KrWeakPtrPrivate>;

// The id is part of the type. Pointers to the same interface class under different ids therefore
// cannot be mixed silently: moving from one to the other goes through a conversion.
static_assert(!std::is_same_v<MComQIPtr<IKrTable>, MComQIPtr<IKrTable, IID_IKrTableV2>>,
              "one type with two ids makes two smart pointer types");
// The array moves elements as raw bytes and callers use the address of a smart pointer as an
// interface out-parameter. Both need the object to be exactly one pointer wide, so an added data
// member must fail here.
static_assert(sizeof(MComQIPtr<IKrDocument>) == sizeof(void*) && sizeof(MObjPtr<IMObject>) == sizeof(void*));

namespace {

// Makes the inherited reference count readable, so the test can follow it without calling AddRef
// or Release.
class ArrayDocument : public krs::test::PlainDocument {
public:
    int32_t count() const { return m_nRefCount; }
};

} // namespace

TEST(InterfacePointerInstances, ArrayOfDocumentPointersReleasesEachDocumentOnce) {
    auto* first = new ArrayDocument;
    auto* second = new ArrayDocument;
    {
        KrsArray<MComQIPtr<IKrDocument>> documents;
        // The temporary holds a reference only until the end of the statement. What stays is the
        // array's own, so the count goes from 1 to 2.
        documents.Add(MComQIPtr<IKrDocument>(static_cast<IKrDocument*>(first)));
        documents.Add(MComQIPtr<IKrDocument>(static_cast<IKrDocument*>(second)));
        documents.SetSize(10); // grows by moving the smart pointers' bytes; new slots are empty
        EXPECT_EQ(first->count(), 2);
        EXPECT_EQ(second->count(), 2);
        EXPECT_EQ(documents[2].p, nullptr);
        // Copying the array copies smart pointers, not bare bytes, so each document gains a
        // reference: 2 becomes 3.
        KrsArray<MComQIPtr<IKrDocument>> copy(documents);
        EXPECT_EQ(first->count(), 3);
        // Emptying the copy gives back only the copy's references; the source array still holds
        // its own.
        copy.RemoveAll();
        EXPECT_EQ(first->count(), 2);
    }
    // The array's destructor has run by now, and the count of 1 is the reference from new, which
    // the Release calls below give up.
    EXPECT_EQ(first->count(), 1);
    EXPECT_EQ(second->count(), 1);
    static_cast<IKrDocument*>(first)->Release();
    static_cast<IKrDocument*>(second)->Release();
}
