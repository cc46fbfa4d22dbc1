// Hyperlinks of entities (hyperlinks.h), in the extended data of "PE_URL": per hyperlink its
// target (1000), then "{" (1002), its description and location (1000 each) and "}" (1002).
#include "hyperlinks.h"

#include "ads_types.h"

// Turns the hyperlinks of an object into a chain of extended data and back, and attaches this
// protocol to AcDbEntity during static initialisation. Reading walks the chain once and collects
// the links; writing lays out the whole collection as one new chain for setXData. Both free their
// chain with acutRelRb, while a collection that was read passes to the caller, who deletes it.
CADHOST_RX_DEFINE_MEMBERS(AcDbEntityHyperlinkPE)

namespace {

constexpr const ACHAR* kHyperlinkApplication = L"PE_URL";

// The text is copied with acutNewString, so that acutRelRb can free it along with its node.
resbuf* newString(int type, const std::wstring& text) {
    resbuf* rb = acutNewRb(type);
    rb->resval.rstring = acutNewString(text.c_str());
    return rb;
}

AcDbEntityHyperlinkPE& protocol() {
    static auto* extension = new AcDbEntityHyperlinkPE;
    return *extension;
}

// The comma expression is there for its side effect: initialising the constant runs addX.
const bool kHyperlinksInstalled =
    (AcDbEntity::desc()->addX(AcDbEntityHyperlinkPE::desc(), &protocol()), true);

} // namespace

void AcDbHyperlinkCollection::addTail(const ACHAR* name, const ACHAR* description, const ACHAR* subLocation) {
    auto link = std::make_unique<AcDbHyperlink>();
    link->setName(name);
    link->setDescription(description);
    link->setSubLocation(subLocation);
    items_.push_back(std::move(link));
}

AcDbHyperlink* AcDbHyperlinkCollection::item(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

Acad::ErrorStatus AcDbEntityHyperlinkPE::getHyperlinkCollection(AcDbObject* object,
                                                                AcDbHyperlinkCollection*& collection,
                                                                bool oneOnly, bool) {
    collection = nullptr;
    if (!object)
        return Acad::eNullObjectPointer;
    // An object without hyperlinks gives an empty collection and eOk; only a null object leaves
    // the pointer null.
    collection = new AcDbHyperlinkCollection;
    resbuf* chain = object->xData(kHyperlinkApplication);
    std::vector<std::wstring> texts; // target, description, location of the link being read
    bool inside = false;
    // The first node holds the application name and is skipped.
    for (resbuf* rb = chain ? chain->rbnext : nullptr; rb; rb = rb->rbnext) {
        const std::wstring text = rb->resval.rstring ? rb->resval.rstring : L"";
        if (rb->restype == AcDb::kDxfXdControlString) {
            inside = text == L"{";
            if (!inside && !texts.empty()) {
                // Fills a missing description or location with empty text and drops anything after
                // the third.
                texts.resize(3);
                collection->addTail(texts[0].c_str(), texts[1].c_str(), texts[2].c_str());
                texts.clear();
                if (oneOnly)
                    break;
            }
        } else if (rb->restype == AcDb::kDxfXdAsciiString) {
            // Text outside the braces starts a new link. For A, B, {, d, l, } the arrival of B
            // stores A without details, and the closing brace stores B with d and l.
            if (!inside && !texts.empty()) { // a target without details
                collection->addTail(texts[0].c_str(), L"", L"");
                texts.clear();
                if (oneOnly)
                    break;
            }
            texts.push_back(text);
        }
    }
    // A last target without braces is still waiting when the chain ends.
    if (!texts.empty() && !(oneOnly && collection->count())) {
        texts.resize(3);
        collection->addTail(texts[0].c_str(), texts[1].c_str(), texts[2].c_str());
    }
    acutRelRb(chain);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntityHyperlinkPE::getHyperlinkCount(AcDbObject* object, unsigned int& count,
                                                           bool oneOnly, bool ignoreBlockDefinition) {
    AcDbHyperlinkCollection* collection = nullptr;
    const Acad::ErrorStatus es = getHyperlinkCollection(object, collection, oneOnly, ignoreBlockDefinition);
    count = collection ? static_cast<unsigned int>(collection->count()) : 0;
    delete collection;
    return es;
}

Acad::ErrorStatus AcDbEntityHyperlinkPE::setHyperlinkCollection(AcDbObject* object,
                                                                AcDbHyperlinkCollection* collection) {
    if (!object)
        return Acad::eNullObjectPointer;
    // Extended data is accepted only under a registered application name, so this comes before
    // setXData.
    acdbRegApp(kHyperlinkApplication, object->database());
    resbuf* head = newString(AcDb::kDxfRegAppName, kHyperlinkApplication);
    resbuf* tail = head;
    const auto append = [&tail](resbuf* rb) { tail = tail->rbnext = rb; };
    // A null or empty collection leaves just the application name in the chain, which in ObjectARX
    // removes that application's data.
    for (int i = 0; collection && i < collection->count(); ++i) {
        const AcDbHyperlink* link = collection->item(i);
        append(newString(AcDb::kDxfXdAsciiString, link->name()));
        append(newString(AcDb::kDxfXdControlString, L"{"));
        append(newString(AcDb::kDxfXdAsciiString, link->description()));
        append(newString(AcDb::kDxfXdAsciiString, link->subLocation()));
        append(newString(AcDb::kDxfXdControlString, L"}"));
    }
    const Acad::ErrorStatus es = object->setXData(head);
    acutRelRb(head);
    return es;
}
