// The field lists of dictionaries, draw order tables and layouts.
#include "filers/field_list.h"

namespace cadhost::db {

// Entries: DWG files each key with its object (erased ones too, so that they can come back); DXF
// the key (3) and the object (350) of each entry whose object is there.
template <> const FieldList& FieldsOf<AcDbDictionary>::list() {
    using D = AcDbDictionary;
    // Built once, at the first call, and shared by all dictionaries from then on. The entries need
    // a part with its own functions because their number varies and each one spans two values.
    static const FieldList fields({
        marker(L"AcDbDictionary"),
        constant(281, 1),
        part<D>(0, {.dwgOut =
                        [](const D& d, AcDbDwgFiler* f) {
                            // The count goes first, so that the reader knows how many pairs follow
                            // and can check it against the data left.
                            f->writeInt32(static_cast<int32_t>(d.entries_.size()));
                            for (const auto& [key, id] : d.entries_) {
                                f->writeString(key);
                                f->writeHardOwnershipId(id);
                            }
                        },
                    .dwgIn =
                        [](D& d, AcDbDwgFiler* f) {
                            int32_t count = 0;
                            // A count that cannot be read or does not fit ends the reading here,
                            // with the entries as they were.
                            if (f->readInt32(&count) != Acad::eOk || !countFits(f, count))
                                return;
                            // The pairs are gathered aside and moved in only if the filer is still
                            // in order, so a record that breaks off halfway does not leave half a
                            // dictionary.
                            std::vector<std::pair<std::wstring, AcDbObjectId>> entries;
                            for (int32_t i = 0; i < count && f->filerStatus() == Acad::eOk; ++i) {
                                std::wstring key;
                                AcDbObjectId id;
                                f->readString(key);
                                f->readHardOwnershipId(&id);
                                entries.emplace_back(key, id);
                            }
                            if (f->filerStatus() == Acad::eOk)
                                d.entries_ = std::move(entries);
                        },
                    .dxfOut =
                        [](const D& d, AcDbDxfFiler* f) {
                            for (const auto& [key, id] : d.entries_) {
                                if (id.isErased() || !id.isValid())
                                    continue;
                                f->writeString(3, key);
                                f->writeObjectId(350, id);
                            }
                        },
                    .dxfIn =
                        [](D& d, DxfGroups& groups, AcDbDxfFiler* f) {
                            // The key holds until the next group 3, and a reference without a key
                            // before it makes no entry.
                            std::wstring key;
                            d.entries_.clear();
                            takeGroups(groups, [&](const DxfItem& g) {
                                if (g.code == 3)
                                    key = g.text;
                                else if ((g.code == 350 || g.code == 360) && !key.empty())
                                    d.entries_.emplace_back(key, f->idOf(g));
                                // The answer says whether the group belongs to this part. It
                                // depends on the code alone, so a reference that made no entry
                                // counts as taken too.
                                return g.code == 3 || g.code == 350 || g.code == 360;
                            });
                        }}),
    });
    return fields;
}

// The block (330) and the draw order: in DXF each entity (331) with its sort handle (5).
namespace {
// The name under which the sort handles of a file are kept; reader and writer must use the same
// one.
constexpr const wchar_t* kSortHandles = L"#sort handles";
} // namespace

template <> const FieldList& FieldsOf<AcDbSortentsTable>::list() {
    using S = AcDbSortentsTable;
    // In the DWG form the block has place 0 and the draw order place 1.
    static const FieldList fields({
        marker(L"AcDbSortentsTable"),
        field(330, Dxf::Reference, 0, Dwg::SoftPointer, &S::block_),
        part<S>(1, {.dwgOut = [](const S& s, AcDbDwgFiler* f) { fileIds(f, Dwg::SoftPointer, s.order_); },
                    .dwgIn = [](S& s, AcDbDwgFiler* f) { readIds(f, Dwg::SoftPointer, s.order_); },
                    // The sort handles a file gave are written back while the order is the one read.
                    .dxfOut =
                        [](const S& s, AcDbDxfFiler* f) {
                            const DxfGroups* read = groupsAsRead(s, kSortHandles);
                            // The loop indexes the kept handles by entity, so there must be
                            // exactly one for each. With two kept and three entities, all three
                            // are written with their own handles.
                            const bool asRead = read && read->size() == s.order_.size();
                            for (size_t i = 0; i < s.order_.size(); ++i) {
                                f->writeObjectId(331, s.order_[i]);
                                if (asRead)
                                    f->writeItem((*read)[i]);
                                else
                                    f->writeHandle(5, s.order_[i].handle());
                            }
                        },
                    .dxfIn =
                        [](S& s, DxfGroups& groups, AcDbDxfFiler* f) {
                            s.order_.clear();
                            DxfGroups sortHandles;
                            bool own = true; // each sort handle the entity's own (as the host writes)
                            takeGroups(groups, [&](const DxfItem& g) {
                                if (g.code == 331) {
                                    s.order_.append(f->idOf(g));
                                } else if (g.code == 5 && sortHandles.size() < s.order_.size()) {
                                    own = own && AcDbHandle(g.text.c_str()).value() ==
                                                     s.order_[s.order_.size() - 1].handle().value();
                                    sortHandles.push_back(g);
                                }
                                return g.code == 331 || g.code == 5;
                            });
                            // An incomplete set cannot be matched to the entities, so it is
                            // treated as if nothing special was read. Two entities with one sort
                            // handle end up here, and none is kept.
                            if (sortHandles.size() != s.order_.size())
                                own = true;
                            // Handles that are the entities' own need no keeping, since the writer
                            // makes them anew. The call is still made when an earlier read left
                            // some, to replace them with an empty list.
                            if (!own || groupsAsRead(s, kSortHandles))
                                keepAsRead(s, kSortHandles, own ? DxfGroups() : std::move(sortHandles));
                        }}),
    });
    return fields;
}

// A page setup's members, each carried through the host's DWG form while it is not at its default.
namespace {
using PlotSettingsT = AcDbPlotSettings;
// The default given here should be the one a new page setup starts with: a member at its default
// is not carried in DWG, so the reader has nothing to set it from.
template <class V, class Get, class Set>
Field pageSetupField(int code, Dxf dxf, V byDefault, Get get, Set set) {
    // The getter and the default are captured by value, because the field outlives this call.
    // Reals are compared exactly, so the smallest difference from the default counts as a change.
    return carried<PlotSettingsT>([get, byDefault](const PlotSettingsT& p) { return !(get(p) == byDefault); },
                                  field(code, dxf, kNotInDwg, Dwg::None, via<PlotSettingsT>(get, set)));
}
} // namespace

template <> const FieldList& FieldsOf<AcDbPlotSettings>::list() {
    using P = AcDbPlotSettings;
    // The rows are built by a function called on the spot, since the helpers below add them one at
    // a time. The helpers refer to rows and are used only during this call; what they put into a
    // field is captured by value. The order of the calls is the order of the rows.
    static const FieldList fields([] {
        std::vector<Field> rows{marker(L"AcDbPlotSettings")};
        const auto text = [&](int code, std::wstring P::*member, const wchar_t* byDefault) {
            rows.push_back(pageSetupField(
                code, Dxf::Text, std::wstring(byDefault), [member](const P& p) { return p.*member; },
                [member](P& p, const std::wstring& t) { p.*member = t; }));
        };
        // Takes a function that gives the member's address, because C++ has no member pointer to a
        // single element of an array such as margins_[0].
        const auto real = [&](int code, double* (*at)(P&), double byDefault) {
            rows.push_back(pageSetupField(
                code, Dxf::Real, byDefault, [at](const P& p) { return *at(const_cast<P&>(p)); },
                [at](P& p, double v) { *at(p) = v; }));
        };
        // The members are ints but are filed as 16-bit values, so a default or a new value has to
        // fit in that range.
        const auto integer = [&](int code, int* (*at)(P&), int byDefault) {
            rows.push_back(pageSetupField(
                code, Dxf::Int16, byDefault, [at](const P& p) { return *at(const_cast<P&>(p)); },
                [at](P& p, int v) { *at(p) = v; }));
        };
        text(1, &P::pageSetup_, L"");
        text(2, &P::device_, L"none_device");
        text(4, &P::media_, L"");
        text(6, &P::view_, L"");
        real(
            40, [](P& p) { return &p.margins_[0]; }, 0);
        real(
            41, [](P& p) { return &p.margins_[1]; }, 0);
        real(
            42, [](P& p) { return &p.margins_[2]; }, 0);
        real(
            43, [](P& p) { return &p.margins_[3]; }, 0);
        real(
            44, [](P& p) { return &p.paper_[0]; }, 0);
        real(
            45, [](P& p) { return &p.paper_[1]; }, 0);
        real(
            46, [](P& p) { return &p.origin_[0]; }, 0);
        real(
            47, [](P& p) { return &p.origin_[1]; }, 0);
        real(
            48, [](P& p) { return &p.window_[0]; }, 0);
        real(
            49, [](P& p) { return &p.window_[1]; }, 0);
        // The four values of window_ are spread over codes 48, 49, 140 and 141, in the order of
        // their indexes.
        real(
            140, [](P& p) { return &p.window_[2]; }, 0);
        real(
            141, [](P& p) { return &p.window_[3]; }, 0);
        real(
            142, [](P& p) { return &p.numerator_; }, 1);
        real(
            143, [](P& p) { return &p.denominator_; }, 1);
        integer(
            70, [](P& p) { return &p.flags_; }, 688);
        // Values out of range keep what the page setup had.
        const auto enumerated = [&]<class E>(int code, E P::*member, E byDefault, E last) {
            // The range is checked on the plain int, before it becomes an enumerator. This expects
            // the enumerators to run from 0 to last without gaps; one added after last would be
            // refused on reading until last is raised here.
            rows.push_back(pageSetupField(
                code, Dxf::Int16, int(byDefault), [member](const P& p) { return int(p.*member); },
                [member, last](P& p, int v) {
                    if (v >= 0 && v <= int(last))
                        p.*member = E(v);
                }));
        };
        enumerated(72, &P::units_, P::kInches, P::kPixels);
        enumerated(73, &P::rotation_, P::k0degrees, P::k270degrees);
        // kLayout is both the default and the highest value accepted.
        enumerated(74, &P::plotType_, P::kLayout, P::kLayout);
        text(7, &P::styleSheet_, L"");
        integer(
            75, [](P& p) { return &p.stdScaleType_; }, 16);
        integer(
            76, [](P& p) { return &p.shadeMode_; }, 0);
        integer(
            77, [](P& p) { return &p.shadeResolution_; }, 2);
        integer(
            78, [](P& p) { return &p.shadeDpi_; }, 300);
        real(
            147, [](P& p) { return &p.stdScale_; }, 1);
        real(
            148, [](P& p) { return &p.imageOrigin_[0]; }, 0);
        real(
            149, [](P& p) { return &p.imageOrigin_[1]; }, 0);
        return rows;
    }());
    return fields;
}

// A layout files its name, block and tab order, its limits, extents, UCS type and last active
// viewport; the insertion base, elevation and UCS axes are the same for every layout (a file's own
// values are written back as read).
template <> const FieldList& FieldsOf<AcDbLayout>::list() {
    using L = AcDbLayout;
    const AcGePoint3d origin(0, 0, 0);
    // The rows stand in DXF order, while the number after the code gives the place in DWG: name 0,
    // block 1, tab order 2. So the block is last but one in the rows yet comes before the tab
    // order in DWG. The carried rows have no such place and test against the layout's defaults:
    // limits of (0, 0) to (420, 297) are not carried, but a changed corner is, on its own.
    static const FieldList fields({
        marker(L"AcDbLayout"),
        text(1, 0, &L::name_),
        constant(70, 1),
        int16(71, 2, &L::tabOrder_),
        carried<L>([](const L& l) { return l.limMin_ != AcGePoint2d(0, 0); },
                   field(10, Dxf::Point2d, kNotInDwg, Dwg::None, &L::limMin_)),
        carried<L>([](const L& l) { return l.limMax_ != AcGePoint2d(420, 297); },
                   field(11, Dxf::Point2d, kNotInDwg, Dwg::None, &L::limMax_)),
        constant(12, Dxf::Point, origin),
        carried<L>([](const L& l) { return l.extMin_ != AcGePoint3d(0, 0, 0); },
                   field(14, Dxf::Point, kNotInDwg, Dwg::None, &L::extMin_)),
        carried<L>([](const L& l) { return l.extMax_ != AcGePoint3d(0, 0, 0); },
                   field(15, Dxf::Point, kNotInDwg, Dwg::None, &L::extMax_)),
        constant(146, 0.0),
        constant(13, Dxf::Point, origin),
        constant(16, Dxf::Point, AcGeVector3d(1, 0, 0)),
        constant(17, Dxf::Point, AcGeVector3d(0, 1, 0)),
        carried<L>([](const L& l) { return l.orthoType_ != 0; },
                   field(76, Dxf::Int16, kNotInDwg, Dwg::None, &L::orthoType_)),
        field(330, Dxf::Handle, 1, Dwg::HardPointer, &L::block_),
        carried(field(331, Dxf::Reference, kNotInDwg, Dwg::None, &L::lastViewport_)),
    });
    return fields;
}

} // namespace cadhost::db

using namespace cadhost::db;

// The second name is the class whose fields come before the class's own. A layout builds on the
// page setup, so its record has the AcDbPlotSettings groups first and then those of AcDbLayout.
CADHOST_DEFINE_FILING(AcDbDictionary, AcDbObject)
CADHOST_DEFINE_FILING(AcDbSortentsTable, AcDbObject)
CADHOST_DEFINE_FILING(AcDbPlotSettings, AcDbObject)
CADHOST_DEFINE_FILING(AcDbLayout, AcDbPlotSettings)
