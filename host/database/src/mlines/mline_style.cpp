// Multiline styles: the elements a multiline draws, kept by name in "ACAD_MLINESTYLE".
#include "dictionaries/named_dictionaries.h"
#include "filers/field_list.h"

#include "db_mline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace cadhost::db;

// Builds, edits and files the styles that multilines draw with: a list of offset lines, each with
// a colour and linetype, plus a fill and two cap angles. The setters and element methods check
// their arguments first and change the object only if it is open for write. standardStyle finds or
// creates the default entry in the style dictionary and fills it through initMlineStyle, which
// needs the style to be in a drawing already. The field list at the end drives DWG and DXF filing;
// its fill and element parts read the same colour group codes, so their order in the list matters.
CADHOST_RX_DEFINE_MEMBERS(AcDbMlineStyle)

void AcDbMlineStyle::initMlineStyle() {
    // The method returns nothing, so a style that is not open for write is left as it was without
    // any report.
    if (assertWriteEnabled() != Acad::eOk)
        return;
    name_ = L"Standard";
    description_.clear();
    flags_ = 0;
    fill_ = AcCmColor();
    // Both caps start at 90 degrees, square to the line.
    startAngle_ = endAngle_ = std::numbers::pi / 2;
    AcCmColor byLayer;
    byLayer.setColorMethod(AcCmColor::kByLayer);
    // The linetype id belongs to a drawing, so a style that is in no database gets a null id here.
    // That is why standardStyle adds the style to the dictionary before calling this method.
    const AcDbObjectId continuous = database() ? database()->continuousLinetype() : AcDbObjectId();
    // Two lines, half a unit either side of the axis, so one unit apart at scale 1. The larger
    // offset comes first, which is the order addElement relies on.
    elements_ = {{0.5, byLayer, continuous}, {-0.5, byLayer, continuous}};
}

Acad::ErrorStatus AcDbMlineStyle::setName(const ACHAR* name) {
    // A style is looked up by name, so null and empty names are refused before the object is
    // touched.
    if (!name || !*name)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, name_, std::wstring(name));
}
Acad::ErrorStatus AcDbMlineStyle::setDescription(const ACHAR* description) {
    // Unlike a name, a description may be missing: null is stored as empty text.
    return cadhost::db::setField(this, description_, std::wstring(description ? description : L""));
}
Acad::ErrorStatus AcDbMlineStyle::setFilled(bool filled) {
    // Only the lowest bit means filled; the rest of the flags survive. With flags 16, true gives
    // 17 and false brings back 16.
    return cadhost::db::setField(this, flags_, filled ? flags_ | 1 : flags_ & ~1);
}
Acad::ErrorStatus AcDbMlineStyle::setFillColor(const AcCmColor& color) {
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    fill_ = color;
    return Acad::eOk;
}
namespace {
// Accepts cap angles from 10 to 170 degrees, in radians. The 1e-12 margin lets in an angle of
// exactly 10 or 170 degrees that conversion to radians has rounded slightly outside, and isfinite
// keeps out infinities and NaN.
bool mlineCapAngle(double angle) {
    return std::isfinite(angle) && angle >= std::numbers::pi / 18 - 1e-12 &&
           angle <= 17 * std::numbers::pi / 18 + 1e-12;
}
} // namespace
Acad::ErrorStatus AcDbMlineStyle::setStartAngle(double angle) {
    if (!mlineCapAngle(angle))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, startAngle_, angle);
}
Acad::ErrorStatus AcDbMlineStyle::setEndAngle(double angle) {
    if (!mlineCapAngle(angle))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, endAngle_, angle);
}

Acad::ErrorStatus AcDbMlineStyle::addElement(int& index, double offset, const AcCmColor& color,
                                             AcDbObjectId linetypeId, bool) {
    // Set before any check, so a caller that ignores the status still sees an index that
    // getElementAt refuses.
    index = -1;
    // NaN has to be stopped here because it compares false with everything and would break the
    // search below. Sixteen elements is the most this method lets a style reach.
    if (!std::isfinite(offset) || elements_.size() >= 16)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // Finds the first element with a smaller offset, which keeps a descending list descending.
    // Adding 0 to offsets 0.5 and -0.5 stops at -0.5 and gives index 1. An equal offset goes after
    // those already there, and the smallest of all goes at the end.
    const auto at = std::find_if(elements_.begin(), elements_.end(),
                                 [offset](const Element& e) { return e.offset < offset; });
    // The index must be worked out before insert, which may reallocate the vector and invalidate
    // the iterator.
    index = static_cast<int>(at - elements_.begin());
    elements_.insert(at, Element{offset, color, linetypeId});
    return Acad::eOk;
}
Acad::ErrorStatus AcDbMlineStyle::getElementAt(int index, double& offset, AcCmColor& color,
                                               AcDbObjectId& linetypeId) const {
    // Out of range leaves all three output arguments untouched.
    if (index < 0 || index >= numElements())
        return Acad::eOutOfRange;
    const Element& e = elements_[size_t(index)];
    offset = e.offset, color = e.color, linetypeId = e.linetype;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbMlineStyle::removeElementAt(int index) {
    if (index < 0 || index >= numElements())
        return Acad::eOutOfRange;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    // Elements after this one move down by one, so indexes a caller got earlier from addElement
    // may no longer match. Nothing here stops the last element from being removed.
    elements_.erase(elements_.begin() + index);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMlineStyle::createStyleDictionary(AcDbDatabase* database, AcDbObjectId& dictionary) {
    // The dictionary's id comes back through the argument; standardStyle starts from it.
    return namedDictionary(database, L"ACAD_MLINESTYLE", dictionary);
}

Acad::ErrorStatus AcDbMlineStyle::standardStyle(AcDbDatabase* database, AcDbObjectId& style) {
    AcDbObjectId dictionaryId;
    if (Acad::ErrorStatus s = createStyleDictionary(database, dictionaryId); s != Acad::eOk)
        return s;
    AcDbDictionary* styles = nullptr;
    // Opened for write from the start, since a missing entry is added through the same pointer.
    if (Acad::ErrorStatus s = acdbOpenObject(styles, dictionaryId, AcDb::kForWrite); s != Acad::eOk)
        return s;
    Acad::ErrorStatus s = styles->getAt(L"Standard", style);
    // Any failure of the lookup is taken as a missing entry and leads to an attempt to create it.
    if (s != Acad::eOk) {
        auto* standard = new AcDbMlineStyle;
        s = styles->setAt(L"Standard", standard, style);
        // Once setAt succeeds the drawing owns the style, so it is closed and not deleted. Filling
        // it comes after setAt because only then does database() supply the Continuous linetype.
        if (s == Acad::eOk) {
            standard->initMlineStyle();
            standard->close();
        } else {
            // The dictionary did not take the object, so it still belongs to this method.
            delete standard;
        }
    }
    styles->close();
    return s;
}

// DXF MLINESTYLE: name, flags, description, fill colour, cap angles, then each element's offset,
// colour and line type.
namespace {
constexpr const wchar_t* kElementLinetypes = L"#element linetypes";
} // namespace

template <> const FieldList& FieldsOf<AcDbMlineStyle>::list() {
    using S = AcDbMlineStyle;
    // Built once, on the first call, and shared by all styles. The fill part must stay ahead of
    // the element part, so that it takes its own colour out of the groups first.
    static const FieldList fields({
        marker(L"AcDbMlineStyle"),
        text(2, 0, &S::name_),
        int16(70, 1, &S::flags_),
        text(3, 2, &S::description_),
        part<S>(3, {.dwgOut = [](const S& s, AcDbDwgFiler* f) { fileColor(f, s.fill_); },
                    .dwgIn = [](S& s, AcDbDwgFiler* f) { readColor(f, s.fill_); },
                    .dxfOut = [](const S& s,
                                 AcDbDxfFiler* f) { writeDxfColor(f, s.fill_, s.fill_.colorIndex()); },
                    .dxfIn =
                        [](S& s, DxfGroups& groups, AcDbDxfFiler*) {
                            // The first colour is the fill's; the elements' follow their offsets.
                            for (size_t i = 0; i < groups.size(); ++i)
                                if (groups[i].code == 49)
                                    break;
                                else if (groups[i].code == 62 || groups[i].code == 420) {
                                    // Copies the groups up to and including the fill colour, so
                                    // takeDxfColor works on a list in which no element's colour
                                    // can be found. Stopping at the first 49 above serves the same
                                    // end: a file without a fill colour does not lose its first
                                    // element's colour to the fill.
                                    DxfGroups own(groups.begin(), groups.begin() + long(i) + 1);
                                    // A true colour (420) directly after an index (62) belongs to
                                    // the same colour and goes along with it.
                                    if (i + 1 < groups.size() && groups[i].code == 62 &&
                                        groups[i + 1].code == 420)
                                        own.push_back(groups[i + 1]);
                                    // Counted before takeDxfColor gets the list, since that may
                                    // change its size. With the colour at i = 3, own holds 4
                                    // groups, or 5 with a true colour, so 1 or 2 are erased from
                                    // the original.
                                    const size_t taken = own.size() - i;
                                    takeDxfColor(own, 256, s.fill_);
                                    groups.erase(groups.begin() + long(i), groups.begin() + long(i + taken));
                                    break;
                                }
                        }}),
        angle(51, 4, &S::startAngle_),
        angle(52, 5, &S::endAngle_),
        part<S>(6, {.dwgOut =
                        [](const S& s, AcDbDwgFiler* f) {
                            // The count, then offset, colour and linetype for each element; dwgIn
                            // must read in exactly this order.
                            f->writeInt32(static_cast<int32_t>(s.elements_.size()));
                            for (const S::Element& e : s.elements_) {
                                f->writeDouble(e.offset);
                                fileColor(f, e.color);
                                f->writeHardPointerId(e.linetype);
                            }
                        },
                    .dwgIn =
                        [](S& s, AcDbDwgFiler* f) {
                            int32_t count = 0;
                            // The count comes from the file, so it goes through countFits before
                            // it sizes the vector; a negative value cast to size_t would become
                            // enormous.
                            if (f->readInt32(&count) != Acad::eOk || !countFits(f, count))
                                return;
                            // Read into a separate vector and moved in only if the filer is still
                            // in good order, so a record that breaks off halfway leaves the
                            // style's elements as they were.
                            std::vector<S::Element> elements(static_cast<size_t>(count));
                            for (S::Element& e : elements) {
                                f->readDouble(&e.offset);
                                readColor(f, e.color);
                                f->readHardPointerId(&e.linetype);
                            }
                            if (f->filerStatus() == Acad::eOk)
                                s.elements_ = std::move(elements);
                        },
                    .dxfOut =
                        [](const S& s, AcDbDxfFiler* f) {
                            f->writeInt16(71, static_cast<int16_t>(s.elements_.size()));
                            for (const S::Element& e : s.elements_) {
                                f->writeDouble(49, e.offset);
                                writeDxfColor(f, e.color, e.color.colorIndex());
                                AcDbLinetypeTableRecord* linetype =
                                    objectOf<AcDbLinetypeTableRecord>(e.linetype);
                                // An element whose linetype cannot be resolved is written as
                                // BYLAYER, so each element still gets a group 6.
                                const std::wstring name = linetype ? linetype->getName() : L"BYLAYER";
                                // A name a file gave in another case ("BYLAYER") is written as read.
                                const DxfGroups* read = groupsAsRead(s, kElementLinetypes);
                                // The element's position, from its address in the vector; dxfIn
                                // stored the names as read at the same positions. Text as read is
                                // used only while it still names the current linetype, ignoring
                                // case, so a changed linetype is written with its new name.
                                const size_t i = size_t(&e - s.elements_.data());
                                if (read && i < read->size() &&
                                    detail::upper((*read)[i].text) == detail::upper(name))
                                    f->writeItem((*read)[i]);
                                else
                                    f->writeString(6, name.c_str());
                            }
                        },
                    .dxfIn =
                        [](S& s, DxfGroups& groups, AcDbDxfFiler* f) {
                            std::vector<S::Element> elements;
                            DxfGroups color, linetypes;
                            // Colour groups are gathered until the element is complete, because
                            // one colour may span a 62 and a 420. It therefore runs when the next
                            // offset arrives and once more after the last group.
                            auto settle = [&] {
                                if (!elements.empty() && !color.empty())
                                    takeDxfColor(color, 256, elements.back().color);
                                color.clear();
                            };
                            takeGroups(groups, [&](const DxfItem& g) {
                                if (g.code == 49) {
                                    // Must come before push_back, while back() is still the
                                    // element the gathered colour belongs to.
                                    settle();
                                    elements.push_back({g.reals[0], AcCmColor(), AcDbObjectId()});
                                } else if ((g.code == 62 || g.code == 420) && !elements.empty()) {
                                    color.push_back(g);
                                } else if (g.code == 6 && !elements.empty()) {
                                    // Keeps names lined up with elements. If element 0 has no
                                    // linetype and element 1 does, the list is padded to one empty
                                    // entry and the name lands at index 1. A second name for the
                                    // same element replaces the first.
                                    linetypes.resize(elements.size() - 1);
                                    linetypes.push_back(g);
                                    if (AcDbDatabase* db = f->database())
                                        elements.back().linetype = findRecord(db->linetypeTableId(), g.text);
                                } else {
                                    // The element count (71) is accepted but not used, since the
                                    // offsets themselves show how many elements there are. Other
                                    // codes are declined.
                                    return g.code == 71;
                                }
                                return true;
                            });
                            settle();
                            s.elements_ = std::move(elements);
                            // An empty list is stored only to replace names kept from an earlier
                            // read, which would otherwise be matched against the new elements.
                            if (!linetypes.empty() || groupsAsRead(s, kElementLinetypes))
                                keepAsRead(s, kElementLinetypes, std::move(linetypes));
                        }}),
    });
    return fields;
}
CADHOST_DEFINE_FILING(AcDbMlineStyle, AcDbObject)
