// The field lists of dictionaries, draw order tables and layouts.
#include "filers/field_list.h"

namespace cadhost::db {

// Entries: DWG files each key with its object (erased ones too, so that they can come back); DXF
// the key (3) and the object (350) of each entry whose object is there.
template <> const FieldList& FieldsOf<AcDbDictionary>::list() {
    using D = AcDbDictionary;
    static const FieldList fields({
        marker(L"AcDbDictionary"),
        constant(281, 1),
        part<D>(0, {.dwgOut =
                        [](const D& d, AcDbDwgFiler* f) {
                            f->writeInt32(static_cast<int32_t>(d.entries_.size()));
                            for (const auto& [key, id] : d.entries_) {
                                f->writeString(key);
                                f->writeHardOwnershipId(id);
                            }
                        },
                    .dwgIn =
                        [](D& d, AcDbDwgFiler* f) {
                            int32_t count = 0;
                            if (f->readInt32(&count) != Acad::eOk || !countFits(f, count))
                                return;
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
                            std::wstring key;
                            d.entries_.clear();
                            takeGroups(groups, [&](const DxfItem& g) {
                                if (g.code == 3)
                                    key = g.text;
                                else if ((g.code == 350 || g.code == 360) && !key.empty())
                                    d.entries_.emplace_back(key, f->idOf(g));
                                return g.code == 3 || g.code == 350 || g.code == 360;
                            });
                        }}),
    });
    return fields;
}

// The block (330) and the draw order: in DXF each entity (331) with its sort handle (5).
namespace {
constexpr const wchar_t* kSortHandles = L"#sort handles";
} // namespace

template <> const FieldList& FieldsOf<AcDbSortentsTable>::list() {
    using S = AcDbSortentsTable;
    static const FieldList fields({
        marker(L"AcDbSortentsTable"),
        field(330, Dxf::Reference, 0, Dwg::SoftPointer, &S::block_),
        part<S>(1, {.dwgOut = [](const S& s, AcDbDwgFiler* f) { fileIds(f, Dwg::SoftPointer, s.order_); },
                    .dwgIn = [](S& s, AcDbDwgFiler* f) { readIds(f, Dwg::SoftPointer, s.order_); },
                    // The sort handles a file gave are written back while the order is the one read.
                    .dxfOut =
                        [](const S& s, AcDbDxfFiler* f) {
                            const DxfGroups* read = groupsAsRead(s, kSortHandles);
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
                            if (sortHandles.size() != s.order_.size())
                                own = true;
                            if (!own || groupsAsRead(s, kSortHandles))
                                keepAsRead(s, kSortHandles, own ? DxfGroups() : std::move(sortHandles));
                        }}),
    });
    return fields;
}

// A layout files its name, block and tab order; DXF has plot settings and a paper of their own,
// the same for every layout.
template <> const FieldList& FieldsOf<AcDbLayout>::list() {
    using L = AcDbLayout;
    static const FieldList fields([] {
        std::vector<Field> rows{
            marker(L"AcDbPlotSettings"),
            constant(1, L""),
            constant(2, L"none_device"),
            constant(4, L""),
            constant(6, L""),
        };
        for (int code : {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 140, 141})
            rows.push_back(constant(code, 0.0));
        const AcGePoint3d origin(0, 0, 0);
        rows.insert(rows.end(), {
                                    constant(142, 1.0),
                                    constant(143, 1.0),
                                    constant(70, 688),
                                    constant(72, 0),
                                    constant(73, 0),
                                    constant(74, 5),
                                    constant(7, L""),
                                    constant(75, 16),
                                    constant(76, 0),
                                    constant(77, 2),
                                    constant(78, 300),
                                    constant(147, 1.0),
                                    constant(148, 0.0),
                                    constant(149, 0.0),
                                    marker(L"AcDbLayout"),
                                    text(1, 0, &L::name_),
                                    constant(70, 1),
                                    int16(71, 2, &L::tabOrder_),
                                    constant(10, Dxf::Point2d, AcGePoint2d(0, 0)),
                                    constant(11, Dxf::Point2d, AcGePoint2d(420, 297)),
                                    constant(12, Dxf::Point, origin),
                                    constant(14, Dxf::Point, origin),
                                    constant(15, Dxf::Point, origin),
                                    constant(146, 0.0),
                                    constant(13, Dxf::Point, origin),
                                    constant(16, Dxf::Point, AcGeVector3d(1, 0, 0)),
                                    constant(17, Dxf::Point, AcGeVector3d(0, 1, 0)),
                                    constant(76, 0),
                                    field(330, Dxf::Handle, 1, Dwg::HardPointer, &L::block_),
                                });
        return rows;
    }());
    return fields;
}

} // namespace cadhost::db

using namespace cadhost::db;

CADHOST_DEFINE_FILING(AcDbDictionary, AcDbObject)
CADHOST_DEFINE_FILING(AcDbSortentsTable, AcDbObject)
CADHOST_DEFINE_FILING(AcDbLayout, AcDbPlotSettings)
