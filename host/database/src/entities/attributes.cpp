// Attribute definitions (in blocks) and attributes (owned by block references, in order, ended by a
// sequence end).
#include "owned.h"

using namespace cadhost::db;

CADHOST_RX_DEFINE_MEMBERS(AcDbAttributeDefinition)
CADHOST_RX_DEFINE_MEMBERS(AcDbAttribute)

namespace {
// A tag needs at least one character and may hold no blank, tab or other control character:
// "PART_NO" passes, "PART NO" does not. The setters and both constructors test with this.
bool validTag(const ACHAR* tag) {
    if (!tag || !*tag)
        return false;
    for (const ACHAR* c = tag; *c; ++c)
        if (*c == L' ' || *c == L'\t' || *c < 0x20)
            return false;
    return true;
}
// Tags are kept in upper case, as the host shows them.
template <class A> Acad::ErrorStatus setTagOf(A* attribute, std::wstring& field, const ACHAR* tag) {
    // A refused tag leaves the field as it was. An accepted one is converted before it is stored,
    // so "Part_No" is kept as "PART_NO".
    if (!validTag(tag))
        return Acad::eInvalidInput;
    return cadhost::db::setField(attribute, field, cadhost::detail::upper(tag));
}
// Works out the whole new flag word and stores it through setField, so the other bits keep their
// values: switching bit 1 off in 5 leaves 4.
template <class A> Acad::ErrorStatus setFlag(A* attribute, int& flags, int bit, bool on) {
    return cadhost::db::setField(attribute, flags, on ? flags | bit : flags & ~bit);
}
} // namespace

// Both classes have their own tag_, flags_, state_ and fieldLength_, so the same functions are
// written out for each of them. tag() returns a new string that the caller has to free. The upper
// limit of the field length, 32767, is the largest value that the 16-bit group 73 it is filed in
// can hold.
#define CADHOST_ATTRIBUTE_FUNCTIONS(CLASS)                                                                   \
    ACHAR* CLASS::tag() const {                                                                              \
        return acutNewString(tag_.c_str());                                                                  \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::setTag(const ACHAR* tag) {                                                      \
        return setTagOf(this, tag_, tag);                                                                    \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::setInvisible(bool invisible) {                                                  \
        return setFlag(this, flags_, 1, invisible);                                                          \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::setLockPositionInBlock(bool locked) {                                           \
        return cadhost::db::setField(this, state_.lockPosition, locked);                                     \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::setFieldLength(int length) {                                                    \
        if (length < 0 || length > 32767)                                                                    \
            return Acad::eInvalidInput;                                                                      \
        return cadhost::db::setField(this, fieldLength_, length);                                            \
    }
CADHOST_ATTRIBUTE_FUNCTIONS(AcDbAttributeDefinition)
CADHOST_ATTRIBUTE_FUNCTIONS(AcDbAttribute)
#undef CADHOST_ATTRIBUTE_FUNCTIONS

AcDbAttributeDefinition::AcDbAttributeDefinition(const AcGePoint3d& position, const ACHAR* text,
                                                 const ACHAR* tag, const ACHAR* prompt, AcDbObjectId style)
    : tag_(validTag(tag) ? cadhost::detail::upper(tag) : L""), prompt_(prompt ? prompt : L"") {
    // These fields belong to the base class AcDbText, so they can't stand in the initializer list.
    // A constructor has no status to return: a tag that validTag refuses becomes an empty one, and
    // null texts become empty strings.
    position_ = position;
    text_ = text ? text : L"";
    style_ = style;
}
// The flag word holds 1 for invisible, 2 for constant, 4 for verifiable and 8 for preset. It is
// filed as it is in group 70, and setAttributeFromBlock builds the same bits, so the values must
// agree in all these places. Inside a block reference only constant definitions are drawn, with
// their text in place of the tag.
Acad::ErrorStatus AcDbAttributeDefinition::setConstant(bool constant) {
    return setFlag(this, flags_, 2, constant);
}
Acad::ErrorStatus AcDbAttributeDefinition::setVerifiable(bool verifiable) {
    return setFlag(this, flags_, 4, verifiable);
}
Acad::ErrorStatus AcDbAttributeDefinition::setPreset(bool preset) {
    return setFlag(this, flags_, 8, preset);
}
// Only the kind changes here; the text stays as it is. A definition marks multiline text with 4,
// while an attribute uses 2, and setAttributeFromBlock translates between them.
Acad::ErrorStatus AcDbAttributeDefinition::convertIntoMTextAttributeDefinition(bool multiline) {
    return cadhost::db::setField(this, state_.type, multiline ? 4 : 1);
}
// The caller owns the returned copy and has to free it.
ACHAR* AcDbAttributeDefinition::prompt() const {
    return acutNewString(prompt_.c_str());
}
Acad::ErrorStatus AcDbAttributeDefinition::setPrompt(const ACHAR* prompt) {
    // Null is refused, but an empty string is accepted and clears the prompt.
    if (!prompt)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, prompt_, prompt);
}

AcDbAttribute::AcDbAttribute(const AcGePoint3d& position, const ACHAR* text, const ACHAR* tag,
                             AcDbObjectId style)
    : tag_(validTag(tag) ? cadhost::detail::upper(tag) : L"") {
    // As with the definition, the base class's fields are set in the body, and an invalid tag has
    // become an empty one.
    position_ = position;
    text_ = text ? text : L"";
    style_ = style;
}
// Makes this attribute a copy of the definition, first in the block's own coordinates, and then
// moves it by the transform, which is usually that of the block reference it will belong to. The
// text starts as the definition's and can be changed afterwards.
Acad::ErrorStatus AcDbAttribute::setAttributeFromBlock(const AcDbAttributeDefinition* definition,
                                                       const AcGeMatrix3d& transform) {
    if (!definition)
        return Acad::eNullObjectPointer;
    // The fields below are assigned directly and not through setField, so write access is checked
    // once here, before the first of them changes.
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    setPropertiesFrom(definition);
    text_ = definition->textStringConst();
    tag_ = definition->tagConst();
    // The word is built anew from the definition's four properties, so bits set earlier on this
    // attribute are lost. An invisible preset definition gives 1 | 8 = 9.
    flags_ = (definition->isInvisible() ? 1 : 0) | (definition->isConstant() ? 2 : 0) |
             (definition->isVerifiable() ? 4 : 0) | (definition->isPreset() ? 8 : 0);
    fieldLength_ = definition->fieldLength();
    // The multiline kind is 4 in a definition but 2 in an attribute, so the number can't be copied
    // over.
    state_.type = definition->isMTextAttributeDefinition() ? 2 : 1;
    state_.lockPosition = definition->lockPositionInBlock();
    height_ = definition->height();
    rotation_ = definition->rotation();
    widthFactor_ = definition->widthFactor();
    oblique_ = definition->oblique();
    thickness_ = definition->thickness();
    style_ = definition->textStyle();
    horizontal_ = definition->horizontalMode();
    vertical_ = definition->verticalMode();
    normal_ = definition->normal();
    // Both points are still in the block's coordinates here. They have to be set before the
    // transform below, which would otherwise move the attribute's old points.
    position_ = definition->position();
    alignment_ = definition->alignmentPoint();
    // The identity counts as success whatever subTransformBy returns. Any other transform it
    // refuses is reported as a non-uniform scale; the fields copied above are not put back then.
    return subTransformBy(transform) == Acad::eOk || transform.isEqualTo(AcGeMatrix3d::kIdentity)
               ? Acad::eOk
               : Acad::eCannotScaleNonUniformly;
}

// Its version (280) before its other groups, and where it says so the locked position (280 again)
// after them: the two groups of one code are read in order. The kind (71) follows. (Macros: the lists of both
// classes reach their members.)
#define CADHOST_ATTRIBUTE_STATE(A, SLOT)                                                                     \
    part<A>(SLOT,                                                                                            \
            {.dwgOut =                                                                                       \
                 [](const A& a, AcDbDwgFiler* f) {                                                           \
                     f->writeInt32(a.state_.version);                                                        \
                     f->writeInt32(a.state_.type);                                                           \
                     f->writeBool(a.state_.lockPosition);                                                    \
                 },                                                                                          \
             .dwgIn =                                                                                        \
                 [](A& a, AcDbDwgFiler* f) {                                                                 \
                     f->readInt32(&a.state_.version);                                                        \
                     f->readInt32(&a.state_.type);                                                           \
                     f->readBool(&a.state_.lockPosition);                                                    \
                 },                                                                                          \
             .dxfOut = [](const A& a, AcDbDxfFiler* f) { f->writeInt16(280, int16_t(a.state_.version)); },   \
             .dxfIn =                                                                                        \
                 [](A& a, DxfGroups& groups, AcDbDxfFiler*) {                                                \
                     int seen = 0;                                                                           \
                     takeGroups(groups, [&](const DxfItem& g) {                                              \
                         if (g.code == 280 && seen++ == 0)                                                   \
                             a.state_.version = int(g.integer);                                              \
                         else if (g.code == 280)                                                             \
                             a.state_.lockPosition = g.integer != 0;                                         \
                         else if (g.code == 71)                                                              \
                             a.state_.type = int(g.integer);                                                 \
                         return g.code == 280 || g.code == 71;                                               \
                     });                                                                                     \
                 }})
// This part only writes. The reading function of the leading state part takes the groups 280 and
// 71 wherever they stand, the first 280 as the version and a later one as the lock. So 280 = 0
// followed by 280 = 1 reads as version 0, locked; an unlocked attribute has just the one 280. The
// DWG values are all written by the leading part, hence kNotInDwg.
#define CADHOST_ATTRIBUTE_STATE_TAIL(A)                                                                      \
    part<A>(kNotInDwg, {.dxfOut = [](const A& a, AcDbDxfFiler* f) {                                          \
                if (a.state_.lockPosition)                                                                   \
                    f->writeInt16(280, 1);                                                                   \
                f->writeInt16(71, int16_t(a.state_.type));                                                   \
            }})

// Tags read in upper case; flags and field length as filed. The vertical mode is the text's, in the
// attribute's own subclass (74).
#define CADHOST_ATTRIBUTE_VERTICAL(A)                                                                        \
    writtenWhen<A>([](const A& a) { return a.vertical_ != AcDb::kTextBase; },                                \
                   field(74, Dxf::Int16, kNotInDwg, Dwg::None,                                               \
                         via<A>([](const A& a) { return int(a.vertical_); },                                 \
                                [](A& a, int m) { a.vertical_ = A::verticalModeOf(m); })))

// The order of the entries is the order of the DXF groups, so the state has to stay first and its
// tail last. The second number of an entry is its place in the DWG data, which differs: tag 0,
// prompt 1, flags 2, field length 3, state 4. Changing either order changes what is written and
// how existing drawings are read.
template <> const FieldList& FieldsOf<AcDbAttributeDefinition>::list() {
    using A = AcDbAttributeDefinition;
    // Built on the first call and shared by all objects of the class afterwards; the entries hold
    // pointers to members, not values of one object.
    static const FieldList fields({
        marker(L"AcDbAttributeDefinition"),
        CADHOST_ATTRIBUTE_STATE(A, 4),
        text(3, 1, &A::prompt_),
        text(2, 0, &A::tag_),
        int16(70, 2, &A::flags_),
        int16(73, 3, &A::fieldLength_),
        CADHOST_ATTRIBUTE_VERTICAL(A),
        CADHOST_ATTRIBUTE_STATE_TAIL(A),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbAttributeDefinition, AcDbText)

template <> const FieldList& FieldsOf<AcDbAttribute>::list() {
    using A = AcDbAttribute;
    // An attribute has no prompt, so the DWG places after the tag move up by one compared with the
    // definition: flags 1, field length 2, state 3.
    static const FieldList fields({
        marker(L"AcDbAttribute"),
        CADHOST_ATTRIBUTE_STATE(A, 3),
        text(2, 0, &A::tag_),
        int16(70, 1, &A::flags_),
        int16(73, 2, &A::fieldLength_),
        CADHOST_ATTRIBUTE_VERTICAL(A),
        CADHOST_ATTRIBUTE_STATE_TAIL(A),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbAttribute, AcDbText)
#undef CADHOST_ATTRIBUTE_STATE
#undef CADHOST_ATTRIBUTE_STATE_TAIL
#undef CADHOST_ATTRIBUTE_VERTICAL

// ---- attributes of block references ----------------------------------------------------------------
Acad::ErrorStatus AcDbBlockReference::appendAttribute(AcDbAttribute* attribute) {
    // For callers that don't need the new attribute's id; it is received here and dropped.
    AcDbObjectId id;
    return appendAttribute(id, attribute);
}
Acad::ErrorStatus AcDbBlockReference::appendAttribute(AcDbObjectId& id, AcDbAttribute* attribute) {
    // attributes_ is the list that the reference's subWorldDraw draws after the block's entities
    // and that attributeIterator walks.
    return appendOwned(this, attributes_, attribute, id);
}
AcDbObjectIterator* AcDbBlockReference::attributeIterator() const {
    // The iterator is returned already started, and the caller has to delete it.
    auto* iterator = new AcDbObjectIterator(attributes_.items, true);
    iterator->start();
    return iterator;
}

bool AcDbBlockTableRecord::hasAttributeDefinitions() const {
    // The entities are looked through at each call, up to the first match, so the answer needs no
    // upkeep when definitions are added or erased. Erased ones don't count, while constant ones
    // and those of derived classes do.
    for (const AcDbObjectId& id : entities_)
        if (!id.isErased() && id.isDerivedFrom(AcDbAttributeDefinition::desc()))
            return true;
    return false;
}
