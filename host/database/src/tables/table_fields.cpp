// The field lists of symbol tables and their records.
#include "db_xref_overlay.h"
#include "filers/field_list.h"

namespace cadhost::db {

// ---- tables ------------------------------------------------------------------------------------------
// DWG files the records; DXF the number of records that are not erased (the records follow the
// table in the file). The dimension style table has a subclass of its own.
namespace {
// Describes how symbol tables and their records are filed, as one list of rows per class. A row
// ties a member to its DXF group, its numbered DWG slot or both, and kNotInDxf or kNotInDwg leaves
// one side out; where a plain member is not enough, part and via supply functions. Reading and
// writing share a list, so the two stay in step. Some DXF groups are kept as read and written back
// while the values they belong to are unchanged. The macros at the end join each class to its base
// for filing.
bool isDimStyleTable(const AcDbObject& table) {
    return table.isKindOf(AcDbDimStyleTable::desc());
}
// Starts from a marker row and limits its writing to dimension style tables through writtenWhen.
Field dimStyleTableMarker() {
    Field f = optionalMarker(L"AcDbDimStyleTable");
    f.writtenWhen = isDimStyleTable;
    return f;
}
Field dimStyleTableCount() {
    // Written as 0 whatever the table holds, and for dimension style tables only.
    Field f = field(71, Dxf::Int16, kNotInDwg, Dwg::None,
                    computed<AcDbSymbolTable>([](const AcDbSymbolTable&) { return 0; }));
    f.writtenWhen = isDimStyleTable;
    return f;
}
} // namespace

template <> const FieldList& FieldsOf<AcDbSymbolTable>::list() {
    using T = AcDbSymbolTable;
    // Built on the first call and shared from then on, as in the other lists here; the reference
    // handed out stays valid.
    static const FieldList fields({
        marker(L"AcDbSymbolTable"),
        field(70, Dxf::Int16, kNotInDwg, Dwg::None, computed<T>([](const T& t) {
                  // Five ids with two erased records give 3. The DWG part below hands over the
                  // whole array instead, erased ids included.
                  int count = 0;
                  for (const AcDbObjectId& id : t.records_)
                      count += id.isErased() ? 0 : 1;
                  return count;
              })),
        part<T>(0, {.dwgOut = [](const T& t, AcDbDwgFiler* f) { fileIds(f, Dwg::SoftOwnership, t.records_); },
                    .dwgIn = [](T& t, AcDbDwgFiler* f) { readIds(f, Dwg::SoftOwnership, t.records_); }}),
        dimStyleTableMarker(),
        dimStyleTableCount(),
    });
    return fields;
}

// ---- records -----------------------------------------------------------------------------------------
// The name and flags of a record: in the DWG sequence of the record base, in DXF at the head of
// each kind's own subclass (name 2, flags 70).
template <> struct FieldsOf<AcDbSymbolTableRecord> {
    using R = AcDbSymbolTableRecord;
    static const FieldList& list() {
        // These rows reach DWG only. The DXF forms are name() and flags() below, which each kind's
        // list places in its own subclass, so neither format gets the name twice.
        static const FieldList fields({
            marker(L"AcDbSymbolTableRecord"),
            field(kNotInDxf, Dxf::None, 0, Dwg::String, &R::name_),
            field(kNotInDxf, Dxf::None, 1, Dwg::Int32, &R::flags_),
        });
        return fields;
    }
    static Field name() { return field(2, Dxf::Text, kNotInDwg, Dwg::None, &R::name_); }
    // Layers, blocks and text styles do not use this row: they build group 70 from their own
    // members.
    static Field flags() { return field(70, Dxf::Int16, kNotInDwg, Dwg::None, &R::flags_); }
};
using Record = FieldsOf<AcDbSymbolTableRecord>;

// DXF holds the block's layout and flags; its origin is in the BLOCK record of the file and its
// entities follow it there.
template <> const FieldList& FieldsOf<AcDbBlockTableRecord>::list() {
    using B = AcDbBlockTableRecord;
    // The slot numbers are not in row order: the origin has slot 0 and the layout slot 1. Group 70
    // is written as 0, but a value read goes to setRecordFlags.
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
        // An external reference's path last, filed by a reference only: other blocks read as before.
        // An overlay's flag follows its path (a reference filed without it is attached).
        part<B>(3, {.dwgOut =
                        [](const B& b, AcDbDwgFiler* f) {
                            // Nothing at all is written for an ordinary block, so its data ends
                            // after the entities and the reader must test for the end.
                            if (!b.pathName_.empty())
                                f->writeString(b.pathName_);
                            // Only a true flag is filed; its absence already says attached.
                            if (!b.pathName_.empty() && acdbIsOverlaidXref(&b))
                                f->writeBool(true);
                        },
                    .dwgIn =
                        [](B& b, AcDbDwgFiler* f) {
                            // Clears what the record held, since the data may end here and would
                            // then leave an old path standing.
                            b.pathName_.clear();
                            bool overlaid = false;
                            if (!f->atEnd())
                                f->readString(b.pathName_);
                            // Tested again because an attached reference ends after its path.
                            if (!f->atEnd())
                                f->readBool(&overlaid);
                            // Called for each block read, so an earlier overlay mark is also
                            // removed. A flag without a path does not count.
                            acdbSetOverlaidXref(&b, overlaid && !b.pathName_.empty());
                        }}),
    });
    return fields;
}

// DWG files the state flags as bits (off 1, frozen 2, locked 4, plottable 8). DXF has frozen and
// locked in the flags (1 and 4), a layer that is off as a negative colour, and the colour 7 for a
// layer by layer or by block. A line weight out of range reads as the default.
template <> const FieldList& FieldsOf<AcDbLayerTableRecord>::list() {
    using L = AcDbLayerTableRecord;
    // The state travels in two codings that must not be mixed up: frozen is bit 1 in DXF group 70
    // but bit 2 in the DWG bits, while locked is 4 in both. A frozen and locked layer is 5 in DXF
    // and 6 in DWG, or 14 if it is also plottable.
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
                            // Index 256 is by layer and 0 is by block, and neither makes sense for
                            // a layer itself. Replacing 0 also keeps the off state, which is
                            // carried by the sign: a red layer that is off is written as -1, but 0
                            // has no negative.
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
                         // The same limits as in setLineWeight. A value such as 300 is replaced
                         // rather than reported, so the rest of the layer still loads.
                         l.weight_ = w >= -3 && w <= 211 ? AcDb::LineWeight(w) : AcDb::kLnWtByLwDefault;
                     })),
        field(kNotInDxf, Dxf::None, 3, Dwg::Int32,
              via<L>(
                  [](const L& l) {
                      // A layer that is on, thawed, unlocked and plottable files as 8; one that is
                      // off and locked and does not plot files as 5.
                      return (l.off_ ? 1 : 0) | (l.frozen_ ? 2 : 0) | (l.locked_ ? 4 : 0) |
                             (l.plottable_ ? 8 : 0);
                  },
                  [](L& l, int bits) {
                      // Each masked value turns into a bool, so any set bit reads as true.
                      l.off_ = bits & 1, l.frozen_ = bits & 2, l.locked_ = bits & 4, l.plottable_ = bits & 8;
                  })),
    });
    return fields;
}

// Up to 12 dashes. DXF writes the pattern's length (40) and each dash (49) as a plain one (74).
namespace {
// Keys under which groups are kept as read. The writing and reading sides of a row must use the
// same key, and the keys must differ so that the saved sets do not replace each other.
constexpr const wchar_t* kLinetypeElements = L"#linetype elements";
constexpr const wchar_t* kLastHeight = L"#last height";
constexpr const wchar_t* kPatternLength = L"#pattern length";
// The groups that may follow a dash (49) and belong to it. Some of these codes mean something else
// elsewhere, so the reader asks only after it has met a dash.
bool isElementGroup(int code) {
    return code == 74 || code == 75 || code == 340 || code == 46 || code == 50 || code == 44 || code == 45 ||
           code == 9;
}
} // namespace

template <> const FieldList& FieldsOf<AcDbLinetypeTableRecord>::list() {
    using T = AcDbLinetypeTableRecord;
    // The pattern length row has to stand before the dash row: it looks at the 49 groups without
    // taking them, and the dash row then takes them.
    static const FieldList fields({
        marker(L"AcDbLinetypeTableRecord"),
        Record::name(),
        Record::flags(),
        text(3, 0, &T::comments_),
        constant(72, 65),
        field(73, Dxf::Int16, kNotInDwg, Dwg::None, computed<T>([](const T& t) { return t.numDashes(); })),
        // The length a file gave (with the dashes it gave) is written back while the dashes are those.
        part<T>(kNotInDwg, {.dxfOut =
                                [](const T& t, AcDbDxfFiler* f) {
                                    // The kept set holds the length (40) first and the dashes (49)
                                    // after it.
                                    const DxfGroups* read = groupsAsRead(t, kPatternLength);
                                    std::vector<double> dashes;
                                    // Starts at 1 to pass over the length.
                                    if (read)
                                        for (size_t i = 1; i < read->size(); ++i)
                                            dashes.push_back((*read)[i].reals[0]);
                                    // Compared exactly, with no tolerance. If the file gave 0.75
                                    // for 0.5, -0.25 and the dashes are still those, its own group
                                    // is written; after any edit the length is computed anew.
                                    if (read && !read->empty() && dashes == t.dashes_)
                                        f->writeItem(read->front());
                                    else
                                        f->writeDouble(40, t.patternLength());
                                },
                            .dxfIn =
                                [](T& t, DxfGroups& groups, AcDbDxfFiler*) {
                                    DxfGroups read;
                                    // Collects the first 40 and the 49s that come after it. A dash
                                    // before any length is not collected, so the later comparison
                                    // fails and the length is computed.
                                    for (const DxfItem& g : groups)
                                        if (g.code == 40 && read.empty())
                                            read.push_back(g);
                                        else if (g.code == 49 && !read.empty())
                                            read.push_back(g);
                                    // Only the length is taken here; the dashes stay for the row
                                    // below.
                                    takeGroups(groups, [](const DxfItem& g) { return g.code == 40; });
                                    // An empty set is stored only to replace one from an earlier
                                    // read; otherwise there is nothing to keep.
                                    if (!read.empty() || groupsAsRead(t, kPatternLength))
                                        keepAsRead(t, kPatternLength, std::move(read));
                                }}),
        part<T>(1, {.dwgOut =
                        [](const T& t, AcDbDwgFiler* f) {
                            // The count goes first, since the reader needs it to know how many
                            // doubles follow.
                            f->writeInt32(static_cast<int32_t>(t.dashes_.size()));
                            for (double d : t.dashes_)
                                f->writeDouble(d);
                        },
                    .dwgIn =
                        [](T& t, AcDbDwgFiler* f) {
                            int32_t count = 0;
                            if (f->readInt32(&count) != Acad::eOk)
                                return;
                            // Tested before the vector is made, so a damaged count cannot ask for
                            // a huge or negative size.
                            if (count < 0 || count > 12) {
                                f->setFilerStatus(Acad::eDwgCorrupt);
                                return;
                            }
                            std::vector<double> dashes(static_cast<size_t>(count));
                            for (double& d : dashes)
                                f->readDouble(&d);
                            // The dashes replace the old ones only if all of them were read; a
                            // failed read leaves the linetype as it was.
                            if (f->filerStatus() == Acad::eOk)
                                t.dashes_ = dashes;
                        },
                    // A complex linetype's elements (shape or text: 74 flags, 75 shape, 340 style,
                    // 46 scale, 50 rotation, 44 and 45 offsets, 9 text) follow their dash: written
                    // back as read while the dashes are those read.
                    .dxfOut =
                        [](const T& t, AcDbDxfFiler* f) {
                            // The kept groups hold the dashes mixed with their elements, so the
                            // dashes are picked out to compare them with the present ones.
                            if (const DxfGroups* read = groupsAsRead(t, kLinetypeElements)) {
                                std::vector<double> dashes;
                                for (const DxfItem& g : *read)
                                    if (g.code == 49)
                                        dashes.push_back(g.reals[0]);
                                // Once a dash has changed, the kept elements no longer fit, and
                                // the pattern is written below as plain dashes.
                                if (dashes == t.dashes_) {
                                    for (const DxfItem& g : *read)
                                        f->writeItem(g);
                                    return;
                                }
                            }
                            // Plain form: 0.5, -0.25 becomes 49 0.5, 74 0, 49 -0.25, 74 0.
                            for (double d : t.dashes_) {
                                f->writeDouble(49, d);
                                f->writeInt16(74, 0);
                            }
                        },
                    .dxfIn =
                        [](T& t, DxfGroups& groups, AcDbDxfFiler*) {
                            std::vector<double> dashes;
                            DxfGroups elements;
                            // inElement says whether the walk is inside a dash's groups, and
                            // complex whether any group carried more than a plain dash.
                            bool complex = false, inElement = false;
                            takeGroups(groups, [&](const DxfItem& g) {
                                if (g.code == 49) {
                                    inElement = true;
                                    // Dashes past the twelfth are dropped, but their groups are
                                    // still taken. If such a linetype is complex, its kept dashes
                                    // then differ from dashes_ and it is written back plain.
                                    if (dashes.size() < 12)
                                        dashes.push_back(g.reals[0]);
                                } else if (!inElement || !isElementGroup(g.code)) {
                                    // A foreign group ends the element and is left for other rows.
                                    // A 340 or 50 after it is not taken until the next 49.
                                    inElement = false;
                                    return false;
                                }
                                // A dash with 74 of 0 is plain. Any other element group, or a 74
                                // with another value, makes the linetype complex.
                                complex = complex || !(g.code == 49 || (g.code == 74 && g.integer == 0));
                                elements.push_back(g);
                                return true;
                            });
                            t.dashes_ = dashes;
                            // A plain linetype stores an empty set only over an earlier one, so
                            // old elements are not written for the new pattern.
                            if (complex || groupsAsRead(t, kLinetypeElements))
                                keepAsRead(t, kLinetypeElements, complex ? std::move(elements) : DxfGroups());
                        }}),
    });
    return fields;
}

// DXF has the vertical style as flag 4, a shape file as flag 1, the backward and upside-down flags as
// text generation flags (71), and a last height (42) of 0.2 for a style of no fixed size.
template <> const FieldList& FieldsOf<AcDbTextStyleTableRecord>::list() {
    using T = AcDbTextStyleTableRecord;
    // The generation flags and the big font have a DXF group but no DWG slot. The vertical flag
    // goes the other way about: a bit of group 70 in DXF, a slot of its own in DWG.
    static const FieldList fields({
        marker(L"AcDbTextStyleTableRecord"),
        Record::name(),
        field(70, Dxf::Int16, kNotInDwg, Dwg::None,
              via<T>([](const T& t) { return (t.vertical_ ? 4 : 0) | (t.isShapeFile() ? 1 : 0); },
                     [](T& t, int flags) {
                         // The shape file flag is set through its own method, the vertical one
                         // directly; a vertical shape file reads as 5.
                         t.vertical_ = (flags & 4) != 0;
                         t.setIsShapeFile((flags & 1) != 0);
                     })),
        real(40, 0, &T::size_),
        real(41, 1, &T::xScale_),
        angle(50, 2, &T::oblique_),
        carried<T>([](const T& t) { return t.flagBits_ != 0; },
                   field(71, Dxf::Int16, kNotInDwg, Dwg::None,
                         via<T>([](const T& t) { return int(t.flagBits_); },
                                [](T& t, int flags) { t.flagBits_ = flags & 6; }))),
        // The last height a file gave a style of no fixed size is written back as read.
        part<T>(kNotInDwg, {.dxfOut =
                                [](const T& t, AcDbDxfFiler* f) {
                                    const DxfGroups* read = groupsAsRead(t, kLastHeight);
                                    // A style with a fixed size ignores the kept group and writes
                                    // its size as the last height.
                                    if (t.size_ <= 0 && read && !read->empty())
                                        f->writeItem(read->front());
                                    else
                                        f->writeDouble(42, t.size_ > 0 ? t.size_ : 0.2);
                                },
                            .dxfIn =
                                [](T& t, DxfGroups& groups, AcDbDxfFiler*) {
                                    // If group 42 occurs more than once, the last one wins,
                                    // because assign replaces the single entry.
                                    DxfGroups last;
                                    takeGroups(groups, [&](const DxfItem& g) {
                                        if (g.code == 42)
                                            last.assign(1, g);
                                        return g.code == 42;
                                    });
                                    // As with the pattern length, an empty set is stored only to
                                    // clear an earlier one.
                                    if (!last.empty() || groupsAsRead(t, kLastHeight))
                                        keepAsRead(t, kLastHeight, std::move(last));
                                }}),
        text(3, 4, &T::file_),
        carried<T>([](const T& t) { return !t.bigFont_.empty(); },
                   field(4, Dxf::Text, kNotInDwg, Dwg::None, &T::bigFont_)),
        field(kNotInDxf, Dxf::None, 3, Dwg::Bool, &T::vertical_),
    });
    return fields;
}

// Every dimension variable in its DXF group (those without one, the zero suppression factors and
// suffixes, in DWG only), in the order of the variable lists; colours as their index; ids of blocks,
// styles and linetypes by handle. The separator is filed as its character code.
template <> const FieldList& FieldsOf<AcDbDimStyleTableRecord>::list() {
    using D = AcDbDimStyleTableRecord;
    // Built by a function called on the spot, because the variable lists expand to push_back
    // statements, which cannot stand in an initializer.
    static const FieldList fields([] {
        std::vector<Field> rows{marker(L"AcDbDimStyleTableRecord"), Record::name(), Record::flags()};
        // Each variable row takes the next number, so the order of the lists, and of the variables
        // in them, fixes the DWG layout. Putting a variable in the middle moves the slots of those
        // after it. The rows already in place have no DWG slot.
        int slot = 0;
// A CODE of 0 marks a variable without a DXF group; it gets Dxf::None and is filed in DWG alone.
// Serves both the size list and the real list.
#define CADHOST_DIM_REAL_ROW(NAME, SETTER, CODE, DEFAULT)                                                    \
    rows.push_back(field(CODE, CODE ? Dxf::Real : Dxf::None, slot++, Dwg::Double, &D::NAME##_));
// DXF groups 90 to 99 hold 32-bit integers, so a CODE in that range gets Int32 and others Int16.
// DWG takes 32 bits for both.
#define CADHOST_DIM_INT_ROW(NAME, SETTER, CODE, DEFAULT)                                                     \
    rows.push_back(                                                                                          \
        field(CODE, CODE >= 90 && CODE < 100 ? Dxf::Int32 : Dxf::Int16, slot++, Dwg::Int32, &D::NAME##_));
// Flags are bools and go through the flag helper, with no test for a CODE of 0.
#define CADHOST_DIM_FLAG_ROW(NAME, SETTER, CODE, DEFAULT) rows.push_back(flag(CODE, slot++, &D::NAME##_));
// DWG goes through fileColor and readColor, while DXF carries the colour index alone and rebuilds
// the colour from it. CODE is pasted in as a constant, so the functions need to capture nothing of
// the builder. If a group is repeated, the last value stays.
#define CADHOST_DIM_COLOR_ROW(NAME, SETTER, CODE)                                                            \
    rows.push_back(                                                                                          \
        part<D>(slot++, {.dwgOut = [](const D& d, AcDbDwgFiler* f) { fileColor(f, d.NAME##_); },             \
                         .dwgIn = [](D& d, AcDbDwgFiler* f) { readColor(f, d.NAME##_); },                    \
                         .dxfOut =                                                                           \
                             [](const D& d, AcDbDxfFiler* f) {                                               \
                                 f->writeInt16(CODE, static_cast<int16_t>(d.NAME##_.colorIndex()));          \
                             },                                                                              \
                         .dxfIn =                                                                            \
                             [](D& d, DxfGroups& groups, AcDbDxfFiler*) {                                    \
                                 takeGroups(groups, [&](const DxfItem& g) {                                  \
                                     if (g.code == CODE)                                                     \
                                         d.NAME##_.setFiled(AcCmColor::kByACI, int(g.integer), 0);           \
                                     return g.code == CODE;                                                  \
                                 });                                                                         \
                             }}));
// A weight out of range becomes by block here, where a layer falls back to the default weight.
#define CADHOST_DIM_WEIGHT_ROW(NAME, SETTER, CODE)                                                           \
    rows.push_back(int16(CODE, slot++,                                                                       \
                         via<D>([](const D& d) { return int(d.NAME##_); },                                   \
                                [](D& d, int w) {                                                            \
                                    d.NAME##_ =                                                              \
                                        w >= -3 && w <= 211 ? AcDb::LineWeight(w) : AcDb::kLnWtByBlock;      \
                                })));
// As for the reals, a CODE of 0 leaves the text out of DXF; DWG has it in any case.
#define CADHOST_DIM_TEXT_ROW(NAME, SETTER, CODE)                                                             \
    rows.push_back(field(CODE, CODE ? Dxf::Text : Dxf::None, slot++, Dwg::String, &D::NAME##_));
// Each id is filed as a hard pointer in DWG and as a reference in DXF. There is no case for a CODE
// of 0.
#define CADHOST_DIM_ID_ROW(NAME, SETTER, CODE)                                                               \
    rows.push_back(field(CODE, Dxf::Reference, slot++, Dwg::HardPointer, &D::NAME##_));
        CADHOST_DIM_TEXTS(CADHOST_DIM_TEXT_ROW)
        CADHOST_DIM_SIZES(CADHOST_DIM_REAL_ROW)
        CADHOST_DIM_REALS(CADHOST_DIM_REAL_ROW)
        CADHOST_DIM_FLAGS(CADHOST_DIM_FLAG_ROW)
        CADHOST_DIM_INTS(CADHOST_DIM_INT_ROW)
        CADHOST_DIM_COLORS(CADHOST_DIM_COLOR_ROW)
        rows.push_back(int16(278, slot++,
                             via<D>([](const D& d) { return int(d.dimdsep_); },
                                    [](D& d, int c) { d.dimdsep_ = c >= 0x20 ? ACHAR(c) : L'.'; })));
        // Weights and ids come after the separator, which takes a single slot between the colours
        // and the weights.
        CADHOST_DIM_WEIGHTS(CADHOST_DIM_WEIGHT_ROW)
        CADHOST_DIM_IDS(CADHOST_DIM_ID_ROW)
#undef CADHOST_DIM_REAL_ROW
#undef CADHOST_DIM_INT_ROW
#undef CADHOST_DIM_FLAG_ROW
#undef CADHOST_DIM_COLOR_ROW
#undef CADHOST_DIM_WEIGHT_ROW
#undef CADHOST_DIM_TEXT_ROW
#undef CADHOST_DIM_ID_ROW
        return rows;
    }());
    return fields;
}

template <> const FieldList& FieldsOf<AcDbRegAppTableRecord>::list() {
    // An application record has nothing beyond its name and flags, so its own DWG part is empty
    // and the record base carries both.
    static const FieldList fields({marker(L"AcDbRegAppTableRecord"), Record::name(), Record::flags()});
    return fields;
}

// UCS: origin and axes. Views: DXF has the target point (12) and the view direction (11) of the
// origin and the x axis, and a fixed size.
template <> const FieldList& FieldsOf<AcDbUCSTableRecord>::list() {
    using U = AcDbUCSTableRecord;
    // Each of the three members has both a DXF group and a slot, so origin and axes survive either
    // format.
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
    // The constants stand for height 1, centre (0, 0) and width 1, since the record has no such
    // members; they have no DWG slot. The y axis is in DWG only, at slot 2, so DXF does not carry
    // it.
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
// The viewport's settings in the groups of DXF (angles in degrees).
template <> const FieldList& FieldsOf<AcDbViewportTableRecord>::list() {
    using V = AcDbViewportTableRecord;
    // Shortens the rows below by fixing the 2D point type for both formats, leaving the code, slot
    // and member to give.
    const auto point2d = [](int code, int slot, AcGePoint2d V::*member) {
        return field(code, Dxf::Point2d, slot, Dwg::Point2d, member);
    };
    // The rows follow the DXF groups rather than the slots: group 73 has slot 22 between 16 and
    // 17. The slots 0 to 25 are each used once, so a further setting needs 26; renumbering would
    // change the DWG layout. Group 41 is the ratio that setWidth computes from the width and
    // height_.
    static const FieldList fields({
        marker(L"AcDbViewportTableRecord"),
        Record::name(),
        Record::flags(),
        point2d(10, 0, &V::lowerLeft_),
        point2d(11, 1, &V::upperRight_),
        point2d(12, 2, &V::center_),
        point2d(13, 3, &V::snapBase_),
        point2d(14, 4, &V::snapIncrements_),
        point2d(15, 5, &V::gridIncrements_),
        vector(16, 6, &V::direction_),
        point(17, 7, &V::target_),
        real(40, 8, &V::height_),
        real(41, 9, &V::aspect_),
        real(42, 10, &V::lens_),
        real(43, 11, &V::front_),
        real(44, 12, &V::back_),
        angle(50, 13, &V::snapAngle_),
        angle(51, 14, &V::twist_),
        int16(71, 15, &V::viewMode_),
        int16(72, 16, &V::circleSides_),
        int16(73, 22, &V::fastZoom_),
        int16(74, 17, &V::ucsIcon_),
        flag(75, 18, &V::snapOn_),
        flag(76, 19, &V::gridOn_),
        int16(77, 20, &V::snapStyle_),
        int16(78, 21, &V::snapIsoPair_),
        int16(281, 23, &V::renderMode_),
        int16(65, 24, &V::ucsPerViewport_),
        real(146, 25, &V::elevation_),
    });
    return fields;
}

} // namespace cadhost::db

using namespace cadhost::db;

// The second name is the base class. Record kinds name AcDbSymbolTableRecord, whose list supplies
// the name and flags in DWG; without it a kind's own list would file no name there.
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
