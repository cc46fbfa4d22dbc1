// The dimension variables (DIMSCALE, DIMTXT, DIMDEC, DIMBLK, ...) as system variables: each is the value
// of the current drawing's current dimension style, and setting one changes that style (the host keeps
// no unsaved overrides of a style; -DIMSTYLE Save keeps the values under a name). DIMSTYLE names the
// current style and is set through -DIMSTYLE Restore.
#include "host_state.h"

#include <cmath>

using namespace cadhost::db;
using namespace cadhost::detail;

namespace {

AcDbDatabase* dimensionsDrawing() {
    AcApDocument* document = acDocManager->curDocument();
    return document ? document->database() : nullptr;
}

// The current style of the current drawing, opened for reading or writing (closed by the caller).
AcDbDimStyleTableRecord* currentStyle(AcDb::OpenMode mode) {
    // Null stands both for no drawing and for a style that does not open, so callers need a single
    // test. The order of the two conditions matters: db is dereferenced only after it is known to
    // be there.
    AcDbDatabase* db = dimensionsDrawing();
    AcDbDimStyleTableRecord* style = nullptr;
    if (!db || acdbOpenObject(style, db->dimstyle(), mode) != Acad::eOk)
        return nullptr;
    return style;
}

// Widens the three numeric buffer types to double, which holds a 16-bit or 32-bit integer exactly,
// so a caller may set DIMSCALE with the short 2 as well as with the real 2.0. Texts, points and
// other types give nothing, which the setters turn into a refusal.
std::optional<double> number(const resbuf& rb) {
    switch (rb.restype) {
    case RTSHORT:
        return rb.resval.rint;
    case RTLONG:
        return rb.resval.rlong;
    case RTREAL:
        return rb.resval.rreal;
    default:
        return std::nullopt;
    }
}

// A provider that reads the style with `get` and writes it with `set` (false: the value is refused).
template <class Get, class Set> VariableProvider styleProvider(Get get, Set set) {
    // Both lambdas hold their own copies of `get` and `set`, because the provider stays registered
    // long after this call has returned.
    return {[get]() -> std::optional<VariableValue> {
                // The style is looked up again at each read, so the answer follows a change of
                // drawing or of current style.
                AcDbDimStyleTableRecord* style = currentStyle(AcDb::kForRead);
                // Without a value the read falls back on what the store holds for the name.
                if (!style)
                    return std::nullopt;
                VariableValue value;
                get(*style, value);
                // The style has to be closed on this path as well: an object still open for
                // reading cannot be opened for writing by the next set.
                style->close();
                return value;
            },
            [set](const resbuf& rb) -> std::optional<int> {
                // An answer of RTERROR ends acedSetVar there. Returning nothing instead would let
                // it write the value into the store, where no style would ever see it.
                if (!dimensionsDrawing())
                    return RTERROR; // the variables belong to a drawing
                // Taken before the style is opened for writing and held until the function
                // returns, so the change and the close both happen under the document's lock.
                AcAxDocLock lock(dimensionsDrawing());
                AcDbDimStyleTableRecord* style = currentStyle(AcDb::kForWrite);
                if (!style)
                    return RTERROR;
                // The outcome is kept in a variable so that the style is closed for a refused
                // value too, before the result is turned into a return code.
                const bool done = set(*style, rb);
                style->close();
                return done ? RTNORM : RTERROR;
            }};
}

void provideReal(const wchar_t* name, double (AcDbDimStyleTableRecord::*get)() const,
                 Acad::ErrorStatus (AcDbDimStyleTableRecord::*set)(double)) {
    // No range is tested here: a numeric value goes to the style's setter, and any status other
    // than eOk refuses it. The integer part is cut toward zero (2.5 gives 2), but a read of an
    // RTREAL variable takes the real one.
    provideVariable(name, RTREAL,
                    styleProvider([get](const AcDbDimStyleTableRecord& s,
                                        VariableValue& v) { v.real = (s.*get)(), v.integer = int(v.real); },
                                  [set](AcDbDimStyleTableRecord& s, const resbuf& rb) {
                                      const std::optional<double> value = number(rb);
                                      return value && (s.*set)(*value) == Acad::eOk;
                                  }));
}

template <class T>
void provideInteger(const wchar_t* name, T (AcDbDimStyleTableRecord::*get)() const,
                    Acad::ErrorStatus (AcDbDimStyleTableRecord::*set)(T), int low, int high) {
    // T is the style's own type for the value and must be the same in getter and setter. Both
    // bounds are inclusive.
    provideVariable(
        name, RTSHORT,
        styleProvider([get](const AcDbDimStyleTableRecord& s,
                            VariableValue& v) { v.integer = int((s.*get)()), v.real = v.integer; },
                      [set, low, high](AcDbDimStyleTableRecord& s, const resbuf& rb) {
                          const std::optional<double> value = number(rb);
                          // Reals are accepted when they are whole: for DIMDEC (0 to 8) 3.0
                          // passes, while 3.5 and 9 are refused. NaN fails the comparison with its
                          // floor, and an infinity fails a bound. The test must come before the
                          // cast below, since converting a double outside int's range is
                          // undefined.
                          if (!value || *value != std::floor(*value) || *value < low || *value > high)
                              return false;
                          return (s.*set)(T(int(*value))) == Acad::eOk;
                      }));
}

void provideText(const wchar_t* name, std::wstring (*get)(const AcDbDimStyleTableRecord&),
                 bool (*set)(AcDbDimStyleTableRecord&, const std::wstring&)) {
    // `get` and `set` are plain function pointers, so a lambda passed for either must capture
    // nothing.
    provideVariable(
        name, RTSTR,
        styleProvider([get](const AcDbDimStyleTableRecord& s, VariableValue& v) { v.text = get(s); },
                      [set](AcDbDimStyleTableRecord& s, const resbuf& rb) {
                          // The type is tested before the union is read as a string pointer. A
                          // null string is refused here; an empty one goes on to `set`.
                          return rb.restype == RTSTR && rb.resval.rstring && set(s, rb.resval.rstring);
                      }));
}

// An arrowhead variable by its block's name ("" or "." for the closed filled one).
template <AcDbObjectId (AcDbDimStyleTableRecord::*Get)() const,
          Acad::ErrorStatus (AcDbDimStyleTableRecord::*Set)(AcDbObjectId)>
void provideArrow(const wchar_t* name) {
    // Get and Set are template parameters rather than arguments so that these lambdas need no
    // capture and still convert to the function pointers provideText takes.
    provideText(
        name, [](const AcDbDimStyleTableRecord& s) { return acdbDimArrowName((s.*Get)()); },
        [](AcDbDimStyleTableRecord& s, const std::wstring& text) {
            AcDbObjectId block;
            // The name is resolved in the style's own database first, and a failure there leaves
            // the style unchanged, because its setter is then not called.
            return acdbGetDimArrowBlock(s.database(), text.c_str(), block) == Acad::eOk &&
                   (s.*Set)(block) == Acad::eOk;
        });
}

// The initializer registers the variables while the program's statics are built; the bool only
// gives it a place to run. Other files may register earlier or later, as the store is created on
// first use.
const bool kProvided = [] {
    using R = AcDbDimStyleTableRecord;
    provideReal(L"DIMSCALE", &R::dimscale, &R::setDimscale);
    provideReal(L"DIMASZ", &R::dimasz, &R::setDimasz);
    provideReal(L"DIMEXO", &R::dimexo, &R::setDimexo);
    provideReal(L"DIMEXE", &R::dimexe, &R::setDimexe);
    provideReal(L"DIMDLI", &R::dimdli, &R::setDimdli);
    provideReal(L"DIMRND", &R::dimrnd, &R::setDimrnd);
    provideReal(L"DIMTXT", &R::dimtxt, &R::setDimtxt);
    provideReal(L"DIMTSZ", &R::dimtsz, &R::setDimtsz);
    provideReal(L"DIMCEN", &R::dimcen, &R::setDimcen);
    provideReal(L"DIMLFAC", &R::dimlfac, &R::setDimlfac);
    provideReal(L"DIMGAP", &R::dimgap, &R::setDimgap);
    provideInteger(L"DIMDEC", &R::dimdec, &R::setDimdec, 0, 8);
    // The only range here with a negative low bound: -1 is accepted for DIMADEC but refused for
    // DIMDEC.
    provideInteger(L"DIMADEC", &R::dimadec, &R::setDimadec, -1, 8);
    provideInteger(L"DIMTAD", &R::dimtad, &R::setDimtad, 0, 4);
    provideInteger(L"DIMZIN", &R::dimzin, &R::setDimzin, 0, 15);
    provideInteger(L"DIMAZIN", &R::dimazin, &R::setDimazin, 0, 3);
    provideInteger(L"DIMAUNIT", &R::dimaunit, &R::setDimaunit, 0, 4);
    // Starts at 1, so 0 is refused, unlike for the other integers here.
    provideInteger(L"DIMLUNIT", &R::dimlunit, &R::setDimlunit, 1, 6);
    provideInteger(L"DIMARCSYM", &R::dimarcsym, &R::setDimarcsym, 0, 2);
    provideInteger(L"DIMTIH", &R::dimtih, &R::setDimtih, 0, 1);
    provideInteger(L"DIMTOH", &R::dimtoh, &R::setDimtoh, 0, 1);
    provideInteger(L"DIMSE1", &R::dimse1, &R::setDimse1, 0, 1);
    provideInteger(L"DIMSE2", &R::dimse2, &R::setDimse2, 0, 1);
    provideInteger(L"DIMSAH", &R::dimsah, &R::setDimsah, 0, 1);
    provideText(
        L"DIMPOST", [](const R& s) { return std::wstring(s.dimpost()); },
        [](R& s, const std::wstring& t) { return s.setDimpost(t.c_str()) == Acad::eOk; });
    provideArrow<&R::dimblk, &R::setDimblk>(L"DIMBLK");
    provideArrow<&R::dimblk1, &R::setDimblk1>(L"DIMBLK1");
    provideArrow<&R::dimblk2, &R::setDimblk2>(L"DIMBLK2");
    provideArrow<&R::dimldrblk, &R::setDimldrblk>(L"DIMLDRBLK");
    // The name of the current style; -DIMSTYLE Restore makes another current.
    provideVariable(L"DIMSTYLE", RTSTR,
                    {[]() -> std::optional<VariableValue> {
                         // The null setter below makes provideVariable mark a newly added variable
                         // read-only, so acedSetVar refuses it before it looks for a provider.
                         AcDbDatabase* db = dimensionsDrawing();
                         if (!db)
                             return std::nullopt;
                         VariableValue value;
                         // Without a style the text stays empty, yet a value is still returned, so
                         // the read does not fall back on an earlier name in the store.
                         if (auto* style = resident<AcDbDimStyleTableRecord>(db->dimstyle()))
                             value.text = style->getName();
                         return value;
                     },
                     nullptr});
    return true;
}();

} // namespace
