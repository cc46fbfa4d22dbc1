// CKrDimStyle: a read-only snapshot of one host dimension style, taken when the style manager hands
// it out (getDimStyle) and again when the caller picks a dimension type (setType). The setters are
// not implemented but for DIMFXL's; the snapshot never writes to the host.
#pragma once

#include "IKrObjects/IKrDimStyle.h"
#include "krstempl/KrsString.h"

#include <cstdint>

// Declared only by name because read takes the record by reference; this header then needs no host
// table header of its own.
class AcDbDimStyleTableRecord;

// Fill comes first: it looks the style up by name and copies its settings into m_values, and from
// then on the inline getters answer from that copy without opening anything in the host. A change
// made in the host therefore shows only after another fill or setType. Because setType refills the
// whole copy, one object describes one dimension type at a time, and values read before the call
// may differ from those read after it.
class CKrDimStyle : public IKrDimStyle {
public:
    // A new object is usable but holds no style: the names are empty, the type is 0 and the
    // getters give the defaults written in Values. Nothing in the getters tells this state from a
    // filled one, so the result of fill has to be checked.
    CKrDimStyle() = default;

    // This is the name of the record that supplied the values, not always the name the caller
    // asked for. After a setType that found a linear child of a style Name it reads Name$0.
    KrsStringW getName() override { return m_name; }
    // Refills the snapshot from the host's child style of the type (Name$0 linear, $2 angular, $4
    // radial, $3 diametric, $6 ordinate), else from the style itself; E_FAIL when neither fills.
    HRESULT setType(int32_t type) override;
    // Reads 0 until a type has been set, and the linear child's suffix is also 0, so this number
    // alone does not show whether setType was ever called.
    int32_t getType() override { return m_type; }
    int32_t getDimadec() override { return m_values.dimadec; }
    // The pattern for the setters that refuse: the argument has no name and is dropped, E_NOTIMPL
    // comes back, and the next get returns the old value. A caller that ignores the result will
    // believe the change was made.
    HRESULT setDimadec(int32_t) override { return E_NOTIMPL; }
    int32_t getDimdec() override { return m_values.dimdec; }
    HRESULT setDimdec(int32_t) override { return E_NOTIMPL; }
    int32_t getDimaltd() override { return m_values.dimaltd; }
    HRESULT setDimaltd(int32_t) override { return E_NOTIMPL; }
    int32_t getDimtdec() override { return m_values.dimtdec; }
    HRESULT setDimtdec(int32_t) override { return E_NOTIMPL; }
    int32_t getDimalttd() override { return m_values.dimalttd; }
    HRESULT setDimalttd(int32_t) override { return E_NOTIMPL; }
    int32_t getDecimalPlaces() override;
    HRESULT setDecimalPlaces(int32_t) override { return E_NOTIMPL; }
    int32_t getArrow(int32_t which) override;
    HRESULT setArrow(int32_t, int32_t) override { return E_NOTIMPL; }
    int32_t getDimblk() override { return m_values.dimblk; }
    HRESULT setDimblk(int32_t) override { return E_NOTIMPL; }
    // In the host this flag decides which arrow fields count: when it is on, the two ends take
    // DIMBLK1 and DIMBLK2, and when it is off both take DIMBLK. Read it before relying on
    // getDimblk.
    bool getDimsah() override { return m_values.dimsah; }
    HRESULT setDimsah(bool) override { return E_NOTIMPL; }
    int32_t getDimldrblk() override { return m_values.dimldrblk; }
    HRESULT setDimldrblk(int32_t) override { return E_NOTIMPL; }
    double getDimasz() override { return m_values.dimasz; }
    HRESULT setDimasz(double) override { return E_NOTIMPL; }
    double getDimtxt() override { return m_values.dimtxt; }
    HRESULT setDimtxt(double) override { return E_NOTIMPL; }
    double getDimtfac() override { return m_values.dimtfac; }
    HRESULT setDimtfac(double) override { return E_NOTIMPL; }
    // A single character, not a string; L'.' stands here until a style has been read.
    wchar_t getDimdsep() override { return m_values.dimdsep; }
    HRESULT setDimdsep(wchar_t) override { return E_NOTIMPL; }
    bool isExtensionLineShown(int32_t which) override;
    HRESULT setExtensionLineShown(int32_t, bool) override { return E_NOTIMPL; }
    bool isDimensionLineShown(int32_t which) override;
    HRESULT setDimensionLineShown(int32_t, bool) override { return E_NOTIMPL; }
    double getDimdli() override { return m_values.dimdli; }
    HRESULT setDimdli(double) override { return E_NOTIMPL; }
    // Mind the sense of the zero flags: the leading and trailing ones are true when the zeros are
    // shown. With leading false and trailing true, 0.50 reads .50; with leading true and trailing
    // false it reads 0.5.
    bool isDimzinLeadingShown() override { return m_values.dimzinLeadingShown; }
    HRESULT setDimzinLeadingShown(bool) override { return E_NOTIMPL; }
    bool isDimzinTrailingShown() override { return m_values.dimzinTrailingShown; }
    HRESULT setDimzinTrailingShown(bool) override { return E_NOTIMPL; }
    // The angular rules have only the leading and trailing pair, as an angle has no feet or
    // inches; the other four groups of zero rules have both pairs.
    bool isDimazinLeadingShown() override { return m_values.dimazinLeadingShown; }
    HRESULT setDimazinLeadingShown(bool) override { return E_NOTIMPL; }
    bool isDimazinTrailingShown() override { return m_values.dimazinTrailingShown; }
    HRESULT setDimazinTrailingShown(bool) override { return E_NOTIMPL; }
    bool isDimaltzLeadingShown() override { return m_values.dimaltzLeadingShown; }
    HRESULT setDimaltzLeadingShown(bool) override { return E_NOTIMPL; }
    bool isDimaltzTrailingShown() override { return m_values.dimaltzTrailingShown; }
    HRESULT setDimaltzTrailingShown(bool) override { return E_NOTIMPL; }
    bool isDimtzinLeadingShown() override { return m_values.dimtzinLeadingShown; }
    HRESULT setDimtzinLeadingShown(bool) override { return E_NOTIMPL; }
    bool isDimtzinTrailingShown() override { return m_values.dimtzinTrailingShown; }
    HRESULT setDimtzinTrailingShown(bool) override { return E_NOTIMPL; }
    bool isDimalttzLeadingShown() override { return m_values.dimalttzLeadingShown; }
    HRESULT setDimalttzLeadingShown(bool) override { return E_NOTIMPL; }
    bool isDimalttzTrailingShown() override { return m_values.dimalttzTrailingShown; }
    HRESULT setDimalttzTrailingShown(bool) override { return E_NOTIMPL; }
    // The feet and inches flags run the other way from the leading and trailing ones: true means
    // the zero part is left out. Code that handles both kinds in one go has to negate one of them.
    bool isDimzinFeetSuppressed() override { return m_values.dimzinFeetSuppressed; }
    HRESULT setDimzinFeetSuppressed(bool) override { return E_NOTIMPL; }
    bool isDimzinInchesSuppressed() override { return m_values.dimzinInchesSuppressed; }
    HRESULT setDimzinInchesSuppressed(bool) override { return E_NOTIMPL; }
    bool isDimtzinFeetSuppressed() override { return m_values.dimtzinFeetSuppressed; }
    HRESULT setDimtzinFeetSuppressed(bool) override { return E_NOTIMPL; }
    bool isDimtzinInchesSuppressed() override { return m_values.dimtzinInchesSuppressed; }
    HRESULT setDimtzinInchesSuppressed(bool) override { return E_NOTIMPL; }
    bool isDimaltzFeetSuppressed() override { return m_values.dimaltzFeetSuppressed; }
    HRESULT setDimaltzFeetSuppressed(bool) override { return E_NOTIMPL; }
    bool isDimaltzInchesSuppressed() override { return m_values.dimaltzInchesSuppressed; }
    HRESULT setDimaltzInchesSuppressed(bool) override { return E_NOTIMPL; }
    bool isDimalttzFeetSuppressed() override { return m_values.dimalttzFeetSuppressed; }
    HRESULT setDimalttzFeetSuppressed(bool) override { return E_NOTIMPL; }
    bool isDimalttzInchesSuppressed() override { return m_values.dimalttzInchesSuppressed; }
    HRESULT setDimalttzInchesSuppressed(bool) override { return E_NOTIMPL; }
    // The pointer leads into the string held in m_values, so it lasts only as long as this object
    // and its present snapshot. Copy the text before calling setType or fill again; the other text
    // getters return a string of their own instead.
    const wchar_t* getTextStyle() override { return m_values.textStyle; }
    HRESULT setTextStyle(const wchar_t*) override;
    int32_t getDimtolj() override { return m_values.dimtolj; }
    HRESULT setDimtolj(int32_t) override;
    int32_t getDimtad() override { return m_values.dimtad; }
    HRESULT setDimtad(int32_t) override;
    // The overall scale, the length factor and the alternate unit factor can only be read: unlike
    // the other values they have no setter here, not even one that refuses.
    double getDimscale() override { return m_values.dimscale; }
    double getDimlfac() override { return m_values.dimlfac; }
    double getDimaltf() override { return m_values.dimaltf; }
    // The length counts in the host only while DIMFXLON is on. setDimfxl can change it in the
    // snapshot but setDimfxlon refuses, so a length set on a style with the flag off leaves
    // getDimfxlon false.
    double getDimfxl() override { return m_values.dimfxl; }
    // The one setter that works: it changes the snapshot, never the host.
    HRESULT setDimfxl(double value) override;
    // The value with the style's decimal places and zero rules and its decimal separator.
    KrsStringW formatValue(double value) override;
    bool getDimupt() override { return m_values.dimupt; }
    HRESULT setDimupt(bool) override { return E_NOTIMPL; }
    bool getDimalt() override { return m_values.dimalt; }
    HRESULT setDimalt(bool) override { return E_NOTIMPL; }
    // Returned by value, so the caller's text stays as it was when the snapshot is filled again.
    KrsStringW getDimapost() override { return m_values.dimapost; }
    HRESULT setDimapost(const wchar_t*) override { return E_NOTIMPL; }
    KrsStringW getDimpost() override { return m_values.dimpost; }
    HRESULT setDimpost(const wchar_t*) override { return E_NOTIMPL; }
    int32_t getDimatfit() override { return m_values.dimatfit; }
    HRESULT setDimatfit(int32_t) override { return E_NOTIMPL; }
    // In the host the sign carries meaning as well as the size: zero draws no centre mark, a
    // positive value draws marks and a negative one draws centre lines. Testing for greater than
    // zero would miss the last case.
    double getDimcen() override { return m_values.dimcen; }
    HRESULT setDimcen(double) override { return E_NOTIMPL; }
    uint32_t getDimclrt() override { return m_values.dimclrt; }
    HRESULT setDimclrt(uint32_t) override { return E_NOTIMPL; }
    uint32_t getDimclrd() override { return m_values.dimclrd; }
    HRESULT setDimclrd(uint32_t) override { return E_NOTIMPL; }
    uint32_t getDimclre() override { return m_values.dimclre; }
    HRESULT setDimclre(uint32_t) override { return E_NOTIMPL; }
    double getDimdle() override { return m_values.dimdle; }
    HRESULT setDimdle(double) override { return E_NOTIMPL; }
    double getDimexe() override { return m_values.dimexe; }
    HRESULT setDimexe(double) override { return E_NOTIMPL; }
    double getDimexo() override { return m_values.dimexo; }
    HRESULT setDimexo(double) override { return E_NOTIMPL; }
    int32_t getDimjust() override { return m_values.dimjust; }
    HRESULT setDimjust(int32_t) override { return E_NOTIMPL; }
    bool getDimlim() override { return m_values.dimlim; }
    HRESULT setDimlim(bool) override { return E_NOTIMPL; }
    int32_t getDimaltu() override { return m_values.dimaltu; }
    HRESULT setDimaltu(int32_t) override { return E_NOTIMPL; }
    int32_t getDimaunit() override { return m_values.dimaunit; }
    HRESULT setDimaunit(int32_t) override { return E_NOTIMPL; }
    int32_t getDimfrac() override { return m_values.dimfrac; }
    HRESULT setDimfrac(int32_t) override { return E_NOTIMPL; }
    int32_t getDimlunit() override { return m_values.dimlunit; }
    HRESULT setDimlunit(int32_t) override { return E_NOTIMPL; }
    int32_t getDimlwd() override { return m_values.dimlwd; }
    HRESULT setDimlwd(int32_t) override { return E_NOTIMPL; }
    int32_t getDimlwe() override { return m_values.dimlwe; }
    HRESULT setDimlwe(int32_t) override { return E_NOTIMPL; }
    double getDimrnd() override { return m_values.dimrnd; }
    HRESULT setDimrnd(double) override { return E_NOTIMPL; }
    double getDimaltrnd() override { return m_values.dimaltrnd; }
    HRESULT setDimaltrnd(double) override { return E_NOTIMPL; }
    bool getDimsoxd() override { return m_values.dimsoxd; }
    HRESULT setDimsoxd(bool) override { return E_NOTIMPL; }
    bool getDimtih() override { return m_values.dimtih; }
    HRESULT setDimtih(bool) override { return E_NOTIMPL; }
    bool getDimtix() override { return m_values.dimtix; }
    HRESULT setDimtix(bool) override { return E_NOTIMPL; }
    double getDimtm() override { return m_values.dimtm; }
    HRESULT setDimtm(double) override { return E_NOTIMPL; }
    double getDimtp() override { return m_values.dimtp; }
    HRESULT setDimtp(double) override { return E_NOTIMPL; }
    int32_t getDimtmove() override { return m_values.dimtmove; }
    HRESULT setDimtmove(int32_t) override { return E_NOTIMPL; }
    bool getDimtofl() override { return m_values.dimtofl; }
    HRESULT setDimtofl(bool) override { return E_NOTIMPL; }
    bool getDimtoh() override { return m_values.dimtoh; }
    HRESULT setDimtoh(bool) override { return E_NOTIMPL; }
    bool getDimtol() override { return m_values.dimtol; }
    HRESULT setDimtol(bool) override { return E_NOTIMPL; }
    // In the host a value other than zero replaces the arrowheads with oblique ticks, so this is
    // to be looked at before the arrow blocks and DIMASZ.
    double getDimtsz() override { return m_values.dimtsz; }
    HRESULT setDimtsz(double) override { return E_NOTIMPL; }
    // The host uses this offset only while DIMTAD is 0; with another DIMTAD the text position
    // comes from that setting.
    double getDimtvp() override { return m_values.dimtvp; }
    HRESULT setDimtvp(double) override { return E_NOTIMPL; }
    bool getDimfxlon() override { return m_values.dimfxlon; }
    HRESULT setDimfxlon(bool) override { return E_NOTIMPL; }
    double getDimjogang() override { return m_values.dimjogang; }
    HRESULT setDimjogang(double) override { return E_NOTIMPL; }
    double getDimgap() override { return m_values.dimgap; }
    HRESULT setDimgap(double) override { return E_NOTIMPL; }
    int32_t getDimtfill() override { return m_values.dimtfill; }
    HRESULT setDimtfill(int32_t) override { return E_NOTIMPL; }
    uint32_t getDimtfillclr() override { return m_values.dimtfillclr; }
    HRESULT setDimtfillclr(uint32_t) override { return E_NOTIMPL; }
    int32_t getDimarcsym() override { return m_values.dimarcsym; }
    HRESULT setDimarcsym(int32_t) override { return E_NOTIMPL; }
    int32_t getDimltype() override { return m_values.dimltype; }
    HRESULT setDimltype(int32_t) override { return E_NOTIMPL; }
    int32_t getDimltex1() override { return m_values.dimltex1; }
    HRESULT setDimltex1(int32_t) override { return E_NOTIMPL; }
    int32_t getDimltex2() override { return m_values.dimltex2; }
    HRESULT setDimltex2(int32_t) override { return E_NOTIMPL; }
    bool getDimtxtdirection() override { return m_values.dimtxtdirection; }
    HRESULT setDimtxtdirection(bool) override { return E_NOTIMPL; }
    double getDimmzf() override { return m_values.dimmzf; }
    HRESULT setDimmzf(double) override { return E_NOTIMPL; }
    KrsStringW getDimmzs() override { return m_values.dimmzs; }
    HRESULT setDimmzs(const wchar_t*) override { return E_NOTIMPL; }
    double getDimaltmzf() override { return m_values.dimaltmzf; }
    HRESULT setDimaltmzf(double) override { return E_NOTIMPL; }
    KrsStringW getDimaltmzs() override { return m_values.dimaltmzs; }
    HRESULT setDimaltmzs(const wchar_t*) override { return E_NOTIMPL; }
    // 182, 183 (the class's own): whether DIMTMOVE is not 0; its setter is not implemented.
    virtual bool isTextMovable() { return m_values.dimtmove != 0; }
    // Returns nothing, so unlike the setters that answer E_NOTIMPL it gives the caller no sign of
    // a refusal. This method and isTextMovable are new virtuals, not overrides: their order is
    // part of the table binary callers use, and a new virtual placed before them would shift both.
    virtual void setTextMovable(bool);

    // Fills the snapshot from the working drawing's dimension style of that name: E_FAIL, and
    // nothing changed, for a null name, without a working database, when the dimension style table
    // does not open or has no such style. The style asked for is the one setType takes the child
    // styles of.
    HRESULT fill(const wchar_t* name);

private:
    // The values of one host dimension style, converted for the platform.
    struct Values {
        // The arrows of the two ends have no getter under their own names, unlike dimblk, which
        // serves both ends.
        int32_t dimblk1 = 0;
        int32_t dimblk2 = 0;
        // The four line flags start as true, so an unfilled snapshot shows both extension lines
        // and both dimension lines. The host stores the opposite, a suppress flag for each, so the
        // sense has to be turned round on the way in.
        bool extensionLine1Shown = true;
        bool extensionLine2Shown = true;
        bool dimensionLine1Shown = true;
        bool dimensionLine2Shown = true;
        // Owned here; getTextStyle hands out a pointer into it, so assigning to it makes earlier
        // pointers stale.
        KrsStringW textStyle;
        int32_t dimtolj = 0;
        int32_t dimtad = 0;
        // The three factors start at 1.0 rather than 0 so that multiplying by one of them before a
        // fill leaves a length unchanged: 25 stays 25 instead of becoming 0.
        double dimscale = 1.0;
        double dimlfac = 1.0;
        double dimaltf = 1.0;
        // The only value that can differ from the host's by a caller's doing. A later setType
        // reads the style afresh, so a length set before it is lost; choose the type first and set
        // the length afterwards.
        double dimfxl = 0;
        int32_t dimadec = 0;
        int32_t dimdec = 0;
        int32_t dimaltd = 0;
        int32_t dimtdec = 0;
        int32_t dimalttd = 0;
        int32_t dimblk = 0;
        bool dimsah = false;
        int32_t dimldrblk = 0;
        double dimasz = 0;
        double dimtxt = 0;
        double dimtfac = 0;
        wchar_t dimdsep = L'.';
        double dimdli = 0;
        // False in a new object means hidden for these ten flags, while the false of the eight
        // suppress flags below means kept. An unfilled snapshot thus drops leading and trailing
        // zeros but keeps zero feet and inches.
        bool dimzinLeadingShown = false;
        bool dimzinTrailingShown = false;
        bool dimazinLeadingShown = false;
        bool dimazinTrailingShown = false;
        bool dimaltzLeadingShown = false;
        bool dimaltzTrailingShown = false;
        bool dimtzinLeadingShown = false;
        bool dimtzinTrailingShown = false;
        bool dimalttzLeadingShown = false;
        bool dimalttzTrailingShown = false;
        bool dimzinFeetSuppressed = false;
        bool dimzinInchesSuppressed = false;
        bool dimtzinFeetSuppressed = false;
        bool dimtzinInchesSuppressed = false;
        bool dimaltzFeetSuppressed = false;
        bool dimaltzInchesSuppressed = false;
        bool dimalttzFeetSuppressed = false;
        bool dimalttzInchesSuppressed = false;
        bool dimupt = false;
        bool dimalt = false;
        KrsStringW dimapost;
        KrsStringW dimpost;
        int32_t dimatfit = 0;
        double dimcen = 0;
        uint32_t dimclrt = 0;
        uint32_t dimclrd = 0;
        uint32_t dimclre = 0;
        double dimdle = 0;
        double dimexe = 0;
        double dimexo = 0;
        int32_t dimjust = 0;
        bool dimlim = false;
        int32_t dimaltu = 0;
        int32_t dimaunit = 0;
        int32_t dimfrac = 0;
        int32_t dimlunit = 0;
        int32_t dimlwd = 0;
        int32_t dimlwe = 0;
        double dimrnd = 0;
        double dimaltrnd = 0;
        bool dimsoxd = false;
        bool dimtih = false;
        bool dimtix = false;
        double dimtm = 0;
        double dimtp = 0;
        // Kept as the host's number and not as a flag: isTextMovable folds 1 and 2 into true,
        // while getDimtmove still tells them apart.
        int32_t dimtmove = 0;
        bool dimtofl = false;
        bool dimtoh = false;
        bool dimtol = false;
        double dimtsz = 0;
        double dimtvp = 0;
        bool dimfxlon = false;
        double dimjogang = 0;
        double dimgap = 0;
        int32_t dimtfill = 0;
        uint32_t dimtfillclr = 0;
        int32_t dimarcsym = 0;
        int32_t dimltype = 0;
        int32_t dimltex1 = 0;
        int32_t dimltex2 = 0;
        bool dimtxtdirection = false;
        double dimmzf = 0;
        KrsStringW dimmzs;
        double dimaltmzf = 0;
        KrsStringW dimaltmzs;
    };
    // Static, with the target passed in, so it depends on no member of the object and can fill a
    // set of values other than m_values; the const record keeps it from changing the host. A field
    // added to Values keeps its default until it is read here as well, and the getter would then
    // report that default as if it were the style's.
    static void read(const AcDbDimStyleTableRecord& record, Values& values);
    // Fills the snapshot from the style of that name (fill's failures), keeping the style asked for.
    HRESULT readStyle(const wchar_t* name);

    // The name of the style filled last (a child style after setType) and of the style asked for.
    KrsStringW m_name;
    // Kept apart from m_name so that types can be switched repeatedly. After the linear child
    // Name$0 was read, asking for angular has to look for Name$2; building on m_name would look
    // for Name$0$2 and miss it.
    KrsStringW m_styleName;
    // Starts at 0, which getType returns as it is.
    int32_t m_type = 0;
    // Every value getter reads from here, so replacing this one member changes all their answers
    // together.
    Values m_values;
};
