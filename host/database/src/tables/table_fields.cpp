// The field lists of symbol tables and their records.
#include "filers/field_list.h"

namespace cadhost::db {

// ---- tables ------------------------------------------------------------------------------------------
// DWG files the records; DXF the number of records that are not erased (the records follow the
// table in the file). The dimension style table has a subclass of its own.
template <> const FieldList& FieldsOf<AcDbSymbolTable>::list() {
    using T = AcDbSymbolTable;
    static const FieldList fields({
        marker(L"AcDbSymbolTable"),
        field(70, Dxf::Int16, kNotInDwg, Dwg::None, computed<T>([](const T& t) {
                  int count = 0;
                  for (const AcDbObjectId& id : t.records_)
                      count += id.isErased() ? 0 : 1;
                  return count;
              })),
        part<T>(0, {.dwgOut = [](const T& t, AcDbDwgFiler* f) { fileIds(f, Dwg::SoftOwnership, t.records_); },
                    .dwgIn = [](T& t, AcDbDwgFiler* f) { readIds(f, Dwg::SoftOwnership, t.records_); }}),
        part<T>(kNotInDwg, {.dxfOut =
                                [](const T& t, AcDbDxfFiler* f) {
                                    if (t.isKindOf(AcDbDimStyleTable::desc())) {
                                        f->writeSubclass(L"AcDbDimStyleTable");
                                        f->writeInt16(71, 0);
                                    }
                                }}),
    });
    return fields;
}

// ---- records -----------------------------------------------------------------------------------------
// The name and flags of a record: in the DWG sequence of the record base, in DXF at the head of
// each kind's own subclass (name 2, flags 70).
template <> struct FieldsOf<AcDbSymbolTableRecord> {
    using R = AcDbSymbolTableRecord;
    static const FieldList& list() {
        static const FieldList fields({
            marker(L"AcDbSymbolTableRecord"),
            field(kNotInDxf, Dxf::None, 0, Dwg::String, &R::name_),
            field(kNotInDxf, Dxf::None, 1, Dwg::Int32, &R::flags_),
        });
        return fields;
    }
    static Field name() { return field(2, Dxf::Text, kNotInDwg, Dwg::None, &R::name_); }
    static Field flags() { return field(70, Dxf::Int16, kNotInDwg, Dwg::None, &R::flags_); }
};
using Record = FieldsOf<AcDbSymbolTableRecord>;

// DXF holds the block's layout and flags; its origin is in the BLOCK record of the file and its
// entities follow it there.
template <> const FieldList& FieldsOf<AcDbBlockTableRecord>::list() {
    using B = AcDbBlockTableRecord;
    static const FieldList fields({
        marker(L"AcDbBlockTableRecord"),
        Record::name(),
        field(340, Dxf::Handle, 1, Dwg::HardPointer, &B::layout_),
        field(70, Dxf::Int16, kNotInDwg, Dwg::None,
              via<B>([](const B&) { return 0; }, [](B& b, int flags) { b.setRecordFlags(flags); })),
        constant(280, 1),
        constant(281, 0),
        field(kNotInDxf, Dxf::None, 0, Dwg::Point3d, &B::origin_),
        part<B>(2,
                {.dwgOut = [](const B& b, AcDbDwgFiler* f) { fileIds(f, Dwg::HardOwnership, b.entities_); },
                 .dwgIn = [](B& b, AcDbDwgFiler* f) { readIds(f, Dwg::HardOwnership, b.entities_); }}),
    });
    return fields;
}

// DWG files the state flags as bits (off 1, frozen 2, locked 4, plottable 8). DXF has frozen and
// locked in the flags (1 and 4), a layer that is off as a negative colour, and the colour 7 for a
// layer by layer or by block. A line weight out of range reads as the default.
template <> const FieldList& FieldsOf<AcDbLayerTableRecord>::list() {
    using L = AcDbLayerTableRecord;
    static const FieldList fields({
        marker(L"AcDbLayerTableRecord"),
        Record::name(),
        field(70, Dxf::Int16, kNotInDwg, Dwg::None,
              via<L>([](const L& l) { return (l.frozen_ ? 1 : 0) | (l.locked_ ? 4 : 0); },
                     [](L& l, int flags) { l.frozen_ = (flags & 1) != 0, l.locked_ = (flags & 4) != 0; })),
        part<L>(0, {.dwgOut = [](const L& l, AcDbDwgFiler* f) { fileColor(f, l.color_); },
                    .dwgIn = [](L& l, AcDbDwgFiler* f) { readColor(f, l.color_); },
                    .dxfOut =
                        [](const L& l, AcDbDxfFiler* f) {
                            const int ci = l.color_.colorIndex();
                            const int index = ci == 256 || ci == 0 ? 7 : ci;
                            writeDxfColor(f, l.color_, l.off_ ? -index : index);
                        },
                    .dxfIn = [](L& l, DxfGroups& groups,
                                AcDbDxfFiler*) { l.off_ = takeDxfColor(groups, 7, l.color_) < 0; }}),
        name(6, 1, &L::linetype_, &AcDbDatabase::linetypeTableId, L"Continuous"),
        field(290, Dxf::Int16, kNotInDwg, Dwg::None, &L::plottable_),
        int16(370, 2,
              via<L>([](const L& l) { return int(l.weight_); },
                     [](L& l, int w) {
                         l.weight_ = w >= -3 && w <= 211 ? AcDb::LineWeight(w) : AcDb::kLnWtByLwDefault;
                     })),
        field(kNotInDxf, Dxf::None, 3, Dwg::Int32,
              via<L>(
                  [](const L& l) {
                      return (l.off_ ? 1 : 0) | (l.frozen_ ? 2 : 0) | (l.locked_ ? 4 : 0) |
                             (l.plottable_ ? 8 : 0);
                  },
                  [](L& l, int bits) {
                      l.off_ = bits & 1, l.frozen_ = bits & 2, l.locked_ = bits & 4, l.plottable_ = bits & 8;
                  })),
    });
    return fields;
}

// Up to 12 dashes. DXF writes the pattern's length (40) and each dash (49) as a plain one (74).
template <> const FieldList& FieldsOf<AcDbLinetypeTableRecord>::list() {
    using T = AcDbLinetypeTableRecord;
    static const FieldList fields({
        marker(L"AcDbLinetypeTableRecord"),
        Record::name(),
        Record::flags(),
        text(3, 0, &T::comments_),
        constant(72, 65),
        field(73, Dxf::Int16, kNotInDwg, Dwg::None, computed<T>([](const T& t) { return t.numDashes(); })),
        field(40, Dxf::Real, kNotInDwg, Dwg::None, computed<T>([](const T& t) { return t.patternLength(); })),
        part<T>(1, {.dwgOut =
                        [](const T& t, AcDbDwgFiler* f) {
                            f->writeInt32(static_cast<int32_t>(t.dashes_.size()));
                            for (double d : t.dashes_)
                                f->writeDouble(d);
                        },
                    .dwgIn =
                        [](T& t, AcDbDwgFiler* f) {
                            int32_t count = 0;
                            if (f->readInt32(&count) != Acad::eOk)
                                return;
                            if (count < 0 || count > 12) {
                                f->setFilerStatus(Acad::eDwgCorrupt);
                                return;
                            }
                            std::vector<double> dashes(static_cast<size_t>(count));
                            for (double& d : dashes)
                                f->readDouble(&d);
                            if (f->filerStatus() == Acad::eOk)
                                t.dashes_ = dashes;
                        },
                    .dxfOut =
                        [](const T& t, AcDbDxfFiler* f) {
                            for (double d : t.dashes_) {
                                f->writeDouble(49, d);
                                f->writeInt16(74, 0);
                            }
                        },
                    .dxfIn =
                        [](T& t, DxfGroups& groups, AcDbDxfFiler*) {
                            std::vector<double> dashes;
                            takeGroups(groups, [&](const DxfItem& g) {
                                if (g.code == 49 && dashes.size() < 12)
                                    dashes.push_back(g.reals[0]);
                                return g.code == 49;
                            });
                            t.dashes_ = dashes;
                        }}),
    });
    return fields;
}

// DXF has the vertical style as flag 4, and a last height (42) of 0.2 for a style of no fixed size.
template <> const FieldList& FieldsOf<AcDbTextStyleTableRecord>::list() {
    using T = AcDbTextStyleTableRecord;
    static const FieldList fields({
        marker(L"AcDbTextStyleTableRecord"),
        Record::name(),
        field(70, Dxf::Int16, kNotInDwg, Dwg::None,
              via<T>([](const T& t) { return t.vertical_ ? 4 : 0; },
                     [](T& t, int flags) { t.vertical_ = (flags & 4) != 0; })),
        real(40, 0, &T::size_),
        real(41, 1, &T::xScale_),
        angle(50, 2, &T::oblique_),
        constant(71, 0),
        field(42, Dxf::Real, kNotInDwg, Dwg::None,
              computed<T>([](const T& t) { return t.size_ > 0 ? t.size_ : 0.2; })),
        text(3, 4, &T::file_),
        constant(4, L""),
        field(kNotInDxf, Dxf::None, 3, Dwg::Bool, &T::vertical_),
    });
    return fields;
}

template <> const FieldList& FieldsOf<AcDbDimStyleTableRecord>::list() {
    using D = AcDbDimStyleTableRecord;
    static const FieldList fields({
        marker(L"AcDbDimStyleTableRecord"),
        Record::name(),
        Record::flags(),
        real(40, 0, &D::scale_),
        real(41, 1, &D::arrow_),
        real(140, 2, &D::text_),
    });
    return fields;
}

template <> const FieldList& FieldsOf<AcDbRegAppTableRecord>::list() {
    static const FieldList fields({marker(L"AcDbRegAppTableRecord"), Record::name(), Record::flags()});
    return fields;
}

// UCS: origin and axes. Views and viewports: DXF has the target point (12 and 17) and the view
// direction (11 and 16) of the origin and the x axis, and a fixed size.
template <> const FieldList& FieldsOf<AcDbUCSTableRecord>::list() {
    using U = AcDbUCSTableRecord;
    static const FieldList fields({
        marker(L"AcDbUCSTableRecord"),
        Record::name(),
        Record::flags(),
        point(10, 0, &U::origin_),
        vector(11, 1, &U::xAxis_),
        vector(12, 2, &U::yAxis_),
    });
    return fields;
}
template <> const FieldList& FieldsOf<AcDbViewTableRecord>::list() {
    using V = AcDbViewTableRecord;
    static const FieldList fields({
        marker(L"AcDbViewTableRecord"),
        Record::name(),
        Record::flags(),
        constant(40, 1.0),
        constant(10, Dxf::Point2d, AcGePoint2d(0, 0)),
        constant(41, 1.0),
        vector(11, 1, &V::xAxis_),
        point(12, 0, &V::origin_),
        field(kNotInDxf, Dxf::None, 2, Dwg::Vector3d, &V::yAxis_),
    });
    return fields;
}
template <> const FieldList& FieldsOf<AcDbViewportTableRecord>::list() {
    using V = AcDbViewportTableRecord;
    static const FieldList fields({
        marker(L"AcDbViewportTableRecord"),
        Record::name(),
        Record::flags(),
        constant(10, Dxf::Point2d, AcGePoint2d(0, 0)),
        constant(11, Dxf::Point2d, AcGePoint2d(1, 1)),
        field(12, Dxf::Point2d, kNotInDwg, Dwg::None,
              computed<V>([](const V& v) { return AcGePoint2d(v.origin_.x, v.origin_.y); })),
        vector(16, 1, &V::xAxis_),
        point(17, 0, &V::origin_),
        constant(40, 1.0),
        constant(41, 1.0),
        field(kNotInDxf, Dxf::None, 2, Dwg::Vector3d, &V::yAxis_),
    });
    return fields;
}

} // namespace cadhost::db

using namespace cadhost::db;

CADHOST_DEFINE_FILING(AcDbSymbolTable, AcDbObject)
CADHOST_DEFINE_FILING(AcDbSymbolTableRecord, AcDbObject)
CADHOST_DEFINE_FILING(AcDbBlockTableRecord, AcDbSymbolTableRecord)
CADHOST_DEFINE_FILING(AcDbLayerTableRecord, AcDbSymbolTableRecord)
CADHOST_DEFINE_FILING(AcDbLinetypeTableRecord, AcDbSymbolTableRecord)
CADHOST_DEFINE_FILING(AcDbTextStyleTableRecord, AcDbSymbolTableRecord)
CADHOST_DEFINE_FILING(AcDbDimStyleTableRecord, AcDbSymbolTableRecord)
CADHOST_DEFINE_FILING(AcDbRegAppTableRecord, AcDbSymbolTableRecord)
CADHOST_DEFINE_FILING(AcDbUCSTableRecord, AcDbSymbolTableRecord)
CADHOST_DEFINE_FILING(AcDbViewTableRecord, AcDbSymbolTableRecord)
CADHOST_DEFINE_FILING(AcDbViewportTableRecord, AcDbSymbolTableRecord)
