// IKrDimStyle: the platform's view of one host dimension style, mostly pairs of a getter and a setter
// per dimension variable, in slot order. Colours are platform colour words, line weights platform
// line-weight codes, linetypes platform linetype codes and arrows platform arrow indices.
#pragma once

#include "IKrObjects/KrsPlatformInterface.h"
#include "krstempl/KrsString.h"

#include <cstdint>

// The dimension style interface's id is the dimension style class's.
inline constexpr IID IID_IKrDimStyle = CLSID_CKrDimStyle;

class IKrDimStyle : public virtual IKrObject {
    KRS_PLATFORM_INTERFACE(IKrDimStyle, IKrObject)

    // 0: the style's name
    virtual KrsStringW getName() = 0;
    // 1: the dimension type the values are for (1 linear, 2 angular, 3 radial, 4 diametric, 5
    // ordinate): the host's child style of that type when the drawing has one
    virtual HRESULT setType(int32_t type) = 0;
    // 2
    virtual int32_t getType() = 0;
    // 3: DIMADEC
    virtual int32_t getDimadec() = 0;
    virtual HRESULT setDimadec(int32_t value) = 0;
    // 5: DIMDEC
    virtual int32_t getDimdec() = 0;
    virtual HRESULT setDimdec(int32_t value) = 0;
    // 7: DIMALTD
    virtual int32_t getDimaltd() = 0;
    virtual HRESULT setDimaltd(int32_t value) = 0;
    // 9: DIMTDEC
    virtual int32_t getDimtdec() = 0;
    virtual HRESULT setDimtdec(int32_t value) = 0;
    // 11: DIMALTTD
    virtual int32_t getDimalttd() = 0;
    virtual HRESULT setDimalttd(int32_t value) = 0;
    // 13: the places of formatValue: DIMADEC for the angular type, else DIMALTD with DIMALT on, else DIMDEC
    virtual int32_t getDecimalPlaces() = 0;
    virtual HRESULT setDecimalPlaces(int32_t value) = 0;
    // 15: the platform arrow index of DIMBLK2 (which not 0) or DIMBLK1
    virtual int32_t getArrow(int32_t which) = 0;
    virtual HRESULT setArrow(int32_t which, int32_t arrow) = 0;
    // 17: the platform arrow index of DIMBLK
    virtual int32_t getDimblk() = 0;
    virtual HRESULT setDimblk(int32_t value) = 0;
    // 19: DIMSAH
    virtual bool getDimsah() = 0;
    virtual HRESULT setDimsah(bool value) = 0;
    // 21: the platform arrow index of DIMLDRBLK
    virtual int32_t getDimldrblk() = 0;
    virtual HRESULT setDimldrblk(int32_t value) = 0;
    // 23: DIMASZ
    virtual double getDimasz() = 0;
    virtual HRESULT setDimasz(double value) = 0;
    // 25: DIMTXT
    virtual double getDimtxt() = 0;
    virtual HRESULT setDimtxt(double value) = 0;
    // 27: DIMTFAC
    virtual double getDimtfac() = 0;
    virtual HRESULT setDimtfac(double value) = 0;
    // 29: DIMDSEP, the decimal separator
    virtual wchar_t getDimdsep() = 0;
    virtual HRESULT setDimdsep(wchar_t value) = 0;
    // 31: not DIMSE1 (which 0) or not DIMSE2
    virtual bool isExtensionLineShown(int32_t which) = 0;
    virtual HRESULT setExtensionLineShown(int32_t which, bool shown) = 0;
    // 33: not DIMSD1 (which 0) or not DIMSD2
    virtual bool isDimensionLineShown(int32_t which) = 0;
    virtual HRESULT setDimensionLineShown(int32_t which, bool shown) = 0;
    // 35: DIMDLI
    virtual double getDimdli() = 0;
    virtual HRESULT setDimdli(double value) = 0;
    // 37: DIMZIN: leading zeros shown
    virtual bool isDimzinLeadingShown() = 0;
    virtual HRESULT setDimzinLeadingShown(bool value) = 0;
    // 39: DIMZIN: trailing zeros shown
    virtual bool isDimzinTrailingShown() = 0;
    virtual HRESULT setDimzinTrailingShown(bool value) = 0;
    // 41: DIMAZIN: leading zeros shown
    virtual bool isDimazinLeadingShown() = 0;
    virtual HRESULT setDimazinLeadingShown(bool value) = 0;
    // 43: DIMAZIN: trailing zeros shown
    virtual bool isDimazinTrailingShown() = 0;
    virtual HRESULT setDimazinTrailingShown(bool value) = 0;
    // 45: DIMALTZ: leading zeros shown
    virtual bool isDimaltzLeadingShown() = 0;
    virtual HRESULT setDimaltzLeadingShown(bool value) = 0;
    // 47: DIMALTZ: trailing zeros shown
    virtual bool isDimaltzTrailingShown() = 0;
    virtual HRESULT setDimaltzTrailingShown(bool value) = 0;
    // 49: DIMTZIN: leading zeros shown
    virtual bool isDimtzinLeadingShown() = 0;
    virtual HRESULT setDimtzinLeadingShown(bool value) = 0;
    // 51: DIMTZIN: trailing zeros shown
    virtual bool isDimtzinTrailingShown() = 0;
    virtual HRESULT setDimtzinTrailingShown(bool value) = 0;
    // 53: DIMALTTZ: leading zeros shown
    virtual bool isDimalttzLeadingShown() = 0;
    virtual HRESULT setDimalttzLeadingShown(bool value) = 0;
    // 55: DIMALTTZ: trailing zeros shown
    virtual bool isDimalttzTrailingShown() = 0;
    virtual HRESULT setDimalttzTrailingShown(bool value) = 0;
    // 57: DIMZIN: zero feet suppressed
    virtual bool isDimzinFeetSuppressed() = 0;
    virtual HRESULT setDimzinFeetSuppressed(bool value) = 0;
    // 59: DIMZIN: zero inches suppressed
    virtual bool isDimzinInchesSuppressed() = 0;
    virtual HRESULT setDimzinInchesSuppressed(bool value) = 0;
    // 61: DIMTZIN: zero feet suppressed
    virtual bool isDimtzinFeetSuppressed() = 0;
    virtual HRESULT setDimtzinFeetSuppressed(bool value) = 0;
    // 63: DIMTZIN: zero inches suppressed
    virtual bool isDimtzinInchesSuppressed() = 0;
    virtual HRESULT setDimtzinInchesSuppressed(bool value) = 0;
    // 65: DIMALTZ: zero feet suppressed
    virtual bool isDimaltzFeetSuppressed() = 0;
    virtual HRESULT setDimaltzFeetSuppressed(bool value) = 0;
    // 67: DIMALTZ: zero inches suppressed
    virtual bool isDimaltzInchesSuppressed() = 0;
    virtual HRESULT setDimaltzInchesSuppressed(bool value) = 0;
    // 69: DIMALTTZ: zero feet suppressed
    virtual bool isDimalttzFeetSuppressed() = 0;
    virtual HRESULT setDimalttzFeetSuppressed(bool value) = 0;
    // 71: DIMALTTZ: zero inches suppressed
    virtual bool isDimalttzInchesSuppressed() = 0;
    virtual HRESULT setDimalttzInchesSuppressed(bool value) = 0;
    // 73: the name of the DIMTXSTY text style
    virtual const wchar_t* getTextStyle() = 0;
    // 74-78
    virtual HRESULT setTextStyle(const wchar_t* name) = 0;
    virtual int32_t getDimtolj() = 0;
    virtual HRESULT setDimtolj(int32_t value) = 0;
    virtual int32_t getDimtad() = 0;
    virtual HRESULT setDimtad(int32_t value) = 0;
    // 79-84: DIMSCALE, DIMLFAC and DIMALTF; a style that does not know them answers 1.0
    virtual double getDimscale() { return 1.0; }
    virtual void setDimscale(double) {}
    virtual double getDimlfac() { return 1.0; }
    virtual HRESULT setDimlfac(double) { return E_NOTIMPL; }
    virtual double getDimaltf() { return 1.0; }
    virtual HRESULT setDimaltf(double) { return E_NOTIMPL; }
    // 85, 86: DIMFXL
    virtual double getDimfxl() = 0;
    virtual HRESULT setDimfxl(double value) = 0;
    // 87: a measured value as the style shows it
    virtual KrsStringW formatValue(double value) {
        KrsStringW text;
        text.Format(L"%g", value);
        return text;
    }
    // 88: DIMUPT
    virtual bool getDimupt() = 0;
    virtual HRESULT setDimupt(bool value) = 0;
    // 90: DIMALT
    virtual bool getDimalt() = 0;
    virtual HRESULT setDimalt(bool value) = 0;
    // 92: DIMAPOST
    virtual KrsStringW getDimapost() = 0;
    virtual HRESULT setDimapost(const wchar_t* value) = 0;
    // 94: DIMPOST
    virtual KrsStringW getDimpost() = 0;
    virtual HRESULT setDimpost(const wchar_t* value) = 0;
    // 96: DIMATFIT
    virtual int32_t getDimatfit() = 0;
    virtual HRESULT setDimatfit(int32_t value) = 0;
    // 98: DIMCEN
    virtual double getDimcen() = 0;
    virtual HRESULT setDimcen(double value) = 0;
    // 100: the colour word of DIMCLRT
    virtual uint32_t getDimclrt() = 0;
    virtual HRESULT setDimclrt(uint32_t value) = 0;
    // 102: the colour word of DIMCLRD
    virtual uint32_t getDimclrd() = 0;
    virtual HRESULT setDimclrd(uint32_t value) = 0;
    // 104: the colour word of DIMCLRE
    virtual uint32_t getDimclre() = 0;
    virtual HRESULT setDimclre(uint32_t value) = 0;
    // 106: DIMDLE
    virtual double getDimdle() = 0;
    virtual HRESULT setDimdle(double value) = 0;
    // 108: DIMEXE
    virtual double getDimexe() = 0;
    virtual HRESULT setDimexe(double value) = 0;
    // 110: DIMEXO
    virtual double getDimexo() = 0;
    virtual HRESULT setDimexo(double value) = 0;
    // 112: DIMJUST
    virtual int32_t getDimjust() = 0;
    virtual HRESULT setDimjust(int32_t value) = 0;
    // 114: DIMLIM
    virtual bool getDimlim() = 0;
    virtual HRESULT setDimlim(bool value) = 0;
    // 116: DIMALTU
    virtual int32_t getDimaltu() = 0;
    virtual HRESULT setDimaltu(int32_t value) = 0;
    // 118: DIMAUNIT
    virtual int32_t getDimaunit() = 0;
    virtual HRESULT setDimaunit(int32_t value) = 0;
    // 120: DIMFRAC
    virtual int32_t getDimfrac() = 0;
    virtual HRESULT setDimfrac(int32_t value) = 0;
    // 122: DIMLUNIT
    virtual int32_t getDimlunit() = 0;
    virtual HRESULT setDimlunit(int32_t value) = 0;
    // 124: the line-weight code of DIMLWD
    virtual int32_t getDimlwd() = 0;
    virtual HRESULT setDimlwd(int32_t value) = 0;
    // 126: the line-weight code of DIMLWE
    virtual int32_t getDimlwe() = 0;
    virtual HRESULT setDimlwe(int32_t value) = 0;
    // 128: DIMRND
    virtual double getDimrnd() = 0;
    virtual HRESULT setDimrnd(double value) = 0;
    // 130: DIMALTRND
    virtual double getDimaltrnd() = 0;
    virtual HRESULT setDimaltrnd(double value) = 0;
    // 132: DIMSOXD
    virtual bool getDimsoxd() = 0;
    virtual HRESULT setDimsoxd(bool value) = 0;
    // 134: DIMTIH
    virtual bool getDimtih() = 0;
    virtual HRESULT setDimtih(bool value) = 0;
    // 136: DIMTIX
    virtual bool getDimtix() = 0;
    virtual HRESULT setDimtix(bool value) = 0;
    // 138: DIMTM
    virtual double getDimtm() = 0;
    virtual HRESULT setDimtm(double value) = 0;
    // 140: DIMTP
    virtual double getDimtp() = 0;
    virtual HRESULT setDimtp(double value) = 0;
    // 142: DIMTMOVE
    virtual int32_t getDimtmove() = 0;
    virtual HRESULT setDimtmove(int32_t value) = 0;
    // 144: DIMTOFL
    virtual bool getDimtofl() = 0;
    virtual HRESULT setDimtofl(bool value) = 0;
    // 146: DIMTOH
    virtual bool getDimtoh() = 0;
    virtual HRESULT setDimtoh(bool value) = 0;
    // 148: DIMTOL
    virtual bool getDimtol() = 0;
    virtual HRESULT setDimtol(bool value) = 0;
    // 150: DIMTSZ
    virtual double getDimtsz() = 0;
    virtual HRESULT setDimtsz(double value) = 0;
    // 152: DIMTVP
    virtual double getDimtvp() = 0;
    virtual HRESULT setDimtvp(double value) = 0;
    // 154: DIMFXLON
    virtual bool getDimfxlon() = 0;
    virtual HRESULT setDimfxlon(bool value) = 0;
    // 156: DIMJOGANG
    virtual double getDimjogang() = 0;
    virtual HRESULT setDimjogang(double value) = 0;
    // 158: DIMGAP
    virtual double getDimgap() = 0;
    virtual HRESULT setDimgap(double value) = 0;
    // 160: DIMTFILL
    virtual int32_t getDimtfill() = 0;
    virtual HRESULT setDimtfill(int32_t value) = 0;
    // 162: the colour word of DIMTFILLCLR
    virtual uint32_t getDimtfillclr() = 0;
    virtual HRESULT setDimtfillclr(uint32_t value) = 0;
    // 164: DIMARCSYM
    virtual int32_t getDimarcsym() = 0;
    virtual HRESULT setDimarcsym(int32_t value) = 0;
    // 166: the linetype code of DIMLTYPE
    virtual int32_t getDimltype() = 0;
    virtual HRESULT setDimltype(int32_t value) = 0;
    // 168: the linetype code of DIMLTEX1
    virtual int32_t getDimltex1() = 0;
    virtual HRESULT setDimltex1(int32_t value) = 0;
    // 170: the linetype code of DIMLTEX2
    virtual int32_t getDimltex2() = 0;
    virtual HRESULT setDimltex2(int32_t value) = 0;
    // 172: DIMTXTDIRECTION
    virtual bool getDimtxtdirection() = 0;
    virtual HRESULT setDimtxtdirection(bool value) = 0;
    // 174: DIMMZF
    virtual double getDimmzf() = 0;
    virtual HRESULT setDimmzf(double value) = 0;
    // 176: DIMMZS
    virtual KrsStringW getDimmzs() = 0;
    virtual HRESULT setDimmzs(const wchar_t* value) = 0;
    // 178: DIMALTMZF
    virtual double getDimaltmzf() = 0;
    virtual HRESULT setDimaltmzf(double value) = 0;
    // 180: DIMALTMZS
    virtual KrsStringW getDimaltmzs() = 0;
    virtual HRESULT setDimaltmzs(const wchar_t* value) = 0;
};
KRS_DECLARE_IID(IKrDimStyle, IID_IKrDimStyle);
